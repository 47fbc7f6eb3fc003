#pragma once
// fetchSurfaces: the surface segments around a box (padded by 1 km), from the memory cache, the disk
// cache (7 days, 12 boxes) or one Overpass request. Never fails: trouble gives no segments.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "services/disk_cache_object.h"
#include "services/overpass_client.h"
#include "services/poi_lookup.h"
#include "services/surface_segment.h"

namespace crestova {

inline constexpr const char* kSurfaceCacheKey = "crestova:surface-cache:v1";
inline constexpr double kSurfaceCacheLifetimeMs = 7.0 * 24 * 3600 * 1000;
inline constexpr std::size_t kSurfaceCacheMaxEntries = 12;
inline constexpr double kSurfacePaddingKm = 1.0;

class SurfaceLookup {
 public:
  explicit SurfaceLookup(const OutsideDataParts& parts);

  void loadDiskCache();

  using Done = std::function<void(std::vector<SurfaceSegment>)>;
  // At once (before returning) on a memory cache hit, otherwise later on the event thread.
  void fetchSurfaces(const Bounds& box, Done done);

 private:
  KeyValueStore& store_;
  std::function<double()> epochMs_;
  OverpassClient overpass_;
  DiskCacheObject disk_;
  std::map<std::string, std::vector<SurfaceSegment>, std::less<>> memory_;
};

}  // namespace crestova
