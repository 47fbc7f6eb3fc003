/*
 * Checks the daily look for a newer version: comparing version numbers, reading the version file,
 * and UpdateCheck, which ties both to a store, a clock and an HTTP client. The store holds the
 * time of the last check and the dismissed version, so these outlast a single UpdateCheck. A check
 * that may not ask, or that fails, still answers its caller, with no offer.
 */
#include "services/update_check.h"

#include <gtest/gtest.h>

#include "core/prefs/memory_key_value_store.h"
#include "core/services/service_fakes.h"

namespace crestova {
namespace {

using testing_support::FakeHttpClient;
using testing_support::MemoryKeyValueStore;

TEST(CompareVersions, ComparesPieceByPiece) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Missing pieces count as 0 and pieces compare as numbers, so 0.10.0 is above 0.9.9. Only the
  // digits a piece starts with count: "2rc1" is 2, while "x" and "-2" are 0. A number too long for
  // an integer still has to compare as the larger one.
  for (const Case& c : {Case{"1.2", "1.2.0", 0}, Case{"0.10.0", "0.9.9", 1}, Case{"1.0.0-beta", "1.0.0", 0},
                        Case{"0.1.1", "0.1.0", 1}, Case{"0.0.9", "0.1.0", -1}, Case{"0.2", "0.1.0", 1},
                        Case{"1.x.3", "1.0.3", 0}, Case{"2rc1.0", "2.0", 0}, Case{"", "0", 0},
                        Case{"1.-2", "1", 0}, Case{"99999999999999999999999", "1", 1}}) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(compareVersions(c.a, c.b), c.expected);
    // Swapping the sides must flip the sign, which also covers the opposite of each row.
    EXPECT_EQ(compareVersions(c.b, c.a), -c.expected);
  }
}

TEST(ReadVersionFile, OffersOnlyNewerUndismissedVersions) {
  const std::string page = "https://site/app/";
  struct Case {
    const char* name;
    const char* body;
    std::optional<std::string> dismissed;
    std::optional<std::string> offered;
  };
  // The running version is 0.1.0. Dismissing 0.2.0 hides that version but not 0.2.1, and "0.2" is
  // offered just as the file writes it. A file of the wrong shape gives no offer instead of an
  // error.
  const Case cases[] = {
      {"same", R"({"macos": {"version": "0.1.0"}})", std::nullopt, std::nullopt},
      {"older", R"({"macos": {"version": "0.0.9"}})", std::nullopt, std::nullopt},
      {"patch", R"({"macos": {"version": "0.1.1"}})", std::nullopt, "0.1.1"},
      {"short", R"({"macos": {"version": "0.2"}})", std::nullopt, "0.2"},
      {"dismissed", R"({"macos": {"version": "0.2.0"}})", "0.2.0", std::nullopt},
      {"newer than dismissed", R"({"macos": {"version": "0.2.1"}})", "0.2.0", "0.2.1"},
      {"number", R"({"macos": {"version": 2}})", std::nullopt, std::nullopt},
      {"no version", R"({"macos": {}})", std::nullopt, std::nullopt},
      {"macos not object", R"({"macos": "0.3"})", std::nullopt, std::nullopt},
      {"not json", R"(<html>)", std::nullopt, std::nullopt},
      {"list", R"([])", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto offer = readVersionFile(c.body, "0.1.0", c.dismissed, page);
    // Stops on a mismatch, so that c.offered has a value wherever it is read below.
    ASSERT_EQ(offer.has_value(), c.offered.has_value());
    if (offer) {
      EXPECT_EQ(offer->latestVersion, *c.offered);
      EXPECT_EQ(offer->appPage, page);
    }
  }
}

TEST(ReadVersionFile, TakesTheFilesPageOnlyWhenItIsAWebAddress) {
  const std::string fallback = "https://site/app/";
  const std::pair<const char*, const char*> cases[] = {
      {R"("https://x/dl")", "https://x/dl"},
      {R"("http://x/dl")", "http://x/dl"},
      {R"("")", "https://site/app/"},
      {R"("https://")", "https://site/app/"},
      {R"("file:///etc/passwd")", "https://site/app/"},
      {R"("javascript:void 0")", "https://site/app/"},
      {R"(7)", "https://site/app/"},
  };
  for (const auto& [page, expected] : cases) {
    SCOPED_TRACE(page);
    const std::string body = std::string(R"({"macos": {"version": "1.0", "appPage": )") + page + "}}";
    const auto offer = readVersionFile(body, "0.1.0", std::nullopt, fallback);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->appPage, expected);
  }
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  MemoryKeyValueStore store;
  FakeHttpClient http;
  std::int64_t now = 1'700'000'000'000;
  std::vector<std::optional<UpdateOffer>> answers;
  // Each call builds a new UpdateCheck, as after a restart of the app, so only the store carries
  // anything from one run to the next.
  UpdateCheck check() {
    return UpdateCheck({&store, &http, [this] { return now; }, "http://site.test/site/version.json", true});
  }
  void run() {
    // The UpdateCheck is a temporary and is gone before runPending delivers the reply, yet the
    // tests expect the answer to arrive.
    check().checkForUpdate([this](std::optional<UpdateOffer> o) { answers.push_back(std::move(o)); });
    http.runPending();
  }
};

TEST_F(UpdateCheckTest, AsksOnceADayAndWritesTheTimeBeforeAsking) {
  // The d parameter is the day number: 1,700,000,000,000 / 86,400,000 is 19675.9, cut to 19675.
  http.answers["http://site.test/site/version.json?d=19675"] =
      FakeHttpClient::ok(R"({"macos": {"version": "0.2.0"}})");
  run();
  ASSERT_EQ(http.requests.size(), 1u);
  EXPECT_EQ(http.requests[0].url, "http://site.test/site/version.json?d=19675");
  EXPECT_EQ(store.entries["update.lastCheck"], "1700000000000");
  ASSERT_TRUE(answers.back());
  EXPECT_EQ(answers.back()->appPage, "http://site.test/site/app/");
  // One millisecond short of 24 hours. The day number has already moved on to 19676, so it is the
  // time passed that holds the request back, not the date.
  now += 86'400'000 - 1;
  run();
  EXPECT_EQ(http.requests.size(), 1u);  // within 24 hours
  EXPECT_FALSE(answers.back());
  now += 1;
  run();
  EXPECT_EQ(http.requests.size(), 2u);
}

TEST_F(UpdateCheckTest, AFailedCheckWaitsForTheNextDay) {
  // No answer is set up for this address. The failed check still counts, so the second run sends
  // nothing.
  run();  // 404
  EXPECT_FALSE(answers.back());
  run();
  EXPECT_EQ(http.requests.size(), 1u);
}

TEST_F(UpdateCheckTest, DismissedVersionsAreNotOfferedAgain) {
  http.answers["http://site.test/site/version.json?d=19675"] =
      FakeHttpClient::ok(R"({"macos": {"version": "0.2.0"}})");
  // Dismissed through one object and respected by another, which reads it from the store.
  check().dismissUpdate("0.2.0");
  EXPECT_EQ(store.entries["update.dismissed"], "0.2.0");
  run();
  EXPECT_FALSE(answers.back());
}

TEST_F(UpdateCheckTest, OutsideTheDesktopHostNothingIsAsked) {
  // The last argument turns the check off. The caller is answered without any reply being run, and
  // no time is written to the store.
  UpdateCheck web({&store, &http, [this] { return now; }, "http://site.test/v.json", false});
  bool answered = false;
  web.checkForUpdate([&](std::optional<UpdateOffer> o) { answered = !o; });
  EXPECT_TRUE(answered);
  EXPECT_TRUE(http.requests.empty());
  EXPECT_TRUE(store.entries.empty());
}

TEST_F(UpdateCheckTest, AGarbledLastCheckCountsAsNever) {
  store.entries["update.lastCheck"] = "soon";
  run();
  EXPECT_EQ(http.requests.size(), 1u);
}

}  // namespace
}  // namespace crestova

namespace crestova {
namespace {

TEST(UpdateCheckStandingOffer, TheOfferMadeStandsUntilDismissed) {
  MemoryKeyValueStore store;
  FakeHttpClient http;
  // Unlike in the fixture, one object is kept throughout, because the test asks it for its offer
  // between the steps.
  UpdateCheck check(
      {&store, &http, [] { return std::int64_t{1'700'000'000'000}; }, "http://s/version.json", true});
  EXPECT_FALSE(check.standingOffer());
  http.answers["http://s/version.json?d=19675"] = FakeHttpClient::ok(R"({"macos": {"version": "0.2.0"}})");
  check.checkForUpdate([](std::optional<UpdateOffer>) {});
  http.runPending();
  ASSERT_TRUE(check.standingOffer());
  EXPECT_EQ(check.standingOffer()->latestVersion, "0.2.0");
  // The offer goes at once, without another check.
  check.dismissUpdate("0.2.0");
  EXPECT_FALSE(check.standingOffer());
}

}  // namespace
}  // namespace crestova
