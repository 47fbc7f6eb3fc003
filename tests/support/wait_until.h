#pragma once
// Runs the event loop until done() holds. The 60 s guard only keeps a broken run from hanging;
// nothing is timed.

#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace crestova::testing_support {

inline bool waitUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer guard, poll;
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  guard.start(60'000);
  poll.start(2);
  if (!done()) loop.exec();
  return done();
}

}  // namespace crestova::testing_support
