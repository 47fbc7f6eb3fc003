// The screen's setters, as the controller's units see them through the app::Screen views.

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "i18n/formats.h"
#include "layout/scrub_scale.h"
#include "ui/display_sheet.h"
#include "ui/drop_overlay.h"
#include "ui/editor_overlay.h"
#include "ui/flag_modal.h"
#include "ui/library_catalogue.h"
#include "ui/library_sheet.h"
#include "ui/main_toolbar.h"
#include "ui/map_context_menu.h"
#include "ui/map_popup.h"
#include "ui/more_popup.h"
#include "ui/offline_status_view.h"
#include "ui/place_search_box.h"
#include "ui/recording_overlay.h"
#include "ui/screen_widget.h"
#include "ui/segmented_control.h"
#include "ui/settings_sheet.h"
#include "ui/slider_control.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/toasts.h"
#include "ui/toggle_control.h"
#include "ui/toolbar_button.h"
#include "ui/trip_info_sheet.h"
#include "ui/update_banner.h"

namespace crestova::ui {

// --- Toolbar and playback

void ScreenWidget::setProgress(double fraction) {
  // NaN has no place on the slider and counts as the start.
  if (std::isnan(fraction)) fraction = 0;
  // Without the blocker, setValue would emit valueChanged and the scrub connection would send
  // playback's own progress back as a user's scrub.
  const QSignalBlocker blocker(toolbar_->scrub);
  toolbar_->scrub->setValue(layout::scrubPosition(fraction));
}

// The button shows what a click will do, not the present state: while playing it carries the pause
// icon and text.
void ScreenWidget::setPlaying(bool playing) {
  setToolbarButtonIcon(toolbar_->play, playing ? QStringLiteral("pause") : QStringLiteral("play"),
                       translated(playing ? "toolbar.pause" : "toolbar.play"));
}

void ScreenWidget::setTime(double currentSeconds, double totalSeconds) {
  toolbar_->time->setText(qs(i18n::formatClock(currentSeconds)) + QStringLiteral(" / ") +
                          qs(i18n::formatClock(totalSeconds)));
}

// hasFile_ is set first because updateProfileBar at the end reads it. The constructor calls this
// with false, so these controls start disabled.
void ScreenWidget::setFileLoaded(bool loaded) {
  hasFile_ = loaded;
  setStyleClass(this, QStringLiteral("has-file"), loaded);
  // The casts give the braced list one element type; without them it could not be deduced from the
  // mixed control classes.
  for (QWidget* control :
       {static_cast<QWidget*>(toolbar_->scrub), static_cast<QWidget*>(toolbar_->play),
        static_cast<QWidget*>(toolbar_->reset), static_cast<QWidget*>(morePopup_->reset),
        static_cast<QWidget*>(toolbar_->fit), static_cast<QWidget*>(toolbar_->display),
        static_cast<QWidget*>(toolbar_->info), static_cast<QWidget*>(toolbar_->settings)}) {
    control->setEnabled(loaded);
  }
  // Once recording is marked unsupported, loading a track leaves this button off.
  toolbar_->record->setEnabled(loaded && !recordingUnsupported_);
  updateProfileBar();
}

// Disables the button at once and sets the flag that setFileLoaded checks, so it does not matter
// which of the two is called first.
void ScreenWidget::setRecordingUnsupported(const std::string& tooltip) {
  recordingUnsupported_ = true;
  toolbar_->record->setEnabled(false);
  toolbar_->record->setToolTip(qs(tooltip));
}

void ScreenWidget::setFileName(const std::string& name) { settings_->filename->setText(qs(name)); }

// --- Settings and display controls

void ScreenWidget::setSpeed(double kmh) { settings_->setSpeed(kmh); }

void ScreenWidget::setDurationHint(const std::string& text) { settings_->durationHint->setText(qs(text)); }

void ScreenWidget::setPitch(double degrees) { settings_->pitch->setValue(degrees); }

void ScreenWidget::setExaggeration(double factor) { settings_->exaggeration->setValue(factor); }

void ScreenWidget::setFollow(const std::string& mode) { settings_->follow->setCode(qs(mode)); }

void ScreenWidget::setStyle(const std::string& style) { settings_->style->setCode(qs(style)); }

void ScreenWidget::setShowElevation(bool on) { display_->elevation->setOn(on); }

void ScreenWidget::setShowGradient(bool on) { display_->gradient->setOn(on); }

void ScreenWidget::setShowWaypoints(bool on) { display_->waypoints->setOn(on); }

void ScreenWidget::setShowKmMarkers(bool on) { display_->kmMarkers->setOn(on); }

void ScreenWidget::setShowSurface(bool on) { display_->surface->setOn(on); }

void ScreenWidget::setShowPhotos(bool on) { display_->photos->setOn(on); }

void ScreenWidget::setShowPoiKind(const std::string& kind, bool on) {
  // A kind without a toggle on the sheet is ignored.
  const auto it = display_->poiKind.find(qs(kind));
  if (it != display_->poiKind.end()) it->second->setOn(on);
}

void ScreenWidget::setDeparture(const std::string& departure) {
  departure_ = departure;
  tripInfo_->setDeparture(departure);
}

// --- Overlays and toasts

void ScreenWidget::setDropOverlayVisible(bool visible) {
  setStyleClass(dropOverlay_, QStringLiteral("hidden"), !visible);
  dropOverlay_->setVisible(visible);
}

// The flag comes first: updateCinema hides the main toolbar by it, and updateProfileBar shows the
// bar by it even with no track loaded. The overflow popup is closed because its toolbar goes away.
void ScreenWidget::setEditorActive(bool active) {
  editorActive_ = active;
  setStyleClass(this, QStringLiteral("editor-active"), active);
  if (editorOverlay_) editorOverlay_->setActive(active);
  if (active) morePopup_->close();
  updateCinema();
  updateProfileBar();
}

// Null when there is no editor handler, since the overlay is then not built; callers have to
// check.
app::EditorPanels* ScreenWidget::editorPanels() { return editorOverlay_; }

app::PlaceSearchList* ScreenWidget::placeSearchList() {
  return editorOverlay_ ? editorOverlay_->searchBox() : nullptr;
}

void ScreenWidget::showError(const std::optional<std::string>& text) {
  // No text and an empty text both clear the toast.
  if (text && !text->empty()) {
    errorToast_->showText(qs(*text));
  } else {
    errorToast_->clear();
  }
}

void ScreenWidget::showLastingNotice(const std::string& text) {
  notices_->add(qs(text));
  // Placed again after adding, as the notices may now take up another size.
  placeToasts();
}

void ScreenWidget::showLastingNotice(const QString& text, const QString& actionLabel,
                                     std::function<void()> action) {
  notices_->add(text, actionLabel, std::move(action));
  placeToasts();
}

void ScreenWidget::setStatus(const std::optional<std::string>& text) {
  // No text becomes an empty string. The new text changes the toast's preferred size, from which
  // placeToasts works out its rectangle.
  statusToast_->setText(text ? qs(*text) : QString());
  placeToasts();
}

// Frame and box are siblings, so hiding one would leave the other. Their show and hide events
// start and stop the animations.
void ScreenWidget::setRecordingOverlayVisible(bool visible) {
  setStyleClass(recordingFrame_, QStringLiteral("hidden"), !visible);
  recordingFrame_->setVisible(visible);
  recordingBox_->setVisible(visible);
}

// Only the frame takes the stopping look: its border turns grey and stands still, while the box is
// not told.
void ScreenWidget::setRecordingStopping(bool stopping) { recordingFrame_->setStopping(stopping); }

void ScreenWidget::setRecordingSaved(bool saved) { recordingBox_->setSaved(saved); }

void ScreenWidget::setRecordingProgress(double fraction) { recordingBox_->bar->setFraction(fraction); }

// --- Context menu, pickers, flag modal

void ScreenWidget::showMapContextMenu(int x, int y, double lng, double lat) {
  contextMenu_->openAt(QPoint(x, y), lng, lat);
}

void ScreenWidget::openFlagModal(double lng, double lat, const std::optional<app::FlagEditRequest>& edit) {
  flagModal_->open(lng, lat, edit);
}

// --- Library sheet

void ScreenWidget::openLibrary() { library_->open(); }

void ScreenWidget::closeLibrary() { library_->close(); }

void ScreenWidget::showLibraryLoading(bool loading) { library_->showLoading(loading); }

void ScreenWidget::showLibraryError(const std::optional<std::string>& text) {
  library_->showError(text ? qs(*text) : QString());
}

void ScreenWidget::renderLibrary(std::shared_ptr<const LibraryManifest> manifest) {
  libraryCatalogue_->render(std::move(manifest));
}

// --- Offline section

void ScreenWidget::renderOfflineStatus(const app::OfflineStatus& status) {
  // Qualified with ui:: because the member of the same name hides the free function.
  ui::renderOfflineStatus(offlineStatusBox(), status);
  settings_->cancelOffline->setVisible(status.kind == app::OfflineStatus::Kind::Preparing);
}

// --- Map popup

int ScreenWidget::showMapPopup(int x, int y, const app::PopupCard& card) {
  return mapPopup_->showCard(QPoint(x, y), card);
}

void ScreenWidget::moveMapPopup(int x, int y) { mapPopup_->moveTo(QPoint(x, y)); }

void ScreenWidget::closeMapPopup() { mapPopup_->close(); }

void ScreenWidget::setMapPopupImage(int token, const std::vector<std::uint8_t>& bytes) {
  // QByteArray copies the bytes here, so the caller's vector need not outlive the call.
  mapPopup_->setImage(
      token, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
}

// --- Update banner

void ScreenWidget::showUpdateBanner(const std::string& current, const std::string& latest) {
  updateBanner_->present(qs(current), qs(latest));
  relayout();  // its place, and what stands along the top edge moves below it
}

// --- Window and cinema mode

app::WindowSize ScreenWidget::windowSize() const { return {width(), height()}; }

void ScreenWidget::setCinemaMode(bool on) {
  cinemaMode_ = on;
  // Leaving cinema mode drops the reveal, so the next cinema mode does not begin with the controls
  // left over from this one.
  if (!on) cinemaReveal_ = false;
  updateCinema();
}

// Has no effect on the controls outside cinema mode, as updateCinema looks at both flags; a reveal
// set there still counts when cinema mode begins.
void ScreenWidget::setCinemaReveal(bool on) {
  cinemaReveal_ = on;
  updateCinema();
}

}  // namespace crestova::ui
