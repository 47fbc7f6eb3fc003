/*
 * Fetches points of interest, surfaces and the forecast for the current track and shows them on
 * the map and in the trip info sheet. A refresh redraws what is already held and looks it up only
 * when nothing is. Lookups answer through callbacks that carry the number current when they were
 * sent; if the counter has moved on, the answer is dropped. Map refreshes do nothing without a
 * loaded style, so the style load handler repeats them.
 */
#include "app/outside_data_commands.h"

#include <algorithm>
#include <utility>

#include "app/preferences_keeper.h"
#include "app/profile_markers.h"
#include "i18n/translate.h"
#include "scene/outside_data_layers.h"

namespace crestova::app {

using i18n::translate;

OutsideDataCommands::OutsideDataCommands(SessionState& state, PreferencesKeeper& preferences,
                                         ProfileMarkers& profileMarkers,
                                         const ScreenRole<NoticeView>& noticeView,
                                         OutsideDataServices services)
    : state_(state),
      preferences_(preferences),
      profileMarkers_(profileMarkers),
      noticeView_(noticeView),
      services_(services) {}

void OutsideDataCommands::watchMap() {
  if (!available() || !state_.map) return;
  // A new style dropped the sources and layers; the track's layers are back by now.
  state_.map->onStyleLoaded([this] {
    if (!state_.current->track) return;
    refreshPois();
    refreshSurface();
  });
}

void OutsideDataCommands::onTrackLoaded() {
  // Raised before the refreshes so that they capture the new number: an answer sent for under 4 is
  // dropped once this is 5.
  ++trackGeneration_;
  trackPois_.clear();
  state_.surfaces.clear();
  renderTripInfo();
  refreshWeather();
  refreshPois();
  refreshSurface();
}

void OutsideDataCommands::onTrackCleared() {
  ++trackGeneration_;
  trackPois_.clear();
  state_.surfaces.clear();
  // Without a loaded style there is nothing to take away, and the style load handler draws nothing
  // while no track is current.
  if (available() && styleLoaded()) {
    services_.map->removeGeoJsonLayer(scene::kPoiLayer, scene::kPoiSource);
    services_.map->removeGeoJsonLayer(scene::kSurfaceLayer, scene::kSurfaceSource);
  }
  // Makes a forecast still under way outdated; its answer would otherwise fill the box that is
  // emptied here.
  ++weatherRequest_;
  weather_ = std::monostate{};
  renderTripInfo();
}

void OutsideDataCommands::renderTripInfo() {
  // The view can be set after construction; calling this again then fills all its boxes from the
  // current state.
  if (!services_.tripInfo) return;
  services_.tripInfo->renderStats(state_.current->stats);
  services_.tripInfo->renderMunterTime(state_.current->stats);
  services_.tripInfo->renderStages(state_.current->stats);
  services_.tripInfo->renderWeather(weather_);
}

void OutsideDataCommands::onShowSurface(bool on) {
  preferences_.change([on](Preferences& settings) { settings.showSurface = on; });
  refreshSurface();
}

void OutsideDataCommands::onShowPoiKind(const std::string& kind, bool on) {
  if (!isPoiKind(kind)) return;
  preferences_.setPoiKindVisible(kind, on);
  // The next refresh asks for every kind now visible; known kinds come from the cache.
  if (on) trackPois_.clear();
  // Switching a kind off keeps the list: a non-empty one is redrawn with a filter that lacks the
  // kind, or the layer is hidden when no kind is left.
  refreshPois();
}

void OutsideDataCommands::onWeatherRefresh() { refreshWeather(); }

void OutsideDataCommands::hidePois() {
  // Hidden rather than removed, and trackPois_ stays, so showing a kind again can reuse the layer.
  if (styleLoaded()) services_.map->setLayerVisible(scene::kPoiLayer, false);
  profileMarkers_.refreshPois();
}

void OutsideDataCommands::showPois() { drawPois(trackPois_); }

void OutsideDataCommands::drawPois(const std::vector<PoiRecord>& pois) {
  const auto& kinds = state_.settings->visiblePoiKinds;
  // The layer is set first because the next two calls address it by its id; making it visible
  // undoes an earlier hidePois.
  services_.map->setGeoJsonLayer(scene::kPoiSource, poiFeatureCollection(pois), scene::poiLayer(), "");
  services_.map->setLayerVisible(scene::kPoiLayer, true);
  services_.map->setLayerFilter(scene::kPoiLayer, scene::poiLayerFilter(kinds));
  profileMarkers_.refreshPois();
}

void OutsideDataCommands::refreshPois() {
  if (!available() || !styleLoaded() || !state_.current->stats) return;
  if (state_.settings->visiblePoiKinds.empty()) {
    hidePois();
    return;
  }
  // An empty list also stands for a lookup that found nothing, so such a track is asked about
  // again at each refresh.
  if (!trackPois_.empty()) {
    showPois();
    return;
  }
  if (noticeView_) noticeView_->setStatus(translate("overlay.poi_loading"));
  const std::uint64_t generation = trackGeneration_;
  services_.pois->fetchPois(state_.current->stats->bounds, state_.settings->visiblePoiKinds,
                            [this, generation](std::vector<PoiRecord> pois) {
                              // Cleared before the generation test, so that a dropped answer does
                              // not leave the loading notice standing.
                              if (noticeView_) noticeView_->setStatus(std::nullopt);
                              if (generation != trackGeneration_) return;
                              trackPois_ = std::move(pois);
                              // A kind switched off meanwhile wins over the answer.
                              if (state_.settings->visiblePoiKinds.empty()) {
                                hidePois();
                                return;
                              }
                              showPois();
                            });
}

void OutsideDataCommands::reloadPois() {
  // With the list still filled, refreshPois would only redraw it and never ask for newly visible
  // kinds.
  trackPois_.clear();
  refreshPois();
}

void OutsideDataCommands::showExploredPois(const std::vector<PoiRecord>& pois) {
  // Uses the track's own layer but leaves trackPois_ alone, so a later refreshPois can bring the
  // track's points back.
  if (available() && styleLoaded()) drawPois(pois);
}

void OutsideDataCommands::clearExploredPois() {
  if (available() && styleLoaded()) drawPois({});  // the layer's data becomes an empty collection
}

void OutsideDataCommands::drawSurfaces() {
  services_.map->setGeoJsonLayer(scene::kSurfaceSource, surfaceFeatureCollection(state_.surfaces),
                                 scene::surfaceLayer(), scene::kSurfaceBelowLayer);
}

void OutsideDataCommands::refreshSurface() {
  if (!available() || !styleLoaded() || !state_.current->stats) return;
  // Only the layer goes; the segments stay in the session, and switching surfaces on again draws
  // them without a lookup.
  if (!state_.settings->showSurface) {
    services_.map->removeGeoJsonLayer(scene::kSurfaceLayer, scene::kSurfaceSource);
    return;
  }
  if (!state_.surfaces.empty()) {
    drawSurfaces();
    return;
  }
  if (noticeView_) noticeView_->setStatus(translate("overlay.surface_loading"));
  const std::uint64_t generation = trackGeneration_;
  services_.surfaces->fetchSurfaces(
      state_.current->stats->bounds, [this, generation](std::vector<SurfaceSegment> ways) {
        if (noticeView_) noticeView_->setStatus(std::nullopt);
        if (generation != trackGeneration_) return;
        // Kept even if the switch went off meanwhile, so the next switch-on has them at hand.
        state_.surfaces = std::move(ways);
        if (!state_.settings->showSurface) {
          services_.map->removeGeoJsonLayer(scene::kSurfaceLayer, scene::kSurfaceSource);
          return;
        }
        drawSurfaces();
      });
}

void OutsideDataCommands::refreshWeather() {
  if (!available()) return;
  // Counted per request, not per track, since a manual refresh asks again for the same track: with
  // 3 and 4 both under way, only the answer to 4 is shown.
  const std::uint64_t request = ++weatherRequest_;
  if (!state_.current->stats) {
    weather_ = std::monostate{};
    if (services_.tripInfo) services_.tripInfo->renderWeather(weather_);
    return;
  }
  const Bounds& b = state_.current->stats->bounds;
  weather_ = WeatherLoading{};
  if (services_.tripInfo) services_.tripInfo->renderWeather(weather_);
  // Asks for the middle of the track's box, latitude first: south 46 and north 47 give 46.5.
  services_.forecast->fetchForecast((b.south + b.north) / 2, (b.west + b.east) / 2, 8,
                                    [this, request](std::vector<ForecastDay> days) {
                                      if (request != weatherRequest_) return;
                                      weather_ = std::move(days);
                                      if (services_.tripInfo) services_.tripInfo->renderWeather(weather_);
                                    });
}

}  // namespace crestova::app
