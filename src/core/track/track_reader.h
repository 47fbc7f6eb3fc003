#pragma once
// Reading GPX and KML texts into the current track and its waypoints.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "track/track.h"

namespace crestova {

// Translation keys of the reader's two failures.
inline constexpr const char* kMalformedXmlKey = "error.malformed_xml";
inline constexpr const char* kNoTrackKey = "error.no_track_found";

// Carries the text of one of the two keys above (or, for files, why the file could not be read).
class TrackReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // The text of key in the language current when it is thrown: the caller shows it as it comes.
  static TrackReadError translated(const char* key);
};

struct TrackReadResult {
  Track track;
  std::vector<Waypoint> waypoints;
};

struct TrackFileResult {
  Track track;
  std::string text;  // the file's text, decoded as UTF-8
  std::vector<Waypoint> waypoints;
};

// name: a file name or display name; a name ending in ".kml" (any case), or a <kml> root element,
// means KML, anything else is read as GPX. Bytes of text that are not UTF-8 read as U+FFFD.
// Throws TrackReadError::translated(kMalformedXmlKey or kNoTrackKey).
TrackReadResult readTrackText(std::string_view text, std::string_view name);
// The whole file decoded by codec::utf8FromBytesLossy, then read under its file name. Throws
// TrackReadError (with the file name and the system's reason) when the file cannot be read.
TrackFileResult readTrackFile(const std::filesystem::path& path);

}  // namespace crestova
