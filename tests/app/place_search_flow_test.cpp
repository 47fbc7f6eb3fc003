/*
 * Takes the place search from typed text to the shown list over a real HTTP client and a local
 * fixture server; only the delay and the list are replaced. A text change leaves a callback in
 * ManualDelay, fire() runs it as if the time had passed, and the answer then arrives through the
 * Qt event loop, which the test has to turn. RecordingList keeps one string per call in order, so
 * comparing the whole vector also catches a call too many.
 */
#include "app/place_search_flow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "platform/fixture_server_support.h"
#include "platform/qt_http_client.h"
#include "services/service_hosts.h"
#include "support/wait_until.h"

namespace crestova::app {
namespace {

// The test decides when the delay is over.
class ManualDelay : public DelayedCall {
 public:
  void start(int milliseconds, std::function<void()> call) override {
    ++starts;
    delayMs = milliseconds;
    pending = std::move(call);
  }
  void stop() override { pending = nullptr; }
  // The callback is moved out and pending cleared before the call, so a start() made inside it is
  // not wiped afterwards.
  bool fire() {
    if (!pending) return false;
    auto call = std::move(pending);
    pending = nullptr;
    call();
    return true;
  }
  std::function<void()> pending;
  int starts = 0;
  int delayMs = 0;
};

struct RecordingList : PlaceSearchList {
  void hideResults() override { shown.push_back("hidden"); }
  void showResults(const std::vector<Place>& places) override {
    std::string line = "results:";
    for (const auto& p : places) line += " " + p.name;
    shown.push_back(line);
  }
  void showNoResults(const std::string& query) override { shown.push_back("none: " + query); }
  void showSearchError() override { shown.push_back("error"); }
  std::vector<std::string> shown;
};

using testing_support::waitUntil;

// Gives a late answer the chance to show itself. The 50 ms is an upper limit for a pass, not a
// wait: a pass with no events waiting returns at once.
void drainEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

class PlaceSearchFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.error().toStdString(); }

  // The order of these members matters: geocoder takes its address from the server, and flow,
  // built last, is destroyed before what it was given.
  testing_support::FixtureServer server;
  QtHttpClient http{nullptr, QString()};
  PhotonGeocoder geocoder{http, ServiceHosts::underBase(server.baseUrl().toStdString()).photon};
  ManualDelay delay;
  RecordingList list;
  PlaceSearchFlow flow{geocoder, delay, list, [] { return std::string("fr-CH"); }};
};

TEST_F(PlaceSearchFlowTest, OneCharacterHidesTheListAndStartsNothing) {
  flow.textChanged(" v ");
  EXPECT_FALSE(delay.pending);
  EXPECT_EQ(list.shown, std::vector<std::string>{"hidden"});
}

TEST_F(PlaceSearchFlowTest, TypingOnWithinTheDelayStartsOneSearch) {
  flow.textChanged("va");
  flow.textChanged("val");
  flow.textChanged("vall");
  EXPECT_EQ(delay.delayMs, 250);
  EXPECT_EQ(delay.starts, 3);  // each change restarts the delay
  ASSERT_TRUE(delay.fire());
  ASSERT_TRUE(waitUntil([&] { return !list.shown.empty(); }));
  EXPECT_EQ(list.shown, std::vector<std::string>{"results: Vallorcine"});
  EXPECT_EQ(server.hits("/photon/api/"), 1);
}

TEST_F(PlaceSearchFlowTest, ANewSearchCancelsTheOneInFlightAndOnlyTheLastIsShown) {
  // The test turns no event loop between the two searches, so the first answer cannot have been
  // delivered when the second starts.
  flow.textChanged("refuge");
  delay.fire();
  flow.textChanged("zzzz");
  delay.fire();
  ASSERT_TRUE(waitUntil([&] { return !list.shown.empty(); }));
  drainEvents();
  EXPECT_EQ(list.shown, std::vector<std::string>{"none: zzzz"});
}

TEST_F(PlaceSearchFlowTest, AServiceFailureIsShownOnce) {
  PhotonGeocoder broken(http, server.url("/test/status/503"));
  PlaceSearchFlow failing(broken, delay, list, [] { return std::string("en"); });
  failing.textChanged("Vallorcine");
  delay.fire();
  ASSERT_TRUE(waitUntil([&] { return !list.shown.empty(); }));
  drainEvents();
  EXPECT_EQ(list.shown, std::vector<std::string>{"error"});
}

TEST_F(PlaceSearchFlowTest, ResetDropsWhatIsPending) {
  flow.textChanged("Vallorcine");
  delay.fire();
  // The delay has already fired here, so reset() has to drop a search under way, not a waiting
  // callback.
  flow.reset();
  drainEvents();
  drainEvents();
  EXPECT_EQ(list.shown, std::vector<std::string>{"hidden"});
}

}  // namespace
}  // namespace crestova::app
