#pragma once
// Turns SIGTERM and SIGINT into a call on the event loop: the handler only writes one byte to a
// socket pair, which is all a signal handler may safely do.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace crestova::fixture {

class StopSignals : public QObject {
 public:
  // Installs the handlers; onStop runs on this thread's event loop when a signal arrives.
  explicit StopSignals(std::function<void()> onStop, QObject* parent = nullptr);
  ~StopSignals() override;

  bool ok() const { return notifier_ != nullptr; }

 private:
  std::function<void()> onStop_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace crestova::fixture
