#pragma once
// The user's flags of a track, kept in the key-value store under "crestova:flags:" + the track key
// as one JSON array in creation order. Entries of the wrong form are dropped on reading; a store
// that fails counts as holding nothing, and a refused write is ignored.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "storage/key_value_store.h"

namespace crestova {

struct FlagRecord {
  std::string id;  // "f-" + epoch milliseconds + "-" + 0..999999
  double lng = 0.0;
  double lat = 0.0;
  std::string title;
  std::string description;
  std::string createdAt;  // ISO 8601 UTC

  friend bool operator==(const FlagRecord&, const FlagRecord&) = default;
};

std::string flagsStorageKey(std::string_view trackKey);

// The stored text's flags: objects with a text id, numbers lng and lat and a text title; a missing
// description or createdAt reads as empty. Anything else in the text gives an empty list.
std::vector<FlagRecord> readFlagRecords(std::string_view storedText);
nlohmann::json flagRecordJson(const FlagRecord& flag);
std::string writeFlagRecords(const std::vector<FlagRecord>& flags);

std::vector<FlagRecord> loadFlags(KeyValueStore& store, std::string_view trackKey);
// False when the store refused the write.
bool saveFlags(KeyValueStore& store, std::string_view trackKey, const std::vector<FlagRecord>& flags);
// Reads the stored list, appends the flag, writes it back; gives the new list.
std::vector<FlagRecord> addFlag(KeyValueStore& store, std::string_view trackKey, const FlagRecord& flag);
// Reads the stored list, drops every flag with the id, writes it back; gives the new list.
std::vector<FlagRecord> removeFlag(KeyValueStore& store, std::string_view trackKey, std::string_view id);

// A new flag's id from the time and a number 0..999999.
std::string newFlagId(std::int64_t nowMs, int random);

// The flags as map features: properties id, title, description and createdAt.
nlohmann::json flagFeatures(const std::vector<FlagRecord>& flags);

}  // namespace crestova
