#pragma once
// Reading GPX and KML texts into the current track and its waypoints.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "track/track.h"

namespace crestova {

inline constexpr const char* kMalformedXmlMessage = "Fichier invalide (XML mal formé)";
inline constexpr const char* kNoTrackMessage = "Aucune trace (track) trouvée dans le fichier";

// Carries one of the two messages above (or, for files, why the file could not be read).
class TrackReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

// name: a file name or display name; a name ending in ".kml" means KML.
TrackReadResult readTrackText(std::string_view text, std::string_view name);
TrackFileResult readTrackFile(const std::filesystem::path& path);

// Bytes as UTF-8 whatever the XML declaration says; invalid sequences become U+FFFD.
std::string decodeUtf8Lossy(std::string_view bytes);

}  // namespace crestova
