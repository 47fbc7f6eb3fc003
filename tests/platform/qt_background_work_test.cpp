/*
 * Checks that work runs off the event thread in the order given, while its results and delayed
 * calls arrive through the event loop. The tests have to process events to receive them, and
 * destroying the object drops results still due.
 */
#include "platform/qt_background_work.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <vector>

namespace crestova {
namespace {

TEST(QtBackgroundWork, WorkRunsOffTheEventThreadInOrderAndResultsComeBackOnIt) {
  QtBackgroundWork work;
  std::vector<int> ran;
  std::vector<int> done;
  std::atomic<bool> offThread{true};
  QThread* eventThread = QThread::currentThread();
  for (int k = 0; k < 5; ++k) {
    work.run(
        [&, k] {
          if (QThread::currentThread() == eventThread) offThread = false;
          // Not locked: this relies on the jobs running one at a time, and the test reads the list
          // after all five results have arrived.
          ran.push_back(k);
        },
        [&, k] {
          EXPECT_EQ(QThread::currentThread(), eventThread);
          done.push_back(k);
        });
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.size() == 5; }, 5000));
  EXPECT_TRUE(offThread);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(QtBackgroundWork, ResultsOfWorkOutlivingItAreDropped) {
  int done = 0;
  {
    // Goes out of scope while the 50 ms job may still be running; the events processed afterwards
    // would deliver a leftover result.
    QtBackgroundWork work;
    work.run([] { QThread::msleep(50); }, [&] { ++done; });
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(done, 0);
}

TEST(QtBackgroundWork, LaterRunsOnTheEventLoopAfterTheDelay) {
  QtBackgroundWork work;
  bool fired = false;
  work.later(20, [&] { fired = true; });
  // No events have been processed since the call, so even an expired timer could not have fired.
  EXPECT_FALSE(fired);
  EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 2000));
}

}  // namespace
}  // namespace crestova
