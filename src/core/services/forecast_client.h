#pragma once
// fetchForecast: the daily forecast at a place, cached in memory for 10 minutes per 0.01-degree cell.
// Never fails: any trouble gives an empty list, and a failed answer is not cached.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/forecast.h"
#include "services/http_client.h"

namespace crestova {

inline constexpr double kForecastLifetimeMs = 600000;

class ForecastClient {
 public:
  ForecastClient(HttpClient& http, std::string openMeteo, std::function<double()> epochMs);
  ~ForecastClient();

  using Done = std::function<void(std::vector<ForecastDay>)>;
  // At once (before returning) from the cache, otherwise later on the event thread.
  void fetchForecast(double lat, double lon, int days, Done done);

 private:
  struct Entry {
    double at = 0;
    std::vector<ForecastDay> days;
  };
  HttpClient& http_;
  std::string openMeteo_;
  std::function<double()> epochMs_;
  std::map<std::string, Entry> cache_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace crestova
