/*
 * Turns a fixed table of trails into JSON answers: trailAnswer() walks the straight legs between
 * the turns, adds up the distance and takes elevations from the synthetic relief.
 * installTrailApi() serves those answers and adds a control route; both handlers share one status
 * value, which overrides every trail while it is not 0. A request is checked against that value
 * first, then against the "http-" slugs, and only then against the table.
 */
#include "fixture_server/trail_api.h"

#include <cmath>
#include <memory>

#include "fixture_server/world/synthetic_terrain.h"

namespace crestova::fixture {
namespace {

struct Trail {
  const char* slug;
  const char* name;
  std::vector<std::pair<double, double>> turns;  // lon, lat
};

// Built on first use and never changed, so the order of the slugs is stable.
const std::vector<Trail>& trails() {
  static const std::vector<Trail> all = {
      {"fixture-ridge-walk", "Ridge walk of the Aiguillette",
       {{6.80, 45.86}, {6.82, 45.875}, {6.845, 45.885}, {6.86, 45.90}, {6.875, 45.915}}},
      {"fixture-lake-loop", "Lake loop of the Combe",
       {{6.90, 45.93}, {6.92, 45.94}, {6.935, 45.925}, {6.92, 45.91}, {6.90, 45.93}}},
      {"fixture-valley-traverse", "Valley traverse",
       {{6.60, 45.80}, {6.65, 45.82}, {6.72, 45.83}, {6.78, 45.85}, {6.85, 45.84}, {6.92, 45.86}}},
  };
  return all;
}

// Great-circle distance by the haversine formula. The min() keeps rounding from pushing the
// argument of asin above 1, which would give NaN for opposite points.
double metres(double lonA, double latA, double lonB, double latB) {
  constexpr double kRadius = 6371008.8, kRad = M_PI / 180.0;
  const double dLat = (latB - latA) * kRad, dLon = (lonB - lonA) * kRad;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(latA * kRad) * std::cos(latB * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace

std::vector<std::string> trailSlugs() {
  std::vector<std::string> slugs;
  for (const Trail& t : trails()) slugs.emplace_back(t.slug);
  return slugs;
}

// The route every ~40 m between its turns; the profile every ~200 m, as the service samples it.
nlohmann::json trailAnswer(const std::string& slug) {
  for (const Trail& trail : trails()) {
    if (slug != trail.slug) continue;
    nlohmann::json coordinates = nlohmann::json::array();
    nlohmann::json profile = nlohmann::json::array();
    double along = 0.0, nextSample = 0.0;
    std::pair<double, double> previous = trail.turns.front();
    for (std::size_t i = 1; i < trail.turns.size(); ++i) {
      const auto [lonA, latA] = trail.turns[i - 1];
      const auto [lonB, latB] = trail.turns[i];
      // Rounding down makes steps of 40 m or a little more: a 100 m leg gets 2 steps of 50 m. A
      // leg under 40 m still gets one, which also avoids dividing by zero below.
      const int steps = std::max(1, static_cast<int>(metres(lonA, latA, lonB, latB) / 40.0));
      // Later legs skip step 0, because the leg before already added that turn.
      for (int s = (i == 1 ? 0 : 1); s <= steps; ++s) {
        const double t = static_cast<double>(s) / steps;
        const double lon = lonA + (lonB - lonA) * t, lat = latA + (latB - latA) * t;
        // Summed from unrounded positions, so the rounding of the output does not build up in the
        // distance.
        along += metres(previous.first, previous.second, lon, lat);
        previous = {lon, lat};
        coordinates.push_back({std::round(lon * 1e6) / 1e6, std::round(lat * 1e6) / 1e6});
        if (along >= nextSample) {
          profile.push_back({{"cumulativeDistance", std::round(along * 10) / 10},
                             {"elevation", std::round(heightAt(lon, lat) * 10) / 10}});
          // Counted from the sample just taken, not from multiples of 200: with 45 m steps the
          // samples fall at 0, 225 and 450 m. The end of the trail gets a sample only if it is
          // due.
          nextSample = along + 200.0;
        }
      }
    }
    return {{"slug", trail.slug},
            {"trailName", trail.name},
            {"distance", std::round(along)},
            {"route", {{"type", "LineString"}, {"coordinates", coordinates}}},
            {"elevationProfile", profile}};
  }
  return nullptr;
}

void installTrailApi(HttpServer& server, const QByteArray& traileasyPath) {
  // A status every trail answers with instead of its route, set by the tests; 0: none.
  auto forced = std::make_shared<int>(0);
  // Both handlers hold the shared pointer, which keeps the value alive after this function
  // returns.
  server.route(traileasyPath + "/functions/v1/trails/embed/",
               [forced, prefix = traileasyPath + "/functions/v1/trails/embed/"](const HttpRequest& request,
                                                                                const Responder& respond) {
    if (*forced != 0) return respond(HttpResponse::text(*forced, "status " + QByteArray::number(*forced)));
    const std::string slug = request.path.mid(prefix.size()).toStdString();
    if (slug.rfind("http-", 0) == 0) {
      // 5 is the length of "http-". Text that is not a number gives 0, fails the range check and
      // falls through to the lookup, which finds no such trail.
      const int code = std::atoi(slug.c_str() + 5);
      if (code >= 200 && code <= 599) return respond(HttpResponse::text(code, "status " + QByteArray::number(code)));
    }
    const nlohmann::json answer = trailAnswer(slug);
    if (answer.is_null()) return respond(HttpResponse::text(404, R"({"error":"trail not found"})"));
    respond(HttpResponse::json(QByteArray::fromStdString(answer.dump())));
  });
  server.route("/test/traileasy-status", [forced](const HttpRequest& request, const Responder& respond) {
    bool number = false;
    const int code = request.queryValue(QStringLiteral("code")).toInt(&number);
    // 0 passes because it switches the override off; a missing or unreadable code leaves the
    // present one in force.
    if (!number || (code != 0 && (code < 200 || code > 599))) {
      return respond(HttpResponse::text(400, "code=STATUS (200-599, or 0 for the trails) missing"));
    }
    *forced = code;
    respond(HttpResponse::text(200, QByteArray::number(code)));
  });
}

}  // namespace crestova::fixture
