#pragma once
// The hike library's catalogue, built from a folder of GPX files: each track's figures come from the
// track core, its description from a small metadata file beside it ("X.json" for "X.gpx"), and the
// countries, difficulty labels and remote (trail API) hikes from the folder's "catalogue.json". A remote
// hike may name a saved answer of the trail API ("answer", a path in the folder): its figures, and its
// difficulty and days where not given, then come from the track that answer makes.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace crestova::cli {

class CatalogueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Effort {
  std::string difficulty;  // "facile", "modere", "difficile", "tres-difficile"
  int daysTypical = 1;
};

// Effort kilometres (km + climb / 100): one day up to 36, else one day per 25; the difficulty from the
// effort of an average day.
Effort effortOf(double distanceMeters, double gainMeters);

// "Pfälzer Höhenweg 2" -> "pfalzer-hohenweg-2": lower-case ASCII words joined by "-".
std::string slugOf(const std::string& name);

// The manifest for `folder` (the application's "library/"), generated at `generatedAt`. Throws
// CatalogueError naming the file when a track or a metadata file cannot be read.
nlohmann::ordered_json buildLibraryManifest(const std::filesystem::path& folder, const std::string& generatedAt);

}  // namespace crestova::cli
