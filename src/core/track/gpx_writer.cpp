#include "track/gpx_writer.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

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
  out += formatFixed(lat, 6);
  out += "\" lon=\"";
  out += formatFixed(lon, 6);
  out += '"';
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

std::string formatFixed(double value, int decimals) {
  if (value == 0.0) value = 0.0;  // no "-0.0"
  // to_chars rounds exact halves to even; halves go away from zero here. A half shows as a final 5 with
  // one more decimal, and only then is the exact binary value worth looking at.
  char longer[400];
  const auto withExtra =
      std::to_chars(longer, longer + sizeof longer, value, std::chars_format::fixed, decimals + 1);
  if (withExtra.ec == std::errc() && withExtra.ptr[-1] == '5') {
    char exact[1024];
    const auto full =
        std::to_chars(exact, exact + sizeof exact, value, std::chars_format::fixed, decimals + 1 + 400);
    const std::size_t kept = static_cast<std::size_t>(withExtra.ptr - longer);
    const bool isHalf =
        full.ec == std::errc() &&
        std::string_view(exact + kept, full.ptr).find_first_not_of('0') == std::string_view::npos;
    if (isHalf) {
      std::string digits(longer, kept - 1);  // drop the 5, then add one unit in the last place
      std::size_t i = digits.size();
      while (i > 0) {
        --i;
        if (digits[i] == '.' || digits[i] == '-') continue;
        if (digits[i] != '9') {
          ++digits[i];
          break;
        }
        digits[i] = '0';
        if (i == 0 || (i == 1 && digits[0] == '-')) digits.insert(i, 1, '1');
      }
      if (!digits.empty() && digits.back() == '.') digits.pop_back();
      return digits;
    }
  }
  char out[400];
  const auto r = std::to_chars(out, out + sizeof out, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return std::to_string(value);
  return std::string(out, r.ptr);
}

std::string writeGpx(const Track& track, std::string_view trackName,
                     const std::vector<GpxWaypoint>& waypoints) {
  std::string out;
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
      out += formatFixed(*w.elev, 1);
      out += "</ele>";
    }
    out += "<name>";
    out += codec::escapeXml(w.name);
    out += "</name>";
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
      out += formatFixed(*p.ele, 1);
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
    out.push_back({w.position.lon, w.position.lat, w.ele, *w.name, w.description});
  }
  return out;
}

std::string stripTrackExtension(std::string_view name) {
  for (std::string_view extension : {".gpx", ".kml", ".csb"}) {
    if (endsWithIgnoringCase(name, extension))
      return std::string(name.substr(0, name.size() - extension.size()));
  }
  return std::string(name);
}

}  // namespace crestova
