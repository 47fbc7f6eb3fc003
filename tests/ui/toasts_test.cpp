// The error toast's five seconds, the status toast and the lasting notices, driven with controllable
// timers.

#include "ui/toasts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "ui_test_support.h"

namespace crestova::ui {
namespace {

using testing::ScreenFixture;

// The fixture's timers do not wait for real time: running() lists those started with a given
// interval, and fire() makes them elapse at once.
TEST(ErrorToast, HidesFiveSecondsAfterShowing) {
  ScreenFixture f;
  ErrorToast* toast = f.screen->errorToast();
  f.screen->showError("Load failed: bad XML");
  EXPECT_TRUE(toast->isShown());
  EXPECT_TRUE(toast->isVisible());
  EXPECT_EQ(toast->text(), QStringLiteral("Load failed: bad XML"));
  // Exactly one timer must be running, otherwise firing by interval below would not show which one
  // hid the toast.
  ASSERT_EQ(f.timers.running(ErrorToast::kShowMs).size(), 1u);
  f.timers.fire(ErrorToast::kShowMs);
  EXPECT_FALSE(toast->isShown());
  EXPECT_FALSE(toast->isVisible());
}

// Each call starts its own timer, and a timer hides the toast if its text is still the one shown.
// With equal texts the first timer therefore matches, and repeating a message does not prolong it.
TEST(ErrorToast, SameTextTwiceHidesWithTheFirstTimer) {
  ScreenFixture f;
  ErrorToast* toast = f.screen->errorToast();
  f.screen->showError("Same");
  // Taken before the second call, so the list holds only the first message's timer.
  auto first = f.timers.running(ErrorToast::kShowMs);
  f.screen->showError("Same");
  ASSERT_EQ(f.timers.running(ErrorToast::kShowMs).size(), 2u);
  first.front()->fire();  // five seconds after the first showing
  EXPECT_FALSE(toast->isShown());
}

TEST(ErrorToast, ADifferentTextKeepsItsOwnFiveSeconds) {
  ScreenFixture f;
  ErrorToast* toast = f.screen->errorToast();
  f.screen->showError("First");
  auto first = f.timers.running(ErrorToast::kShowMs);
  f.screen->showError("Second");
  first.front()->fire();  // the first text's timer finds another text: it stays
  EXPECT_TRUE(toast->isShown());
  EXPECT_EQ(toast->text(), QStringLiteral("Second"));
  // The second text's own timer now elapses, finds its text still shown and hides it.
  f.timers.fire(ErrorToast::kShowMs);
  EXPECT_FALSE(toast->isShown());
}

// An empty optional closes the toast without waiting, but the timer started for "Oops" may still
// elapse later and must do no harm then.
TEST(ErrorToast, NothingHidesAtOnceAndEmpties) {
  ScreenFixture f;
  ErrorToast* toast = f.screen->errorToast();
  f.screen->showError("Oops");
  f.screen->showError(std::nullopt);
  EXPECT_FALSE(toast->isShown());
  EXPECT_TRUE(toast->text().isEmpty());
  f.timers.fire(ErrorToast::kShowMs);  // a late timer changes nothing
  EXPECT_FALSE(toast->isShown());
}

TEST(ErrorToast, SitsTwelvePixelsBelowTheTopAtMostNinetyPercentWide) {
  ScreenFixture f(600, 800);
  // An unbroken run of 400 letters is far wider than the window, so the width limit really comes
  // into play.
  f.screen->showError(std::string(400, 'x'));
  ErrorToast* toast = f.screen->errorToast();
  EXPECT_EQ(toast->y(), 12);
  // Ninety percent of the 600 pixel window.
  EXPECT_LE(toast->width(), 540);
  // QRect::center() rounds down: a toast 540 wide covers x from 30 to 569, and (30 + 569) / 2
  // gives 299.
  EXPECT_EQ(toast->geometry().center().x(), 299);
}

TEST(StatusToast, ShowsUntilClearedWithoutATimer) {
  ScreenFixture f;
  StatusToast* toast = f.screen->statusToast();
  // Compared as a difference, since the screen may have timers of its own running already.
  const int timersBefore = f.timers.runningCount();
  f.screen->setStatus("Building bundle…");
  EXPECT_TRUE(toast->isShown());
  EXPECT_TRUE(toast->isVisible());
  EXPECT_EQ(toast->y(), 16);
  EXPECT_EQ(f.timers.runningCount(), timersBefore);
  f.screen->setStatus("Bundle imported");  // a single slot: the new text replaces the old
  EXPECT_EQ(toast->text(), QStringLiteral("Bundle imported"));
  f.screen->setStatus(std::nullopt);
  EXPECT_FALSE(toast->isShown());
  EXPECT_FALSE(toast->isVisible());
}

TEST(LastingNotices, StayThroughToastsAndTimersUntilEachIsClosed) {
  ScreenFixture f(600, 800);
  LastingNotices* notices = f.screen->lastingNotices();
  EXPECT_FALSE(notices->isVisible());
  f.screen->showLastingNotice("Saved data was damaged and has been kept aside in /a.damaged");
  f.screen->showLastingNotice("Saved data was damaged and has been kept aside in /b.damaged");
  // Runs through the things that clear the other toasts: an error shown and withdrawn, the status
  // emptied and the error's timer elapsed. None of them may touch the notices.
  f.screen->showError("Load failed: bad XML");
  f.screen->showError(std::nullopt);
  f.screen->setStatus(std::nullopt);
  f.timers.fire(ErrorToast::kShowMs);
  ASSERT_TRUE(notices->isVisible());
  EXPECT_EQ(notices->texts(),
            (QStringList{QStringLiteral("Saved data was damaged and has been kept aside in /a.damaged"),
                         QStringLiteral("Saved data was damaged and has been kept aside in /b.damaged")}));
  // Below the error toast, inside the window.
  EXPECT_GE(notices->y(), f.screen->errorToast()->geometry().bottom());
  EXPECT_LE(notices->width(), 540);
  EXPECT_EQ(notices->closeButton(0)->accessibleName(), QStringLiteral("Close"));

  QTest::mouseClick(notices->closeButton(0), Qt::LeftButton);
  EXPECT_EQ(notices->texts(),
            QStringList{QStringLiteral("Saved data was damaged and has been kept aside in /b.damaged")});
  EXPECT_TRUE(notices->isVisible());
  // Index 0 again: closing the first notice moved the second one up. With the last one gone, the
  // whole area hides.
  QTest::mouseClick(notices->closeButton(0), Qt::LeftButton);
  EXPECT_TRUE(notices->texts().isEmpty());
  EXPECT_FALSE(notices->isVisible());
}

// Puts a notice with an action above one without, so the test shows that the click closes only the
// notice it belongs to.
TEST(LastingNotices, AnActionButtonRunsItsActionAndClosesTheNotice) {
  ScreenFixture f(600, 800);
  LastingNotices* notices = f.screen->lastingNotices();
  int runs = 0;
  f.screen->showLastingNotice(QStringLiteral("The map stopped"), QStringLiteral("Reload the map"),
                              [&] { ++runs; });
  f.screen->showLastingNotice("Kept aside");
  auto* action = qobject_cast<QPushButton*>(notices->actionButton(0));
  // Has to stop the test here, because the lines below use the pointer.
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), QStringLiteral("Reload the map"));
  EXPECT_EQ(notices->actionButton(1), nullptr) << "a notice without an action has no button for one";
  QTest::mouseClick(action, Qt::LeftButton);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(notices->texts(), QStringList{QStringLiteral("Kept aside")});
}

}  // namespace
}  // namespace crestova::ui
