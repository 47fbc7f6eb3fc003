/*
 * Builds a GPX document in one string, waypoints first and then every coordinate as a single track
 * segment. Each point is checked just before it is written, so an exception discards the partial
 * text and the caller receives nothing. Two further helpers prepare what is passed in, by dropping
 * unnamed waypoints and by trimming a file extension from a name.
 */
#include "track/gpx_writer.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "codec/fixed_decimal.h"
#include "codec/xml_escape.h"

namespace crestova {
namespace {

constexpr std::string_view kGpxNamespace = "http://www.topografix.com/GPX/1/1";

bool isElevation(const std::optional<double>& e) { return e && std::isfinite(*e); }

void requireFinite(double lng, double lat) {
  if (!std::isfinite(lng) || !std::isfinite(lat)) {
    throw std::invalid_argument("GPX: a longitude or latitude is not a number");
  }
}

void appendLatLon(std::string& out, double lat, double lon) {
  out += "lat=\"";
  // Six decimals resolve about 0.11 m of latitude.
  out += codec::fixedDecimal(lat, 6);
  out += "\" lon=\"";
  out += codec::fixedDecimal(lon, 6);
  out += '"';
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    // Only the text is lowered, so the suffix must be given in lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

std::string writeGpx(const Track& track, std::string_view trackName,
                     const std::vector<GpxWaypoint>& waypoints) {
  std::string out;
  // An estimate that avoids most regrowth, not a limit: 3 waypoints and 1000 points reserve 64560
  // bytes.
  out.reserve(200 + waypoints.size() * 120 + track.coordinates.size() * 64);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<gpx version=\"1.1\" creator=\"Crestova\" xmlns=\"";
  out += kGpxNamespace;
  out += "\">\n";
  for (const GpxWaypoint& w : waypoints) {
    requireFinite(w.lng, w.lat);
    out += "  <wpt ";
    appendLatLon(out, w.lat, w.lng);
    out += '>';
    if (isElevation(w.elev)) {
      out += "<ele>";
      out += codec::fixedDecimal(*w.elev, 1);
      out += "</ele>";
    }
    out += "<name>";
    out += codec::escapeXml(w.name);
    out += "</name>";
    // An empty description is treated like a missing one, so no empty desc element is written.
    if (w.description && !w.description->empty()) {
      out += "<desc>";
      out += codec::escapeXml(*w.description);
      out += "</desc>";
    }
    out += "</wpt>\n";
  }
  out += "  <trk>\n    <name>";
  out += codec::escapeXml(trackName);
  out += "</name>\n    <trkseg>\n";
  for (const Position& p : track.coordinates) {
    requireFinite(p.lon, p.lat);
    out += "      <trkpt ";
    appendLatLon(out, p.lat, p.lon);
    out += '>';
    if (isElevation(p.ele)) {
      out += "<ele>";
      out += codec::fixedDecimal(*p.ele, 1);
      out += "</ele>";
    }
    out += "</trkpt>\n";
  }
  out += "    </trkseg>\n  </trk>\n</gpx>\n";
  return out;
}

std::vector<GpxWaypoint> gpxWaypointsOf(const std::vector<Waypoint>& waypoints) {
  std::vector<GpxWaypoint> out;
  for (const Waypoint& w : waypoints) {
    if (!w.name || w.name->empty()) continue;
    // The elevation comes from the waypoint's own field, not from its position.
    out.push_back({w.position.lon, w.position.lat, w.ele, *w.name, w.description});
  }
  return out;
}

std::string stripTrackExtension(std::string_view name) {
  for (std::string_view extension : {".gpx", ".kml", ".csb"}) {
    // Returning at the first match removes one extension only: "ride.kml.GPX" becomes "ride.kml".
    if (endsWithIgnoringCase(name, extension))
      return std::string(name.substr(0, name.size() - extension.size()));
  }
  return std::string(name);
}

}  // namespace crestova
