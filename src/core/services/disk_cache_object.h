#pragma once
// One key-value entry holding a JSON object from cache key to {at: epoch ms, <payload>: [...]},
// with a lifetime for loading and a member limit for writing. Shared by the POI and surface caches.

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "storage/key_value_store.h"

namespace crestova {

// A member larger than this is not kept (the answer is still used where it was fetched); the newest
// members are kept up to the entry's size, the oldest go first. A cache never grows past what it may
// take of the store, whatever one answer holds.
inline constexpr std::size_t kLargestCacheMemberBytes = std::size_t{1} << 20;
inline constexpr std::size_t kLargestCacheEntryBytes = std::size_t{3} << 20;

class DiskCacheObject {
 public:
  DiskCacheObject(std::string storeKey, std::string payloadName, double lifetimeMs, std::size_t maxMembers);

  // Reads the entry (nothing stored, unreadable or not an object gives an empty object) and hands every
  // member younger than the lifetime to fresh(key, payload). Members of the wrong form are skipped.
  void load(KeyValueStore& store, double nowMs,
            const std::function<void(const std::string& key, const nlohmann::json& payload)>& fresh);

  void put(const std::string& key, double atMs, nlohmann::json payload);

  // Keeps the newest members by `at`, within the member limit and the entry's size, and stores them; a
  // refused write is ignored.
  void write(KeyValueStore& store);

  const nlohmann::json& object() const { return object_; }

 private:
  std::string storeKey_;
  std::string payloadName_;
  double lifetimeMs_;
  std::size_t maxMembers_;
  nlohmann::json object_ = nlohmann::json::object();
};

}  // namespace crestova
