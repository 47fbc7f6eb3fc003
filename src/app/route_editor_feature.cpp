#include "app/route_editor_feature.h"

namespace crestova::app {

namespace {

EditorTrackParts withExploration(EditorTrackParts parts, PoiExploration& exploration) {
  parts.exploration = &exploration;
  return parts;
}

}  // namespace

// Members are built in the order of their declaration, and later ones point to earlier ones:
// exploration_ needs explorer_ and exploreTimer_, tracks_ needs exploration_. unit_ comes last, so
// the activity callback has to allow for its being null.
RouteEditorFeature::RouteEditorFeature(SessionState& state, const ScreenRoles& roles,
                                       RouteEditorFeatureParts parts)
    : state_(state),
      parts_(std::move(parts)),
      router_(*parts_.http, parts_.brouterHost),
      statusTimer_(parts_.later),
      exploreTimer_(parts_.later),
      explorer_(parts_.pois ? std::make_unique<LookupPoiExplorer>(*parts_.pois) : nullptr),
      exploration_(
          PoiExploration::Parts{explorer_ ? static_cast<PoiExplorer*>(explorer_.get()) : &noExplorer_,
                                &exploreTimer_, [this] { return unit_ && unit_->isActive(); },
                                [this]() -> std::optional<MapView> {
                                  const auto area = parts_.map->visibleArea();
                                  if (!area) return std::nullopt;
                                  return MapView{area->centerLng, area->centerLat, area->zoom, area->west,
                                                 area->south,     area->east,      area->north};
                                },
                                [this] { return state_.settings->visiblePoiKinds; },
                                [this] {
                                  if (explorer_)
                                    parts_.tracks.outsideData->showExploredPois(explorer_->found());
                                }}),
      screen_(roles),
      tracks_(state, roles, withExploration(parts_.tracks, exploration_)),
      placeSearch_(state, roles.placeSearchList, *parts_.http, parts_.photonHost, parts_.later) {
  // The unit gets plain pointers to members of this object, so it must not outlive them.
  RouteEditorParts unitParts;
  unitParts.screen = &screen_;
  unitParts.map = parts_.map;
  unitParts.tracks = &tracks_;
  unitParts.router = &router_;
  unitParts.store = parts_.store;
  unitParts.statusTimer = &statusTimer_;
  unitParts.newId = [this] {
    return makeWaypointId(parts_.epochMs(), [this] { return static_cast<unsigned>(random_()); });
  };
  unit_ = std::make_unique<RouteEditorUnit>(std::move(unitParts));
}

// The unit first: closing it may still talk to the ports.
RouteEditorFeature::~RouteEditorFeature() { unit_.reset(); }

}  // namespace crestova::app
