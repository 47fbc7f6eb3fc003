// The screen's controls wired to the feature handlers, and the controls of absent features hidden.

#include <QPushButton>
#include <QShortcut>
#include <QSlider>

#include "layout/scrub_scale.h"
#include "ui/display_sheet.h"
#include "ui/drop_overlay.h"
#include "ui/flag_modal.h"
#include "ui/library_sheet.h"
#include "ui/main_toolbar.h"
#include "ui/map_context_menu.h"
#include "ui/map_input.h"
#include "ui/map_popup.h"
#include "ui/more_popup.h"
#include "ui/recording_overlay.h"
#include "ui/screen_widget.h"
#include "ui/settings_sheet.h"
#include "ui/trip_info_sheet.h"
#include "ui/update_banner.h"

namespace crestova::ui {

namespace {

// Connects a click to a call on the handler of a feature; without the feature, nothing is connected.
template <typename Role, typename F>
void onClick(QPushButton* button, QObject* context, Role* role, F call) {
  if (!role) return;
  // The handler is held as a plain pointer and has to outlive the connection, which ends when the
  // button or the context is destroyed.
  QObject::connect(button, &QPushButton::clicked, context, [role, call] { call(*role); });
}

}  // namespace

// Runs once, from the constructor, after every widget it touches is built; a second run would
// connect each click twice. Each handler may be null, and then the signals meant for it stay
// unconnected.
void ScreenWidget::connectControls() {
  const app::ScreenEvents& e = events_;

  // Toolbar
  onClick(toolbar_->play, this, e.playback, [](app::PlaybackEvents& p) { p.onPlayToggle(); });
  // valueChanged fires for drags, keys and the wheel alike, and also for values set by code unless
  // its signals are blocked, as setProgress does.
  if (e.playback) {
    connect(toolbar_->scrub, &QSlider::valueChanged, this,
            [p = e.playback](int value) { p->onScrub(layout::scrubFraction(value)); });
  }
  // Connected without a check: hideAbsentFeatures hides this button when there is no track
  // handler.
  connect(toolbar_->upload, &QPushButton::clicked, this, &ScreenWidget::openTrackPicker);
  onClick(toolbar_->library, this, e.library, [](app::LibraryEvents& l) { l.onOpenLibrary(); });
  connect(toolbar_->display, &QPushButton::clicked, display_, &Sheet::open);
  connect(toolbar_->info, &QPushButton::clicked, tripInfo_, &Sheet::open);
  onClick(toolbar_->edit, this, e.editor, [](app::EditorEvents& ed) { ed.onEditorEnter(); });
  onClick(toolbar_->fit, this, e.playback, [](app::PlaybackEvents& p) { p.onFit(); });
  onClick(toolbar_->reset, this, e.playback, [](app::PlaybackEvents& p) { p.onReset(); });
  connect(toolbar_->more, &QPushButton::clicked, morePopup_, &MorePopup::toggle);
  connect(toolbar_->settings, &QPushButton::clicked, settings_, &Sheet::open);
  onClick(toolbar_->record, this, e.recording, [](app::RecordingEvents& r) { r.onRecordStart(); });
  // The overflow popup's library and reset entries go to the same handlers as the toolbar's own
  // buttons.
  if (e.library) {
    connect(morePopup_, &MorePopup::libraryChosen, this, [l = e.library] { l->onOpenLibrary(); });
  }
  if (e.playback) connect(morePopup_, &MorePopup::resetChosen, this, [p = e.playback] { p->onReset(); });
  if (e.videoExport) {
    connect(morePopup_, &MorePopup::exportVideoChosen, this, [v = e.videoExport] { v->onExportVideo(); });
  }

  // Sheets and overlays
  connect(settings_, &SettingsSheet::changeFileRequested, this, &ScreenWidget::openTrackPicker);
  connect(settings_, &SettingsSheet::importBundleRequested, this, &ScreenWidget::openBundlePicker);
  connect(dropOverlay_->openFile, &QPushButton::clicked, this, &ScreenWidget::openTrackPicker);
  onClick(dropOverlay_->browseLibrary, this, e.library, [](app::LibraryEvents& l) { l.onOpenLibrary(); });
  onClick(dropOverlay_->planRoute, this, e.editor, [](app::EditorEvents& ed) { ed.onEditorEnter(); });
  // The button keeps this connection once setSaved has given it the close text, so onRecordStop
  // gets both clicks and has to tell a stop from a close.
  onClick(recordingBox_->stop, this, e.recording, [](app::RecordingEvents& r) { r.onRecordStop(); });
  if (e.flags) {
    connect(contextMenu_, &MapContextMenu::addFlagChosen, this,
            [f = e.flags](double lng, double lat) { f->onAddFlag(lng, lat); });
    flagModal_->setSaveHandler([f = e.flags](const app::FlagSaveRecord& flag) { f->onFlagSave(flag); });
    flagModal_->setDeleteHandler([f = e.flags](const std::string& id) { f->onFlagDelete(id); });
  }
  if (e.photos) {
    connect(contextMenu_, &MapContextMenu::addPhotoChosen, this,
            [p = e.photos](double lng, double lat) { p->onAddPhotoAt(lng, lat); });
  }
  if (e.popups)
    mapPopup_->setLinkHandler([p = e.popups](const std::string& target) { p->onMapPopupLink(target); });
  if (e.update) {
    connect(updateBanner_, &UpdateBanner::openRequested, this, [u = e.update] { u->onUpdateOpen(); });
    // The constructor has already connected dismissed to relayout, and Qt calls slots in the order
    // they were connected, so relayout runs before onUpdateDismiss.
    connect(updateBanner_, &UpdateBanner::dismissed, this, [u = e.update] { u->onUpdateDismiss(); });
  }

  // Map input: drops on the map and on the drop card, the secondary click and long presses.
  mapInput_->setDropHandler([this](const QStringList& files) { dropFiles(files); });
  if (e.flags) {
    // The request carries only a pixel point. The menu does not open here but in
    // showMapContextMenu, which takes the longitude and latitude as well.
    mapInput_->setContextHandler(
        [f = e.flags](const QPoint& point) { f->onMapContextRequest(point.x(), point.y()); });
  }

  // Keyboard
  auto* escapeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Works wherever the focus is in this window, but not while a dialog in a window of its own is
  // active.
  escapeKey->setContext(Qt::WindowShortcut);
  connect(escapeKey, &QShortcut::activated, this, &ScreenWidget::escape);
  if (e.recording) {
    // Text fields take the key themselves (they accept the shortcut override for typed text).
    auto* cinemaKey = new QShortcut(QKeySequence(Qt::Key_F), this);
    cinemaKey->setContext(Qt::WindowShortcut);
    connect(cinemaKey, &QShortcut::activated, this, [r = e.recording] { r->onCinemaKey(); });
  }
}

// Controls of an absent handler are hidden rather than disabled, so setFileLoaded can switch their
// enabled state later without bringing them back.
void ScreenWidget::hideAbsentFeatures() {
  const app::ScreenEvents& e = events_;
  // On a child of a window that is not shown yet, setVisible(true) only marks it to appear
  // together with its parents.
  const auto showIf = [](bool offered, std::initializer_list<QWidget*> controls) {
    for (QWidget* control : controls) control->setVisible(offered);
  };
  showIf(e.track != nullptr, {toolbar_->upload, dropOverlay_->openFile});
  toolbar_->setLibraryOffered(e.library != nullptr);
  showIf(e.library != nullptr, {dropOverlay_->browseLibrary});
  morePopup_->setLibraryOffered(e.library != nullptr);
  showIf(e.videoExport != nullptr, {morePopup_->exportVideo});
  toolbar_->setVideoExportOffered(e.videoExport != nullptr);
  showIf(e.editor != nullptr, {toolbar_->edit, dropOverlay_->planRoute});
  showIf(e.recording != nullptr, {toolbar_->record});
  // The trip info sheet shows the statistics, stages and forecast that come with outside data.
  showIf(e.outsideData != nullptr, {toolbar_->info});
}

}  // namespace crestova::ui
