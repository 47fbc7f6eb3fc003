/*
 * Compares track reading outcomes, so that tests can show that different parsers give the same
 * result. A test loads a fixture as raw bytes and passes it to readEveryWay, which obtains the
 * outcomes and holds the others against pugixml's. Two outcomes agree if both failed with the same
 * error or both gave equal tracks and waypoints.
 */
#pragma once
// Helpers shared by the track reading tests: fixtures, and reading a text every way there is.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "core/track/track_outcomes.h"
#include "track/track_reader.h"

namespace crestova::testing {

inline std::filesystem::path trackFixtureDir() {
  return std::filesystem::path(CRESTOVA_SOURCE_DIR) / "tests" / "fixtures" / "tracks";
}

inline std::string readBytes(const std::filesystem::path& path) {
  // Binary mode keeps CRLF pairs as they are on every platform. A file that cannot be opened gives
  // an empty string, not a failure here.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

inline std::string trackFixture(std::string_view name) { return readBytes(trackFixtureDir() / name); }

inline void expectSameWaypoints(const std::vector<Waypoint>& a, const std::vector<Waypoint>& b) {
  // Stops this function on unequal sizes, since the loop indexes b with a's range.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position) << "waypoint " << i;
    EXPECT_EQ(a[i].name, b[i].name) << "waypoint " << i;
    EXPECT_EQ(a[i].description, b[i].description) << "waypoint " << i;
    EXPECT_EQ(a[i].sym, b[i].sym) << "waypoint " << i;
    EXPECT_EQ(a[i].ele, b[i].ele) << "waypoint " << i;
  }
}

inline void expectSameResult(const TrackReadResult& a, const TrackReadResult& b) {
  EXPECT_EQ(a.track.coordinates, b.track.coordinates);
  EXPECT_EQ(a.track.name, b.track.name);
  EXPECT_EQ(a.track.coordTimes, b.track.coordTimes);
  EXPECT_EQ(a.track.heartRates, b.track.heartRates);
  EXPECT_EQ(a.track.cadences, b.track.cadences);
  EXPECT_EQ(a.track.powers, b.track.powers);
  EXPECT_EQ(a.track.extraProperties, b.track.extraProperties);
  expectSameWaypoints(a.waypoints, b.waypoints);
}

inline void expectSameOutcome(const Outcome& a, const Outcome& b, std::string_view what) {
  // The message is built only when the indices differ; then exactly one side holds the error, so
  // std::get<1> reads that side and cannot throw.
  ASSERT_EQ(a.index(), b.index()) << what << ": " << (a.index() == 1 ? std::get<1>(a) : std::get<1>(b));
  if (a.index() == 1) {
    EXPECT_EQ(std::get<1>(a), std::get<1>(b)) << what;
  } else {
    SCOPED_TRACE(what);
    expectSameResult(std::get<0>(a), std::get<0>(b));
  }
}

// Reads text through the public entry point, through pugixml, and through the streaming pass when
// it accepts the text; all must agree. Answers the public entry point's outcome.
inline Outcome readEveryWay(std::string_view text, std::string_view name) {
  ThreeWayReading reading = readThreeWays(text, name);
  expectSameOutcome(reading.automatic, reading.dom, "public reading against pugixml");
  if (reading.streamed) expectSameOutcome(*reading.streamed, reading.dom, "streaming against pugixml");
  // A member is not moved implicitly on return, and the comparisons above must be done before it
  // is moved from.
  return std::move(reading.automatic);
}

}  // namespace crestova::testing
