/*
 * Answers questions about kinds of points of interest from the rows of kPoiKinds. Lookups by id go
 * through findPoiKind, and an unknown id gives a neutral answer, not an error. classifyPoi goes
 * the other way, from a node's tags to an id, so row order decides when several rows match.
 */
#include "services/poi_kinds.h"

#include <algorithm>

#include "i18n/translate.h"

namespace crestova {

const PoiKind* findPoiKind(std::string_view kind) {
  const auto it =
      std::find_if(kPoiKinds.begin(), kPoiKinds.end(), [kind](const PoiKind& k) { return k.id == kind; });
  return it != kPoiKinds.end() ? &*it : nullptr;
}

bool isPoiKind(std::string_view kind) { return findPoiKind(kind) != nullptr; }

std::vector<std::string> poiFilters(std::string_view kind) {
  std::vector<std::string> filters;
  const PoiKind* row = findPoiKind(kind);
  if (!row) return filters;
  for (const OsmTag& tag : row->tags) {
    // A row with one tag leaves its second slot empty, which would otherwise become a filter with
    // an empty key.
    if (tag.key.empty()) continue;
    std::string filter = "node[\"" + std::string(tag.key) + "\"=\"" + std::string(tag.value) + "\"]";
    if (row->namedOnly) filter += "[\"name\"]";
    filters.push_back(std::move(filter));
  }
  return filters;
}

std::string poiLabelKey(std::string_view kind) {
  const PoiKind* row = findPoiKind(kind);
  return row ? std::string(row->labelKey) : "poi.kind_" + std::string(kind);
}

std::string poiKindLabel(std::string_view kind) { return i18n::translate(poiLabelKey(kind)); }

bool poiKindOnProfile(std::string_view kind) {
  const PoiKind* row = findPoiKind(kind);
  return row && row->onProfile;
}

std::optional<std::string_view> classifyPoi(const OsmTags& tags) {
  for (const PoiKind& kind : kPoiKinds) {
    for (const OsmTag& tag : kind.tags) {
      if (tag.key.empty()) continue;
      const auto it = tags.find(std::string(tag.key));
      if (it != tags.end() && it->second == tag.value) return kind.id;
    }
  }
  return std::nullopt;
}

double poiPriority(std::string_view kind, std::optional<double> ele) {
  const PoiKind* row = findPoiKind(kind);
  if (!row) return 0;
  // A peak of 2500 m gets -2500 and goes before one of 1800 m; without a height it gets its row's
  // -100.
  if (row->higherFirst && ele) return -*ele;
  return row->placement;
}

}  // namespace crestova
