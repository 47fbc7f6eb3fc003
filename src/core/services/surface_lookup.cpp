/*
 * Looks up a padded box in memory and, when it is not there, posts one query whose reply goes to
 * disk, to memory and to the caller. The whole box is one entry, with no split by surface. Stored
 * boxes are found only after loadDiskCache has copied them into memory.
 */
#include "services/surface_lookup.h"

#include <memory>
#include <utility>

#include "geo/lookup_box.h"
#include "services/overpass_query.h"

namespace crestova {

using nlohmann::json;

SurfaceLookup::SurfaceLookup(const OutsideDataParts& parts)
    : store_(*parts.store),
      epochMs_(parts.epochMs),
      overpass_(*parts.http, parts.overpass, parts.random, parts.offThread),
      disk_(kSurfaceCacheKey, "ways", kSurfaceCacheLifetimeMs, kSurfaceCacheMaxEntries) {}

void SurfaceLookup::loadDiskCache() {
  // Segments are rebuilt one at a time and unreadable ones skipped; the key is set even when none
  // remain, so the box still counts as known.
  disk_.load(store_, epochMs_(), [this](const std::string& key, const json& payload) {
    std::vector<SurfaceSegment> ways;
    if (payload.is_array())
      for (const json& feature : payload)
        if (auto segment = surfaceFromFeature(feature)) ways.push_back(std::move(*segment));
    memory_[key] = std::move(ways);
  });
}

void SurfaceLookup::fetchSurfaces(const Bounds& box, Done done) {
  const Bounds padded = padBounds(box, kSurfacePaddingKm);
  const std::string key = boxKey(padded);
  // An empty list is a hit too, whether the area had no surfaces or an earlier request failed.
  if (const auto hit = memory_.find(key); hit != memory_.end()) {
    done(hit->second);
    return;
  }
  // Read off the event thread: the segments and their cache form.
  struct Parsed {
    std::vector<SurfaceSegment> ways;
    json features;
  };
  auto parsed = std::make_shared<Parsed>();
  overpass_.post(
      surfaceQuery(padded),
      [parsed](const std::string& body) {
        auto answer = parseSurfaceAnswer(body);
        if (!answer) return false;
        parsed->features = json::array();
        for (const SurfaceSegment& way : *answer) parsed->features.push_back(surfaceFeature(way));
        parsed->ways = std::move(*answer);
        return true;
      },
      [this, key, parsed, done = std::move(done)](bool answered) {
        // The empty entry stops further requests for this box during this run. It is not written
        // to disk, so a restart asks again.
        if (!answered) {
          memory_.try_emplace(key);
          done({});
          return;
        }
        disk_.put(key, epochMs_(), std::move(parsed->features));
        disk_.write(store_);
        // Copied here because the next line moves the list to the caller; in the opposite order
        // the cache would keep an emptied list.
        memory_[key] = parsed->ways;
        done(std::move(parsed->ways));
      });
}

}  // namespace crestova
