/*
 * Reads the hike library's JSON manifest into plain structs and answers the list's questions about
 * it: which hikes match, which countries to offer, which flag or label to show.
 * parseLibraryManifest throws ManifestError when the document as a whole is unusable but skips
 * single bad entries. Each hike gets its lower-cased search text while it is read, so filterHikes
 * needs only a substring search. A typed search has to pass through normalizeSearch first, because
 * filterHikes compares it as it stands.
 */
#include "services/hike_catalogue.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <nlohmann/json.hpp>

#include "codec/json_nesting.h"
#include "i18n/translate.h"

namespace crestova {
namespace {

using nlohmann::json;

std::string textOr(const json& object, const char* key, std::string fallback = {}) {
  // A member of another type counts as missing; without the is_string test, get would throw on it.
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Unlike textOr this tells a missing text from an empty one: "" is returned as a value.
std::optional<std::string> optionalText(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

constexpr double kLongestHikeMeters = 100'000'000;      // two and a half times around the earth
constexpr double kLargestHikeClimbMeters = 10'000'000;  // a thousand Everests

std::optional<double> optionalNumber(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

HikeCountry readCountry(const json& value) {
  HikeCountry country;
  // The empty code returned here makes parseLibraryManifest drop the entry.
  if (!value.is_object()) return country;
  country.code = textOr(value, "code");
  country.name = textOr(value, "name");
  country.flag = textOr(value, "flag");
  return country;
}

std::optional<HikeEntry> readHike(const json& value) {
  if (!value.is_object()) return std::nullopt;
  HikeEntry hike;
  hike.id = textOr(value, "id");
  hike.name = textOr(value, "name");
  hike.source = textOr(value, "source");
  // Id, name and source are required; the texts read after this point may be empty.
  if (hike.id.empty() || hike.name.empty() || hike.source.empty()) return std::nullopt;
  hike.country = textOr(value, "country");
  hike.region = textOr(value, "region");
  hike.difficulty = textOr(value, "difficulty");
  hike.description = textOr(value, "description");
  // Days are a count; a fraction or a value out of range keeps the one-day floor.
  if (auto days = optionalNumber(value, "daysTypical"); days && *days >= 1 && *days <= 100000) {
    // The cast cuts the fraction off, so 2.7 becomes 2, while 0.5 fails the test above and leaves
    // the default. The upper bound keeps the value within an int.
    hike.daysTypical = static_cast<int>(*days);
  }
  hike.file = optionalText(value, "file");
  hike.slug = optionalText(value, "slug");
  hike.sourceUrl = optionalText(value, "sourceUrl");
  // Only a JSON integer is taken: 1234 is read, 1234.0 is not.
  if (auto it = value.find("osmRelation"); it != value.end() && it->is_number_integer()) {
    hike.osmRelation = it->get<std::int64_t>();
  }
  // Figures no hike can have (1e308 would fill a card with digits) count as missing.
  const auto within = [](std::optional<double> figure, double largest) {
    return figure && *figure >= 0 && *figure <= largest ? figure : std::nullopt;
  };
  // A missing distance becomes 0, whereas a missing climb stays empty.
  hike.distanceMeters = within(optionalNumber(value, "distanceMeters"), kLongestHikeMeters).value_or(0.0);
  hike.elevationGainMeters = within(optionalNumber(value, "elevationGainMeters"), kLargestHikeClimbMeters);
  // Line feeds part the fields, so that the end of a name and the start of a region do not form a
  // false match.
  hike.searchText = lowerCase(hike.name) + '\n' + lowerCase(hike.region) + '\n' + lowerCase(hike.description);
  return hike;
}

}  // namespace

LibraryManifest parseLibraryManifest(std::string_view text) {
  // Checked on the raw text, before a tree is built from it.
  if (codec::nestsTooDeep(text)) throw ManifestError(codec::kJsonTooDeepMessage);
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    // Callers need to catch only ManifestError, whatever the JSON library throws.
    throw ManifestError(e.what());
  }
  const auto hikes = root.is_object() ? root.find("hikes") : root.end();
  // The hikes array is the one required part; without countries or difficulties those lists just
  // stay empty.
  if (!root.is_object() || hikes == root.end() || !hikes->is_array()) {
    throw ManifestError(i18n::translate("error.library_bad_manifest"));
  }
  LibraryManifest manifest;
  if (auto it = root.find("countries"); it != root.end() && it->is_array()) {
    for (const json& value : *it) {
      HikeCountry country = readCountry(value);
      if (!country.code.empty()) manifest.countries.push_back(std::move(country));
    }
  }
  if (auto it = root.find("difficulties"); it != root.end() && it->is_object()) {
    for (const auto& [key, label] : it->items()) {
      // A label that is not a text is left out, and difficultyLabel then falls back to the key.
      if (label.is_string()) manifest.difficulties[key] = label.get<std::string>();
    }
  }
  manifest.hikes.reserve(hikes->size());
  for (const json& value : *hikes) {
    if (auto hike = readHike(value)) manifest.hikes.push_back(std::move(*hike));
  }
  return manifest;
}

// Manifest texts and typed searches both go through here, so the two sides fold alike.
std::string lowerCase(std::string_view text) {
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // Plain ASCII needs no trip through UTF-16. A byte from 0x80 up belongs to a multi-byte UTF-8
  // character and needs ICU, which turns "É" into "é".
  if (ascii) {
    std::string lower(text);
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
  }
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  // The root locale keeps the result independent of the user's language; under Turkish rules "I"
  // would become a dotless "ı" and miss its match.
  unicode.toLower(icu::Locale::getRoot());
  std::string lower;
  unicode.toUTF8String(lower);
  return lower;
}

std::string normalizeSearch(std::string_view typed) {
  auto isSpace = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!typed.empty() && isSpace(typed.front())) typed.remove_prefix(1);
  while (!typed.empty() && isSpace(typed.back())) typed.remove_suffix(1);
  // Only the ends are trimmed: "  Monte Rosa " becomes "monte rosa", and blanks between words
  // still have to match.
  return lowerCase(typed);
}

std::vector<std::size_t> filterHikes(const LibraryManifest& manifest, std::string_view country,
                                     std::string_view search) {
  // Indices into manifest.hikes, in the manifest's order; they hold only as long as that list is
  // unchanged. An empty country or search sets no limit.
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < manifest.hikes.size(); ++i) {
    const HikeEntry& hike = manifest.hikes[i];
    if (!country.empty() && hike.country != country) continue;
    // The search text never holds a line feed, so it cannot match across two fields.
    if (!search.empty() && hike.searchText.find(search) == std::string::npos) continue;
    kept.push_back(i);
  }
  return kept;
}

std::vector<CountryOption> countryOptions(const LibraryManifest& manifest) {
  std::map<std::string, std::size_t> counts;
  for (const HikeEntry& hike : manifest.hikes) ++counts[hike.country];
  std::vector<CountryOption> options;
  // The empty code is the value filterHikes takes as no country limit.
  options.push_back(
      {"", i18n::translate("library.all_countries", {{"count", std::to_string(manifest.hikes.size())}})});
  for (const HikeCountry& country : manifest.countries) {
    auto it = counts.find(country.code);
    // Countries without hikes are not offered. With two hikes in a listed country and one under an
    // unlisted code, the first option counts 3 and the country's own 2.
    if (it == counts.end()) continue;
    options.push_back(
        {country.code, country.flag + "  " + country.name + " (" + std::to_string(it->second) + ")"});
  }
  return options;
}

std::string countryFlag(const LibraryManifest& manifest, std::string_view code) {
  for (const HikeCountry& country : manifest.countries) {
    if (country.code == code) return country.flag;
  }
  // An unknown code gives an empty text.
  return {};
}

std::string difficultyLabel(const LibraryManifest& manifest, const std::string& key) {
  auto it = manifest.difficulties.find(key);
  // An unknown key is shown as it is, so the hike still has some label.
  return it != manifest.difficulties.end() ? it->second : key;
}

}  // namespace crestova
