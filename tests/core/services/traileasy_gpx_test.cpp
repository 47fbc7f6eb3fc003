/*
 * Checks the conversion of a Traileasy answer into a GPX document. Each route position becomes a
 * track point whose height is interpolated from the elevation profile by the distance walked so
 * far. Some tests compare the text itself, others pass it through the app's track reader, so the
 * two sides are also checked against each other. Answers without a usable position must end in a
 * TraileasyError.
 */
#include "services/traileasy_gpx.h"

#include <gtest/gtest.h>

#include "i18n/translate.h"
#include "track/track_reader.h"

namespace crestova {
namespace {

using nlohmann::json;

TEST(TraileasyGpx, WritesTheDocumentExactly) {
  // Positions hold longitude first, while the point written below names lat first. At latitude 45
  // a step of 0.001 degrees of longitude is about 111.2 * 0.707 = 78.6 m, the distance used for
  // the second height.
  const json answer = {{"trailName", "Tom & Jerry's"},
                       {"route", {{"coordinates", {{6.0, 45.0}, {6.001, 45.0}}}}},
                       {"elevationProfile",
                        {{{"cumulativeDistance", 0}, {"elevation", 1000}},
                         {{"cumulativeDistance", 1000}, {"elevation", 1100}}}}};
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"crestova traileasy adapter\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
      "  <metadata><name>Tom &amp; Jerry&apos;s</name></metadata>\n"
      "  <trk><name>Tom &amp; Jerry&apos;s</name><trkseg>\n"
      "    <trkpt lat=\"45.000000\" lon=\"6.000000\"><ele>1000.0</ele></trkpt>\n"
      // 78.6 m along: 1000 + 100 * 0.0786...
      "    <trkpt lat=\"45.000000\" lon=\"6.001000\"><ele>1007.9</ele></trkpt>\n"
      "  </trkseg></trk>\n"
      "</gpx>\n";
  EXPECT_EQ(traileasyToGpx(answer, "fallback"), expected);
}

TEST(TraileasyGpx, WithoutProfileEveryElevationIsZero) {
  const json answer = {{"route", {{"coordinates", {{1.0, 2.0}, {1.1, 2.1}, {1.2, 2.2}}}}}};
  const std::string gpx = traileasyToGpx(answer, "Name <1>");
  EXPECT_NE(gpx.find("<name>Name &lt;1&gt;</name>"), std::string::npos);  // the catalogue name
  // The first height found is a zero one; the loop then counts that all three points have it.
  EXPECT_EQ(gpx.find("<ele>0.0</ele>"), gpx.find("<ele>"));
  std::size_t zeros = 0;
  for (std::size_t at = gpx.find("<ele>0.0</ele>"); at != std::string::npos;
       at = gpx.find("<ele>0.0</ele>", at + 1))
    ++zeros;
  EXPECT_EQ(zeros, 3u);
}

TEST(TraileasyGpx, EmptyTrailNameUsesTheCatalogueName) {
  const json answer = {{"trailName", ""}, {"route", {{"coordinates", {{1.0, 2.0}}}}}};
  EXPECT_NE(traileasyToGpx(answer, "Le \"Tour\"").find("<name>Le &quot;Tour&quot;</name>"),
            std::string::npos);
}

TEST(TraileasyGpx, ControlCharactersXmlCannotHoldLeaveTheName) {
  // The length of 14 is given because the text holds a null character, at which a plain literal
  // would end. The null, \x01 and \x1F are dropped and 11 characters remain; the tab is allowed in
  // XML and stays.
  const json answer = {{"trailName", std::string("Tour\0 du\x01\x1F\tLac", 14)},
                       {"route", {{"coordinates", {{1.0, 2.0}, {1.1, 2.1}}}}}};
  const TrackReadResult read = readTrackText(traileasyToGpx(answer, "x"), "x.gpx");
  EXPECT_EQ(read.track.name, "Tour du\tLac");
}

// Points before the first sample take its elevation; after the last, the last's; the walk never goes back.
TEST(TraileasyGpx, InterpolatesAlongTheProfileAndClampsAtBothEnds) {
  // Three points about 111 m apart on a meridian.
  const json answer = {{"route", {{"coordinates", {{0.0, 0.0}, {0.0, 0.001}, {0.0, 0.002}, {0.0, 0.003}}}}},
                       {"elevationProfile",
                        {{{"cumulativeDistance", 50}, {"elevation", 200}},
                         {{"cumulativeDistance", 150}, {"elevation", 300}},
                         {{"cumulativeDistance", 250}, {"elevation", 100}}}}};
  const std::string gpx = traileasyToGpx(answer, "x");
  // The points lie at about 0, 111, 222 and 334 m, so the first is before the sample at 50 m and
  // the last beyond the one at 250 m. The fallback of -1 below makes a missing height fail.
  const TrackReadResult read = readTrackText(gpx, "x.gpx");
  ASSERT_EQ(read.track.coordinates.size(), 4u);
  EXPECT_DOUBLE_EQ(read.track.coordinates[0].ele.value_or(-1), 200.0);   // before the first sample
  EXPECT_NEAR(read.track.coordinates[1].ele.value_or(-1), 261.2, 0.05);  // 111.19 m: 200 + 100 * 0.6119
  EXPECT_NEAR(read.track.coordinates[2].ele.value_or(-1), 155.2, 0.05);  // 222.39 m: 300 - 200 * 0.7239
  EXPECT_DOUBLE_EQ(read.track.coordinates[3].ele.value_or(-1), 100.0);   // past the last
}

TEST(TraileasyGpx, AHeightNoPointCanHaveCountsAsZeroAndEveryPointKeepsOne) {
  const json answer = {{"route", {{"coordinates", {{0.0, 0.0}, {0.0, 0.001}, {0.0, 0.002}}}}},
                       {"elevationProfile",
                        {{{"cumulativeDistance", 0}, {"elevation", 1e308}},
                         {{"cumulativeDistance", 111}, {"elevation", 1500}},
                         {{"cumulativeDistance", 222}, {"elevation", -1e12}}}}};
  const TrackReadResult read = readTrackText(traileasyToGpx(answer, "x"), "x.gpx");
  ASSERT_EQ(read.track.coordinates.size(), 3u);
  EXPECT_EQ(read.track.coordinates[0].ele, 0.0);
  // The point at 111.2 m lies just past the middle sample. With the last sample taken as 0 the
  // height is about 1497, within the tolerance; interpolating towards -1e12 would be far off. The
  // impossible heights are therefore replaced before the interpolation.
  EXPECT_NEAR(read.track.coordinates[1].ele.value_or(-1), 1500, 20);
  EXPECT_EQ(read.track.coordinates[2].ele, 0.0);
}

TEST(TraileasyGpx, AnswersWithoutCoordinatesFailWithTheMessage) {
  // The message is translated, so the language is fixed before its text is compared.
  i18n::setCurrentLanguage("en");
  // The cases go from a missing route to positions that are too short or not numeric, and to a
  // body that is a list instead of an object.
  for (const char* body : {R"({})", R"({"route": {}})", R"({"route": {"coordinates": []}})",
                           R"({"route": {"coordinates": "no"}})",
                           R"({"route": {"coordinates": [[1], ["a", 2]]}})", R"([1, 2])"}) {
    SCOPED_TRACE(body);
    try {
      traileasyTextToGpx(body, "x");
      ADD_FAILURE() << "no error";
    } catch (const TraileasyError& e) {
      EXPECT_EQ(std::string(e.what()), "Traileasy returned an empty track");
    }
  }
  // Text that is not JSON gives the same type of error, so a caller needs one handler; the message
  // is not compared here.
  EXPECT_THROW(traileasyTextToGpx("<html>", "x"), TraileasyError);
}

// Found by the fuzz target: one position is written, and the track reader then finds no line in it.
TEST(TraileasyGpx, OnePositionIsWrittenButIsNoTrack) {
  const std::string gpx = traileasyTextToGpx(R"({"route": {"coordinates": [[6.02, 45]]}})", "x");
  EXPECT_NE(gpx.find("<trkpt lat=\"45.000000\" lon=\"6.020000\"><ele>0.0</ele></trkpt>"), std::string::npos);
  EXPECT_THROW(readTrackText(gpx, "x.gpx"), TrackReadError);
}

TEST(TraileasyGpx, AMillionPointsAreAllWritten) {
  std::string body =
      R"({"elevationProfile": [{"cumulativeDistance": 0, "elevation": 5}], "route": {"coordinates": [)";
  // The longitudes are built as text and the last one is 6.1099999, which six decimals round to
  // the 6.110000 expected below.
  for (int i = 0; i < 1'000'000; ++i) {
    if (i > 0) body += ',';
    body += "[6." + std::to_string(100000 + i) + ",45]";
  }
  body += "]}}";
  const std::string gpx = traileasyTextToGpx(body, "long");
  std::size_t points = 0;
  for (std::size_t at = gpx.find("<trkpt "); at != std::string::npos; at = gpx.find("<trkpt ", at + 1))
    ++points;
  EXPECT_EQ(points, 1'000'000u);
  // The closing tag is part of the search, so the last position must also be the last point
  // written. The profile's single sample gives every point its height of 5.
  EXPECT_NE(gpx.find("<trkpt lat=\"45.000000\" lon=\"6.110000\"><ele>5.0</ele></trkpt>\n  </trkseg>"),
            std::string::npos);
}

}  // namespace
}  // namespace crestova
