// The fixture server's trail API and product site, fetched for real.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tools/fixture_server_support.h"

namespace crestova::testing {
namespace {

class TrailApiAndSite : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start()) << server.error().toStdString(); }
  FixtureServerProcess server;
};

TEST_F(TrailApiAndSite, TrailsCarryARouteAndARisingProfile) {
  for (const char* slug : {"fixture-ridge-walk", "fixture-lake-loop", "fixture-valley-traverse"}) {
    SCOPED_TRACE(slug);
    const FetchResult r = server.get(QStringLiteral("/traileasy/functions/v1/trails/embed/") + slug);
    ASSERT_EQ(r.status, 200);
    const auto answer = nlohmann::json::parse(r.body.toStdString());
    EXPECT_FALSE(answer["trailName"].get<std::string>().empty());
    const auto& coordinates = answer["route"]["coordinates"];
    ASSERT_GT(coordinates.size(), 50u);
    EXPECT_NEAR(coordinates[0][0].get<double>(), 6.8, 0.3);
    const auto& profile = answer["elevationProfile"];
    ASSERT_GT(profile.size(), 5u);
    for (std::size_t i = 1; i < profile.size(); ++i) {
      EXPECT_GT(profile[i]["cumulativeDistance"].get<double>(), profile[i - 1]["cumulativeDistance"].get<double>());
      EXPECT_GT(profile[i]["elevation"].get<double>(), 100.0);
    }
  }
  EXPECT_EQ(server.get("/traileasy/functions/v1/trails/embed/http-500").status, 500);
  EXPECT_EQ(server.get("/traileasy/functions/v1/trails/embed/no-such-trail").status, 404);
}

TEST_F(TrailApiAndSite, TheVersionFileNamesTheServedVersionAndItsPage) {
  FetchResult r = server.get("/site/version.json?d=20000");
  ASSERT_EQ(r.status, 200);
  auto answer = nlohmann::json::parse(r.body.toStdString());
  EXPECT_EQ(answer["macos"]["version"], "0.2.0");
  const std::string page = answer["macos"]["appPage"];
  EXPECT_EQ(page, server.url("/site/app/").toString().toStdString());
  EXPECT_EQ(server.get("/site/app/").status, 200);
  ASSERT_EQ(server.get("/test/version?set=0.2.1").status, 200);
  answer = nlohmann::json::parse(server.get("/site/version.json?d=20001").body.toStdString());
  EXPECT_EQ(answer["macos"]["version"], "0.2.1");
}

}  // namespace
}  // namespace crestova::testing
