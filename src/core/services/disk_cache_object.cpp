/*
 * Keeps a cache as one JSON object in memory and moves it to and from a single store entry. load
 * replaces the object with the stored one and reports the fresh members, put changes memory only,
 * and write trims the object to its limits before storing it.
 */
#include "services/disk_cache_object.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "codec/json_nesting.h"

namespace crestova {
namespace {

using nlohmann::json;

// NaN or a member without a number sorts as the oldest.
double memberAt(const json& member) {
  if (!member.is_object()) return -INFINITY;
  const auto at = member.find("at");
  if (at == member.end() || !at->is_number()) return -INFINITY;
  const double value = at->get<double>();
  // NaN compares false with everything, which would break the strict ordering the sort in write
  // needs.
  return std::isnan(value) ? -INFINITY : value;
}

}  // namespace

DiskCacheObject::DiskCacheObject(std::string storeKey, std::string payloadName, double lifetimeMs,
                                 std::size_t maxMembers)
    : storeKey_(std::move(storeKey)),
      payloadName_(std::move(payloadName)),
      lifetimeMs_(lifetimeMs),
      maxMembers_(maxMembers) {}

void DiskCacheObject::load(KeyValueStore& store, double nowMs,
                           const std::function<void(const std::string&, const json&)>& fresh) {
  // Emptied first, so that an early return leaves no members of a previous load.
  object_ = json::object();
  const std::optional<std::string> text = store.get(storeKey_);
  if (!text) return;
  json parsed = codec::parseJsonWithinLimit<json>(*text);
  if (parsed.is_discarded() || !parsed.is_object()) return;
  object_ = std::move(parsed);
  for (const auto& [key, member] : object_.items()) {
    if (!member.is_object()) continue;
    const auto at = member.find("at");
    if (at == member.end() || !at->is_number()) continue;
    // With a lifetime of 1000 and now at 5000, 4001 is fresh and 4000 is not. Expired members are
    // not reported but stay in the object.
    if (!(nowMs - at->get<double>() < lifetimeMs_)) continue;
    const auto payload = member.find(payloadName_);
    fresh(key, payload == member.end() ? json::array() : *payload);
  }
}

void DiskCacheObject::put(const std::string& key, double atMs, json payload) {
  object_[key] = json{{"at", atMs}, {payloadName_, std::move(payload)}};
}

void DiskCacheObject::write(KeyValueStore& store) {
  std::vector<std::pair<std::string, double>> members;
  for (const auto& [key, member] : object_.items()) members.emplace_back(key, memberAt(member));
  std::stable_sort(members.begin(), members.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  json kept = json::object();
  std::size_t bytes = 2;  // the braces
  for (std::size_t i = 0; i < members.size() && kept.size() < maxMembers_; ++i) {
    json& member = object_[members[i].first];
    // The 4 counts two quotes, a colon and a comma. The replace handler keeps invalid UTF-8 from
    // making dump throw.
    const std::size_t size =
        members[i].first.size() + 4 + member.dump(-1, ' ', false, json::error_handler_t::replace).size();
    if (size > kLargestCacheMemberBytes) continue;
    // An oversized member is skipped, but the first one that overfills the entry ends the loop, so
    // no older member takes its place.
    if (bytes + size > kLargestCacheEntryBytes) break;
    bytes += size;
    kept[members[i].first] = std::move(member);
  }
  object_ = std::move(kept);
  store.set(storeKey_, object_.dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace crestova
