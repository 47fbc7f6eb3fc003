#pragma once
// What every window test shares: waits that end the test at the first one that fails, and the
// page's errors, each of which fails the test with its message.

#include <gtest/gtest.h>

#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "map/map_view.h"

namespace crestova::testing_support {

// Where the tests' pictures go to be looked at: the build's own folder, so runs of other checkouts on
// the same machine keep theirs.
inline QString picturePath(const QString& name) {
  const QString folder = QStringLiteral(CRESTOVA_BINARY_DIR "/e2e-pictures");
  QDir().mkpath(folder);
  return folder + '/' + name;
}

// Software GL: the first frame with terrain can take minutes. Limits only, nothing timed.
inline constexpr int kWaitLimitMs = 4 * 60 * 1000;

// Messages of the page that are not faults, each with the reason. A message containing `text` is
// printed but fails nothing. None so far: the page runs here without a single error.
struct HarmlessPageMessage {
  const char* text;
  const char* reason;
};
inline const std::vector<HarmlessPageMessage> kHarmlessPageMessages = {};

// Collects what the map reports as errors: console errors and uncaught exceptions of the page,
// commands it could not run, MapLibre's own errors, and the page or its renderer process failing.
class PageErrors : public QObject {
 public:
  void watch(MapView* map) {
    if (!map) return;
    QObject::connect(map, &MapView::scriptError, this, [this](const QString& m) { add(m); });
    QObject::connect(map, &MapView::failed, this, [this](const QString& m) { add("FAILED " + m); });
  }

  // Messages a test expects from what it set up (a service it stopped), printed but no fault.
  std::function<bool(const QString&)> expected;

  // Every message, the harmless ones too.
  const QStringList& all() const { return all_; }
  // The messages that fail the test.
  const QStringList& faults() const { return faults_; }

  ::testing::AssertionResult none() const {
    if (faults_.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the page reported " << faults_.size() << " error(s):\n  "
                                         << faults_.join("\n  ").toStdString();
  }

 private:
  void add(const QString& message) {
    all_ << message;
    if (expected && expected(message)) {
      std::printf("page (expected): %s\n", qPrintable(message));
      return;
    }
    for (const auto& harmless : kHarmlessPageMessages) {
      if (message.contains(QLatin1String(harmless.text))) {
        std::printf("page (harmless: %s): %s\n", harmless.reason, qPrintable(message));
        return;
      }
    }
    std::printf("page error: %s\n", qPrintable(message));
    faults_ << message;
  }

  QStringList all_;
  QStringList faults_;
};

class WindowTest : public ::testing::Test {
 protected:
  // Derived fixtures end their own TearDown with this one.
  void TearDown() override { EXPECT_TRUE(pageErrors_.none()); }

  // Waits for `done`. Fails, and so ends the test when used with ASSERT_TRUE, once the limit is
  // reached or as soon as the page reports an error: nothing after either can be trusted.
  template <typename Done>
  [[nodiscard]] ::testing::AssertionResult waitFor(Done done, const std::string& what,
                                                   int limitMs = kWaitLimitMs) {
    const bool happened = QTest::qWaitFor([&] { return !pageErrors_.faults().isEmpty() || done(); }, limitMs);
    if (!pageErrors_.faults().isEmpty()) {
      return ::testing::AssertionFailure() << "waiting for " << what << ": " << pageErrors_.none().message();
    }
    if (!happened) {
      return ::testing::AssertionFailure() << "waited " << limitMs / 1000.0 << " s in vain for " << what;
    }
    return ::testing::AssertionSuccess();
  }

  // A failed wait for the map, told with what the map still waits for: MapLibre's load state and its
  // requests not yet answered. The answer may come after the wait, so it goes to state that outlives it.
  [[nodiscard]] ::testing::AssertionResult waitForMap(const std::function<bool()>& done,
                                                      const std::string& what, MapView& map) {
    auto waited = waitFor(done, what);
    if (waited) return waited;
    auto state = std::make_shared<std::string>();
    map.query("loading", [state](const nlohmann::json& answer) { *state = answer.dump(); });
    (void)QTest::qWaitFor([&] { return !state->empty(); }, 30'000);
    return waited << "; the map: " << (state->empty() ? std::string("no answer") : *state);
  }

  PageErrors pageErrors_;
};

}  // namespace crestova::testing_support
