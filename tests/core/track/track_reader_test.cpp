/*
 * Checks how GPX and KML text becomes a track with waypoints, times and sensor series, and which
 * of two messages a text without a usable track gives. Small builders assemble the XML, and read
 * and failure pass it through readEveryWay, whose Outcome holds either the result or the failure's
 * message. The builders put a point's number in its longitude, so a list of longitudes tells which
 * points were chosen and in what order. Later parts read fixture files and files written to a
 * scratch folder, then try broken, random and deeply nested input.
 */
#include "track/track_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/track/track_reading_support.h"
#include "i18n/translate.h"
#include "support/scratch_folder.h"
#include "track/track_stats.h"

namespace crestova {
namespace {

using testing::Outcome;
using testing::readEveryWay;
using testing::trackFixture;

// The gpxtpx prefix is declared here because hr() uses it. The opening gpx element is left
// unclosed, so text built on kHead has to add "</gpx>" itself, as gpx() does.
constexpr const char* kHead = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                              "\n"
                              R"(<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1")"
                              R"( xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1">)";

std::string gpx(std::string_view body) { return kHead + std::string(body) + "</gpx>"; }

// count points tagged tag, the i-th (from first) at longitude i, latitude 45; inner goes inside each.
std::string points(std::string_view tag, int first, int count,
                   const std::function<std::string(int)>& inner = nullptr) {
  // For example, points("trkpt", 5, 2) gives two elements with longitudes 5 and 6. Distinct first
  // values let a test tell tracks, segments and routes apart in the result.
  std::string out;
  for (int i = first; i < first + count; ++i) {
    out += "<" + std::string(tag) + " lat=\"45\" lon=\"" + std::to_string(i) + "\">";
    // The default argument leaves the std::function empty, and calling an empty one throws, hence
    // the test before the call.
    if (inner) out += inner(i);
    out += "</" + std::string(tag) + ">\n";
  }
  return out;
}

std::string hr(int value) {
  return "<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>" + std::to_string(value) +
         "</gpxtpx:hr></gpxtpx:TrackPointExtension></extensions>";
}

// For texts that must be readable. Index 1 of the Outcome is the failure's message; it is reported
// and an empty result returned, so the caller's later checks still run and may fail as well. The
// default name ends in .gpx, so a text counts as KML just when its root says so.
TrackReadResult read(std::string_view text, std::string_view name = "walk.gpx") {
  Outcome outcome = readEveryWay(text, name);
  if (outcome.index() == 1) {
    ADD_FAILURE() << "reading failed: " << std::get<1>(outcome);
    return {};
  }
  return std::get<0>(std::move(outcome));
}

// The counterpart of read for texts that must be refused. A text that does read gives "(read a
// track)", which makes the comparison with the expected message fail with a clear reason.
std::string failure(std::string_view text, std::string_view name = "walk.gpx") {
  const Outcome outcome = readEveryWay(text, name);
  return outcome.index() == 1 ? std::get<1>(outcome) : std::string("(read a track)");
}

std::vector<double> longitudes(const Track& track) {
  std::vector<double> out;
  for (const Position& position : track.coordinates) out.push_back(position.lon);
  return out;
}

// The second argument is a count, not an end: range(10, 2) is 10 and 11. It takes the same
// arguments as points, so the expected list can be written like the input.
std::vector<double> range(int first, int count) {
  std::vector<double> out;
  for (int i = first; i < first + count; ++i) out.push_back(i);
  return out;
}

// --- choosing the track -------------------------------------------------------------------------

TEST(GpxTrackChoice, SegmentsOfTheLongestTrackAreJoinedInOrder) {
  // The track has 100 + 50 points and the route 120, so the track wins on its total although its
  // longest single segment is shorter than the route.
  const TrackReadResult result =
      read(gpx("<trk><name>Tour</name><trkseg>" + points("trkpt", 0, 100) + "</trkseg><trkseg>" +
               points("trkpt", 100, 50) + "</trkseg></trk><rte>" + points("rtept", 1000, 120) + "</rte>"));
  EXPECT_EQ(longitudes(result.track), range(0, 150));
  EXPECT_EQ(result.track.name, "Tour");
  EXPECT_EQ(result.track.extraProperties["_gpxType"], "trk");
}

// Three candidates have 100 points each, told apart by longitudes starting at 500, 0 and 200. A
// later candidate must have more points to replace the current one, so an equal count is not
// enough.
TEST(GpxTrackChoice, OnEqualCountsTheTrackMetFirstStays) {
  // The route comes first in the file, but tracks come before routes.
  const TrackReadResult result =
      read(gpx("<rte>" + points("rtept", 500, 100) + "</rte><trk><trkseg>" + points("trkpt", 0, 100) +
               "</trkseg></trk><trk><trkseg>" + points("trkpt", 200, 100) + "</trkseg></trk>"));
  EXPECT_EQ(longitudes(result.track), range(0, 100));
  EXPECT_EQ(result.track.extraProperties["_gpxType"], "trk");
}

// The points do carry time elements, but for a route they are ignored and coordTimes stays unset.
TEST(GpxTrackChoice, ARouteAloneBecomesTheTrackWithoutTimes) {
  const TrackReadResult result =
      read(gpx("<rte><name>R</name>" +
               points("rtept", 0, 3,
                      [](int i) { return "<time>2024-01-01T00:00:0" + std::to_string(i) + "Z</time>"; }) +
               "</rte>"));
  EXPECT_EQ(longitudes(result.track), range(0, 3));
  EXPECT_FALSE(result.track.coordTimes);
  EXPECT_EQ(result.track.extraProperties["_gpxType"], "rte");
}

TEST(GpxTrackChoice, SegmentsLeftWithFewerThanTwoValidPointsAreDropped) {
  // The first segment has two points, one without a latitude, which leaves one valid point and
  // drops the segment. The count is therefore taken after bad points are removed. The last segment
  // has a single point from the start, so just 10 and 11 remain.
  const TrackReadResult result =
      read(gpx("<trk><trkseg><trkpt lon=\"1\"/><trkpt lat=\"45\" lon=\"2\"/></trkseg><trkseg>" +
               points("trkpt", 10, 2) + "</trkseg><trkseg><trkpt lat=\"45\" lon=\"20\"/></trkseg></trk>"));
  EXPECT_EQ(longitudes(result.track), range(10, 2));
  EXPECT_EQ(failure(gpx("<trk><trkseg><trkpt lon=\"1\"/><trkpt lat=\"45\" lon=\"2\"/></trkseg></trk>")),
            i18n::translate(kNoTrackKey));
}

// These texts are well-formed XML, so the answer must be that no track was found, not that the
// file is malformed. This holds for a root that is neither gpx nor kml, as the html case shows.
TEST(GpxTrackChoice, FilesWithoutALineFailWithTheNoTrackMessage) {
  for (const std::string& text : {gpx(""), gpx(points("wpt", 0, 3)), gpx("<trk><name>empty</name></trk>"),
                                  gpx("<rte>" + points("rtept", 0, 1) + "</rte>"),
                                  // a prefixed track element is not a track
                                  gpx("<gpx:trk><trkseg>" + points("trkpt", 0, 5) + "</trkseg></gpx:trk>"),
                                  std::string("<?xml version=\"1.0\"?><html><body>hello</body></html>")}) {
    EXPECT_EQ(failure(text), i18n::translate(kNoTrackKey)) << text;
  }
}

TEST(GpxTrackChoice, LookupsSearchAllDescendantsInDocumentOrder) {
  // The first name below the track is the one inside its extensions, met before its own.
  const TrackReadResult result =
      read(gpx("<trk><extensions><name>Inner</name></extensions><name>Outer</name>"
               "<trkseg>" +
               points("trkpt", 0, 2) + "</trkseg></trk>"));
  EXPECT_EQ(result.track.name, "Inner");
  // A segment wrapped in another element still belongs to the track.
  const TrackReadResult wrapped =
      read(gpx("<trk><extensions><trkseg>" + points("trkpt", 0, 3) + "</trkseg></extensions></trk>"));
  EXPECT_EQ(longitudes(wrapped.track), range(0, 3));
}

// --- points, numbers and times ------------------------------------------------------------------

struct CoordinateCase {
  const char* lon;
  std::optional<double> expected;  // none: the point is skipped
};

// Reading stops at the first character that cannot continue the number: "6,5" gives 6, "0x10"
// gives 0 and "5e" gives 5. Leading white space is passed over, including the no-break space
// written as C2 A0. Too large a value drops the point, while one too small to represent becomes a
// zero that keeps its sign.
TEST(GpxPoints, CoordinatesAreTheLongestDecimalAtTheStart) {
  const CoordinateCase cases[] = {
      {"6.5", 6.5},
      {" \t6.5", 6.5},
      {"12.5abc", 12.5},
      {"+.5", 0.5},
      {"-7.", -7.0},
      {"6,5", 6.0},
      {"0x10", 0.0},
      {"5e", 5.0},
      {"1.5e2", 150.0},
      {"\xC2\xA0"
       "6.5",
       6.5},
      {"-1e-999", -0.0},
      {"", std::nullopt},
      {"NaN", std::nullopt},
      {"Infinity", std::nullopt},
      {"-Infinity", std::nullopt},
      {"1e999", std::nullopt},
      {"e5", std::nullopt},
      {".", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const CoordinateCase& c : cases) {
    SCOPED_TRACE(c.lon);
    // The tested point stands between two valid ones at 100 and 200. When it is skipped, the
    // segment still has the two points it needs, so the text reads as a track and the gap can be
    // seen.
    const TrackReadResult result =
        read(gpx(std::string("<trk><trkseg><trkpt lat=\"1\" lon=\"100\"/><trkpt lat=\"1\" lon=\"") + c.lon +
                 "\"/><trkpt lat=\"1\" lon=\"200\"/></trkseg></trk>"));
    if (c.expected) {
      ASSERT_EQ(result.track.coordinates.size(), 3u);
      EXPECT_EQ(result.track.coordinates[1].lon, *c.expected);
      // -0.0 and 0.0 compare equal, so the sign has to be compared separately for the "-1e-999"
      // case.
      EXPECT_EQ(std::signbit(result.track.coordinates[1].lon), std::signbit(*c.expected));
    } else {
      EXPECT_EQ(longitudes(result.track), (std::vector<double>{100, 200}));
    }
  }
}

// A height outside the accepted range is dropped but its point stays. The upper bound is
// inclusive, as 100000 passes and 100000.1 does not; the lower one lies below -10935, with
// -12000.1 already outside. With several ele elements the first in document order counts, even
// when it sits inside extensions.
TEST(GpxPoints, ElevationIsAddedOnlyWhenItIsANumberAPointCanHave) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"<ele>2380</ele>", 2380.0},
      {"<ele> 12.5 m</ele>", 12.5},
      {"<ele>-3</ele>", -3.0},
      {"<ele>bad</ele>", std::nullopt},
      {"<ele></ele>", std::nullopt},
      {"<ele>1e400</ele>", std::nullopt},
      {"<ele>1e308</ele>", std::nullopt},
      {"<ele>-1e308</ele>", std::nullopt},
      {"<ele>1e12</ele>", std::nullopt},
      {"<ele>-10935</ele>", -10935.0},
      {"<ele>-12000.1</ele>", std::nullopt},
      {"<ele>100000</ele>", 100000.0},
      {"<ele>100000.1</ele>", std::nullopt},
      {"", std::nullopt},
      {"<ele>7</ele><ele>8</ele>", 7.0},
      {"<extensions><ele>9</ele></extensions><ele>8</ele>", 9.0},
  };
  for (const auto& [inner, expected] : cases) {
    SCOPED_TRACE(inner);
    const TrackReadResult result = read(gpx(std::string("<trk><trkseg><trkpt lat=\"1\" lon=\"2\">") + inner +
                                            "</trkpt><trkpt lat=\"1\" lon=\"3\"/></trkseg></trk>"));
    // The count is fixed at 2 for all cases, so a bad height that cost the point itself would be
    // noticed here.
    ASSERT_EQ(result.track.coordinates.size(), 2u);
    EXPECT_EQ(result.track.coordinates[0].ele, expected);
  }
}

TEST(GpxPoints, TimesOfValidPointsThatHaveOneBecomeCoordTimes) {
  // Five points are valid but three times are kept: an empty or missing time adds no entry, and
  // the point with latitude "x" takes its time with it. Entry k of coordTimes therefore need not
  // belong to coordinate k. Times stay as written, with their offset, and a lone space counts as a
  // time.
  const TrackReadResult result = read(
      gpx("<trk><trkseg>"
          "<trkpt lat=\"1\" lon=\"1\"><time>2024-07-02T06:31:12Z</time></trkpt>"
          "<trkpt lat=\"1\" lon=\"2\"><time></time></trkpt>"
          "<trkpt lat=\"x\" lon=\"3\"><time>2024-07-02T06:31:13Z</time></trkpt>"
          "<trkpt lat=\"1\" lon=\"4\"/>"
          "</trkseg><trkseg><trkpt lat=\"1\" lon=\"5\"><time>2024-07-02T06:35:00.500+02:00</time></trkpt>"
          "<trkpt lat=\"1\" lon=\"6\"><time> </time></trkpt></trkseg></trk>"));
  EXPECT_EQ(longitudes(result.track), (std::vector<double>{1, 2, 4, 5, 6}));
  EXPECT_EQ(result.track.coordTimes,
            (std::vector<std::string>{"2024-07-02T06:31:12Z", "2024-07-02T06:35:00.500+02:00", " "}));
}

TEST(GpxPoints, AllEmptyTimesGiveNoCoordTimes) {
  // An unset coordTimes, not an empty list, is the sign that the track has no times.
  const TrackReadResult result =
      read(gpx("<trk><trkseg>" + points("trkpt", 0, 3, [](int) { return std::string("<time></time>"); }) +
               "</trkseg></trk>"));
  EXPECT_EQ(result.track.coordinates.size(), 3u);
  EXPECT_FALSE(result.track.coordTimes);
}

TEST(GpxWaypoints, WaypointsCarryNameDescriptionSymbolAndElevation) {
  // The waypoint with latitude "oops" is skipped, so two of the three are left. The one without
  // any child elements keeps its place with its name and height unset.
  const TrackReadResult result = read(gpx(
      "<wpt lat=\"45.9\" lon=\"6.8\"><ele>2380</ele><name>Refuge</name><desc>&lt;b&gt;Gardé&lt;/b&gt;</desc>"
      "<sym>Lodge</sym></wpt><wpt lat=\"oops\" lon=\"6.9\"><name>Lost</name></wpt>"
      "<wpt lat=\"46\" lon=\"7\"/><trk><trkseg>" +
      points("trkpt", 0, 2) + "</trkseg></trk>"));
  ASSERT_EQ(result.waypoints.size(), 2u);
  const Waypoint& refuge = result.waypoints[0];
  // Position takes longitude first, then latitude and height, the reverse of the attribute order
  // in the XML above.
  EXPECT_EQ(refuge.position, (Position{6.8, 45.9, 2380.0}));
  EXPECT_EQ(refuge.ele, 2380.0);
  EXPECT_EQ(refuge.name, "Refuge");
  // The entities of the desc element are decoded once, so the description holds real angle
  // brackets.
  EXPECT_EQ(refuge.description, "<b>Gardé</b>");
  EXPECT_EQ(refuge.sym, "Lodge");
  EXPECT_EQ(result.waypoints[1].position, (Position{7, 46, std::nullopt}));
  EXPECT_FALSE(result.waypoints[1].name);
  EXPECT_FALSE(result.waypoints[1].ele);
}

TEST(GpxProperties, OtherPropertiesAreCarriedAlong) {
  // The name is missing from the expected properties because it goes to track.name. The order is
  // the reader's, not the file's: time comes before keywords. The track has no time of its own, so
  // the "T" is that of a point, found by the search through all descendants. A link without a text
  // gives an object with just its href.
  const TrackReadResult result =
      read(gpx("<trk><name>N</name><cmt>C</cmt><desc>D</desc><type>hiking</type><keywords>alps</keywords>"
               "<link href=\"https://example.org/a?x=1&amp;y=2\"><text>Topo</text></link><link href=\"b\"/>"
               "<trkseg>" +
               points("trkpt", 0, 2, [](int) { return std::string("<time>T</time>"); }) + "</trkseg></trk>"));
  EXPECT_EQ(result.track.extraProperties.dump(),
            R"({"_gpxType":"trk","cmt":"C","desc":"D","type":"hiking","time":"T","keywords":"alps",)"
            R"("links":[{"href":"https://example.org/a?x=1&y=2","text":"Topo"},{"href":"b"}]})");
}

// --- sensor series ------------------------------------------------------------------------------

TEST(GpxSensors, HeartRateFromTrackPointExtension) {
  const TrackReadResult result =
      read(gpx("<trk><trkseg>" + points("trkpt", 0, 2, [](int) { return hr(142); }) + "</trkseg></trk>"));
  // The series has one entry per coordinate, and a sensor without any value leaves its series
  // unset instead of filling it with nulls.
  EXPECT_EQ(result.track.heartRates, (SensorSeries{142.0, 142.0}));
  EXPECT_FALSE(result.track.cadences);
  EXPECT_FALSE(result.track.powers);
}

TEST(GpxSensors, PointsWithoutAValueGiveNull) {
  // One value among four points is enough to create the series; the nulls keep 120 at index 1, the
  // point it was measured at.
  const TrackReadResult result = read(
      gpx("<trk><trkseg>" + points("trkpt", 0, 4, [](int i) { return i == 1 ? hr(120) : std::string(); }) +
          "</trkseg></trk>"));
  EXPECT_EQ(result.track.heartRates, (SensorSeries{std::nullopt, 120.0, std::nullopt, std::nullopt}));
}

TEST(GpxSensors, FilesWithoutSensorsHaveNoSeries) {
  const TrackReadResult result = read(gpx("<trk><trkseg>" + points("trkpt", 0, 3) + "</trkseg></trk>"));
  EXPECT_FALSE(result.track.heartRates);
  EXPECT_FALSE(result.track.cadences);
  EXPECT_FALSE(result.track.powers);
}

TEST(GpxSensors, SeriesCoverEveryTrackPointAndAreFittedToTheChosenTrack) {
  // 300 + 200 points with heart rates: the first track wins and keeps the first 300 values.
  const TrackReadResult result =
      read(gpx("<trk><trkseg>" + points("trkpt", 0, 300, [](int i) { return hr(i); }) +
               "</trkseg></trk><trk><trkseg>" + points("trkpt", 300, 200, [](int i) { return hr(i); }) +
               "</trkseg></trk>"));
  // The size is asserted first, so the comparison below tests that the 500 collected values were
  // cut to the 300 coordinates of the chosen track.
  ASSERT_EQ(result.track.coordinates.size(), 300u);
  SensorSeries expected;
  for (int i = 0; i < 300; ++i) expected.push_back(i);
  EXPECT_EQ(result.track.heartRates, expected);

  // Two sensor points but a route of five: the series is padded with null.
  const TrackReadResult padded = read(gpx(
      "<trk><trkseg>" + points("trkpt", 0, 1, [](int) { return hr(90); }) + "<trkpt lat=\"bad\" lon=\"1\">" +
      hr(91) + "</trkpt></trkseg></trk><rte>" + points("rtept", 10, 5) + "</rte>"));
  // The point with latitude "bad" gives no coordinate, which leaves the track without a line and
  // lets the route win. Its value 91 still enters the series, since values are gathered from the
  // trkpt elements and not from the chosen points.
  EXPECT_EQ(padded.track.heartRates, (SensorSeries{90.0, 91.0, std::nullopt, std::nullopt, std::nullopt}));
}

// Sensor values are read more strictly than coordinates: after trimming, the whole text must be a
// number, so "142bpm" gives nothing where a coordinate would take the leading digits. The range
// runs from 0 to 100000 with both ends included.
TEST(GpxSensors, ValuesMustBeWholeDecimalsASensorCanGive) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"142", 142.0},         {" 142\n", 142.0},
      {"142.5", 142.5},       {"142bpm", std::nullopt},
      {"0x8E", std::nullopt}, {"", std::nullopt},
      {"NaN", std::nullopt},  {"1e400", std::nullopt},
      {"1 2", std::nullopt},  {"0", 0.0},
      {"-1", std::nullopt},   {"1e308", std::nullopt},
      {"100000", 100000.0},   {"100001", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    // The power element stands next to the tested hr in each case, so a reader that passed from an
    // unreadable heart rate to a neighbouring sensor would show a 5 here. The second point has no
    // sensor and supplies the null.
    const TrackReadResult result =
        read(gpx(std::string("<trk><trkseg><trkpt lat=\"1\" lon=\"1\"><extensions><hr>") + text +
                 "</hr><power>5</power></extensions></trkpt>" + points("trkpt", 2, 1) + "</trkseg></trk>"));
    if (expected) {
      EXPECT_EQ(result.track.heartRates, (SensorSeries{expected, std::nullopt}));
    } else {
      // The unreadable text was the sole heart rate in the file, so the whole series is unset, not
      // a list of two nulls.
      EXPECT_FALSE(result.track.heartRates);
    }
  }
}

TEST(GpxSensors, CadenceFallsBackToTheCadenceElementAndAnyNamespaceCounts) {
  // The first point has both elements and cad wins with 80. In the second, cad is there but holds
  // "fast", so the fallback to cadence depends on a readable value, not on the element being
  // present.
  const TrackReadResult result = read(gpx(
      "<trk><trkseg>"
      "<trkpt lat=\"1\" lon=\"1\"><extensions><ns3:cad>80</ns3:cad><cadence>99</cadence></extensions></trkpt>"
      "<trkpt lat=\"1\" lon=\"2\"><extensions><cad>fast</cad><cadence>81</cadence></extensions></trkpt>"
      "<trkpt lat=\"1\" lon=\"3\"><extensions><x:power>250</x:power></extensions></trkpt>"
      "</trkseg></trk>"
      // a prefixed trkpt is not a track point, but its values still take a place in the series
      "<x:trkpt lat=\"1\" lon=\"4\"><extensions><cad>1</cad></extensions></x:trkpt>"));
  EXPECT_EQ(result.track.coordinates.size(), 3u);
  // The series is fitted to the three coordinates, so the value 1 of the prefixed point cannot
  // appear in it.
  EXPECT_EQ(result.track.cadences, (SensorSeries{80.0, 81.0, std::nullopt}));
  EXPECT_EQ(result.track.powers, (SensorSeries{std::nullopt, std::nullopt, 250.0}));
  EXPECT_FALSE(result.track.heartRates);
}

// --- KML ----------------------------------------------------------------------------------------

std::string kml(std::string_view body) {
  // The gx prefix is declared for the gx:Track cases. Some tests below use undeclared prefixes on
  // purpose or pass a bare kml element, so a declaration is not needed for a text to be read.
  return R"(<?xml version="1.0" encoding="UTF-8"?><kml xmlns="http://www.opengis.net/kml/2.2")"
         R"( xmlns:gx="http://www.google.com/kml/ext/2.2"><Document>)" +
         std::string(body) + "</Document></kml>";
}

// Upper case does not matter in either place: a KML root and a .KML ending both select the KML
// reader. The ending outweighs the content, so GPX text under a KML name is searched for
// placemarks and gives no track.
TEST(KmlDetection, TheNameOrTheRootElementMakesKml) {
  const std::string lineKml =
      kml("<Placemark><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>");
  EXPECT_EQ(read(lineKml, "walk.gpx").track.coordinates.size(), 2u);  // root is kml
  EXPECT_EQ(
      read("<KML><Placemark><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark></KML>",
           "walk")
          .track.coordinates.size(),
      2u);
  // GPX in a file named .KML is read as KML and holds no placemark.
  EXPECT_EQ(failure(gpx("<trk><trkseg>" + points("trkpt", 0, 5) + "</trkseg></trk>"), "walk.KML"),
            i18n::translate(kNoTrackKey));
  // A kml element that is not the root does not make KML.
  EXPECT_EQ(failure("<gpx>" + lineKml.substr(lineKml.find("<kml")) + "</gpx>", "walk.gpx"),
            i18n::translate(kNoTrackKey));
}

TEST(KmlGeometry, LineStringTuplesAndTheirNumbers) {
  // White space separates tuples and commas separate their parts. Parts that are not numbers are
  // removed first, and at least two must be left: "13,y,14" becomes longitude 13 and latitude 14,
  // while "x,8" keeps one number and is dropped. The spaces in "6 ,7" split it into two tuples
  // that are too short. A fourth number is ignored.
  const TrackReadResult result = read(
      kml("<Placemark><name>L</name><LineString><coordinates>\n  1,2,3\t4,5  6 ,7 x,8 9,10,11,12 13,y,14\n"
          "</coordinates></LineString></Placemark>"),
      "a.kml");
  EXPECT_EQ(
      result.track.coordinates,
      (std::vector<Position>{{1, 2, 3.0}, {4, 5, std::nullopt}, {9, 10, 11.0}, {13, 14, std::nullopt}}));
  EXPECT_EQ(result.track.name, "L");
}

TEST(KmlGeometry, PlacemarksWithSeveralGeometriesAreNeverTheTrack) {
  // The first placemark holds two lines of three and two points, and neither is used: a placemark
  // counts with a single geometry or not at all, however long its lines are.
  EXPECT_EQ(
      failure(kml("<Placemark><MultiGeometry><LineString><coordinates>1,2 3,4 5,6</coordinates></LineString>"
                  "<LineString><coordinates>7,8 9,10</coordinates></LineString></MultiGeometry></Placemark>"),
              "a.kml"),
      i18n::translate(kNoTrackKey));
  // One line inside nested multi-geometries is still the placemark's only geometry.
  EXPECT_EQ(
      read(kml("<Placemark><MultiGeometry><MultiGeometry><LineString><coordinates>1,2 3,4 5,6</coordinates>"
               "</LineString></MultiGeometry></MultiGeometry></Placemark>"),
           "a.kml")
          .track.coordinates.size(),
      3u);
  // A geometry that is not a direct child (or inside a multi-geometry) does not count.
  EXPECT_EQ(
      failure(kml("<Placemark><Folder><LineString><coordinates>1,2 3,4</coordinates></LineString></Folder>"
                  "</Placemark>"),
              "a.kml"),
      i18n::translate(kNoTrackKey));
}

TEST(KmlGeometry, TracksOfOneOrTwoPositionsArePointsAndLongerOnesLines) {
  // Pair has two positions, so it becomes a waypoint at the first of them. Line has four, of which
  // one is unusable, and the three left make it the track.
  const TrackReadResult result =
      read(kml("<Placemark><name>Pair</name><gx:Track><when>A</when><gx:coord>6.8 45.9 2380</gx:coord>"
               "<gx:coord>6.9 46 2400</gx:coord></gx:Track></Placemark>"
               "<Placemark><name>Line</name><gx:Track><when>T1</when><when></when><when>T3</when>"
               "<gx:coord>1 2 3</gx:coord><gx:coord>4 5</gx:coord><gx:coord>7  8</gx:coord><gx:coord>9 10 "
               "x</gx:coord>"
               "</gx:Track></Placemark>"),
           "a.kml");
  // "7  8" has an empty part in latitude's place: that position is left out.
  EXPECT_EQ(result.track.coordinates,
            (std::vector<Position>{{1, 2, 3.0}, {4, 5, std::nullopt}, {9, 10, std::nullopt}}));
  // Empty when elements are kept as empty texts here, unlike empty time elements in GPX. The list
  // follows the when elements, so dropping a position does not remove an entry.
  EXPECT_EQ(result.track.coordTimes, (std::vector<std::string>{"T1", "", "T3"}));
  ASSERT_EQ(result.waypoints.size(), 1u);
  EXPECT_EQ(result.waypoints[0].name, "Pair");
  EXPECT_EQ(result.waypoints[0].position, (Position{6.8, 45.9, 2380.0}));
  EXPECT_EQ(result.waypoints[0].ele, 2380.0);
}

TEST(KmlGeometry, CoordElementsAsWrittenComeBeforeThoseOfOtherNamespaces) {
  // Unprefixed coord elements are present, so the gx:coord is passed over. Four elements are
  // needed here, because three positions must be left for the track to count as a line and not as
  // a point.
  const std::string both =
      kml("<Placemark><Track><coord>1 1</coord><gx:coord>2 2</gx:coord><coord>3 3</coord><coord>4 4</coord>"
          "</Track></Placemark>");
  EXPECT_EQ(longitudes(read(both, "a.kml").track), (std::vector<double>{1, 3, 4}));
  // Without an unprefixed coord, elements with any prefix are taken together in document order, so
  // gx and ns are mixed.
  const std::string prefixedOnly =
      kml("<Placemark><Track><gx:coord>1 1</gx:coord><ns:coord>2 2</ns:coord><gx:coord>3 "
          "3</gx:coord></Track></Placemark>");
  EXPECT_EQ(longitudes(read(prefixedOnly, "a.kml").track), (std::vector<double>{1, 2, 3}));
}

TEST(KmlProperties, CdataDescriptionIsKeptAsText) {
  // Inside CDATA nothing is decoded, so the "&amp;" must come out as written, unlike the entities
  // in a GPX desc. The Point has spaces around its commas and is still read as one position,
  // whereas in a LineString such spaces separate tuples.
  const TrackReadResult result =
      read(kml("<Placemark><name>P</name><description><![CDATA[<p>Col &amp; <b>lac</b></p>]]></description>"
               "<Point><coordinates>\n 6.8 , 45.9 ,2380 </coordinates></Point></Placemark>"
               "<Placemark><styleUrl>#red</styleUrl><description>plain</description>"
               "<LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>"),
           "a.kml");
  ASSERT_EQ(result.waypoints.size(), 1u);
  EXPECT_EQ(result.waypoints[0].description, "<p>Col &amp; <b>lac</b></p>");
  EXPECT_EQ(result.waypoints[0].position, (Position{6.8, 45.9, 2380.0}));
  EXPECT_FALSE(result.waypoints[0].sym);
  // The properties come in the reader's order, as styleUrl stands before description in the text.
  EXPECT_EQ(result.track.extraProperties.dump(), R"({"description":"plain","styleUrl":"#red"})");
}

// --- the repository's fixtures ------------------------------------------------------------------

TEST(TrackFixtures, GarminSegmentsWithHeartRateAndCadence) {
  // The fixture's bytes are passed as they are on disk, and the name is given as well because it
  // takes part in choosing the format.
  const TrackReadResult result = read(trackFixture("garmin_hr.gpx"), "garmin_hr.gpx");
  ASSERT_EQ(result.track.coordinates.size(), 5u);
  EXPECT_EQ(result.track.coordinates[0], (Position{6.88742, 45.96321, 1877.4}));
  EXPECT_EQ(result.track.coordinates[3], (Position{6.895, 45.97, 2010.0}));
  EXPECT_EQ(result.track.name, "Lac Blanc depuis la Flégère");
  EXPECT_EQ(result.track.coordTimes,
            (std::vector<std::string>{"2024-07-02T06:31:12Z", "2024-07-02T06:31:40Z", "2024-07-02T06:32:15Z",
                                      "2024-07-02T07:05:00Z", "2024-07-02T07:05:31Z"}));
  // Both series keep five entries for the five coordinates. A gap in the middle and gaps at the
  // end are both filled with null, so an index means the same point in each list.
  EXPECT_EQ(result.track.heartRates, (SensorSeries{98.0, 104.0, 111.0, std::nullopt, 126.0}));
  EXPECT_EQ(result.track.cadences, (SensorSeries{52.0, 55.0, std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_FALSE(result.track.powers);
  EXPECT_EQ(result.track.extraProperties["type"], "hiking");
}

TEST(TrackFixtures, StravaPowerAndCadenceFallback) {
  // Three coordinates with gaps at different places: heart rate and cadence lack the last point,
  // power the middle one. A value that slipped to a neighbouring point would show up in the
  // comparison.
  const TrackReadResult result = read(trackFixture("strava_power.gpx"), "strava_power.gpx");
  EXPECT_EQ(result.track.coordinates.size(), 3u);
  EXPECT_EQ(result.track.heartRates, (SensorSeries{141.0, 143.0, std::nullopt}));
  EXPECT_EQ(result.track.cadences, (SensorSeries{78.0, 80.0, std::nullopt}));
  EXPECT_EQ(result.track.powers, (SensorSeries{210.0, std::nullopt, 236.0}));
  EXPECT_EQ(result.track.extraProperties["desc"], "Montée par Valloire");
}

TEST(TrackFixtures, RouteWithWaypoints) {
  const TrackReadResult result = read(trackFixture("route_waypoints.gpx"), "route_waypoints.gpx");
  EXPECT_EQ(result.track.coordinates, (std::vector<Position>{{6.8, 45.9, 2380.0},
                                                             {6.802, 45.901, 2391.0},
                                                             {6.8031, 45.9025, std::nullopt},
                                                             {6.8052, 45.904, std::nullopt}}));
  EXPECT_EQ(result.track.name, "Tour du Lac");
  // The route's missing times and missing heights differ: coordTimes is unset as a whole, while a
  // height is unset point by point, as in the last two positions.
  EXPECT_FALSE(result.track.coordTimes);
  ASSERT_EQ(result.waypoints.size(), 2u);
  EXPECT_EQ(result.waypoints[0].description, "Gardé de juin à septembre");
  EXPECT_EQ(result.waypoints[0].sym, "Lodge");
  EXPECT_EQ(result.waypoints[1].name, "Aiguille du Midi");
  EXPECT_FALSE(result.waypoints[1].description);  // a cmt is not a description
}

TEST(TrackFixtures, ByteOrderMarkCrlfDoctypeAndEntities) {
  // The text still starts with its byte order mark here, since trackFixture returns the raw bytes,
  // so the reader of texts has to accept the mark and not just the reader of files.
  const TrackReadResult result = read(trackFixture("crlf_bom_doctype.gpx"), "crlf_bom_doctype.gpx");
  // The expected name has a plain ampersand and a bare line feed, without a carriage return.
  EXPECT_EQ(result.track.name, "Fish & Chips\nRun");
  EXPECT_EQ(result.track.coordinates[0], (Position{-0.12, 51.5, std::nullopt}));
  EXPECT_EQ(result.track.coordTimes,
            (std::vector<std::string>{"2021-03-01T10:00:00Z", "2021-03-01T10:02:00Z"}));
}

TEST(TrackFixtures, GoogleTrackKml) {
  const TrackReadResult result = read(trackFixture("gx_track.kml"), "gx_track.kml");
  EXPECT_EQ(result.track.name, "Balcon Nord");
  EXPECT_EQ(result.track.coordinates, (std::vector<Position>{{6.934, 46.002, 1453.0},
                                                             {6.935, 46.003, 1460.5},
                                                             {6.936, 46.004, std::nullopt},
                                                             {6.937, 46.005, 1475.0}}));
  EXPECT_EQ(result.track.coordTimes->size(), 4u);
  EXPECT_EQ(result.track.extraProperties["description"], "Sortie du <i>matin</i>");
  ASSERT_EQ(result.waypoints.size(), 2u);
  EXPECT_EQ(result.waypoints[0].name, "Départ");
  EXPECT_EQ(result.waypoints[0].description, "<b>Parking</b> du Tour");
  EXPECT_EQ(result.waypoints[0].position, (Position{6.934, 46.002, 1453.0}));
  EXPECT_EQ(result.waypoints[1].name, "Pause");
  EXPECT_EQ(result.waypoints[1].position, (Position{6.95, 46.01, 1600.0}));
  EXPECT_FALSE(result.track.heartRates);  // sensor series are GPX only
}

TEST(TrackFixtures, LineStringKmlAndTheFirstOfEqualLinesWins) {
  const TrackReadResult result = read(trackFixture("linestring.kml"), "linestring.kml");
  EXPECT_EQ(result.track.name, "Sentier");
  EXPECT_EQ(result.track.coordinates,
            (std::vector<Position>{{7.2, 45.2, 1200.0}, {7.201, 45.201, 1210.0}, {7.203, 45.203, 1220.0}}));
}

TEST(TrackFixtures, EveryFixtureReadsOrFailsWithOneOfTheTwoMessages) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(testing::trackFixtureDir())) {
    const std::string name = entry.path().filename().string();
    // Notes kept beside the fixtures are not track files and must not be counted or read.
    if (entry.path().extension() == ".md") continue;
    SCOPED_TRACE(name);
    ++files;
    const Outcome outcome = readEveryWay(testing::readBytes(entry.path()), name);
    if (outcome.index() == 1) {
      EXPECT_TRUE(std::get<1>(outcome) == i18n::translate(kMalformedXmlKey) ||
                  std::get<1>(outcome) == i18n::translate(kNoTrackKey));
    } else {
      EXPECT_GE(std::get<0>(outcome).track.coordinates.size(), 2u);
    }
  }
  // Guards against a wrong or empty directory, with which the loop would check nothing and the
  // test would still pass.
  EXPECT_GE(files, 7);
}

// A directory of other track files (for example a converter's test suite) can be checked the same
// way: CRESTOVA_TRACK_CORPUS=/path/to/files.
TEST(TrackFixtures, OptionalCorpusReadsTheSameEveryWay) {
  const char* corpus = std::getenv("CRESTOVA_TRACK_CORPUS");
  // Without the variable the test is reported as skipped, not as passed, so a run without a corpus
  // can be recognised.
  if (!corpus) GTEST_SKIP() << "CRESTOVA_TRACK_CORPUS not set";
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string extension = entry.path().extension().string();
    // The comparison is exact, so a file ending in .GPX is passed over here although the reader
    // itself would take such a name.
    if (extension != ".gpx" && extension != ".kml") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const Outcome outcome = readEveryWay(testing::readBytes(entry.path()), entry.path().filename().string());
    if (outcome.index() == 1) {
      EXPECT_TRUE(std::get<1>(outcome) == i18n::translate(kMalformedXmlKey) ||
                  std::get<1>(outcome) == i18n::translate(kNoTrackKey));
    }
  }
}

// --- files and encodings ------------------------------------------------------------------------

const char* failureOf(const std::filesystem::path& file) {
  // The returned pointer refers to this static text, so it holds until the next call. Two results
  // must not be compared with each other; copy the first one before asking for a second.
  static std::string message;
  try {
    readTrackFile(file);
    message = "(read a track)";
  } catch (const TrackReadError& e) {
    message = e.what();
  }
  return message.c_str();
}

class TrackFileTest : public ::testing::Test {
 protected:
  // googletest creates a new object of this class for each test and calls SetUp before its body,
  // so files written by one test are not in the way of another.
  void SetUp() override { dir_ = scratch_.path(); }
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / name;
    // Binary mode keeps line endings and NUL bytes as given. The temporary stream closes at the
    // end of the statement, so the file is complete when its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  testing_support::ScratchFolder scratch_;
  std::filesystem::path dir_;
};

// A terabyte of nothing (a sparse file) is refused from its first bytes: reading it whole would ask for
// a terabyte of memory.
TEST_F(TrackFileTest, ASparseFileIsRefusedUnread) {
  // The file is created empty and then extended to 2^40 bytes, which takes almost no disk space
  // where sparse files are supported. Elsewhere resize_file reports an error and the test is
  // skipped.
  const std::filesystem::path sparse = write("sparse.gpx", "");
  std::error_code error;
  std::filesystem::resize_file(sparse, std::uintmax_t{1} << 40, error);
  if (error) GTEST_SKIP() << "no sparse files here: " << error.message();
  for (const std::string name : {"sparse.gpx", "sparse.kml"}) {
    // The second round renames the same file instead of making another, so the KML reader is tried
    // on it too. The first name is already right, hence the condition.
    if (name != "sparse.gpx") std::filesystem::rename(sparse, dir_ / name);
    try {
      readTrackFile(dir_ / name);
      ADD_FAILURE() << name << " read as a track";
    } catch (const TrackReadError& e) {
      EXPECT_EQ(e.what(), i18n::translate(kMalformedXmlKey)) << name;
    }
  }
  // Text before the NUL is read as a file's would be; markup first is read whole.
  EXPECT_EQ(failureOf(write("text.gpx", std::string("abc \0<gpx/>", 11))), i18n::translate(kMalformedXmlKey));
  // NUL bytes after the closing tag do not spoil a file that starts with markup: the two points
  // are read although 100,000 of them follow.
  EXPECT_EQ(
      readTrackFile(write("after.gpx", gpx("<trk><trkseg>" + points("trkpt", 0, 2) + "</trkseg></trk>") +
                                           std::string(100000, '\0')))
          .track.coordinates.size(),
      2u);
}

TEST_F(TrackFileTest, BytesAreUtf8WhateverTheDeclarationSays) {
  const TrackFileResult result = readTrackFile(testing::trackFixtureDir() / "latin1_declared.gpx");
  // The fixture's declaration is not followed: valid UTF-8 sequences come through as they are, and
  // a byte that is not UTF-8 becomes the replacement character U+FFFD. The text returned beside
  // the track shows the same replacement.
  EXPECT_EQ(result.track.name, "Col de l\u2019Iseran \u00e9t\u00e9 \uFFFD fin");
  EXPECT_NE(result.text.find("\u00e9t\u00e9 \uFFFD fin"), std::string::npos);
  EXPECT_EQ(result.track.coordinates.size(), 2u);
}

TEST_F(TrackFileTest, TextIsTheFileWithoutItsByteOrderMark) {
  const std::string bytes = trackFixture("crlf_bom_doctype.gpx");
  const TrackFileResult result = readTrackFile(testing::trackFixtureDir() / "crlf_bom_doctype.gpx");
  // The UTF-8 byte order mark is three bytes long, and apart from it the text equals the file,
  // with its line endings untouched. The line feed in the track's name comes from reading the XML,
  // not from a change to the text.
  EXPECT_EQ(result.text, bytes.substr(3));
  EXPECT_EQ(result.track.name, "Fish & Chips\nRun");
}

TEST_F(TrackFileTest, TheFileNameDecidesKml) {
  // The same GPX text is written under both names, so the name alone makes the difference. The
  // mixed case in "walk.Kml" must count as well.
  const std::string gpxText = gpx("<trk><trkseg>" + points("trkpt", 0, 3) + "</trkseg></trk>");
  EXPECT_EQ(readTrackFile(write("walk.gpx", gpxText)).track.coordinates.size(), 3u);
  try {
    readTrackFile(write("walk.Kml", gpxText));
    ADD_FAILURE() << "read GPX as a track from a .kml file";
  } catch (const TrackReadError& error) {
    EXPECT_EQ(error.what(), i18n::translate(kNoTrackKey));
  }
}

TEST_F(TrackFileTest, UnreadableFilesFailWithTheirName) {
  // The second path is the folder itself: it exists but cannot be read as a file, and must give an
  // error like a missing one does. The message names the file, so a user who opens several can
  // tell which one failed.
  for (const std::filesystem::path& path : {dir_ / "missing.gpx", dir_}) {
    try {
      readTrackFile(path);
      ADD_FAILURE() << "read " << path;
    } catch (const TrackReadError& error) {
      EXPECT_NE(std::string(error.what()).find(path.filename().string()), std::string::npos) << error.what();
    }
  }
}

TEST_F(TrackFileTest, AHundredMegabyteFileIsReadWhole) {
  const std::filesystem::path path = dir_ / "big.gpx";
  // A point takes about 290 bytes in the format below, so 420,000 of them give roughly 120 MB,
  // above the 100 million bytes asserted further down. Shortening the format may call for a larger
  // count.
  constexpr int kPoints = 420000;
  {
    std::ofstream out(path, std::ios::binary);
    out << kHead << "<trk><name>Big</name><trkseg>\n";
    // Formatting into a fixed buffer avoids several string allocations for each of the 420,000
    // points. A point is well below 512 bytes, so length stays within the buffer that is then
    // written.
    char line[512];
    for (int i = 0; i < kPoints; ++i) {
      const int length =
          std::snprintf(line, sizeof line,
                        "      <trkpt lat=\"%.7f\" lon=\"%.7f\">\n        <ele>%.1f</ele>\n"
                        "        <time>2024-07-02T%02d:%02d:%02dZ</time>\n        <extensions>\n"
                        "          <gpxtpx:TrackPointExtension>\n            <gpxtpx:hr>%d</gpxtpx:hr>\n"
                        "          </gpxtpx:TrackPointExtension>\n        </extensions>\n      </trkpt>\n",
                        45.0 + i * 1e-6, 6.0 + i * 1e-6, 1000.0 + (i % 500), (i / 3600) % 24, (i / 60) % 60,
                        i % 60, 90 + i % 90);
      out.write(line, length);
    }
    out << "</trkseg></trk></gpx>\n";
  }
  // The block above has closed the stream by now, so its buffered end is on disk and the size is
  // final.
  ASSERT_GE(std::filesystem::file_size(path), 100'000'000u);
  const TrackFileResult result = readTrackFile(path);
  ASSERT_EQ(result.track.coordinates.size(), static_cast<std::size_t>(kPoints));
  EXPECT_EQ(result.text.size(), std::filesystem::file_size(path));
  // The last point proves that reading did not stop early. Its index is 419,999, so its height is
  // 1000 + 499 = 1499 and its heart rate 90 + 59 = 149.
  const Position& last = result.track.coordinates.back();
  EXPECT_NEAR(last.lat, 45.0 + (kPoints - 1) * 1e-6, 1e-9);
  EXPECT_EQ(last.ele, 1000.0 + ((kPoints - 1) % 500));
  EXPECT_EQ(result.track.coordTimes->size(), static_cast<std::size_t>(kPoints));
  EXPECT_EQ(result.track.heartRates->back(), 90 + (kPoints - 1) % 90);
}

// --- bad input ----------------------------------------------------------------------------------

TEST(BadInput, MalformedTextFailsWithTheMalformedMessage) {
  // Each text breaks off, closes the wrong element or has no markup at all. The one with a NUL
  // byte gives its length explicitly, as a plain literal would end at the NUL, and the fixture is
  // cut at 900 bytes to leave its elements open.
  const std::string cases[] = {
      "",
      " \n\t ",
      "plain text, no markup",
      "<gpx>",
      "<gpx><trk></gpx>",
      "<gpx><trk><name>a</trk></gpx>",
      "<gpx lat=1/>",
      "<gpx lat=\"1/>",
      "<gpx><!-- never closed </gpx>",
      "<gpx><![CDATA[ never closed </gpx>",
      "<gpx><trk></trk><",
      "<",
      "<gpx></gpx><",
      "<gpx><</gpx>",
      "<gpx>" + std::string("\0", 1) + "</gpx>",
      "<kml><Placemark></kml>",
      trackFixture("garmin_hr.gpx").substr(0, 900),
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(failure(text), i18n::translate(kMalformedXmlKey)) << text;
    // The same texts go through the KML name as well, since both formats must report broken XML
    // before they look for a track.
    EXPECT_EQ(failure(text, "x.kml"), i18n::translate(kMalformedXmlKey)) << text;
  }
}

TEST(BadInput, TheTwoFailuresSpeakTheCurrentLanguage) {
  struct Case {
    const char* language;
    const char* malformed;
    const char* noTrack;
  };
  for (const Case& c : {
           Case{"en", "Invalid file (malformed XML)", "No track found in the file"},
           Case{"fr", "Fichier invalide (XML mal formé)", "Aucune trace (track) trouvée dans le fichier"},
           Case{"de", "Ungültige Datei (fehlerhaftes XML)", "Kein Track in der Datei gefunden"},
       }) {
    // The language is changed between reads, so a message has to be looked up when the failure
    // occurs and not stored beforehand.
    i18n::setCurrentLanguage(c.language);
    EXPECT_EQ(failure("<gpx><trk></gpx>"), c.malformed) << c.language;
    EXPECT_EQ(failure(gpx(points("wpt", 0, 2))), c.noTrack) << c.language;
    // A KML failure is included because its message must be translated just like the one for GPX.
    EXPECT_EQ(failure("<kml><Document/></kml>", "x.kml"), c.noTrack) << c.language;
  }
  // The language is shared by the whole program and outlasts this test. EXPECT checks do not leave
  // the function, so this line is reached even after one of them fails.
  i18n::setCurrentLanguage("en");
}

TEST(BadInput, RandomBytesAndMutatedFilesNeverCrash) {
  // The seed is fixed and numbers are taken with %, not with a standard distribution, whose
  // results may differ between libraries. The failing round shown by the trace can therefore be
  // repeated.
  std::mt19937 random(20240702);
  const std::string base = trackFixture("garmin_hr.gpx");
  // Mostly characters with a meaning in XML, so that single insertions are likely to hit the
  // parser's decisions. The last three bytes are inserted one at a time, which produces broken
  // UTF-8.
  const std::string alphabet = "<>/=\"' \n&;#x!?[]-abc:0123456789.\xC3\xA9\xFF";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    // A third of the rounds use up to 399 random bytes. The others make one to four small edits to
    // a valid file, which gets further into the reader than noise would.
    if (round % 3 == 0) {
      const std::size_t length = random() % 400;
      for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>(random() % 256));
    } else {
      text = base;
      for (int edit = 0, edits = 1 + static_cast<int>(random() % 4); edit < edits; ++edit) {
        const std::size_t at = random() % text.size();
        if (random() % 2) {
          // erase removes up to 11 bytes and stops at the end of the text by itself, so a position
          // near the end needs no check.
          text.erase(at, random() % 12);
        } else {
          text.insert(at, 1, alphabet[random() % alphabet.size()]);
        }
        // Keeps the text non-empty, because the next edit takes a position with % text.size(), and
        // a size of zero would be a division by zero.
        if (text.empty()) text = "<";
      }
    }
    SCOPED_TRACE(round);
    const Outcome outcome = readEveryWay(text, round % 2 ? "r.gpx" : "r.kml");
    if (outcome.index() == 1) {
      EXPECT_TRUE(std::get<1>(outcome) == i18n::translate(kMalformedXmlKey) ||
                  std::get<1>(outcome) == i18n::translate(kNoTrackKey));
    } else {
      // Whatever was read is valid UTF-8, so it can be written out as JSON.
      EXPECT_NO_THROW((void)std::get<0>(outcome).track.extraProperties.dump());
    }
  }
}

TEST(BadInput, HeightsNoPointCanHaveAreNoHeightsAndEveryFigureStaysFinite) {
  // Builds the same heights as GPX and as KML, with longitudes 6.00, 6.01 and so on. Both lines of
  // the loop use the same i, so the increment has to stay in the second one.
  const auto elevations = [](std::initializer_list<const char*> values) {
    std::string gpxPoints, kmlTuples;
    int i = 0;
    for (const char* value : values) {
      gpxPoints += "<trkpt lat=\"45\" lon=\"6.0" + std::to_string(i) + "\"><ele>" + value + "</ele></trkpt>";
      kmlTuples += "6.0" + std::to_string(i++) + ",45," + value + " ";
    }
    return std::pair{gpx("<trk><trkseg>" + gpxPoints + "</trkseg></trk>"),
                     "<kml><Placemark><LineString><coordinates>" + kmlTuples +
                         "</coordinates></LineString></Placemark></kml>"};
  };
  for (const auto& [gpxText, kmlText] :
       {elevations({"-1e308", "1e308", "0"}), elevations({"0", "1e12", "5"})}) {
    for (const auto& [text, name] : {std::pair{gpxText, "hostile.gpx"}, std::pair{kmlText, "hostile.kml"}}) {
      SCOPED_TRACE(name);
      const TrackReadResult result = read(text, name);
      ASSERT_EQ(result.track.coordinates.size(), 3u);
      // In the first set both of these heights are out of range, in the second just the 1e12.
      // Either way they must not both be there, while all three points remain.
      EXPECT_FALSE(result.track.coordinates[0].ele && result.track.coordinates[1].ele);
      const TrackStats stats = computeTrackStats(result.track);
      // The heights left over are 0 in one set and 0 and 5 in the other, so no climb, descent or
      // maximum can reach 10. A single height of 1e12 that got through would exceed the limit at
      // once.
      EXPECT_LT(stats.gainMeters, 10.0);
      EXPECT_LT(stats.lossMeters, 10.0);
      EXPECT_LT(stats.maxElevation.value_or(0), 10.0);
    }
  }
}

TEST(BadInput, DeeplyNestedElementsAreReadWithoutRecursion) {
  // A reader that called itself for each level would need 200,000 stack frames, enough to overflow
  // a usual thread stack.
  constexpr int kDepth = 200000;
  std::string open, close;
  for (int i = 0; i < kDepth; ++i) open += "<a>", close += "</a>";
  const std::string track = "<trk><trkseg>" + points("trkpt", 0, 2) + "</trkseg></trk>";
  EXPECT_EQ(read(gpx(open + track + close)).track.coordinates.size(), 2u);
  // Without the closing tags the same depth must be reported as malformed, so the error path has
  // to cope with it too.
  EXPECT_EQ(failure(gpx(open + track)), i18n::translate(kMalformedXmlKey));
  EXPECT_EQ(failure("<kml>" + open + close + "</kml>", "deep.kml"), i18n::translate(kNoTrackKey));
}

TEST(BadInput, NestedTracksCostLinearTime) {
  // Every track holds the innermost segment, so all tie; each lookup must not rescan the others.
  constexpr int kDepth = 50000;
  // Looking through all descendants for each track would visit about 50,000 × 50,000 = 2.5 billion
  // elements. The desc in each level gives every track a property of its own to find.
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "<trk><desc>d</desc>";
  text += "<name>inner</name><trkseg>" + points("trkpt", 0, 2) + "</trkseg>";
  for (int i = 0; i < kDepth; ++i) text += "</trk>";
  const TrackReadResult result = read(gpx(text));
  // The outermost track stays because the others just equal its two points. Its name is the
  // innermost one, the sole name element below it.
  EXPECT_EQ(longitudes(result.track), range(0, 2));
  EXPECT_EQ(result.track.name, "inner");
}

TEST(BadInput, NestingThatWouldSquareTheOutputIsCutShort) {
  // Each segment holds all deeper ones: by the rules the track would have depth^2 points (4e8).
  constexpr int kDepth = 20000;
  std::string segments;
  // Segment i starts with points 2i and 2i + 1 and holds the deeper segments. With three levels
  // the segments would give 6 + 4 + 2 = 12 points, and the number grows with the square of the
  // depth.
  for (int i = 0; i < kDepth; ++i) segments += "<trkseg>" + points("trkpt", 2 * i, 2);
  for (int i = 0; i < kDepth; ++i) segments += "</trkseg>";
  const std::string text = gpx("<trk>" + segments + "</trk>");
  const TrackReadResult result = read(text);
  // The result may be cut, but its beginning must be right: the outermost segment comes first and
  // starts with 0, 1, 2, 3. at() throws if there are fewer than four points.
  EXPECT_EQ(longitudes(result.track).at(3), 3.0);
  // Ties the limit to the input: a track has fewer points than its text has bytes.
  EXPECT_LT(result.track.coordinates.size(), text.size());

  // Waypoints nested in each other's names: every name would hold all deeper text.
  std::string waypoints;
  for (int i = 0; i < kDepth; ++i) waypoints += "<wpt lat=\"1\" lon=\"2\"><name>waypoint name";
  for (int i = 0; i < kDepth; ++i) waypoints += "</name></wpt>";
  const std::string named = gpx(waypoints + "<trk><trkseg>" + points("trkpt", 0, 2) + "</trkseg></trk>");
  const TrackReadResult many = read(named);
  // All waypoints must be kept, since just their names are shortened. The assertion also protects
  // front() below from an empty list.
  ASSERT_EQ(many.waypoints.size(), static_cast<std::size_t>(kDepth));
  std::size_t nameBytes = 0;
  for (const Waypoint& waypoint : many.waypoints) nameBytes += waypoint.name ? waypoint.name->size() : 0;
  // The outermost name must still contain text from the name nested in it, so the shortening may
  // not simply ignore nested text.
  EXPECT_TRUE(many.waypoints.front().name->starts_with("waypoint namewaypoint name"));
  // Uncut, the names would add up to 13 bytes × 20,000 × 20,001 / 2, about 2.6 GB. The limit of
  // eight times the input comes to less than 10 MB.
  EXPECT_LT(nameBytes, 8 * named.size());
}

}  // namespace
}  // namespace crestova
