#pragma once
// Points of interest, road surfaces and the forecast for the current track: the kind and surface
// switches, the refreshes after a track load and every style load, and the trip info sheet's boxes.
// A switch turned off while its lookup runs wins over the answer; answers for an earlier track are dropped.

#include <cstdint>
#include <string>
#include <vector>

#include "app/outside_data_map.h"
#include "app/screen_events.h"
#include "app/screen_roles.h"
#include "app/session_state.h"
#include "app/trip_info_view.h"
#include "services/forecast_client.h"
#include "services/poi_lookup.h"
#include "services/surface_lookup.h"

namespace crestova::app {

class PreferencesKeeper;
class ProfileMarkers;

struct OutsideDataServices {
  PoiLookup* pois = nullptr;
  SurfaceLookup* surfaces = nullptr;
  ForecastClient* forecast = nullptr;
  OutsideDataMap* map = nullptr;
  TripInfoView* tripInfo = nullptr;  // may be set after construction, when the screen exists
};

class OutsideDataCommands : public OutsideDataEvents {
 public:
  OutsideDataCommands(SessionState& state, PreferencesKeeper& preferences, ProfileMarkers& profileMarkers,
                      const ScreenRole<NoticeView>& noticeView, OutsideDataServices services);

  bool available() const {
    return services_.pois && services_.surfaces && services_.forecast && services_.map;
  }
  void setTripInfo(TripInfoView* view) { services_.tripInfo = view; }

  // After the scene keeper's: the layers are drawn again on every style load.
  void watchMap();
  // A new track is current (POIs and surfaces already emptied by the loader).
  void onTrackLoaded();
  void onTrackCleared();

  void onShowSurface(bool on) override;
  void onShowPoiKind(const std::string& kind, bool on) override;
  void onWeatherRefresh() override;

  void refreshPois();
  // Looks the track's POIs up again for the kinds now visible (known ones come from the cache).
  void reloadPois();
  void refreshSurface();
  void refreshWeather();
  void renderTripInfo();
  // While planning: the POIs found in view shown (filtered to the visible kinds), or none at all.
  void showExploredPois(const std::vector<PoiRecord>& pois);
  void clearExploredPois();
  // The current track's, of the kinds asked for last.
  const std::vector<PoiRecord>& trackPois() const { return trackPois_; }

  const WeatherState& weather() const { return weather_; }

 private:
  // The map's current style takes layers.
  bool styleLoaded() const { return state_.map && state_.map->isStyleLoaded(); }
  void showPois();
  void drawPois(const std::vector<PoiRecord>& pois);
  void hidePois();
  void drawSurfaces();

  SessionState& state_;
  PreferencesKeeper& preferences_;
  ProfileMarkers& profileMarkers_;
  const ScreenRole<NoticeView>& noticeView_;
  OutsideDataServices services_;
  std::vector<PoiRecord> trackPois_;
  WeatherState weather_;
  std::uint64_t trackGeneration_ = 0;  // grows with every load and clear
  std::uint64_t weatherRequest_ = 0;   // the answer shown is the one of the last request
};

}  // namespace crestova::app
