#pragma once
// The trip info sheet's boxes as the controller fills them. Each call empties its box and rebuilds it.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "services/forecast.h"
#include "track/track_stats.h"

namespace crestova::app {

struct WeatherLoading {};
// Nothing (no-data hint), loading, or the forecast days (an empty list also gives the no-data hint).
using WeatherState = std::variant<std::monostate, WeatherLoading, std::vector<ForecastDay>>;

// The state of the offline tile cache, as the settings sheet's offline section shows it.
struct OfflineStatus {
  enum class Kind { Unsupported, Preparing, Done, Idle };
  Kind kind = Kind::Idle;
  std::int64_t fetched = 0;      // Preparing
  std::int64_t total = 0;        // Preparing, Done
  std::int64_t cachedCount = 0;  // Idle
};

class TripInfoView {
 public:
  virtual ~TripInfoView() = default;
  // None: the placeholder line while no track is loaded.
  virtual void renderStats(const std::optional<TrackStats>& stats) = 0;
  virtual void renderMunterTime(const std::optional<TrackStats>& stats) = 0;
  virtual void renderStages(const std::optional<TrackStats>& stats) = 0;
  virtual void renderWeather(const WeatherState& weather) = 0;
};

}  // namespace crestova::app
