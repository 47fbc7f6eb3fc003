/*
 * Answers from a memory cache while an entry is young enough and otherwise fetches, storing the
 * result under the key computed before sending. A shared flag keeps late responses from touching a
 * destroyed client.
 */
#include "services/forecast_client.h"

#include <memory>
#include <utility>

namespace crestova {

ForecastClient::ForecastClient(HttpClient& http, std::string openMeteo, std::function<double()> epochMs)
    : http_(http), openMeteo_(std::move(openMeteo)), epochMs_(std::move(epochMs)) {}

ForecastClient::~ForecastClient() { *alive_ = false; }

void ForecastClient::fetchForecast(double lat, double lon, int daysIn, Done done) {
  const int days = clampForecastDays(daysIn);
  const std::string key = forecastCacheKey(lat, lon, days);
  // Read before sending, so an entry's age counts from the request, not the answer.
  const double at = epochMs_();
  if (const auto hit = cache_.find(key); hit != cache_.end() && at - hit->second.at < kForecastLifetimeMs) {
    done(hit->second.days);
    return;
  }
  HttpRequest request;
  request.url = forecastUrl(openMeteo_, lat, lon, days);
  std::weak_ptr<bool> alive = alive_;
  http_.send(request, [this, alive, key, at, done = std::move(done)](const HttpResponse& response) {
    const auto token = alive.lock();
    // After destruction done is not called at all.
    if (!token || !*token) return;
    if (!response.ok()) {
      done({});
      return;
    }
    auto parsed = parseForecast(response.body);
    if (!parsed) {
      done({});
      return;
    }
    // Copied into the cache first, because the next line moves the list away.
    cache_[key] = Entry{at, *parsed};
    done(std::move(*parsed));
  });
}

}  // namespace crestova
