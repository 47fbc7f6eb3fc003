// The track reader on any bytes, under a GPX and a KML file name: every way of reading agrees, and
// a track that reads has finite statistics and survives being written as GPX.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "track_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  crestova::fuzzing::checkTrackText(text, "track.gpx");
  crestova::fuzzing::checkTrackText(text, "track.kml");
  return 0;
}
