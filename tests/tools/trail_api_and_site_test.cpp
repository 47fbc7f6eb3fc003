// The fixture server's trail API and product site, fetched for real.

#include <gtest/gtest.h>

#include <QFile>
#include <nlohmann/json.hpp>

#include "tools/fixture_server_support.h"

namespace crestova::testing {
namespace {

// Each test gets its own server process. That matters here because some tests change the server's
// state, such as the forced trail status and the published version, and must not pass it on.
class TrailApiAndSite : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start()) << server.error().toStdString(); }
  FixtureServerProcess server;
};

TEST_F(TrailApiAndSite, TrailsCarryARouteAndARisingProfile) {
  for (const char* slug : {"fixture-ridge-walk", "fixture-lake-loop", "fixture-valley-traverse"}) {
    // Adds the slug to any failure message inside the loop, as the checks themselves do not name
    // the trail.
    SCOPED_TRACE(slug);
    const FetchResult r = server.get(QStringLiteral("/traileasy/functions/v1/trails/embed/") + slug);
    ASSERT_EQ(r.status, 200);
    const auto answer = nlohmann::json::parse(r.body.toStdString());
    EXPECT_FALSE(answer["trailName"].get<std::string>().empty());
    const auto& coordinates = answer["route"]["coordinates"];
    ASSERT_GT(coordinates.size(), 50u);
    // Positions are longitude first, so this places the start between 6.5 and 7.1 degrees east.
    EXPECT_NEAR(coordinates[0][0].get<double>(), 6.8, 0.3);
    const auto& profile = answer["elevationProfile"];
    ASSERT_GT(profile.size(), 5u);
    // Starts at 1 because each point is compared with the one before it. The comparison is strict,
    // so two points at the same distance fail.
    for (std::size_t i = 1; i < profile.size(); ++i) {
      EXPECT_GT(profile[i]["cumulativeDistance"].get<double>(), profile[i - 1]["cumulativeDistance"].get<double>());
      EXPECT_GT(profile[i]["elevation"].get<double>(), 100.0);
    }
  }
  // This slug answers with an error by design, so a client's error handling can be tried without
  // forcing a status on the other trails.
  EXPECT_EQ(server.get("/traileasy/functions/v1/trails/embed/http-500").status, 500);
  EXPECT_EQ(server.get("/traileasy/functions/v1/trails/embed/no-such-trail").status, 404);
}

// The forced status answers for every trail until it is lifted; a code out of range is refused.
TEST_F(TrailApiAndSite, ATestCanMakeEveryTrailAnswerAStatus) {
  const QString ridge = QStringLiteral("/traileasy/functions/v1/trails/embed/fixture-ridge-walk");
  // The order of steps matters: force a status, see it on two trails, send codes that must be
  // refused, see the status unchanged, then lift it.
  ASSERT_EQ(server.get("/test/traileasy-status?code=500").status, 200);
  FetchResult r = server.get(ridge);
  EXPECT_EQ(r.status, 500);
  EXPECT_FALSE(r.body.contains("coordinates"));
  EXPECT_EQ(server.get("/traileasy/functions/v1/trails/embed/fixture-lake-loop").status, 500);
  // No code, a code that is no number, and the values just outside the range 100 to 599.
  for (const char* refused : {"/test/traileasy-status", "/test/traileasy-status?code=abc",
                              "/test/traileasy-status?code=99", "/test/traileasy-status?code=600"}) {
    EXPECT_EQ(server.get(refused).status, 400) << refused;
  }
  EXPECT_EQ(server.get(ridge).status, 500) << "a refused code changed the forced status";
  // Code 0 is outside that range too, but it is accepted as the signal to lift the forced status.
  ASSERT_EQ(server.get("/test/traileasy-status?code=0").status, 200);
  r = server.get(ridge);
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.body.contains("coordinates"));
}

// The demo catalogue's trail hikes take their figures from saved answers: those are what the server
// serves today, and every slug the catalogue names is served.
TEST_F(TrailApiAndSite, TheDemoCatalogueSavedTheServedAnswers) {
  // Ends in a slash because file names from the catalogue are appended directly.
  const QString folder = QStringLiteral(CRESTOVA_SOURCE_DIR "/data/demo-library/");
  QFile catalogueFile(folder + "catalogue.json");
  ASSERT_TRUE(catalogueFile.open(QIODevice::ReadOnly));
  const auto catalogue = nlohmann::json::parse(catalogueFile.readAll().toStdString());
  // Fatal, so that an emptied list cannot let the loop below pass without comparing anything.
  ASSERT_GE(catalogue["traileasy"].size(), 2u);
  for (const auto& hike : catalogue["traileasy"]) {
    const std::string slug = hike["slug"];
    SCOPED_TRACE(slug);
    QFile saved(folder + QString::fromStdString(hike["answer"].get<std::string>()));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const FetchResult r = server.get(QStringLiteral("/traileasy/functions/v1/trails/embed/") + slug.c_str());
    ASSERT_EQ(r.status, 200);
    // Both sides are parsed before comparing, so spacing and the order of object keys do not
    // matter, while the order and values of arrays do.
    EXPECT_EQ(nlohmann::json::parse(saved.readAll().toStdString()), nlohmann::json::parse(r.body.toStdString()))
        << "save the served answer again, then run: crestova-cli library-manifest data/demo-library";
  }
}

TEST_F(TrailApiAndSite, TheVersionFileNamesTheServedVersionAndItsPage) {
  // The query must not keep the server from finding the file.
  FetchResult r = server.get("/site/version.json?d=20000");
  ASSERT_EQ(r.status, 200);
  auto answer = nlohmann::json::parse(r.body.toStdString());
  EXPECT_EQ(answer["macos"]["version"], "0.2.0");
  const std::string page = answer["macos"]["appPage"];
  // The page address must be complete and point at this very server; the next check then fetches
  // that page.
  EXPECT_EQ(page, server.url("/site/app/").toString().toStdString());
  EXPECT_EQ(server.get("/site/app/").status, 200);
  // The new version has to appear in the next fetch, without a restart of the server.
  ASSERT_EQ(server.get("/test/version?set=0.2.1").status, 200);
  answer = nlohmann::json::parse(server.get("/site/version.json?d=20001").body.toStdString());
  EXPECT_EQ(answer["macos"]["version"], "0.2.1");
}

}  // namespace
}  // namespace crestova::testing
