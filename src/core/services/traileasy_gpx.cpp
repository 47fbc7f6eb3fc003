/*
 * Turns a trail answer in JSON into a GPX track with one segment. traileasyTextToGpx checks and
 * parses the text, then traileasyToGpx reads route and profile into vectors and writes the points
 * in one pass. The route points carry no distance, so it is summed with haversineMeters and used
 * to look up heights in the profile.
 */
#include "services/traileasy_gpx.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "codec/fixed_decimal.h"
#include "codec/json_nesting.h"
#include "codec/xml_escape.h"
#include "geo/haversine.h"
#include "geo/position.h"
#include "i18n/translate.h"

namespace crestova {
namespace {

using nlohmann::json;

// The distance is compared with metres walked along the route, so it counts as metres from the
// start.
struct ProfileSample {
  double distance = 0.0;
  double elevation = 0.0;
};

// Gives null for a value that is not an object as well as for a missing key, so input of the wrong
// shape reads as absent.
const json* member(const json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::vector<std::pair<double, double>> readCoordinates(const json& answer) {
  std::vector<std::pair<double, double>> points;
  const json* route = member(answer, "route");
  const json* coordinates = route ? member(*route, "coordinates") : nullptr;
  if (coordinates == nullptr || !coordinates->is_array()) return points;
  points.reserve(coordinates->size());
  for (const json& pair : *coordinates) {
    // The order is longitude, then latitude; further values in the entry are ignored.
    if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number()) continue;
    const double lon = pair[0].get<double>(), lat = pair[1].get<double>();
    if (!std::isfinite(lon) || !std::isfinite(lat)) continue;
    points.emplace_back(lon, lat);
  }
  return points;
}

// A sample whose numbers are missing or not finite reads as 0, so the walk stays monotone in index; so
// does a height no point can have, which the track reader would not take.
std::vector<ProfileSample> readProfile(const json& answer) {
  std::vector<ProfileSample> samples;
  const json* profile = member(answer, "elevationProfile");
  if (profile == nullptr || !profile->is_array()) return samples;
  samples.reserve(profile->size());
  for (const json& entry : *profile) {
    ProfileSample sample;
    if (const json* d = member(entry, "cumulativeDistance"); d && d->is_number())
      sample.distance = d->get<double>();
    if (const json* e = member(entry, "elevation"); e && e->is_number()) sample.elevation = e->get<double>();
    if (!std::isfinite(sample.distance)) sample.distance = 0.0;
    if (!plausibleElevation(sample.elevation)) sample.elevation = 0.0;
    samples.push_back(sample);
  }
  return samples;
}

}  // namespace

std::string traileasyToGpx(const json& answer, std::string_view fallbackName) {
  const auto points = readCoordinates(answer);
  if (points.empty()) throw TraileasyError(i18n::translate("error.traileasy_empty_track"));
  const auto profile = readProfile(answer);

  std::string name(fallbackName);
  if (const json* trailName = member(answer, "trailName");
      trailName && trailName->is_string() && !trailName->get<std::string>().empty()) {
    name = trailName->get<std::string>();
  }
  // XML holds no C0 control but tab and line breaks: a name with one would make a GPX that does not read.
  std::erase_if(name, [](char c) {
    // The cast keeps the UTF-8 bytes from 0x80 up, which are negative where char is signed and
    // would be erased as control characters.
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
  });
  const std::string escaped = codec::escapeXml(name);

  std::string gpx;
  // A typical point line takes about 70 bytes; the estimate just saves reallocations, and longer
  // text still fits.
  gpx.reserve(points.size() * 72 + 512);
  gpx += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  gpx +=
      "<gpx version=\"1.1\" creator=\"crestova traileasy adapter\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  gpx += "  <metadata><name>" + escaped + "</name></metadata>\n";
  gpx += "  <trk><name>" + escaped + "</name><trkseg>\n";

  double along = 0.0;
  // Index of the profile sample the walk has reached. The distance walked does not fall, so j
  // moves forward and the profile is passed through once for the whole route.
  std::size_t j = 0;
  // On an empty profile, size() - 1 would wrap round to a huge index.
  const std::size_t last = profile.empty() ? 0 : profile.size() - 1;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0)
      along += haversineMeters(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second);
    while (j < last && profile[j + 1].distance <= along) ++j;
    double elevation = 0.0;
    if (profile.empty()) {
      elevation = 0.0;
    } else if (j == last) {
      // Beyond the last sample, or with a single one, the height stays at that sample's.
      elevation = profile[last].elevation;
    } else {
      const ProfileSample& a = profile[j];
      const ProfileSample& b = profile[j + 1];
      // Samples of 500 m at 100 and 540 m at 200 give t = 0.5 and 520 m when 150 m are walked. If
      // the first two samples both lie at 50, the start gives -50 / 1e-6, clamped to 0, so the
      // first height holds; without the 1e-6 floor this would divide by zero.
      const double t = std::clamp((along - a.distance) / std::max(1e-6, b.distance - a.distance), 0.0, 1.0);
      elevation = a.elevation + (b.elevation - a.elevation) * t;
    }
    gpx += "    <trkpt lat=\"";
    // The pairs hold longitude first, so latitude is second.
    gpx += codec::fixedDecimal(points[i].second, 6);
    gpx += "\" lon=\"";
    gpx += codec::fixedDecimal(points[i].first, 6);
    gpx += "\"><ele>";
    gpx += codec::fixedDecimal(elevation, 1);
    gpx += "</ele></trkpt>\n";
  }
  gpx += "  </trkseg></trk>\n";
  gpx += "</gpx>\n";
  return gpx;
}

std::string traileasyTextToGpx(std::string_view body, std::string_view fallbackName) {
  // Comes before the parse, so a body nested too deeply does not reach the parser.
  if (codec::nestsTooDeep(body)) throw TraileasyError(codec::kJsonTooDeepMessage);
  json answer;
  try {
    answer = json::parse(body);
  } catch (const json::exception& e) {
    // Rethrown so that callers meet one exception type for text that does not parse and for a
    // trail without coordinates.
    throw TraileasyError(e.what());
  }
  return traileasyToGpx(answer, fallbackName);
}

}  // namespace crestova
