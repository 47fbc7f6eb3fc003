/*
 * Computes a route between two points over synthetic relief and answers in BRouter's GeoJSON.
 * handleRoute checks the parameters one after another and refuses with status 400 at the first
 * that fails. routeAnswer then lays a height grid around both ends, searches it with the step cost
 * of the chosen profile and turns the cells into coordinates with heights. Length, climb and time
 * are summed from those coordinates. A second route answers with whatever status its path names,
 * and formValue serves as the parameter reader for other endpoints too.
 */
#include "fixture_server/routing_service.h"

#include <QStringList>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "fixture_server/world/height_grid.h"
#include "fixture_server/world/least_cost_path.h"
#include "fixture_server/world/synthetic_terrain.h"

namespace crestova::fixture {
namespace {

// `cost` alone decides where the path goes; the two speeds only enter the travel time.
struct Profile {
  StepCost cost;
  double flatKmh;      // on the level
  double climbMetresPerHour;
};

std::optional<Profile> profileNamed(const QString& name) {
  // Steeper ground costs more the faster the profile wants to go.
  auto slopeCost = [](double steepness, double climbWeight) -> StepCost {
    // Captured by value because the returned function outlives the parameters. With steepness 10
    // and climb weight 2, a step of 100 m rising 20 m has slope 0.2 and costs 100 * 1.4 + 40 =
    // 180; the same step downhill costs 140.
    return [=](double distance, double rise, GridCell) {
      const double slope = distance > 0 ? std::abs(rise) / distance : 0.0;
      return distance * (1.0 + steepness * slope * slope) + climbWeight * std::max(rise, 0.0);
    };
  };
  if (name == "hiking-mountain") return Profile{trailCost(), 4.0, 400.0};
  if (name == "hiking-fast") return Profile{slopeCost(10.0, 2.0), 5.0, 600.0};
  if (name == "walking-fast") return Profile{roadCost(), 5.0, 500.0};
  if (name == "trekking-mtb") return Profile{slopeCost(60.0, 4.0), 14.0, 700.0};
  return std::nullopt;
}

// A rectangle around the range's centre, edges included; both ends of a route must lie in it.
bool onNetwork(double lon, double lat) {
  return std::abs(lon - kRangeCentreLon) <= kRangeHalfWidthLon && std::abs(lat - kRangeCentreLat) <= kRangeHalfHeightLat;
}

// Great-circle distance by the haversine formula, in metres; one degree of latitude comes to about
// 111195 m.
double metresBetween(double lonA, double latA, double lonB, double latB) {
  constexpr double kRad = 3.14159265358979323846 / 180.0;
  const double dLat = (latB - latA) * kRad, dLon = (lonB - lonA) * kRad;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(latA * kRad) * std::cos(latB * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Rounding can push the root slightly above 1, where asin would return NaN.
  return 2 * 6371008.8 * std::asin(std::min(1.0, std::sqrt(h)));
}

HttpResponse routeAnswer(double lonA, double latA, double lonB, double latB, const QString& profileName,
                         const Profile& profile) {
  // A grid around both ends, finer for short legs, never more than about 250 cells a side.
  const double pad = 0.02;
  const double west = std::min(lonA, lonB) - pad, east = std::max(lonA, lonB) + pad;
  const double south = std::min(latA, latB) - pad, north = std::max(latA, latB) + pad;
  const double span = std::max(metresBetween(west, south, east, south), metresBetween(west, south, west, north));
  // Spacing is 40 m up to a span of 10 km and grows from there: a 50 km span gives 200 m.
  const HeightGrid grid = HeightGrid::covering(west, south, east, north, std::max(40.0, span / 250.0));
  auto cell = [&](double lon, double lat) {
    const GridPoint p = grid.toGrid(lon, lat);
    // Rounds to the nearest cell; the clamp keeps the result on the grid.
    return GridCell{std::clamp(static_cast<int>(std::lround(p.x)), 0, grid.columns() - 1),
                    std::clamp(static_cast<int>(std::lround(p.y)), 0, grid.rows() - 1)};
  };
  const auto path = leastCostPath(grid, cell(lonA, latA), cell(lonB, latB), profile.cost);

  nlohmann::json coordinates = nlohmann::json::array();
  auto add = [&](double lon, double lat) {
    // The height is read at the rounded position, so it belongs to the point actually sent. It is
    // rounded to quarter metres: 1234.56 becomes 1234.5.
    const double lonR = std::round(lon * 1e6) / 1e6, latR = std::round(lat * 1e6) / 1e6;
    coordinates.push_back({lonR, latR, std::round(heightAt(lonR, latR) * 4) / 4});
  };
  add(lonA, latA);
  // The first and last cells are skipped because the exact end points stand in for them. Writing i
  // + 1 < size avoids the unsigned wrap of size - 1 on an empty path, which then gives a straight
  // line.
  for (std::size_t i = 1; i + 1 < path.size(); ++i) add(grid.lon(path[i].column), grid.lat(path[i].row));
  add(lonB, latB);

  // Summed over the rounded coordinates, so the totals agree with the geometry in the answer.
  double length = 0, ascent = 0, descent = 0;
  for (std::size_t i = 1; i < coordinates.size(); ++i) {
    const auto& a = coordinates[i - 1];
    const auto& b = coordinates[i];
    length += metresBetween(a[0], a[1], b[0], b[1]);
    const double rise = b[2].get<double>() - a[2].get<double>();
    (rise > 0 ? ascent : descent) += std::abs(rise);
  }
  // Level time plus climbing time; descent adds nothing. At 4 km/h and 400 m/h, 8000 m with 400 m
  // of ascent takes 7200 + 3600 = 10800 s.
  const double seconds = length / (profile.flatKmh / 3.6) + ascent / profile.climbMetresPerHour * 3600.0;
  auto text = [](double v) { return std::to_string(std::lround(v)); };
  // The figures are sent as strings of whole numbers. "plain-ascend" is the net difference,
  // negative when the route ends lower than it starts, and "cost" is derived from the length, not
  // from the search.
  const nlohmann::json properties = {{"creator", "BRouter-1.7.3"},
                                     {"name", "brouter_" + profileName.toStdString() + "_0"},
                                     {"messages", nlohmann::json::array()},
                                     {"track-length", text(length)},
                                     {"filtered ascend", text(ascent)},
                                     {"plain-ascend", text(ascent - descent)},
                                     {"total-time", text(seconds)},
                                     {"total-energy", text(length * 60 + ascent * 900)},
                                     {"cost", text(length * 1.4)}};
  const nlohmann::json answer = {
      {"type", "FeatureCollection"},
      {"features",
       nlohmann::json::array({{{"type", "Feature"},
                               {"properties", properties},
                               {"geometry", {{"type", "LineString"}, {"coordinates", coordinates}}}}})}};
  HttpResponse response = HttpResponse::json(QByteArray::fromStdString(answer.dump()));
  return response;
}

void handleRoute(const HttpRequest& request, const Responder& respond) {
  // Expects lon,lat|lon,lat: "6.8,45.9|6.9,45.95" becomes the four numbers 6.8, 45.9, 6.9, 45.95.
  const QStringList points = formValue(request, "lonlats").split('|');
  const QString profileName = formValue(request, "profile");
  std::vector<double> numbers;
  for (const QString& point : points) {
    for (const QString& part : point.split(',')) {
      bool ok = false;
      const double v = part.toDouble(&ok);
      if (!ok || !std::isfinite(v)) return respond(HttpResponse::text(400, "lonlats invalid: " + point.toUtf8()));
      numbers.push_back(v);
    }
  }
  // Must come before the numbers are used by index below.
  if (numbers.size() != 4) return respond(HttpResponse::text(400, "lonlats: need exactly 2 points"));
  if (formValue(request, "format") != "geojson") return respond(HttpResponse::text(400, "format: only geojson"));
  const auto profile = profileNamed(profileName);
  if (!profile) return respond(HttpResponse::text(400, "unknown profile: " + profileName.toUtf8()));
  // Start and target get different messages, so a client can tell which end is off the network.
  if (!onNetwork(numbers[0], numbers[1])) {
    return respond(HttpResponse::text(400, "from-position not mapped in existing datafile: island detected"));
  }
  if (!onNetwork(numbers[2], numbers[3])) return respond(HttpResponse::text(400, "target island detected for section 0"));
  respond(routeAnswer(numbers[0], numbers[1], numbers[2], numbers[3], profileName, *profile));
}

}  // namespace

QString formValue(const HttpRequest& request, const QString& key) {
  QByteArray query = request.query;
  // Done before parsing, so a real plus sign, sent as %2B, is not turned into a space. A missing
  // key gives an empty string.
  query.replace('+', "%20");
  return QUrlQuery(QString::fromUtf8(query)).queryItemValue(key, QUrl::FullyDecoded);
}

void installRoutingService(HttpServer& server, const QByteArray& brouterPath) {
  server.route(brouterPath + "/brouter", handleRoute);
  server.route("/test/brouter-status/", [](const HttpRequest& request, const Responder& respond) {
    // For "/test/brouter-status/503/brouter" the rest is "503/brouter" and the code 503.
    const QByteArray rest = request.path.mid(QByteArray("/test/brouter-status/").size());
    bool ok = false;
    const int code = rest.left(rest.indexOf('/')).toInt(&ok);
    if (!ok || code < 200 || code > 599) return respond(HttpResponse::notFound());
    respond(HttpResponse::text(code, "fixture status " + QByteArray::number(code)));
  });
}

}  // namespace crestova::fixture
