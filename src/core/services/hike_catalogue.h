#pragma once
// The hike library's catalogue: the manifest shipped in the resource folder "library/", read into
// records, and the sheet's narrowing of it by country and search text.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace crestova {

struct HikeCountry {
  std::string code;  // ISO 3166-1 alpha-2, or "XX" for all others
  std::string name;
  std::string flag;  // emoji
};

struct HikeEntry {
  std::string id;
  std::string name;
  std::string country;
  std::string region;
  std::string difficulty;
  int daysTypical = 1;
  std::string description;
  std::string source;  // "local" or "traileasy"
  std::optional<std::string> file;
  std::optional<std::string> slug;
  std::optional<std::string> sourceUrl;
  std::optional<std::int64_t> osmRelation;
  double distanceMeters = 0.0;
  std::optional<double> elevationGainMeters;
  // name, region and description in lower case, for the search
  std::string searchText;
};

struct LibraryManifest {
  std::vector<HikeCountry> countries;
  std::map<std::string, std::string> difficulties;  // key -> label as written
  std::vector<HikeEntry> hikes;
};

// The message is the JSON parser's for text that is not JSON, else names the part of the wrong shape.
class ManifestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the manifest. Hikes without an id, a name or a source are left out; other missing members
// take their neutral values. Throws ManifestError when the text is not JSON or not a manifest.
LibraryManifest parseLibraryManifest(std::string_view text);

// Lower case as the sheet compares: Unicode-aware, so "É" matches "é".
std::string lowerCase(std::string_view text);

// The search text as the sheet keeps it: trimmed, lower case.
std::string normalizeSearch(std::string_view typed);

// Indices of the hikes of `country` (empty: all) whose name, region or description holds the
// normalized `search` (empty: all), in manifest order.
std::vector<std::size_t> filterHikes(const LibraryManifest& manifest, std::string_view country,
                                     std::string_view search);

struct CountryOption {
  std::string code;  // empty for the "all countries" option
  std::string label;
};

// The country list: the translated "all countries" option with the total, then each country that has
// hikes, in manifest order, as flag, two spaces, name, space, "(count)".
std::vector<CountryOption> countryOptions(const LibraryManifest& manifest);

// The flag of a country code; empty when the code is not among the countries.
std::string countryFlag(const LibraryManifest& manifest, std::string_view code);

// The difficulty's label from the manifest, else the key itself.
std::string difficultyLabel(const LibraryManifest& manifest, const std::string& key);

}  // namespace crestova
