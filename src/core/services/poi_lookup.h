#pragma once
// fetchPois: the points of interest of a box for some kinds, from the memory cache, the disk cache
// (30 days, 20 entries) or one Overpass request for the missing kinds only. Never fails: network
// trouble gives fewer records. Serves the track's area and the visible area of the route editor alike.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "geo/bounds.h"
#include "services/disk_cache_object.h"
#include "services/overpass_client.h"
#include "services/poi_record.h"
#include "storage/key_value_store.h"

namespace crestova {

inline constexpr const char* kPoiCacheKey = "crestova:poi-cache:v2";
inline constexpr double kPoiCacheLifetimeMs = 30.0 * 24 * 3600 * 1000;
inline constexpr std::size_t kPoiCacheMaxEntries = 20;
inline constexpr double kPoiPaddingKm = 2.0;

// "boxKey|kind" of the padded box.
std::string poiCacheKey(const Bounds& paddedBox, std::string_view kind);

struct OutsideDataParts {
  HttpClient* http = nullptr;
  KeyValueStore* store = nullptr;
  std::array<std::string, 3> overpass;       // interpreter endpoints
  std::function<double()> epochMs;           // wall clock, milliseconds since 1970
  std::function<std::uint32_t()> random;     // endpoint shuffles
  OffThread offThread = {};                  // where answers are read; empty: on the event thread
};

class PoiLookup {
 public:
  explicit PoiLookup(const OutsideDataParts& parts);

  // Once at start: copies the disk entries younger than 30 days into the memory cache.
  void loadDiskCache();

  using Done = std::function<void(std::vector<PoiRecord>)>;
  // The records of the kinds, kind by kind in the order asked. Answered at once (before returning)
  // when every kind is cached or kinds is empty; otherwise later on the event thread.
  void fetchPois(const Bounds& box, const std::vector<std::string>& kinds, Done done);
  // The same for the route editor's view, where a failure must not replace what is shown: none
  // when Overpass did not answer for one of the kinds (now or, for this box, before).
  void explorePois(const Bounds& box, const std::vector<std::string>& kinds,
                   std::function<void(std::optional<std::vector<PoiRecord>>)> done);

  std::size_t memoryEntries() const { return memory_.size(); }

 private:
  using Answered = std::function<void(std::vector<PoiRecord>, bool answered)>;
  void fetch(const Bounds& box, const std::vector<std::string>& kinds, Answered done);
  std::vector<PoiRecord> collect(const Bounds& padded, const std::vector<std::string>& kinds) const;
  bool allAnswered(const Bounds& padded, const std::vector<std::string>& kinds) const;

  KeyValueStore& store_;
  std::function<double()> epochMs_;
  OverpassClient overpass_;
  DiskCacheObject disk_;
  std::map<std::string, std::vector<PoiRecord>, std::less<>> memory_;
  std::set<std::string> unanswered_;  // memory entries left empty by a failed request
};

}  // namespace crestova
