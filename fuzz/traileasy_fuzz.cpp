// The trail API answer reader on any bytes: it gives GPX or a message; GPX of two points or more reads
// back as a track with as many points as it wrote, all with finite elevations (one point is no line
// for the track reader, which then says so).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/json_nesting.h"
#include "fuzz_check.h"
#include "i18n/translate.h"
#include "services/traileasy_gpx.h"
#include "track/track_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string gpx;
  try {
    gpx = crestova::traileasyTextToGpx(text, "Fallback & <name>");
  } catch (const crestova::TraileasyError& e) {
    FUZZ_CHECK(e.what()[0] != '\0', "a failure says why");
    return 0;
  }
  FUZZ_CHECK(!crestova::codec::nestsTooDeep(text), "an answer nested too deeply is refused");
  std::size_t written = 0;
  for (std::size_t at = gpx.find("<trkpt "); at != std::string::npos; at = gpx.find("<trkpt ", at + 1))
    ++written;
  FUZZ_CHECK(written > 0, "GPX without points");
  crestova::TrackReadResult read;
  try {
    read = crestova::readTrackText(gpx, "trail.gpx");
  } catch (const crestova::TrackReadError& e) {
    FUZZ_CHECK(written == 1 && std::string(e.what()) == crestova::i18n::translate(crestova::kNoTrackKey),
               "the written GPX does not read");
    return 0;
  }
  FUZZ_CHECK(read.track.coordinates.size() == written, "points lost");
  for (const auto& p : read.track.coordinates) {
    FUZZ_CHECK(p.ele && std::isfinite(*p.ele), "elevation missing or not finite");
  }
  return 0;
}
