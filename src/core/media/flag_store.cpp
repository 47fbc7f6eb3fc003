/*
 * Keeps a track's flags as JSON text under one store key and turns them into map features. Adding
 * or removing loads the whole list, changes it in memory and writes it all back, so changes to one
 * track must run one after another. An entry dropped on reading is gone from the store after the
 * next such write.
 */
#include "media/flag_store.h"

#include <cmath>

#include "codec/json_nesting.h"
#include "scene/marker_layers.h"

namespace crestova {

using nlohmann::json;

std::string flagsStorageKey(std::string_view trackKey) { return "crestova:flags:" + std::string(trackKey); }

std::vector<FlagRecord> readFlagRecords(std::string_view storedText) {
  std::vector<FlagRecord> flags;
  const json list = codec::parseJsonWithinLimit<json>(storedText);
  if (!list.is_array()) return flags;
  for (const auto& entry : list) {
    if (!entry.is_object()) continue;
    const auto id = entry.find("id");
    const auto lng = entry.find("lng");
    const auto lat = entry.find("lat");
    const auto title = entry.find("title");
    // Each end() test stands before the type test because an end iterator must not be
    // dereferenced. Whole numbers pass is_number too: a lng of 7 reads as 7.0.
    if (id == entry.end() || !id->is_string() || lng == entry.end() || !lng->is_number() ||
        lat == entry.end() || !lat->is_number() || title == entry.end() || !title->is_string()) {
      continue;
    }
    FlagRecord flag;
    flag.id = id->get<std::string>();
    flag.lng = lng->get<double>();
    flag.lat = lat->get<double>();
    // The JSON library writes a non-finite number as null, which the number test above would
    // reject at the next read.
    if (!std::isfinite(flag.lng) || !std::isfinite(flag.lat)) continue;
    flag.title = title->get<std::string>();
    // Unlike the four fields above, a description or createdAt of the wrong type costs only that
    // field: it stays empty and the flag is kept.
    const auto description = entry.find("description");
    if (description != entry.end() && description->is_string())
      flag.description = description->get<std::string>();
    const auto createdAt = entry.find("createdAt");
    if (createdAt != entry.end() && createdAt->is_string()) flag.createdAt = createdAt->get<std::string>();
    flags.push_back(std::move(flag));
  }
  return flags;
}

json flagRecordJson(const FlagRecord& flag) {
  return json{{"id", flag.id},
              {"lng", flag.lng},
              {"lat", flag.lat},
              {"title", flag.title},
              {"description", flag.description},
              {"createdAt", flag.createdAt}};
}

std::string writeFlagRecords(const std::vector<FlagRecord>& flags) {
  // Made an array at once, so that no flags give "[]"; a default json value would give "null".
  json list = json::array();
  for (const auto& flag : flags) list.push_back(flagRecordJson(flag));
  // Texts typed by the user may hold broken UTF-8 from a bundle; replace rather than throw.
  return list.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::vector<FlagRecord> loadFlags(KeyValueStore& store, std::string_view trackKey) {
  const auto text = store.get(flagsStorageKey(trackKey));
  if (!text) return {};
  return readFlagRecords(*text);
}

bool saveFlags(KeyValueStore& store, std::string_view trackKey, const std::vector<FlagRecord>& flags) {
  return store.set(flagsStorageKey(trackKey), writeFlagRecords(flags));
}

// The returned list holds the new flag even when the write was refused. Ids are not compared: a
// second flag with the same id is appended as well.
std::vector<FlagRecord> addFlag(KeyValueStore& store, std::string_view trackKey, const FlagRecord& flag) {
  auto flags = loadFlags(store, trackKey);
  flags.push_back(flag);
  saveFlags(store, trackKey, flags);
  return flags;
}

// An unknown id leaves the list as it was, yet it is still written back.
std::vector<FlagRecord> removeFlag(KeyValueStore& store, std::string_view trackKey, std::string_view id) {
  auto flags = loadFlags(store, trackKey);
  std::erase_if(flags, [id](const FlagRecord& flag) { return flag.id == id; });
  saveFlags(store, trackKey, flags);
  return flags;
}

// The number is not padded: 1700000000000 and 42 give "f-1700000000000-42".
std::string newFlagId(std::int64_t nowMs, int random) {
  return "f-" + std::to_string(nowMs) + "-" + std::to_string(random);
}

json flagFeatures(const std::vector<FlagRecord>& flags) {
  json features = json::array();
  for (const auto& flag : flags) {
    // Coordinates go longitude first, as GeoJSON orders them.
    features.push_back(
        json{{"type", "Feature"},
             {"properties",
              {{"id", flag.id},
               {"title", flag.title},
               {"description", flag.description},
               {"createdAt", flag.createdAt}}},
             {"geometry", {{"type", "Point"}, {"coordinates", json::array({flag.lng, flag.lat})}}}});
  }
  return scene::featureCollection(std::move(features));
}

}  // namespace crestova
