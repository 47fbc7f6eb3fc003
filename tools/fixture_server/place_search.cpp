/*
 * Finds places by part of their name in a gazetteer computed from the synthetic terrain, and
 * answers with a GeoJSON feature collection. The first request samples the range on a coarse grid:
 * low points become villages, high points become summits, and each lake gets a hut. Villages must
 * be added first, because summits and huts look up the nearest one as their city. The route keeps
 * the finished list for later requests, and each search walks it in order until the limit is
 * reached.
 */
#include "fixture_server/place_search.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixture_server/routing_service.h"
#include "fixture_server/world/height_grid.h"
#include "fixture_server/world/map_features.h"
#include "fixture_server/world/synthetic_terrain.h"

namespace crestova::fixture {
namespace {

// osmValue is sent as it stands and also decides the osm_key; an empty city is left out of the
// answer.
struct NamedPlace {
  std::string name;
  std::string osmValue;  // village, peak, alpine_hut
  std::string type;      // Photon's type
  double lon = 0, lat = 0;
  std::string city;      // the nearest village, for summits and huts
};

// Highest (or lowest) points of a coarse grid of the range, at least `reach` cells from a higher
// (lower) one, best first.
std::vector<std::pair<double, double>> extremes(const HeightGrid& grid, int reach, bool highest, std::size_t count) {
  std::vector<std::tuple<double, double, double>> found;
  // The margin of `reach` cells keeps each neighbour lookup on the grid. A grid with fewer than 2
  // * reach + 1 rows or columns therefore yields nothing.
  for (int r = reach; r < grid.rows() - reach; ++r) {
    for (int c = reach; c < grid.columns() - reach; ++c) {
      const double h = grid.at(c, r);
      bool best = true;
      for (int dr = -reach; dr <= reach && best; ++dr) {
        for (int dc = -reach; dc <= reach && best; ++dc) {
          if (dr == 0 && dc == 0) continue;
          const double other = grid.at(c + dc, r + dr);
          // The comparison is strict, so a tie with a neighbour rejects the cell and a flat area
          // yields no point. It also means two points found are more than `reach` cells apart in
          // column or row.
          best = highest ? other < h : other > h;
        }
      }
      // The height is negated for summits so that one ascending sort puts the best first either
      // way: 3000 and 2500 become -3000 and -2500. Equal heights are ordered by lon, then lat,
      // which keeps the result repeatable.
      if (best) found.emplace_back(highest ? -h : h, grid.lon(c), grid.lat(r));
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<std::pair<double, double>> out;
  // May return fewer than `count` points when the relief has too few.
  for (std::size_t i = 0; i < found.size() && i < count; ++i) out.emplace_back(std::get<1>(found[i]), std::get<2>(found[i]));
  return out;
}

std::vector<NamedPlace> buildGazetteer() {
  const HeightGrid grid = HeightGrid::covering(kRangeCentreLon - kRangeHalfWidthLon, kRangeCentreLat - kRangeHalfHeightLat,
                                               kRangeCentreLon + kRangeHalfWidthLon, kRangeCentreLat + kRangeHalfHeightLat, 500.0);
  static const char* kVillages[] = {"Vallorcine", "Les Granges", "Pralognan", "Bessans", "Champex", "Saint-Alban"};
  static const char* kSummits[] = {"Pointe de la Grande Casse", "Mont Clocher", "Dent Blanche", "Aiguille Rousse",
                                   "Tête Noire", "Pic du Midi des Arolles"};
  std::vector<NamedPlace> places;
  std::size_t i = 0;
  // Asking for no more points than there are names keeps the index inside the array; the lowest
  // point gets the first name.
  for (const auto& [lon, lat] : extremes(grid, 10, false, std::size(kVillages))) {
    places.push_back({kVillages[i++], "village", "city", lon, lat, ""});
  }
  // Counted before any summit is added, so the lookup below sees villages only. It gives an empty
  // name if there are none.
  const std::size_t villages = places.size();
  auto nearestVillage = [&](double lon, double lat) {
    std::string best;
    double bestD = 1e9;
    for (std::size_t v = 0; v < villages; ++v) {
      const double d = std::hypot(places[v].lon - lon, places[v].lat - lat);
      if (d < bestD) bestD = d, best = places[v].name;
    }
    return best;
  };
  i = 0;
  for (const auto& [lon, lat] : extremes(grid, 12, true, std::size(kSummits))) {
    places.push_back({kSummits[i++], "peak", "other", lon, lat, nearestVillage(lon, lat)});
  }
  for (const Lake& lake : findLakes()) {
    // The hut is shifted from the lake's position, 0.002 degrees of latitude being about 220 m, so
    // the two do not coincide.
    places.push_back({"Refuge du " + lake.name, "alpine_hut", "house", lake.lon + 0.004, lake.lat + 0.002,
                      nearestVillage(lake.lon, lake.lat)});
  }
  return places;
}

std::string lower(std::string text) {
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which the
  // UTF-8 bytes of "Tête" would be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

void installPlaceSearch(HttpServer& server, const QByteArray& photonPath) {
  // Shared ownership keeps the list alive after this function returns, and copies of the handler
  // all see the same one.
  auto gazetteer = std::make_shared<std::vector<NamedPlace>>();
  server.route(photonPath + "/api/", [gazetteer](const HttpRequest& request, const Responder& respond) {
    if (gazetteer->empty()) *gazetteer = buildGazetteer();  // a fraction of a second, once
    // Trimmed before the check below, so a query of blanks only is refused as missing.
    const std::string query = lower(formValue(request, "q").trimmed().toStdString());
    if (query.empty()) return respond(HttpResponse::text(400, "missing search term 'q'"));
    bool ok = false;
    int limit = formValue(request, "limit").toInt(&ok);
    // A missing, unreadable, zero or negative limit falls back to 15.
    if (!ok || limit <= 0) limit = 15;
    nlohmann::json features = nlohmann::json::array();
    long osmId = 7000;
    for (const auto& place : *gazetteer) {
      // Counted before the name test, so an id depends on the place's position in the gazetteer,
      // not on the search: the first place is 7001 in every answer.
      ++osmId;
      if (static_cast<int>(features.size()) >= limit) break;
      if (lower(place.name).find(query) == std::string::npos) continue;
      nlohmann::json properties = {{"osm_type", "N"},  {"osm_id", osmId},          {"osm_key", place.osmValue == "village" ? "place" : "natural"},
                                   {"osm_value", place.osmValue}, {"type", place.type}, {"name", place.name},
                                   {"state", "Auvergne-Rhône-Alpes"}, {"country", "France"}, {"countrycode", "FR"}};
      // Huts would otherwise carry "natural", the value given above to everything but villages.
      if (place.osmValue == "alpine_hut") properties["osm_key"] = "tourism";
      if (!place.city.empty()) properties["city"] = place.city;
      features.push_back({{"type", "Feature"},
                          {"geometry", {{"type", "Point"}, {"coordinates", {place.lon, place.lat}}}},
                          {"properties", properties}});
    }
    const nlohmann::json answer = {{"type", "FeatureCollection"}, {"features", features}};
    respond(HttpResponse::json(QByteArray::fromStdString(answer.dump())));
  });
}

}  // namespace crestova::fixture
