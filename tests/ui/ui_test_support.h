#pragma once
// Helpers of the screen's widget tests: controllable timers, answerable file dialogs, a map
// stand-in and handlers of every feature that record what they are called with.

#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screen_events.h"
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
  void chooseSave(QWidget* parent, const SaveFileRequest& request,
                  std::function<void(const QString&)> done) override;
  // As if the user chose this file to save to (empty: cancelled).
  void answerSave(const QString& file);
  const SaveFileRequest& lastSaveRequest() const { return lastSave_; }
  int requests() const { return requests_; }
  const FilePickerRequest& lastRequest() const { return last_; }

 private:
  int requests_ = 0;
  FilePickerRequest last_;
  std::function<void(const QStringList&)> done_;
  SaveFileRequest lastSave_;
  std::function<void(const QString&)> saveDone_;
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

// Every event appends "name(args)" to calls.
class EventLog : public app::PlaybackEvents,
                 public app::TrackEvents,
                 public app::SettingsEvents,
                 public app::DisplayEvents,
                 public app::WindowEvents,
                 public app::MarkerEvents,
                 public app::PhotoEvents,
                 public app::FlagEvents,
                 public app::PopupEvents,
                 public app::OutsideDataEvents,
                 public app::BundleEvents,
                 public app::EditorEvents,
                 public app::RecordingEvents,
                 public app::LibraryEvents,
                 public app::OfflineEvents,
                 public app::UpdateEvents {
 public:
  std::vector<std::string> calls;
  std::vector<app::FlagSaveRecord> savedFlags;
  std::vector<QPoint> contextRequests;
  bool logResizes = false;

  // Handlers of every feature.
  app::ScreenEvents events();
  void clear() { calls.clear(); }
  // How many calls start with `name(`.
  int count(const std::string& name) const;

  void onPlayToggle() override;
  void onReset() override;
  void onScrub(double fraction) override;
  void onFit() override;
  void onFile(const std::filesystem::path& file) override;
  void onSpeed(double kmh) override;
  void onPitch(double degrees) override;
  void onExaggeration(double factor) override;
  void onFollow(const std::string& mode) override;
  void onStyle(const std::string& style) override;
  void onLocale(const std::string& code) override;
  void onDepartureChange(const std::string& departure) override;
  void onShowElevation(bool on) override;
  void onShowGradient(bool on) override;
  void onShowWaypoints(bool on) override;
  void onWindowResize(const app::WindowSize& size) override;
  void onShowKmMarkers(bool on) override;
  void onShowPhotos(bool on) override;
  void onPhotoFiles(const app::Files& images) override;
  void onCameraPick(const app::Files& images) override;
  void onAddPhotoAt(double lng, double lat) override;
  void onMapContextRequest(int x, int y) override;
  void onAddFlag(double lng, double lat) override;
  void onFlagSave(const app::FlagSaveRecord& flag) override;
  void onFlagDelete(const std::string& id) override;
  void onMapPopupLink(const std::string& target) override;
  void onEscapeKey() override;
  void onShowSurface(bool on) override;
  void onShowPoiKind(const std::string& kind, bool on) override;
  void onWeatherRefresh() override;
  void onBundle(const std::filesystem::path& file) override;
  void onShare() override;
  void onExportGpx() override;
  void onEditorEnter() override;
  void onEditorSave() override;
  void onEditorCancel() override;
  void onEditorUndo() override;
  void onEditorRedo() override;
  void onEditorClear() override;
  void onEditorProfileChange(const std::string& profile) override;
  void onEditorDownload() override;
  void onEditorWaypointSave(const std::string& waypointId, const std::string& name,
                            const std::string& description) override;
  void onEditorWaypointDelete(const std::string& waypointId) override;
  void onEditorSearchSelect(double lng, double lat) override;
  void onEditorCloseLoop() override;
  void onEditorRetry() override;
  void onRecordStart() override;
  void onRecordStop() override;
  void onCinemaKey() override;
  void onOpenLibrary() override;
  void onPickLibraryHike(const HikeEntry& hike) override;
  void onPrepareOffline() override;
  void onClearOffline() override;
  void onCancelOffline() override;
  void onUpdateOpen() override;
  void onUpdateDismiss() override;
};

// A screen with recorded events of every feature, fake timers and fake dialogs, animations off.
struct ScreenFixture {
  explicit ScreenFixture(int width = 1280, int height = 800, app::InitialDisplayValues initial = {});
  // A screen offering only the features whose handlers `only` holds (taken from the log).
  ScreenFixture(const std::function<app::ScreenEvents(EventLog&)>& only, int width = 1280, int height = 800);
  ScreenFixture(const std::function<app::ScreenEvents(EventLog&)>& only, int width, int height,
                app::InitialDisplayValues initial);
  ~ScreenFixture();

  EventLog log;
  FakeTimers timers;
  std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
  MapStandIn* map = nullptr;
  ScreenWidget* screen = nullptr;
};

// Clicks the centre of a widget with the left button.
void click(QWidget* widget);

// What a widget's tool tip shows: Qt renders it as markup when it looks like markup.
QString shownToolTip(const QWidget& widget);

}  // namespace crestova::ui::testing
