#pragma once
// The route editor as the controller composes it: the unit with its ports, BRouter for the segments,
// the place search, and the POIs explored while planning.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "app/route_editor_links.h"
#include "app/route_editor_unit.h"
#include "services/brouter_client.h"

namespace crestova::app {

struct RouteEditorFeatureParts {
  EditorMapPort* map = nullptr;
  HttpClient* http = nullptr;
  KeyValueStore* store = nullptr;
  std::string brouterHost, photonHost;
  RunLater later;
  PoiLookup* pois = nullptr;  // none: nothing is explored
  std::function<std::int64_t()> epochMs;
  EditorTrackParts tracks;  // without the exploration, which the feature owns
};

class RouteEditorFeature {
 public:
  RouteEditorFeature(SessionState& state, const ScreenRoles& roles, RouteEditorFeatureParts parts);
  ~RouteEditorFeature();

  RouteEditorUnit& unit() { return *unit_; }
  PlaceSearchCommands& placeSearch() { return placeSearch_; }
  // The end of every camera movement.
  void onMoveEnd() { exploration_.onMoveEnd(); }

 private:
  SessionState& state_;
  RouteEditorFeatureParts parts_;
  BrouterClient router_;
  LaterCall statusTimer_;
  LaterCall exploreTimer_;
  NoPoiExplorer noExplorer_;
  std::unique_ptr<LookupPoiExplorer> explorer_;
  PoiExploration exploration_;
  ScreenEditorPort screen_;
  ControllerEditorTracks tracks_;
  PlaceSearchCommands placeSearch_;
  std::mt19937 random_{std::random_device{}()};
  std::unique_ptr<RouteEditorUnit> unit_;
};

}  // namespace crestova::app
