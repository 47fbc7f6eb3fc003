// crestova-make-demo-tracks OUTDIR: writes the demo tracks (day-hike.gpx, three-day-trek.gpx,
// no-elevation.gpx) drawn over the fixture world's relief, and prints their length and climb.
// The places are searched, not hand-picked, so the tracks follow whatever the relief offers.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fixture_server/world/map_features.h"
#include "fixture_server/world/synthetic_terrain.h"
#include "hiking_route.h"

namespace crestova::fixture {
namespace {

struct Waypoint {
  std::string name;
  std::string sym;
  double lon = 0.0;
  double lat = 0.0;
  double ele = std::nan("");  // the ground's height when not given
};

struct Walk {
  std::vector<TrackPoint> points;
  std::vector<std::size_t> stopIndex;  // sample index of each stop after the first
};

double distanceKm(LonLatPoint a, LonLatPoint b) {
  return haversineMetres(a.lon, a.lat, b.lon, b.lat) / 1000.0;
}

// Points on a regular grid (stepMetres) between rMin and rMax km of a centre.
std::vector<LonLatPoint> ring(LonLatPoint centre, double rMinKm, double rMaxKm, double stepMetres) {
  std::vector<LonLatPoint> out;
  const double dLat = stepMetres / 111200.0;
  const double dLon = stepMetres / (111320.0 * std::cos(centre.lat * 3.14159265358979 / 180.0));
  const int n = static_cast<int>(rMaxKm * 1000.0 / stepMetres) + 1;
  for (int j = -n; j <= n; ++j) {
    for (int i = -n; i <= n; ++i) {
      const LonLatPoint p{centre.lon + i * dLon, centre.lat + j * dLat};
      const double d = distanceKm(centre, p);
      if (d >= rMinKm && d <= rMaxKm) out.push_back(p);
    }
  }
  return out;
}

double steepness(LonLatPoint p) {
  const double dLat = 50.0 / 111200.0;
  const double dLon = 50.0 / 77460.0;
  return std::max(std::abs(heightAt(p.lon + dLon, p.lat) - heightAt(p.lon - dLon, p.lat)),
                  std::abs(heightAt(p.lon, p.lat + dLat) - heightAt(p.lon, p.lat - dLat))) /
         100.0;
}

// Keeps points in order, skipping any closer than minKm to one already kept.
std::vector<LonLatPoint> spread(const std::vector<LonLatPoint>& points, double minKm, std::size_t most) {
  std::vector<LonLatPoint> kept;
  for (const LonLatPoint& p : points) {
    if (kept.size() >= most) break;
    if (std::none_of(kept.begin(), kept.end(),
                     [&](const LonLatPoint& k) { return distanceKm(k, p) < minKm; })) {
      kept.push_back(p);
    }
  }
  return kept;
}

// Flat valley-floor spots at the given distance from a place, within a height band, lowest first.
std::vector<LonLatPoint> valleyStarts(LonLatPoint from, double rMinKm, double rMaxKm, double lowest,
                                      double highest) {
  std::vector<LonLatPoint> found;
  for (const LonLatPoint& p : ring(from, rMinKm, rMaxKm, 150.0)) {
    const double h = heightAt(p.lon, p.lat);
    if (h >= lowest && h <= highest && steepness(p) < 0.12) found.push_back(p);
  }
  std::sort(found.begin(), found.end(), [](const LonLatPoint& a, const LonLatPoint& b) {
    return heightAt(a.lon, a.lat) < heightAt(b.lon, b.lat);
  });
  return found;
}

LonLatPoint nearestShore(const Lake& lake, LonLatPoint to) {
  LonLatPoint best{lake.shore.front().first, lake.shore.front().second};
  for (const auto& [lon, lat] : lake.shore) {
    if (distanceKm({lon, lat}, to) < distanceKm(best, to)) best = {lon, lat};
  }
  return best;
}

// Walks through the stops in order; each stop is reached exactly.
Walk walkThrough(const std::vector<LonLatPoint>& stops, double cellMetres) {
  TrailPlanner planner(stops, 2.5, cellMetres);
  std::vector<LonLatPoint> trail;
  std::vector<std::size_t> stopAt;
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    const std::vector<LonLatPoint> leg = planner.leg(stops[i], stops[i + 1]);
    if (leg.empty()) return {};
    trail.insert(trail.end(), leg.begin() + (trail.empty() ? 0 : 1), leg.end());
    stopAt.push_back(trail.size() - 1);
  }
  Walk walk;
  walk.points = sampleTrail(trail);
  // Each stop is the first sample that comes close to it after the previous stop (the corners at
  // the stops are rounded off, so the trail passes near rather than through them).
  auto distanceTo = [&](std::size_t i, LonLatPoint stop) {
    return distanceKm({walk.points[i].lon, walk.points[i].lat}, stop);
  };
  for (std::size_t s = 0; s < stopAt.size(); ++s) {
    const LonLatPoint& stop = stops[s + 1];
    const std::size_t from = walk.stopIndex.empty() ? 0 : walk.stopIndex.back() + 1;
    std::size_t best = std::min(from, walk.points.size() - 1);
    for (std::size_t i = from; i < walk.points.size(); ++i) {
      if (distanceTo(i, stop) < 0.04) {
        best = i;
        break;
      }
      if (distanceTo(i, stop) < distanceTo(best, stop)) best = i;
    }
    walk.stopIndex.push_back(best);
  }
  walk.stopIndex.back() = walk.points.size() - 1;
  return walk;
}

std::string isoTime(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

std::time_t utc(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  return timegm(&tm);
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

bool writeGpx(const std::string& path, const std::string& name, const std::string& description,
              const std::vector<Waypoint>& waypoints, const std::vector<TrackPoint>& points, bool withEle,
              std::time_t start) {
  std::ofstream out(path);
  char line[256];
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<gpx version=\"1.1\" creator=\"crestova-make-demo-tracks\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
         "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
      << "  <metadata>\n    <name>" << escaped(name) << "</name>\n    <desc>" << escaped(description)
      << "</desc>\n";
  if (start != 0) out << "    <time>" << isoTime(start) << "</time>\n";
  out << "  </metadata>\n";
  for (const Waypoint& w : waypoints) {
    std::snprintf(line, sizeof line, "  <wpt lat=\"%.6f\" lon=\"%.6f\">\n", w.lat, w.lon);
    out << line;
    if (withEle) {
      std::snprintf(line, sizeof line, "    <ele>%.1f</ele>\n",
                    std::isnan(w.ele) ? heightAt(w.lon, w.lat) : w.ele);
      out << line;
    }
    out << "    <name>" << escaped(w.name) << "</name>\n    <sym>" << escaped(w.sym) << "</sym>\n  </wpt>\n";
  }
  out << "  <trk>\n    <name>" << escaped(name) << "</name>\n    <trkseg>\n";
  for (const TrackPoint& p : points) {
    std::snprintf(line, sizeof line, "      <trkpt lat=\"%.6f\" lon=\"%.6f\">", p.lat, p.lon);
    out << line;
    if (withEle) {
      std::snprintf(line, sizeof line, "<ele>%.1f</ele>", p.ele);
      out << line;
    }
    if (start != 0)
      out << "<time>" << isoTime(start + static_cast<std::time_t>(std::lround(p.seconds))) << "</time>";
    out << "</trkpt>\n";
  }
  out << "    </trkseg>\n  </trk>\n</gpx>\n";
  return static_cast<bool>(out);
}

// Climb counted only once the height has moved 5 m from the last turning point, as a GPS
// watch would smooth it.
double smoothedClimb(const std::vector<TrackPoint>& points) {
  double climb = 0.0;
  double anchor = points.front().ele;
  for (const TrackPoint& p : points) {
    if (p.ele - anchor >= 5.0) {
      climb += p.ele - anchor;
      anchor = p.ele;
    } else if (anchor - p.ele >= 5.0) {
      anchor = p.ele;
    }
  }
  return climb;
}

void report(const char* file, const std::vector<TrackPoint>& points) {
  const TrackFigures f = figures(points);
  std::printf("%s: %zu points, %.2f km, climb %.0f m (%.0f m smoothed), descent %.0f m, %.0f..%.0f m\n", file,
              points.size(), f.lengthKm, f.climb, smoothedClimb(points), f.descent, f.lowest, f.highest);
}

// A loop from a valley floor up past a hut to a lake, over a small summit above it, and back down
// another way: about 13 km and 1000 m of climb.
bool makeDayHike(const std::string& dir, LonLatPoint& startOut) {
  struct Best {
    double score = 1e9;
    Walk walk;
    const Lake* lake = nullptr;
    LonLatPoint start, shore, summit;
  } best;
  const std::vector<Lake> lakes = findLakes();
  for (const Lake& lake : lakes) {
    if (lake.level < 1700.0 || lake.level > 2500.0) continue;
    const LonLatPoint centre{lake.lon, lake.lat};
    std::vector<LonLatPoint> tops;
    for (const LonLatPoint& p : ring(centre, 0.4, 2.0, 50.0)) {
      const double h = heightAt(p.lon, p.lat);
      if (h < lake.level + 80.0 || h > lake.level + 400.0) continue;
      bool peak = true;
      for (const LonLatPoint& q : ring(p, 0.02, 0.2, 40.0)) peak = peak && heightAt(q.lon, q.lat) < h;
      if (peak) tops.push_back(p);
    }
    std::sort(tops.begin(), tops.end(), [](const LonLatPoint& a, const LonLatPoint& b) {
      return heightAt(a.lon, a.lat) < heightAt(b.lon, b.lat);
    });
    tops = spread(tops, 0.4, 5);
    for (const LonLatPoint& top : tops) {
      // 650 to 900 m below the summit: the loop's climb is that plus the ups and downs on the way.
      const double summit = heightAt(top.lon, top.lat);
      const auto starts = spread(valleyStarts(centre, 2.0, 5.0, summit - 900.0, summit - 650.0), 1.0, 4);
      for (const LonLatPoint& start : starts) {
        const LonLatPoint shore = nearestShore(lake, start);
        Walk walk = walkThrough({start, shore, top, start}, 20.0);
        if (walk.points.empty()) continue;
        const TrackFigures f = figures(walk.points);
        const double score =
            std::abs(f.lengthKm - 13.5) / 1.0 + std::abs(smoothedClimb(walk.points) - 1000.0) / 80.0;
        std::printf("  day hike candidate at %s: %.1f km, %.0f m climb, score %.2f\n", lake.name.c_str(),
                    f.lengthKm, smoothedClimb(walk.points), score);
        if (score < best.score) best = {score, std::move(walk), &lake, start, shore, top};
      }
    }
    if (best.score < 1.5) break;
  }
  if (best.lake == nullptr) return false;
  std::vector<TrackPoint>& points = best.walk.points;
  const std::size_t lakeAt = best.walk.stopIndex[0];
  const std::size_t summitAt = best.walk.stopIndex[1];
  // The hut stands where the way up has climbed about three fifths of the height to the lake.
  const double hutHeight = points.front().ele + 0.6 * (best.lake->level - points.front().ele);
  std::size_t hutAt = 0;
  while (hutAt < lakeAt && points[hutAt].ele < hutHeight) ++hutAt;

  // 08:30 local summer time; rests at the hut, the lake and on the summit.
  timeWalk(points, 0, hutAt, 0.0);
  timeWalk(points, hutAt, lakeAt, points[hutAt].seconds + 15 * 60);
  timeWalk(points, lakeAt, summitAt, points[lakeAt].seconds + 40 * 60);
  timeWalk(points, summitAt, points.size() - 1, points[summitAt].seconds + 20 * 60);

  const std::vector<Waypoint> waypoints = {
      {"Refuge des Arolles", "Lodging", points[hutAt].lon, points[hutAt].lat},
      {best.lake->name, "Water Source", best.lake->lon, best.lake->lat, std::round(best.lake->level)},
      {"Pointe de l'Aiguillette", "Summit", best.summit.lon, best.summit.lat},
  };
  writeGpx(dir + "/day-hike.gpx", "Tour du " + best.lake->name,
           "Loop from the valley past the Refuge des Arolles to the " + best.lake->name +
               " and over the Pointe de l'Aiguillette. Times are UTC (start 08:30 local summer time).",
           waypoints, points, true, utc(2024, 7, 14, 6, 30));
  report("day-hike.gpx", points);
  startOut = best.start;
  return true;
}

// Three days from one valley to another, a night in a lakeside hut after the first and second day.
bool makeThreeDayTrek(const std::string& dir) {
  const std::vector<Lake> lakes = findLakes();
  struct Plan {
    double estimate;
    LonLatPoint from, hut1, hut2, to;
    const Lake* lake1;
    const Lake* lake2;
  };
  std::vector<Plan> plans;
  for (const Lake& a : lakes) {
    for (const Lake& b : lakes) {
      if (&a == &b || a.level < 1600.0 || b.level < 1600.0 || a.level > 2500.0 || b.level > 2500.0) continue;
      const LonLatPoint ca{a.lon, a.lat};
      const LonLatPoint cb{b.lon, b.lat};
      const double between = distanceKm(ca, cb);
      if (between < 8.0 || between > 15.0) continue;
      // Valleys on the far side of each hut, so the days run on rather than back.
      auto farStarts = [&](LonLatPoint hut, LonLatPoint other, double level) {
        std::vector<LonLatPoint> found;
        for (const LonLatPoint& p : valleyStarts(hut, 9.0, 14.0, 600.0, level - 800.0)) {
          if (distanceKm(p, other) > distanceKm(hut, other) + 5.0) found.push_back(p);
        }
        return spread(found, 2.0, 4);
      };
      for (const LonLatPoint& from : farStarts(ca, cb, a.level)) {
        for (const LonLatPoint& to : farStarts(cb, ca, b.level)) {
          const double estimate = 1.15 * (distanceKm(from, ca) + between + distanceKm(cb, to));
          plans.push_back({estimate, from, nearestShore(a, from), nearestShore(b, ca), to, &a, &b});
        }
      }
    }
  }
  std::sort(plans.begin(), plans.end(), [](const Plan& x, const Plan& y) {
    return std::abs(x.estimate - 45.0) < std::abs(y.estimate - 45.0);
  });
  if (plans.size() > 5) plans.resize(5);
  double bestScore = 1e9;
  Walk best;
  const Plan* chosen = nullptr;
  for (const Plan& plan : plans) {
    Walk walk = walkThrough({plan.from, plan.hut1, plan.hut2, plan.to}, 25.0);
    if (walk.points.empty()) continue;
    const double total = figures(walk.points).lengthKm;
    double days = 0.0;
    std::size_t dayStart = 0;
    for (std::size_t end : walk.stopIndex) {
      const std::vector<TrackPoint> day(walk.points.begin() + static_cast<long>(dayStart),
                                        walk.points.begin() + static_cast<long>(end) + 1);
      days += std::abs(figures(day).lengthKm - 15.0);
      dayStart = end;
    }
    // Hut treks cross passes, not glaciers: ground above 2900 m counts against a plan.
    const double score = std::abs(total - 45.0) / 2.0 + days / 3.0 +
                         std::max(0.0, figures(walk.points).highest - 2900.0) / 100.0;
    std::printf("  trek candidate %s -> %s: %.1f km, score %.2f\n", plan.lake1->name.c_str(),
                plan.lake2->name.c_str(), total, score);
    if (score < bestScore) {
      bestScore = score;
      best = std::move(walk);
      chosen = &plan;
    }
  }
  if (chosen == nullptr) return false;
  std::vector<TrackPoint>& points = best.points;
  // Each day from 08:00 local summer time (06:00 UTC), with a lunch stop halfway; nights in the huts.
  std::size_t dayStart = 0;
  std::vector<std::size_t> passes;
  for (std::size_t day = 0; day < 3; ++day) {
    const std::size_t end = best.stopIndex[day];
    const double morning = day * 86400.0;
    // The hut's sample keeps the evening's arrival time; the morning starts at the sample after it.
    const std::size_t first = day == 0 ? 0 : dayStart + 1;
    const std::size_t lunch = (first + end) / 2;
    timeWalk(points, first, lunch, morning);
    timeWalk(points, lunch, end, points[lunch].seconds + 45 * 60);
    std::size_t top = dayStart;
    for (std::size_t i = dayStart; i <= end; ++i) {
      if (points[i].ele > points[top].ele) top = i;
    }
    passes.push_back(top);
    dayStart = end;
  }
  const std::vector<Waypoint> waypoints = {
      {"Refuge du " + chosen->lake1->name, "Lodging", chosen->hut1.lon, chosen->hut1.lat},
      {"Col du Grand Pas", "Waypoint", points[passes[1]].lon, points[passes[1]].lat, points[passes[1]].ele},
      {"Refuge du " + chosen->lake2->name, "Lodging", chosen->hut2.lon, chosen->hut2.lat},
  };
  writeGpx(dir + "/three-day-trek.gpx", "Traversée des lacs",
           "Three days across the range with nights at the Refuge du " + chosen->lake1->name +
               " and the Refuge du " + chosen->lake2->name +
               ". Times are UTC (each day starts 08:00 local summer time).",
           waypoints, points, true, utc(2024, 8, 6, 6, 0));
  report("three-day-trek.gpx", points);
  return true;
}

// A short walk along a valley floor, written without heights or times.
bool makeNoElevation(const std::string& dir, LonLatPoint start) {
  const double h = heightAt(start.lon, start.lat);
  for (const LonLatPoint& end : valleyStarts(start, 2.0, 4.0, h - 150.0, h + 150.0)) {
    Walk walk = walkThrough({start, end}, 20.0);
    if (walk.points.empty()) continue;
    writeGpx(dir + "/no-elevation.gpx", "Valley walk",
             "A short walk on the valley floor, without heights or times.", {}, walk.points, false, 0);
    std::printf("no-elevation.gpx: %zu points, %.2f km\n", walk.points.size(), figures(walk.points).lengthKm);
    return true;
  }
  return false;
}

}  // namespace
}  // namespace crestova::fixture

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: crestova-make-demo-tracks OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  crestova::fixture::LonLatPoint start;
  if (!crestova::fixture::makeDayHike(dir, start)) {
    std::fprintf(stderr, "no day hike found\n");
    return 1;
  }
  if (!crestova::fixture::makeThreeDayTrek(dir)) {
    std::fprintf(stderr, "no three-day trek found\n");
    return 1;
  }
  if (!crestova::fixture::makeNoElevation(dir, start)) {
    std::fprintf(stderr, "no valley walk found\n");
    return 1;
  }
  return 0;
}
