/*
 * Checks the GPX text built from a track, a name and a list of waypoints, first as exact strings
 * and then by reading it back with the track reader. The exact tests fix the layout, the rounding,
 * the XML escaping and what is left out. Two helpers around the writer are covered as well: one
 * strips a track extension from a file name, the other turns read waypoints into writable ones.
 * The round trip at the end allows only the error that rounding to the written decimals can cause.
 */
#include "track/gpx_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "track/track_reader.h"

namespace crestova {
namespace {

// Must match the writer's first two lines byte for byte, because other tests use its length to
// find where the body starts.
const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"Crestova\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";

// The newline that ends the text does not add an empty last entry, since getline then finds
// nothing more to read.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(GpxWriter, TheWholeLayout) {
  Track track;
  // Positions hold longitude first, while the written attributes put latitude first. The values
  // show the rounding: 1999.96 becomes 2000.0, 45.1234567 becomes 45.123457 and 6.2512346 becomes
  // 6.251235. The second point has no elevation, so it gets no ele element.
  track.coordinates = {{6.25, 45.5, 1999.96}, {6.2512346, 45.1234567, {}}};
  const std::string gpx = writeGpx(track, "Tour & Co", {{6.25, 45.5, 2000.0, "Col", std::nullopt}});
  EXPECT_EQ(gpx, kHeader +
                     "  <wpt lat=\"45.500000\" lon=\"6.250000\"><ele>2000.0</ele><name>Col</name></wpt>\n"
                     "  <trk>\n"
                     "    <name>Tour &amp; Co</name>\n"
                     "    <trkseg>\n"
                     "      <trkpt lat=\"45.500000\" lon=\"6.250000\"><ele>2000.0</ele></trkpt>\n"
                     "      <trkpt lat=\"45.123457\" lon=\"6.251235\"></trkpt>\n"
                     "    </trkseg>\n"
                     "  </trk>\n"
                     "</gpx>\n");
}

TEST(GpxWriter, WithoutWaypointsTheTrackFollowsTheRoot) {
  Track track;
  track.coordinates = {{0, 0, {}}, {1, 1, {}}};
  const auto l = lines(writeGpx(track, "t", {}));
  ASSERT_GE(l.size(), 3u);
  // The header takes indexes 0 and 1, so index 2 is the first line of the body.
  EXPECT_EQ(l[2], "  <trk>");
}

TEST(GpxWriter, Waypoints) {
  struct Case {
    GpxWaypoint waypoint;
    const char* line;
  };
  // An empty description is left out just like a missing one, and a line break inside a
  // description is written unchanged.
  const Case cases[] = {
      {{6.25, 45.5, {}, "Col", std::string()},
       "  <wpt lat=\"45.500000\" lon=\"6.250000\"><name>Col</name></wpt>"},
      {{6.25, 45.5, {}, "Col", std::string("a < b")},
       "  <wpt lat=\"45.500000\" lon=\"6.250000\"><name>Col</name><desc>a &lt; b</desc></wpt>"},
      {{-0.5, -45.5, -12.34, "\"Q\" & 'A' <x>", std::string("line 1\nline 2")},
       "  <wpt lat=\"-45.500000\" lon=\"-0.500000\"><ele>-12.3</ele><name>&quot;Q&quot; &amp; &apos;A&apos; "
       "&lt;x&gt;</name><desc>line 1\nline 2</desc></wpt>"},
  };
  for (const auto& c : cases) {
    const std::string gpx = writeGpx(Track{}, "t", {c.waypoint});
    // Cuts out what stands between the header and the track element, which is written even for an
    // empty track.
    EXPECT_EQ(gpx.substr(kHeader.size(), gpx.find("  <trk>") - kHeader.size()), std::string(c.line) + "\n");
  }
}

TEST(GpxWriter, TrackNameEscaping) {
  for (auto [name, written] :
       {std::pair{"Say \"hi\"", "Say &quot;hi&quot;"}, std::pair{"L'Alpe", "L&apos;Alpe"},
        std::pair{"Été > hiver", "Été &gt; hiver"}}) {
    EXPECT_NE(writeGpx(Track{}, name, {}).find(std::string("    <name>") + written + "</name>\n"),
              std::string::npos)
        << name;
  }
}

TEST(GpxWriter, OnlyCoordinatesAreWritten) {
  Track track;
  track.coordinates = {{6, 45, 1000.0}, {6.001, 45.001, 1001.0}};
  track.name = "Morning hike";
  track.coordTimes = {{"2024-07-02T06:00:00Z", "2024-07-02T06:01:00Z"}};
  track.heartRates = SensorSeries{120.0, 130.0};
  const std::string gpx = writeGpx(track, "Export", {});
  // None of these strings occurs in the header or in the coordinates used here, so a hit means
  // that data other than positions was written. "Morning" stands for the track's own name, which
  // must give way to the name passed in.
  for (const char* absent : {"time", "2024", "extensions", "hr", "120", "Morning", "metadata"}) {
    EXPECT_EQ(gpx.find(absent), std::string::npos) << absent;
  }
}

TEST(GpxWriter, NonFiniteValues) {
  // A position without a finite longitude cannot be written and throws, but an elevation that is
  // not a number is merely dropped and the point stays.
  Track track;
  track.coordinates = {{6, 45, std::numeric_limits<double>::quiet_NaN()}};
  EXPECT_NE(writeGpx(track, "t", {}).find("<trkpt lat=\"45.000000\" lon=\"6.000000\"></trkpt>"),
            std::string::npos);
  track.coordinates = {{std::numeric_limits<double>::infinity(), 45, {}}};
  EXPECT_THROW(writeGpx(track, "t", {}), std::invalid_argument);
}

TEST(StripTrackExtension, OneFinalExtensionInAnyCase) {
  // Only the last extension goes, so "walk.gpx.csb" keeps its ".gpx". A name without a dot is no
  // extension, even when it reads "gpx".
  const std::pair<const char*, const char*> cases[] = {
      {"walk.gpx", "walk"}, {"walk.GPX", "walk"},
      {"walk.Kml", "walk"}, {"walk.gpx.csb", "walk.gpx"},
      {"walk", "walk"},     {"walk.gpx.txt", "walk.gpx.txt"},
      {".gpx", ""},         {"gpx", "gpx"},
  };
  for (auto [name, stripped] : cases) EXPECT_EQ(stripTrackExtension(name), stripped) << name;
}

TEST(GpxWaypointsOf, KeepsNamedWaypointsWithTheirElevationAndDescription) {
  // Only the first waypoint survives: the second has an empty name and the third is never given
  // one. The first carries two elevations, and its own 2100 must win over the 999 in its position.
  std::vector<Waypoint> waypoints(3);
  waypoints[0].position = {6, 45, 999.0};
  waypoints[0].name = "Refuge";
  waypoints[0].ele = 2100.0;
  waypoints[0].description = "Open in summer";
  waypoints[1].name = "";
  waypoints[2].position = {7, 46, {}};
  const auto out = gpxWaypointsOf(waypoints);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].name, "Refuge");
  EXPECT_EQ(out[0].elev, 2100.0);
  EXPECT_EQ(out[0].description, "Open in summer");
  EXPECT_EQ(out[0].lng, 6.0);
  EXPECT_EQ(out[0].lat, 45.0);
}

}  // namespace
}  // namespace crestova

namespace crestova {
namespace {

TEST(GpxWriter, ReadingTheTextBackGivesTheSameTrack) {
  Track track;
  // Chosen near rounding edges: -0.0000004 is written as a zero and 179.9999999 as 180.000000.
  track.coordinates = {
      {-122.4194155, 37.7749295, 15.04}, {-0.0000004, -33.8688197, {}}, {179.9999999, 89.5, -411.95}};
  const std::vector<GpxWaypoint> waypoints = {
      {6.8652, 45.8326, 4807.81, "Mont Blanc \xE2\x9B\xB0 <4808 m>",
       std::string("L'\"Everest\" des Alpes\n& more")},
      {7.0, 46.0, std::nullopt, "Plain", std::nullopt},
  };
  const std::string name = "Tour & \"Co\" <L'été>";
  const TrackReadResult back = readTrackText(writeGpx(track, name, waypoints), "export.gpx");

  EXPECT_EQ(back.track.name, name);
  ASSERT_EQ(back.track.coordinates.size(), track.coordinates.size());
  for (std::size_t i = 0; i < track.coordinates.size(); ++i) {
    const Position& a = track.coordinates[i];
    const Position& b = back.track.coordinates[i];
    // Six decimals put the written value at most half a millionth of a degree from the original.
    EXPECT_NEAR(b.lon, a.lon, 5e-7) << i;
    EXPECT_NEAR(b.lat, a.lat, 5e-7) << i;
    ASSERT_EQ(b.ele.has_value(), a.ele.has_value()) << i;
    if (a.ele) {
      EXPECT_NEAR(*b.ele, *a.ele, 0.05 + 1e-9) << i;  // one decimal, rounded to the nearest
    }
  }
  EXPECT_FALSE(back.track.coordTimes);
  EXPECT_FALSE(back.track.heartRates);

  ASSERT_EQ(back.waypoints.size(), 2u);
  EXPECT_EQ(back.waypoints[0].name, waypoints[0].name);
  EXPECT_EQ(back.waypoints[0].description, waypoints[0].description);
  // 4807.81 is written as 4807.8. A missing elevation would turn into 0 here and fail the check
  // instead of throwing.
  EXPECT_NEAR(back.waypoints[0].ele.value_or(0), 4807.8, 1e-9);
  EXPECT_EQ(back.waypoints[1].name, "Plain");
  EXPECT_EQ(back.waypoints[1].ele, std::nullopt);
  EXPECT_EQ(back.waypoints[1].description, std::nullopt);
}

}  // namespace
}  // namespace crestova
