#pragma once
// The route editor's model as immutable values: every edit gives a new state and the indices of the
// segments that need a route.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geo/position.h"
#include "services/route_result.h"

namespace crestova {

inline constexpr const char* kDefaultRoutingProfile = "hiking-mountain";
// The profiles offered, in the order of the choice list.
inline constexpr const char* kRoutingProfiles[] = {"hiking-mountain", "hiking-fast", "walking-fast",
                                                   "trekking-mtb"};

enum class SegmentRouting { Auto, Straight };

struct EditorWaypoint {
  std::string id;
  double lng = 0.0;
  double lat = 0.0;
  std::optional<double> elev;
  std::optional<std::string> name;         // never empty
  std::optional<std::string> description;  // never empty

  friend bool operator==(const EditorWaypoint&, const EditorWaypoint&) = default;
};

// Segment i joins waypoint i to waypoint i + 1.
struct EditorSegment {
  std::string fromId;
  std::string toId;
  std::vector<Position> geometry;  // empty while not routed
  double distanceM = 0.0;
  double ascentM = 0.0;
  double descentM = 0.0;
  double durationS = 0.0;
  std::string profile;  // fixed when the segment is made
  SegmentRouting routing = SegmentRouting::Auto;
  bool loading = true;

  friend bool operator==(const EditorSegment&, const EditorSegment&) = default;
};

struct EditorState {
  std::vector<EditorWaypoint> waypoints;
  std::vector<EditorSegment> segments;
  std::string profile = kDefaultRoutingProfile;  // for segments made from now on

  friend bool operator==(const EditorState&, const EditorState&) = default;
};

struct EditResult {
  EditorState state;
  std::vector<std::size_t> dirty;  // segments to route
};

// Gives a fresh waypoint id each call.
using WaypointIdSource = std::function<std::string()>;

// "w", the time in milliseconds in base 36, four random characters of 0-9a-z (from `random`).
std::string makeWaypointId(long long epochMillis, const std::function<unsigned()>& random);

// A fresh id from the source, suffixed when the state already holds it.
std::string uniqueWaypointId(const EditorState& state, const WaypointIdSource& newId);

EditResult appendWaypoint(const EditorState& state, double lng, double lat, std::optional<double> elev,
                          const WaypointIdSource& newId);
EditResult moveWaypoint(const EditorState& state, const std::string& id, double lng, double lat,
                        std::optional<double> elev);
EditResult deleteWaypoint(const EditorState& state, const std::string& id);
// afterId none: at the front.
EditResult insertWaypointAfter(const EditorState& state, const std::optional<std::string>& afterId,
                               double lng, double lat, std::optional<double> elev,
                               const WaypointIdSource& newId);
EditResult setProfile(const EditorState& state, const std::string& profile);
EditResult setWaypointDetails(const EditorState& state, const std::string& id, const std::string& name,
                              const std::string& description);
EditResult applyRoute(const EditorState& state, std::size_t index, const RouteResult& route,
                      SegmentRouting routing);

// A new unrouted segment between two waypoints.
EditorSegment newSegment(const std::string& fromId, const std::string& toId, const std::string& profile);
// Index of the waypoint with that id, or none.
std::optional<std::size_t> waypointIndex(const EditorState& state, const std::string& id);
std::size_t loadingCount(const EditorState& state);

}  // namespace crestova
