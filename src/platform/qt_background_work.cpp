#include "platform/qt_background_work.h"

#include <QMetaObject>
#include <QTimer>

namespace crestova {

QtBackgroundWork::QtBackgroundWork() {
  // One thread: the stores see one call at a time, in order.
  pool_.setMaxThreadCount(1);
  pool_.setExpiryTimeout(-1);
}

QtBackgroundWork::~QtBackgroundWork() { pool_.waitForDone(); }

void QtBackgroundWork::run(std::function<void()> work, std::function<void()> done) {
  pool_.start([this, work = std::move(work), done = std::move(done)]() mutable {
    work();
    // Posted to this object: dropped by Qt if it is deleted before the event loop gets there.
    QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
  });
}

void QtBackgroundWork::later(int ms, std::function<void()> action) {
  QTimer::singleShot(ms, this, std::move(action));
}

}  // namespace crestova
