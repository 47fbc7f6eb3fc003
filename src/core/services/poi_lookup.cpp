/*
 * Finds points of interest per box and kind, asking Overpass just for the kinds memory_ lacks.
 * Both public calls go through fetch, which answers from memory_ when it can and otherwise posts
 * one query; its callbacks parse the body, then fill memory_ and the disk cache. An entry in
 * memory_ counts as cached even when its list is empty, and unanswered_ tells the lists left empty
 * by a failure from those where nothing was found.
 */
#include "services/poi_lookup.h"

#include <algorithm>
#include <utility>

#include "geo/lookup_box.h"
#include "services/overpass_query.h"

namespace crestova {

using nlohmann::json;

std::string poiCacheKey(const Bounds& paddedBox, std::string_view kind) {
  return boxKey(paddedBox) + "|" + std::string(kind);
}

PoiLookup::PoiLookup(const OutsideDataParts& parts)
    : store_(*parts.store),
      epochMs_(parts.epochMs),
      overpass_(*parts.http, parts.overpass, parts.random, parts.offThread),
      disk_(kPoiCacheKey, "pois", kPoiCacheLifetimeMs, kPoiCacheMaxEntries) {}

void PoiLookup::loadDiskCache() {
  disk_.load(store_, epochMs_(), [this](const std::string& key, const json& payload) {
    // Features that do not read are dropped one by one. A payload that is not an array still
    // leaves an empty list, which counts as cached.
    std::vector<PoiRecord> pois;
    if (payload.is_array())
      for (const json& feature : payload)
        if (auto poi = poiFromFeature(feature)) pois.push_back(std::move(*poi));
    memory_[key] = std::move(pois);
  });
}

std::vector<PoiRecord> PoiLookup::collect(const Bounds& padded, const std::vector<std::string>& kinds) const {
  std::vector<PoiRecord> out;
  for (const std::string& kind : kinds) {
    const auto hit = memory_.find(poiCacheKey(padded, kind));
    if (hit != memory_.end()) out.insert(out.end(), hit->second.begin(), hit->second.end());
  }
  return out;
}

bool PoiLookup::allAnswered(const Bounds& padded, const std::vector<std::string>& kinds) const {
  return std::none_of(kinds.begin(), kinds.end(), [&](const std::string& kind) {
    return unanswered_.contains(poiCacheKey(padded, kind));
  });
}

void PoiLookup::fetchPois(const Bounds& box, const std::vector<std::string>& kinds, Done done) {
  // The flag is dropped, so here a failed request looks the same as a box without records.
  fetch(box, kinds, [done = std::move(done)](std::vector<PoiRecord> pois, bool) { done(std::move(pois)); });
}

void PoiLookup::explorePois(const Bounds& box, const std::vector<std::string>& kinds,
                            std::function<void(std::optional<std::vector<PoiRecord>>)> done) {
  fetch(box, kinds, [done = std::move(done)](std::vector<PoiRecord> pois, bool answered) {
    done(answered ? std::optional<std::vector<PoiRecord>>(std::move(pois)) : std::nullopt);
  });
}

void PoiLookup::fetch(const Bounds& box, const std::vector<std::string>& kindsIn, Answered done) {
  // Unknown kinds and repeats go first: hut, hut, castle leaves hut. A repeat would return its
  // records twice, since collect appends a list per name.
  std::vector<std::string> kinds;
  for (const std::string& kind : kindsIn)
    if (isPoiKind(kind) && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  if (kinds.empty()) {
    // Having nothing to ask counts as answered, so explorePois gives an empty list and not none.
    done({}, true);
    return;
  }
  const Bounds padded = padBounds(box, kPoiPaddingKm);
  std::vector<std::string> missing;
  for (const std::string& kind : kinds)
    if (!memory_.contains(poiCacheKey(padded, kind))) missing.push_back(kind);
  if (missing.empty()) {
    done(collect(padded, kinds), allAnswered(padded, kinds));
    return;
  }
  // Cached kinds first, then the fetched ones, each group in the order asked.
  std::vector<std::string> ordered;
  // Asked for hut, spring and peak with just spring cached, the order becomes spring, hut, peak.
  for (const std::string& kind : kinds)
    if (std::find(missing.begin(), missing.end(), kind) == missing.end()) ordered.push_back(kind);
  ordered.insert(ordered.end(), missing.begin(), missing.end());
  // Read off the event thread: the records and their cache form.
  struct Parsed {
    PoisByKind byKind;
    std::map<std::string, json> features;
  };
  // Shared by the two callbacks: the first fills it, the second moves its contents out. The first
  // may run off the event thread, so it leaves memory_ and unanswered_ alone.
  auto parsed = std::make_shared<Parsed>();
  overpass_.post(
      poiQuery(padded, missing),
      [parsed, missing](const std::string& body) {
        auto answer = parsePoiAnswer(body, missing);
        if (!answer) return false;
        for (const std::string& kind : missing) {
          // Built from the records before the answer is moved away below. A kind without nodes
          // gets an empty array, so that result is cached too.
          json features = json::array();
          for (const PoiRecord& poi : (*answer)[kind]) features.push_back(poiFeature(poi));
          parsed->features[kind] = std::move(features);
        }
        parsed->byKind = std::move(*answer);
        return true;
      },
      [this, padded, ordered, missing, parsed, done = std::move(done)](bool answered) {
        if (!answered) {
          // Not asked again for this box until restart; nothing is written to disk.
          for (const std::string& kind : missing) {
            // Another request may have stored this kind in the meantime. try_emplace keeps that
            // list, and just a newly made empty entry is marked.
            if (memory_.try_emplace(poiCacheKey(padded, kind)).second)
              unanswered_.insert(poiCacheKey(padded, kind));
          }
          done(collect(padded, ordered), false);
          return;
        }
        const double at = epochMs_();
        for (const std::string& kind : missing) {
          disk_.put(poiCacheKey(padded, kind), at, std::move(parsed->features[kind]));
          memory_[poiCacheKey(padded, kind)] = std::move(parsed->byKind[kind]);
          // An overlapping request that failed may have left a mark; the list stored above
          // replaces its empty one.
          unanswered_.erase(poiCacheKey(padded, kind));
        }
        disk_.write(store_);
        done(collect(padded, ordered), allAnswered(padded, ordered));
      });
}

}  // namespace crestova
