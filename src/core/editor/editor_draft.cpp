/*
 * Turns an editor state into JSON text and back, and keeps that text in the store under one key.
 * Writer and reader share their key names, so a change to one needs the other. Reading drops
 * faulty items rather than the whole draft: waypoints are read first, stored segments are then
 * indexed by their pair of ids, and the segment list is rebuilt from the order of the waypoints.
 */
#include "editor/editor_draft.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "codec/json_nesting.h"
#include "geo/position.h"

namespace crestova {

namespace {

using Json = nlohmann::json;

Json positionJson(const Position& p) {
  Json out = Json::array({p.lon, p.lat});
  if (p.ele) out.push_back(*p.ele);
  return out;
}

std::optional<double> finiteNumber(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

// A missing key, a null and a value of another type all come out as none, so callers handle one
// case only.
std::optional<double> member(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? std::nullopt : finiteNumber(*it);
}

// An empty string counts as absent, which makes an empty id as unusable as a missing one.
std::optional<std::string> nonEmptyText(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  std::string text = it->get<std::string>();
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<Position> readPosition(const Json& value) {
  if (!value.is_array() || value.size() < 2 || value.size() > 3) return std::nullopt;
  const auto lon = finiteNumber(value[0]);
  const auto lat = finiteNumber(value[1]);
  if (!lon || !lat) return std::nullopt;
  Position p{*lon, *lat, std::nullopt};
  if (value.size() == 3) {
    p.ele = plausibleElevation(finiteNumber(value[2]));
    // A third value that is no plausible elevation rejects the whole position, and through
    // readSegment the whole segment. In readWaypoint a bad elevation is merely dropped.
    if (!p.ele) return std::nullopt;
  }
  return p;
}

std::optional<EditorWaypoint> readWaypoint(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto id = nonEmptyText(value, "id");
  const auto lng = member(value, "lng");
  const auto lat = member(value, "lat");
  // The limits themselves are allowed: a longitude of 180 passes, 180.5 does not.
  if (!id || !lng || !lat || std::abs(*lat) > 90.0 || std::abs(*lng) > 180.0) return std::nullopt;
  return EditorWaypoint{*id,
                        *lng,
                        *lat,
                        plausibleElevation(member(value, "elev")),
                        nonEmptyText(value, "name"),
                        nonEmptyText(value, "description")};
}

std::optional<EditorSegment> readSegment(const Json& value, const std::string& defaultProfile) {
  if (!value.is_object()) return std::nullopt;
  const auto from = nonEmptyText(value, "fromId");
  const auto to = nonEmptyText(value, "toId");
  if (!from || !to) return std::nullopt;
  EditorSegment segment = newSegment(*from, *to, nonEmptyText(value, "profile").value_or(defaultProfile));
  // A segment without a geometry key is accepted with an empty line, but one bad point rejects it
  // all, so a line is never kept with a gap where a point was.
  if (const auto it = value.find("geometry"); it != value.end()) {
    if (!it->is_array()) return std::nullopt;
    for (const auto& item : *it) {
      const auto p = readPosition(item);
      if (!p) return std::nullopt;
      segment.geometry.push_back(*p);
    }
  }
  segment.distanceM = member(value, "distanceM").value_or(0.0);
  segment.ascentM = member(value, "ascentM").value_or(0.0);
  segment.descentM = member(value, "descentM").value_or(0.0);
  segment.durationS = member(value, "durationS").value_or(0.0);
  // Only the exact text "straight" gives Straight; a missing or unknown value falls back to Auto.
  segment.routing = nonEmptyText(value, "routing") == std::optional<std::string>("straight")
                        ? SegmentRouting::Straight
                        : SegmentRouting::Auto;
  const auto loading = value.find("loading");
  // Only a stored false clears the flag; a missing or mistyped value counts as still loading.
  segment.loading = loading == value.end() || !loading->is_boolean() || loading->get<bool>();
  return segment;
}

}  // namespace

std::string writeEditorDraft(const EditorState& state) {
  Json waypoints = Json::array();
  for (const auto& w : state.waypoints) {
    Json item = {{"id", w.id}, {"lng", w.lng}, {"lat", w.lat}};
    if (w.elev) item["elev"] = *w.elev;
    // An empty name or description is left out, since the reader would treat it as absent anyway.
    if (w.name && !w.name->empty()) item["name"] = *w.name;
    if (w.description && !w.description->empty()) item["description"] = *w.description;
    waypoints.push_back(std::move(item));
  }
  Json segments = Json::array();
  for (const auto& s : state.segments) {
    // Must start as an array: a default Json is null, and with no points it would stay null, which
    // readSegment refuses.
    Json geometry = Json::array();
    for (const auto& p : s.geometry) geometry.push_back(positionJson(p));
    segments.push_back({{"fromId", s.fromId},
                        {"toId", s.toId},
                        {"geometry", std::move(geometry)},
                        {"distanceM", s.distanceM},
                        {"ascentM", s.ascentM},
                        {"descentM", s.descentM},
                        {"durationS", s.durationS},
                        {"profile", s.profile},
                        {"routing", s.routing == SegmentRouting::Straight ? "straight" : "auto"},
                        {"loading", s.loading}});
  }
  const Json draft = {
      {"waypoints", std::move(waypoints)}, {"segments", std::move(segments)}, {"profile", state.profile}};
  // Replacement keeps a draft with broken text writable; ids and names come from the user.
  return draft.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<EditorState> readEditorDraft(std::string_view text) {
  const Json draft = codec::parseJsonWithinLimit<Json>(text);
  if (draft.is_discarded() || !draft.is_object()) return std::nullopt;
  const auto waypoints = draft.find("waypoints");
  const auto segments = draft.find("segments");
  if (waypoints == draft.end() || segments == draft.end() || !waypoints->is_array() ||
      !segments->is_array()) {
    return std::nullopt;
  }
  EditorState state;
  // Read before the segments, because it is the fallback for those that carry no profile of their
  // own.
  state.profile = nonEmptyText(draft, "profile").value_or(kDefaultRoutingProfile);
  std::set<std::string> ids;
  for (const auto& item : *waypoints) {
    auto waypoint = readWaypoint(item);
    // The first waypoint with an id wins and later ones are dropped, so a, b, a is read as a, b.
    // Ids have to be unique because segments find their ends by them.
    if (waypoint && ids.insert(waypoint->id).second) state.waypoints.push_back(std::move(*waypoint));
  }
  std::map<std::pair<std::string, std::string>, EditorSegment> stored;
  for (const auto& item : *segments) {
    auto segment = readSegment(item, state.profile);
    // The first segment stored for a pair is kept, later duplicates are ignored. The pair is
    // ordered, so a segment from b to a does not serve a to b.
    if (segment) stored.try_emplace({segment->fromId, segment->toId}, std::move(*segment));
  }
  // Leaves exactly one segment fewer than waypoints, and none for zero or one waypoint. If b was
  // dropped from a, b, c, the stored a-b and b-c match no neighbours and a new a-c segment takes
  // their place.
  for (std::size_t i = 1; i < state.waypoints.size(); ++i) {
    const auto& from = state.waypoints[i - 1].id;
    const auto& to = state.waypoints[i].id;
    const auto found = stored.find({from, to});
    state.segments.push_back(found != stored.end() ? found->second : newSegment(from, to, state.profile));
  }
  return state;
}

// None stands both for no stored draft and for one that cannot be read.
std::optional<EditorState> loadEditorDraft(KeyValueStore& store) {
  const auto text = store.get(kEditorDraftKey);
  if (!text) return std::nullopt;
  return readEditorDraft(*text);
}

bool saveEditorDraft(KeyValueStore& store, const EditorState& state) {
  return store.set(kEditorDraftKey, writeEditorDraft(state));
}

void deleteEditorDraft(KeyValueStore& store) { store.remove(kEditorDraftKey); }

}  // namespace crestova
