// The demo tracks in samples/: valid GPX 1.1 drawn over the fixture world's relief, at a walking pace.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <optional>

#include "fixture_server/world/synthetic_terrain.h"

namespace crestova::fixture {
namespace {

// An absent element leaves ele or time empty, so a missing height stays distinct from a height of
// 0.
struct Point {
  double lon = 0.0;
  double lat = 0.0;
  std::optional<double> ele;
  std::optional<QDateTime> time;
};

// Names are appended apart from their waypoints, so an unnamed waypoint leaves waypointNames
// shorter than waypoints; the test compares the two sizes.
struct Gpx {
  QString version;
  QString trackName;
  QList<Point> points;
  QList<Point> waypoints;
  QStringList waypointNames;
};

// Reads the file in one forward pass. The caller must pass an empty error, because the result is
// simply whether it is still empty at the end. A wrong namespace is noted but reading goes on, and
// a later XML error replaces that message.
bool readGpx(const QString& path, Gpx& gpx, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = "cannot open " + path;
    return false;
  }
  QXmlStreamReader xml(&file);
  // Points at the list element being filled, and is null outside trkpt and wpt. Only the newest
  // element is ever referenced, so a list that moves its storage on the next append does no harm.
  Point* current = nullptr;
  QString inside;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const QStringView name = xml.name();
      if (name == u"gpx") {
        if (xml.namespaceUri() != u"http://www.topografix.com/GPX/1/1") error = "not the GPX 1.1 namespace";
        gpx.version = xml.attributes().value("version").toString();
      } else if (name == u"trkpt" || name == u"wpt") {
        Point p{xml.attributes().value("lon").toDouble(), xml.attributes().value("lat").toDouble(), {}, {}};
        current = name == u"trkpt" ? &gpx.points.emplace_back(p) : &gpx.waypoints.emplace_back(p);
      } else if (name == u"ele" && current != nullptr) {
        // The null check skips ele and time elements that belong to no point, such as a time in
        // the file's metadata.
        current->ele = xml.readElementText().toDouble();
      } else if (name == u"time" && current != nullptr) {
        current->time = QDateTime::fromString(xml.readElementText(), Qt::ISODate);
      } else if (name == u"name") {
        const QString text = xml.readElementText();
        // The isEmpty() check must come first because last() needs a non-empty list. A name seen
        // before any trk and outside a waypoint matches neither branch and is dropped.
        if (current != nullptr && !gpx.waypoints.isEmpty() && current == &gpx.waypoints.last()) {
          gpx.waypointNames.append(text);
        } else if (inside == "trk") {
          gpx.trackName = text;
        }
      } else if (name == u"trk") {
        inside = "trk";
      }
    } else if (xml.isEndElement() && (xml.name() == u"trkpt" || xml.name() == u"wpt")) {
      current = nullptr;
    }
  }
  // The loop also ends on malformed or truncated XML, since atEnd() is true after an error, so
  // only this check tells a broken file from a complete one.
  if (xml.hasError()) error = xml.errorString();
  return error.isEmpty();
}

// Great-circle distance by the haversine formula, taking degrees. Two points on one meridian
// 0.0001 degrees apart are about 11.1 m apart.
double metres(const Point& a, const Point& b) {
  const double r = 3.14159265358979323846 / 180.0;
  const double dLat = (b.lat - a.lat) * r;
  const double dLon = (b.lon - a.lon) * r;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.lat * r) * std::cos(b.lat * r) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2.0 * 6371008.8 * std::asin(std::sqrt(h));
}

// What one sample must satisfy. Without heights and times the climb bounds and days are not
// checked, so their values in that row have no effect.
struct Expected {
  const char* file;
  bool heightsAndTimes;
  double minKm, maxKm;
  double minClimb, maxClimb;
  int days;
  int minWaypoints;
};

class DemoTrack : public ::testing::TestWithParam<Expected> {};

TEST_P(DemoTrack, IsAPlausibleWalkOverTheRelief) {
  const Expected& e = GetParam();
  Gpx gpx;
  QString error;
  ASSERT_TRUE(readGpx(QStringLiteral(CRESTOVA_SOURCE_DIR "/samples/") + e.file, gpx, error))
      << error.toStdString();
  EXPECT_EQ(gpx.version, "1.1");
  EXPECT_FALSE(gpx.trackName.isEmpty());
  ASSERT_GE(gpx.points.size(), 100);

  double km = 0.0;
  double climb = 0.0;
  int nights = 0;
  for (qsizetype i = 0; i < gpx.points.size(); ++i) {
    const Point& p = gpx.points[i];
    EXPECT_NEAR(p.lon, kRangeCentreLon, kRangeHalfWidthLon);
    EXPECT_NEAR(p.lat, kRangeCentreLat, kRangeHalfHeightLat);
    // Heights and times are all or nothing: a single point that differs from the rest of its file
    // fails here.
    EXPECT_EQ(p.ele.has_value(), e.heightsAndTimes);
    EXPECT_EQ(p.time.has_value(), e.heightsAndTimes);
    // On the ground, not floating over it or dug into it.
    if (p.ele) {
      EXPECT_NEAR(*p.ele, heightAt(p.lon, p.lat), 0.1) << e.file << " point " << i;
    }
    // The first point has no predecessor, but its position and height have been checked above.
    if (i == 0) continue;
    const Point& q = gpx.points[i - 1];
    const double step = metres(q, p);
    EXPECT_GE(step, 3.0) << e.file << " point " << i;
    EXPECT_LE(step, 26.0) << e.file << " point " << i;
    km += step / 1000.0;
    // Sums the rises only. Heights of 1800, 1803, 1801 and 1804 give 3 + 0 + 3 = 6 m, not the net
    // 4.
    if (p.ele && q.ele) climb += std::max(0.0, *p.ele - *q.ele);
    if (p.time && q.time) {
      const qint64 seconds = q.time->secsTo(*p.time);
      // Fatal because the pace below divides by this value; equal or backward timestamps end the
      // test here.
      ASSERT_GT(seconds, 0) << e.file << " point " << i;
      // A gap of more than four hours counts as a night and is exempt from the pace check; exactly
      // 14400 s is still judged as walking.
      if (seconds > 4 * 3600) {
        ++nights;
      } else {
        // A walking pace between stops (rests show as slower, never faster).
        EXPECT_LT(step / seconds * 3.6, 7.0) << e.file << " point " << i;
      }
    }
  }
  EXPECT_GE(km, e.minKm);
  EXPECT_LE(km, e.maxKm);
  if (e.heightsAndTimes) {
    EXPECT_GE(climb, e.minClimb);
    EXPECT_LE(climb, e.maxClimb);
    // Nights lie between days, so a three-day trek must show two long gaps.
    EXPECT_EQ(nights, e.days - 1);
  }
  EXPECT_GE(gpx.waypoints.size(), e.minWaypoints);
  EXPECT_EQ(gpx.waypointNames.size(), gpx.waypoints.size()) << "every waypoint is named";
  for (const Point& w : gpx.waypoints) {
    // Near the track: the hike visits what it names.
    double nearest = 1e9;
    // Measures to recorded points, not to the line between them. With steps of at most 26 m that
    // adds 13 m at most.
    for (const Point& p : gpx.points) nearest = std::min(nearest, metres(w, p));
    EXPECT_LT(nearest, 400.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, DemoTrack,
                         ::testing::Values(Expected{"day-hike.gpx", true, 12.0, 15.0, 900.0, 1250.0, 1, 2},
                                           Expected{"three-day-trek.gpx", true, 40.0, 50.0, 2500.0, 5000.0, 3,
                                                    2},
                                           Expected{"no-elevation.gpx", false, 1.0, 6.0, 0.0, 0.0, 1, 0}),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "day-hike.gpx" becomes "day_hike".
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace crestova::fixture
