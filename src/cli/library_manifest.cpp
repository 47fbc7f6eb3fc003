/*
 * Builds the hike library's manifest from a folder of GPX files and an optional catalogue.json.
 * buildLibraryManifest() finds the tracks, readLocalHike() turns each into an entry, and
 * readRemoteHike() completes the hikes the catalogue lists itself. Ids of local hikes are given in
 * path order; only then are all hikes sorted and the country list drawn from them. Both readers
 * leave country, region and name as strings, which the sort relies on.
 */
#include "cli/library_manifest.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "codec/json_nesting.h"
#include "services/traileasy_gpx.h"
#include "track/track_reader.h"
#include "track/track_stats.h"

namespace crestova::cli {
namespace {

using nlohmann::ordered_json;
namespace fs = std::filesystem;

ordered_json readJsonFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CatalogueError(file.string() + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  if (codec::nestsTooDeep(text.str()))
    throw CatalogueError(file.string() + ": " + codec::kJsonTooDeepMessage);
  // The false turns exceptions off: bad JSON comes back as a discarded value. An array or a bare
  // number parses but is refused as well.
  auto parsed = ordered_json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object())
    throw CatalogueError(file.string() + ": not a JSON object");
  return parsed;
}

// A missing key and a value of another type give the fallback, and so does a value that is no
// object at all. An empty string that is present is returned as it is.
std::string textOf(const ordered_json& object, const char* key, const std::string& fallback = {}) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The two regional-indicator letters of a country code; the globe for "XX".
std::string flagOf(const std::string& code) {
  if (code.size() != 2 || code == "XX" || !std::isupper(static_cast<unsigned char>(code[0])) ||
      !std::isupper(static_cast<unsigned char>(code[1]))) {
    return "\xF0\x9F\x8C\x8D";  // U+1F30D
  }
  std::string flag;
  for (char c : code) {
    // Each letter becomes one code point written as four UTF-8 bytes. For 'F' the point is 0x1F1E6
    // + 5 = 0x1F1EB, giving F0 9F 87 AB; the first byte is the same for all 26 letters.
    const unsigned point = 0x1F1E6u + static_cast<unsigned>(c - 'A');
    flag += static_cast<char>(0xF0);
    flag += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    flag += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    flag += static_cast<char>(0x80 | (point & 0x3F));
  }
  return flag;
}

// Six hexadecimal digits of an FNV-1a hash: a stable suffix for names that collide.
std::string shortHash(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  // Read as unsigned bytes, so the hash of a non-ASCII path does not depend on whether char is
  // signed. The product wraps at 32 bits.
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (int shift = 20; shift >= 0; shift -= 4) out += digits[(hash >> shift) & 0xF];
  return out;
}

// To `decimals` places, as the nearest double, so the JSON shows the short form.
double rounded(double value, int decimals) {
  // 12345.678 to 1 place: times 10 is 123456.78, rounded 123457, divided 12345.7.
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

void putFigures(const TrackStats& stats, ordered_json& entry) {
  entry["pointCount"] = stats.pointCount;
  entry["distanceMeters"] = rounded(stats.distanceMeters, 1);
  // A track without elevations has no climb to tell, rather than a climb of 0.
  if (stats.minElevation) {
    entry["elevationGainMeters"] = std::lround(stats.gainMeters);
    entry["elevationLossMeters"] = std::lround(stats.lossMeters);
  } else {
    entry["elevationLossMeters"] = nullptr;
  }
  entry["bounds"] = {rounded(stats.bounds.west, 6), rounded(stats.bounds.south, 6),
                     rounded(stats.bounds.east, 6), rounded(stats.bounds.north, 6)};
}

// relative is kept beside the entry because the id's prefix and its collision suffix are made from
// it.
struct LocalHike {
  fs::path relative;
  ordered_json entry;
};

LocalHike readLocalHike(const fs::path& folder, const fs::path& gpx) {
  const fs::path relative = fs::relative(gpx, folder);
  fs::path metaFile = gpx;
  // "alps/lake.gpx" is described by "alps/lake.json"; without that file meta is an empty object
  // and the fallbacks below apply.
  metaFile.replace_extension(".json");
  const ordered_json meta = fs::exists(metaFile) ? readJsonFile(metaFile) : ordered_json::object();

  TrackFileResult read;
  try {
    read = readTrackFile(gpx);
  } catch (const std::exception& e) {
    throw CatalogueError(gpx.string() + ": " + e.what());
  }
  if (read.track.coordinates.size() < 2) throw CatalogueError(gpx.string() + ": fewer than 2 points");
  const TrackStats stats = computeTrackStats(read.track);
  const Effort effort = effortOf(stats.distanceMeters, stats.gainMeters);

  const std::string stem = gpx.stem().string();
  // The JSON file's name wins, then the track's own, then the file name without its extension.
  const std::string name = textOf(meta, "name", read.track.name.value_or(stem));
  // The region is the folder the track lies in, below the collection's own folder.
  std::string region;
  const fs::path folders = relative.parent_path();
  // "alps/valais/zermatt/a.gpx" gives "valais / zermatt"; a track directly in the folder or one
  // level down gives an empty region.
  for (auto part = folders.begin(); part != folders.end(); ++part) {
    if (part == folders.begin()) continue;
    if (!region.empty()) region += " / ";
    region += part->string();
  }
  region = textOf(meta, "region", region);

  ordered_json entry;
  // Holds the first place in the ordered object; buildLibraryManifest() fills it once it knows
  // which ids are taken.
  entry["id"] = "";
  entry["name"] = name;
  entry["country"] = textOf(meta, "country", "XX");
  entry["region"] = region;
  entry["difficulty"] = textOf(meta, "difficulty", effort.difficulty);
  entry["daysTypical"] = meta.contains("daysTypical") && meta["daysTypical"].is_number_integer()
                             ? meta["daysTypical"].get<int>()
                             : effort.daysTypical;
  entry["description"] = textOf(meta, "description");
  entry["source"] = "local";
  entry["file"] = "library/" + relative.generic_string();
  if (auto url = textOf(meta, "sourceUrl"); !url.empty()) entry["sourceUrl"] = url;
  if (meta.contains("osmRelation") && meta["osmRelation"].is_number_integer()) {
    entry["osmRelation"] = meta["osmRelation"];
  }
  putFigures(stats, entry);
  return {relative, std::move(entry)};
}

// A trail API hike whose "answer" names a saved answer of the API in the folder: its figures come
// from the track that answer makes, as the application would load it; the texts stay as written.
ordered_json readRemoteHike(const fs::path& folder, ordered_json entry) {
  const fs::path cataloguePath = folder / "catalogue.json";
  if (!entry.is_object() || textOf(entry, "slug").empty() || textOf(entry, "name").empty()) {
    throw CatalogueError(cataloguePath.string() + ": a trail API hike needs a slug and a name");
  }
  entry["id"] = "te-" + textOf(entry, "slug");
  entry["source"] = "traileasy";
  // The sort in buildLibraryManifest() reads country and region as strings and would throw on
  // another type, so missing or unfit values are replaced here.
  for (const char* key : {"country", "region", "description"}) {
    if (!entry.contains(key) || !entry[key].is_string())
      entry[key] = key == std::string("country") ? "XX" : "";
  }
  const std::string answer = textOf(entry, "answer");
  if (answer.empty()) return entry;
  entry.erase("answer");
  const fs::path answerPath = folder / answer;
  std::ifstream in(answerPath, std::ios::binary);
  if (!in) throw CatalogueError(answerPath.string() + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  TrackStats stats;
  try {
    const std::string name = entry["name"].get<std::string>();
    const TrackReadResult read = readTrackText(traileasyTextToGpx(text.str(), name), name);
    if (read.track.coordinates.size() < 2) throw CatalogueError("fewer than 2 points");
    stats = computeTrackStats(read.track);
  } catch (const std::exception& e) {
    throw CatalogueError(answerPath.string() + ": " + e.what());
  }
  const Effort effort = effortOf(stats.distanceMeters, stats.gainMeters);
  // A difficulty or number of days written in the catalogue wins over the computed one.
  if (!entry.contains("difficulty")) entry["difficulty"] = effort.difficulty;
  if (!entry.contains("daysTypical")) entry["daysTypical"] = effort.daysTypical;
  putFigures(stats, entry);
  return entry;
}

}  // namespace

// Each 100 m of climb counts as 1 km. Up to 36 such km make one day; beyond that the sum is
// divided by 25 and rounded up. 45 km with 1500 m of climb is 60, so 3 days of 20, and as 20 is
// not below 20 the difficulty is "difficile".
Effort effortOf(double distanceMeters, double gainMeters) {
  const double effortKm = distanceMeters / 1000.0 + std::max(0.0, gainMeters) / 100.0;
  Effort effort;
  effort.daysTypical = effortKm <= 36 ? 1 : static_cast<int>(std::ceil(effortKm / 25.0));
  const double perDay = effortKm / effort.daysTypical;
  effort.difficulty = perDay < 12   ? "facile"
                      : perDay < 20 ? "modere"
                      : perDay < 28 ? "difficile"
                                    : "tres-difficile";
  return effort;
}

std::string slugOf(const std::string& name) {
  // Latin letters with marks fold to their base letter; other bytes end a word.
  static const std::map<std::string, std::string> folds = {
      {"ä", "a"}, {"ö", "o"}, {"ü", "u"}, {"ß", "ss"}, {"é", "e"}, {"è", "e"}, {"ê", "e"}, {"à", "a"},
      {"â", "a"}, {"ç", "c"}, {"ô", "o"}, {"î", "i"},  {"ï", "i"}, {"û", "u"}, {"Ä", "a"}, {"Ö", "o"},
      {"Ü", "u"}, {"É", "e"}, {"ñ", "n"}, {"á", "a"},  {"í", "i"}, {"ó", "o"}, {"ú", "u"}};
  std::string slug;
  bool pendingDash = false;
  for (std::size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    std::string piece;
    std::size_t length = 1;
    if (std::isalnum(c) && c < 0x80) {
      piece = std::string(1, static_cast<char>(std::tolower(c)));
    } else if (c >= 0xC0 && i + 1 < name.size()) {
      // The lead byte tells the length of the UTF-8 character, so one without a fold is skipped
      // whole. substr() stops at the end of a name cut off inside a character.
      length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      auto it = folds.find(name.substr(i, length));
      if (it != folds.end()) piece = it->second;
    }
    i += length;
    if (piece.empty()) {
      // The dash is only noted here and written before the next piece, so none leads, trails or
      // doubles: " Öl & Wein " gives "ol-wein".
      pendingDash = !slug.empty();
      continue;
    }
    if (pendingDash) slug += '-';
    pendingDash = false;
    slug += piece;
  }
  return slug.empty() ? "hike" : slug;
}

ordered_json buildLibraryManifest(const fs::path& folder, const std::string& generatedAt) {
  if (!fs::is_directory(folder)) throw CatalogueError(folder.string() + ": not a folder");
  const fs::path cataloguePath = folder / "catalogue.json";
  const ordered_json catalogue =
      fs::exists(cataloguePath) ? readJsonFile(cataloguePath) : ordered_json::object();

  std::vector<fs::path> files;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_regular_file() && item.path().extension() == ".gpx") files.push_back(item.path());
  }
  // Directory iteration has no fixed order. Sorting keeps the ids the same from run to run, since
  // the first of two equal names keeps the plain id.
  std::sort(files.begin(), files.end());

  std::vector<ordered_json> hikes;
  std::set<std::string> ids;
  for (const fs::path& file : files) {
    LocalHike hike = readLocalHike(folder, file);
    // The first part of the relative path picks the prefix; one that is not listed gets "lib-".
    std::string id = textOf(catalogue.value("idPrefixes", ordered_json::object()),
                            hike.relative.begin()->string().c_str(), "lib-") +
                     slugOf(hike.entry["name"].get<std::string>());
    // Two tracks named "Lake" become "lib-lake" and "lib-lake-" followed by six digits from the
    // second one's path.
    if (ids.count(id) > 0) id += "-" + shortHash(hike.relative.generic_string());
    ids.insert(id);
    hike.entry["id"] = id;
    hikes.push_back(std::move(hike.entry));
  }
  if (auto remote = catalogue.find("traileasy"); remote != catalogue.end() && remote->is_array()) {
    for (const ordered_json& entry : *remote) hikes.push_back(readRemoteHike(folder, entry));
  }
  // Grouped by country code, then by region and name.
  std::stable_sort(hikes.begin(), hikes.end(), [](const ordered_json& a, const ordered_json& b) {
    // Hikes equal in all three fields keep the order they were added in, local ones before those
    // of the catalogue.
    return std::tie(a["country"].get_ref<const std::string&>(), a["region"].get_ref<const std::string&>(),
                    a["name"].get_ref<const std::string&>()) <
           std::tie(b["country"].get_ref<const std::string&>(), b["region"].get_ref<const std::string&>(),
                    b["name"].get_ref<const std::string&>());
  });

  const ordered_json names = catalogue.value("countries", ordered_json::object());
  std::set<std::string> codes;
  // Only countries that a hike uses are listed, each once; one without a name in the catalogue
  // shows its code.
  for (const ordered_json& hike : hikes) codes.insert(hike["country"].get<std::string>());
  std::vector<ordered_json> countries;
  for (const std::string& code : codes) {
    countries.push_back(
        {{"code", code}, {"name", textOf(names, code.c_str(), code)}, {"flag", flagOf(code)}});
  }
  std::sort(countries.begin(), countries.end(), [](const ordered_json& a, const ordered_json& b) {
    return a["name"].get<std::string>() < b["name"].get<std::string>();
  });

  ordered_json manifest;
  manifest["generatedAt"] = generatedAt;
  manifest["attribution"] = catalogue.value("attribution", ordered_json::object());
  manifest["countries"] = countries;
  // A list made only of pairs that start with a string becomes an object, not an array. The
  // ordered type keeps the difficulties from easiest to hardest, under the same keys effortOf()
  // gives.
  manifest["difficulties"] = {{"facile", "Facile"},
                              {"modere", "Modéré"},
                              {"difficile", "Difficile"},
                              {"tres-difficile", "Très difficile"}};
  manifest["hikes"] = hikes;
  return manifest;
}

}  // namespace crestova::cli
