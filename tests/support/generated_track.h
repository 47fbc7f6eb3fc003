#pragma once
// A long recorded track written as GPX: one point a second with elevation, time and heart rate,
// wandering over the Alps near Chamonix. For loads of a size no sample file has.

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace crestova::testing_support {

// Writes `points` points to `file`; `seed` moves the whole track so two files differ.
inline void writeGeneratedGpx(const std::filesystem::path& file, std::size_t points, int seed = 0) {
  std::ofstream out(file, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"crestova-tests\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
         "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n"
         "<trk><name>Generated "
      << points << "</name><trkseg>\n";
  const double lat0 = 45.90 + 0.05 * seed;
  const double lon0 = 6.85;
  const std::time_t start = 1720000000;  // 2024-07-03, 09:46:40 UTC
  char line[320];
  for (std::size_t i = 0; i < points; ++i) {
    // About 1.2 m a second along a slow loop of ~20 km radius, with a wiggle, up and down 1500 m.
    const double t = static_cast<double>(i) / static_cast<double>(points);
    const double angle = 2 * M_PI * t;
    const double lat = lat0 + 0.15 * std::sin(angle) + 0.002 * std::sin(i / 97.0);
    const double lon = lon0 + 0.20 * (1 - std::cos(angle)) + 0.002 * std::cos(i / 89.0);
    const double ele = 1800 + 700 * std::sin(angle * 7) + 30 * std::sin(i / 53.0);
    const int hr = 110 + static_cast<int>(30 * (1 + std::sin(i / 600.0)));
    const std::time_t when = start + static_cast<std::time_t>(i);
    std::tm utc{};
    gmtime_r(&when, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::snprintf(line, sizeof line,
                  "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%.1f</ele><time>%s</time><extensions>"
                  "<gpxtpx:TrackPointExtension><gpxtpx:hr>%d</gpxtpx:hr></gpxtpx:TrackPointExtension>"
                  "</extensions></trkpt>\n",
                  lat, lon, ele, stamp, hr);
    out << line;
  }
  out << "</trkseg></trk>\n</gpx>\n";
}

}  // namespace crestova::testing_support
