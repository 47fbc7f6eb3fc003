#include "ui/one_shot_timer.h"

#include <QTimer>

namespace crestova::ui {
namespace {

class QtOneShotTimer final : public OneShotTimer {
 public:
  QtOneShotTimer() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // The handler may restart or destroy this timer; work on a copy.
      auto handler = onTimeout_;
      if (handler) handler();
    });
  }
  void start(int ms, std::function<void()> onTimeout) override {
    onTimeout_ = std::move(onTimeout);
    timer_.start(ms);
  }
  void stop() override { timer_.stop(); }
  bool isActive() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> onTimeout_;
};

}  // namespace

TimerFactory qtTimerFactory() {
  return [] { return std::make_unique<QtOneShotTimer>(); };
}

}  // namespace crestova::ui
