#pragma once
// Helpers of the screen's widget tests: controllable timers, answerable file dialogs, a map
// stand-in and a callback table that records what it is called with.

#include <QStringList>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/screen_callbacks.h"
#include "ui/file_dialogs.h"
#include "ui/one_shot_timer.h"
#include "ui/screen_widget.h"

namespace crestova::ui::testing {

class FakeTimer;

// Hands out timers that only run when the test fires them.
class FakeTimers {
 public:
  TimerFactory factory();
  // Timers currently running with this interval.
  std::vector<FakeTimer*> running(int ms) const;
  // Fires every timer running with this interval, oldest first; returns how many fired.
  int fire(int ms);
  int runningCount() const;

 private:
  friend class FakeTimer;
  std::shared_ptr<std::vector<FakeTimer*>> timers_ = std::make_shared<std::vector<FakeTimer*>>();
};

class FakeTimer final : public OneShotTimer {
 public:
  explicit FakeTimer(std::shared_ptr<std::vector<FakeTimer*>> registry);
  ~FakeTimer() override;
  void start(int ms, std::function<void()> onTimeout) override;
  void stop() override { active_ = false; }
  bool isActive() const override { return active_; }
  int interval() const { return ms_; }
  void fire();

 private:
  std::shared_ptr<std::vector<FakeTimer*>> registry_;
  std::function<void()> onTimeout_;
  int ms_ = 0;
  bool active_ = false;
};

// Records each request and lets the test answer the latest one.
class FakeFileDialogs final : public FileDialogs {
 public:
  void choose(QWidget* parent, const FilePickerRequest& request,
              std::function<void(const QStringList&)> done) override;
  void answer(const QStringList& files);  // as if the user chose these (empty: cancelled)
  int requests() const { return requests_; }
  const FilePickerRequest& lastRequest() const { return last_; }

 private:
  int requests_ = 0;
  FilePickerRequest last_;
  std::function<void(const QStringList&)> done_;
};

// A widget painted like a terrain map with a track, standing in for the web map.
class MapStandIn : public QWidget {
 public:
  using QWidget::QWidget;
  // Takes touches as the web view's input widget does, so later touch points keep coming.
  void acceptTouches();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool acceptTouches_ = false;
};

// Every callback appends "name(args)" to calls.
struct CallbackLog {
  std::vector<std::string> calls;
  app::ScreenCallbacks callbacks();
  void clear() { calls.clear(); }
};

// A screen with recorded callbacks, fake timers and fake dialogs, animations off.
struct ScreenFixture {
  explicit ScreenFixture(int width = 1280, int height = 800, app::InitialDisplayValues initial = {});
  ~ScreenFixture();

  CallbackLog log;
  FakeTimers timers;
  std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
  MapStandIn* map = nullptr;
  ScreenWidget* screen = nullptr;
};

// Clicks the centre of a widget with the left button.
void click(QWidget* widget);

}  // namespace crestova::ui::testing
