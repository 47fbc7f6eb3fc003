#pragma once
// Background work on one worker thread, in the order it was asked for; results return to the event
// thread through the event loop.

#include <QObject>
#include <QThreadPool>

#include "app/background_work.h"

namespace crestova {

class QtBackgroundWork final : public QObject, public app::BackgroundWork {
 public:
  QtBackgroundWork();
  // Waits for the work under way; its results are then dropped.
  ~QtBackgroundWork() override;

  void run(std::function<void()> work, std::function<void()> done) override;
  void later(int ms, std::function<void()> action) override;

 private:
  QThreadPool pool_;
};

}  // namespace crestova
