#pragma once
// The screen: one root widget holding the map region and every panel, overlay and modal above it,
// driven by the controller through app::Screen and reporting through app::ScreenEvents. A feature
// without a handler in the events has its controls hidden.

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/screen.h"
#include "app/screen_events.h"
#include "layout/screen_layout.h"
#include "ui/file_dialogs.h"
#include "ui/one_shot_timer.h"
#include "ui/pictograms.h"
#include "ui/video_export_dialog.h"

class QShortcut;

namespace crestova::ui {

class Backdrop;
class DisplaySheet;
class DropOverlay;
class EditorOverlay;
class ErrorToast;
class FlagModal;
class LastingNotices;
class LibraryCatalogue;
class LibrarySheet;
class MainToolbar;
class MapContextMenu;
class MapInput;
class MapPopup;
class MorePopup;
class RecordingBox;
class RecordingFrame;
class SettingsSheet;
class Sheet;
class StatusToast;
class TripInfoSheet;
class UpdateBanner;

struct ScreenOptions {
  std::shared_ptr<FileDialogs> fileDialogs;       // null: Qt file dialogs
  MarkerSvgSource markerSvg;                      // pictograms of the marker icon set; null: none
  std::function<void(const QUrl&)> openExternal;  // null: the system browser
  TimerFactory timers;                            // null: Qt timers
  // The host's confirmation (kind "warning"); null: the toolkit's own question.
  std::function<void(const std::string& title, const std::string& message, std::function<void(bool)> answer)>
      confirm;
};

class ScreenWidget : public QWidget, public app::Screen {
  Q_OBJECT

 public:
  ScreenWidget(QWidget* mapWidget, const app::ScreenEvents& events, const app::InitialDisplayValues& initial,
               ScreenOptions options = {}, QWidget* parent = nullptr);
  ~ScreenWidget() override;

  // app::Screen
  void setProgress(double fraction) override;
  void setPlaying(bool playing) override;
  void setTime(double currentSeconds, double totalSeconds) override;
  void setFileLoaded(bool loaded) override;
  void setFileName(const std::string& name) override;
  void setDropOverlayVisible(bool visible) override;
  void showError(const std::optional<std::string>& text) override;
  void showLastingNotice(const std::string& text) override;
  // A lasting notice with a button that runs action and closes it.
  void showLastingNotice(const QString& text, const QString& actionLabel, std::function<void()> action);
  void setStatus(const std::optional<std::string>& text) override;
  void setSpeed(double kmh) override;
  void setDurationHint(const std::string& text) override;
  void setPitch(double degrees) override;
  void setExaggeration(double factor) override;
  void setFollow(const std::string& mode) override;
  void setStyle(const std::string& style) override;
  void setDeparture(const std::string& departure) override;
  app::TripInfoView* tripInfo() override;
  void setShowElevation(bool on) override;
  void setShowGradient(bool on) override;
  void setShowWaypoints(bool on) override;
  void setShowKmMarkers(bool on) override;
  void setShowSurface(bool on) override;
  void setShowPhotos(bool on) override;
  void setShowPoiKind(const std::string& kind, bool on) override;
  app::WindowSize windowSize() const override;
  void setCinemaMode(bool on) override;
  void setCinemaReveal(bool on) override;
  void setRecordingUnsupported(const std::string& tooltip) override;
  void setRecordingOverlayVisible(bool visible) override;
  void setRecordingStopping(bool stopping) override;
  void setRecordingSaved(bool saved) override;
  void setRecordingProgress(double fraction) override;
  void openVideoExportDialog(const app::VideoExportOffer& offer) override;
  void setVideoExportProgress(const std::optional<app::VideoExportProgress>& progress) override;
  VideoExportDialog* videoExportDialog() const { return videoDialog_; }
  VideoExportProgressDialog* videoExportProgress() const { return videoProgress_; }
  int showMapPopup(int x, int y, const app::PopupCard& card) override;
  void moveMapPopup(int x, int y) override;
  void closeMapPopup() override;
  void setMapPopupImage(int token, const std::vector<std::uint8_t>& bytes) override;
  void showMapContextMenu(int x, int y, double lng, double lat) override;
  void openFlagModal(double lng, double lat, const std::optional<app::FlagEditRequest>& edit) override;
  void openPhotoPicker() override;
  void openLibrary() override;
  void closeLibrary() override;
  void showLibraryLoading(bool loading) override;
  void showLibraryError(const std::optional<std::string>& text) override;
  void renderLibrary(std::shared_ptr<const LibraryManifest> manifest) override;
  void renderOfflineStatus(const app::OfflineStatus& status) override;
  void setEditorActive(bool active) override;
  app::EditorPanels* editorPanels() override;
  app::PlaceSearchList* placeSearchList() override;
  void showUpdateBanner(const std::string& current, const std::string& latest) override;

  // True when the window is at least 720 px wide.
  bool isWideLayout() const;

  // --- For the wiring and the other screen parts (Qt side)
  // Places the elevation profile's bar; it shows with a track (unless it carries the "hidden"
  // style class) and always while the route editor is active.
  void setProfileBar(QWidget* bar);
  // Adds a widget of another screen part (editor controls, banners) at a stacking level.
  void addOverlay(QWidget* widget, int level);
  void openTrackPicker();
  void openBundlePicker();
  // Handles files as a drop on the map does.
  void dropFiles(const QStringList& paths);
  const std::string& departure() const { return departure_; }

  QWidget* mapContainer() const { return mapContainer_; }
  MainToolbar* toolbar() const { return toolbar_; }
  MorePopup* morePopup() const { return morePopup_; }
  SettingsSheet* settingsSheet() const { return settings_; }
  DisplaySheet* displaySheet() const { return display_; }
  TripInfoSheet* tripInfoSheet() const { return tripInfo_; }
  LibrarySheet* librarySheet() const { return library_; }
  LibraryCatalogue* libraryCatalogue() const { return libraryCatalogue_; }
  DropOverlay* dropOverlay() const { return dropOverlay_; }
  RecordingFrame* recordingFrame() const { return recordingFrame_; }
  RecordingBox* recordingBox() const { return recordingBox_; }
  ErrorToast* errorToast() const { return errorToast_; }
  LastingNotices* lastingNotices() const { return notices_; }
  StatusToast* statusToast() const { return statusToast_; }
  MapContextMenu* contextMenu() const { return contextMenu_; }
  FlagModal* flagModal() const { return flagModal_; }
  MapPopup* mapPopup() const { return mapPopup_; }
  MapInput* mapInput() const { return mapInput_; }
  UpdateBanner* updateBanner() const { return updateBanner_; }
  EditorOverlay* editorOverlay() const { return editorOverlay_; }  // none without the editor
  QWidget* profileBar() const { return profileBar_; }
  QWidget* statsBox() const;
  QWidget* offlineStatusBox() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Layer {
    QPointer<QWidget> widget;
    int level;
    int order;
  };
  // Where everything goes at the window's present size.
  layout::ScreenLayout places() const;
  void stack(QWidget* widget, int level);
  void restack();
  void relayout();
  void placeSheet(Sheet* sheet);
  void placeFlagModal();
  void placeToasts();
  void updateProfileBar();
  void placeMapPopupArea();
  void updateCinema();
  void escape();
  void handlePickedTrack(const QStringList& files);
  void openFile(const QString& file);
  void connectControls();
  void hideAbsentFeatures();

  app::ScreenEvents events_;
  ScreenOptions options_;
  std::string departure_;
  bool hasFile_ = false;
  bool editorActive_ = false;
  bool recordingUnsupported_ = false;
  bool cinemaMode_ = false;
  bool cinemaReveal_ = false;
  std::vector<Layer> layers_;
  int nextOrder_ = 0;

  QWidget* mapContainer_;
  DropOverlay* dropOverlay_;
  RecordingFrame* recordingFrame_;
  RecordingBox* recordingBox_;
  ErrorToast* errorToast_;
  LastingNotices* notices_;
  Backdrop* settingsBackdrop_;
  SettingsSheet* settings_;
  Backdrop* displayBackdrop_;
  DisplaySheet* display_;
  Backdrop* tripInfoBackdrop_;
  TripInfoSheet* tripInfo_;
  std::unique_ptr<app::TripInfoView> tripInfoRenderers_;
  Backdrop* libraryBackdrop_;
  LibrarySheet* library_;
  LibraryCatalogue* libraryCatalogue_;
  StatusToast* statusToast_;
  MapContextMenu* contextMenu_;
  Backdrop* flagBackdrop_;
  FlagModal* flagModal_;
  MainToolbar* toolbar_;
  MorePopup* morePopup_;
  MapPopup* mapPopup_;
  MapInput* mapInput_;
  UpdateBanner* updateBanner_ = nullptr;
  EditorOverlay* editorOverlay_ = nullptr;
  QPointer<QWidget> profileBar_;
  QPointer<VideoExportDialog> videoDialog_;
  QPointer<VideoExportProgressDialog> videoProgress_;
};

// The screen builder: every region, control and overlay, created once.
ScreenWidget* buildScreen(QWidget* mapWidget, const app::ScreenEvents& events,
                          const app::InitialDisplayValues& initial, ScreenOptions options = {},
                          QWidget* parent = nullptr);

}  // namespace crestova::ui
