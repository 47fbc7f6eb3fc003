/*
 * Builds the screen as one parent whose children overlap, and keeps their places, stacking and
 * visibility in step with the window. The constructor creates the children, records each with
 * stack, wires the controls, then lets restack and relayout put them in order. Later changes
 * arrive through resizes, the event filter and signals, and run through relayout or a narrower
 * place function, which take their rectangles from places. Flags for a loaded track, the editor
 * and cinema mode decide which bars show, and updateProfileBar or updateCinema has to run after
 * they change.
 */
#include "ui/screen_widget.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "i18n/formats.h"
#include "i18n/translate.h"
#include "ui/backdrop.h"
#include "ui/control_fade.h"
#include "ui/display_sheet.h"
#include "ui/drop_overlay.h"
#include "ui/editor_overlay.h"
#include "ui/file_drop.h"
#include "ui/flag_modal.h"
#include "ui/layout_rect.h"
#include "ui/library_catalogue.h"
#include "ui/library_sheet.h"
#include "ui/main_toolbar.h"
#include "ui/map_context_menu.h"
#include "ui/map_input.h"
#include "ui/map_popup.h"
#include "ui/more_popup.h"
#include "ui/place_search_box.h"
#include "ui/recording_overlay.h"
#include "ui/segmented_control.h"
#include "ui/settings_sheet.h"
#include "ui/slider_control.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "ui/toasts.h"
#include "ui/toggle_control.h"
#include "ui/toolbar_button.h"
#include "ui/trip_info_renderers.h"
#include "ui/trip_info_sheet.h"
#include "ui/update_banner.h"

namespace crestova::ui {
namespace {

constexpr int kMapPopupLevel = 1;  // inside the map, under everything else

}  // namespace

// Order matters here: a backdrop is made before its sheet, the toolbar before the popup that is
// given its button, and all of them before connectControls.
ScreenWidget::ScreenWidget(QWidget* mapWidget, const app::ScreenEvents& events,
                           const app::InitialDisplayValues& initial, ScreenOptions options, QWidget* parent)
    : QWidget(parent), events_(events), options_(std::move(options)), departure_(initial.departure) {
  // Defaults go in before any child is built, because the toasts, the map input and the settings
  // sheet are handed the timers or the link opener from options_.
  if (!options_.fileDialogs) options_.fileDialogs = qtFileDialogs();
  if (!options_.timers) options_.timers = qtTimerFactory();
  if (!options_.openExternal) options_.openExternal = [](const QUrl& url) { QDesktopServices::openUrl(url); };

  setObjectName(QStringLiteral("app"));
  addStyleClasses(this, QStringLiteral("app"));
  // Dialogs and popups are windows of their own and take the application's palette.
  QApplication::setPalette(theme::palette());
  setStyleSheet(theme::styleSheet());
  QFont base = font();
  base.setPixelSize(theme::kBaseFontPx);
  setFont(base);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, theme::kBackground);
  colours.setColor(QPalette::WindowText, theme::kText);
  colours.setColor(QPalette::Text, theme::kText);
  setPalette(colours);
  // Links in rich text take the application's palette: a widget the style sheet styles gets its palette
  // from there, not from this one, and would show the platform's dark blue on the dark panels.
  QPalette links = QApplication::palette();
  links.setColor(QPalette::Link, theme::kAccent);
  links.setColor(QPalette::LinkVisited, theme::kAccent);
  QApplication::setPalette(links);
  setAutoFillBackground(true);
  setMinimumSize(layout::kMinimumWindowWidth, layout::kMinimumWindowHeight);

  // 1. The map region.
  mapContainer_ = new QWidget(this);
  mapContainer_->setObjectName(QStringLiteral("map"));
  auto* mapLayout = new QVBoxLayout(mapContainer_);
  mapLayout->setContentsMargins(0, 0, 0, 0);
  if (mapWidget) mapLayout->addWidget(mapWidget);
  stack(mapContainer_, theme::level::kMap);

  mapPopup_ = new MapPopup(options_.markerSvg, this);
  stack(mapPopup_, kMapPopupLevel);

  // 2. Drop overlay, 3. recording overlay, 4. error toast.
  dropOverlay_ = new DropOverlay(this);
  stack(dropOverlay_, theme::level::kDropOverlay);
  recordingFrame_ = new RecordingFrame(this);
  stack(recordingFrame_, theme::level::kRecordingOverlay);
  recordingBox_ = new RecordingBox(this);
  stack(recordingBox_, theme::level::kRecordingOverlay);
  errorToast_ = new ErrorToast(options_.timers, this);
  stack(errorToast_, theme::level::kErrorToast);
  notices_ = new LastingNotices(qs(i18n::translate("settings.close")), this);
  stack(notices_, theme::level::kErrorToast);

  // 5.-8. Sheets over their backdrops.
  settingsBackdrop_ = new Backdrop(this);
  stack(settingsBackdrop_, theme::level::kSheetBackdrop);
  settings_ = new SettingsSheet(events_, qs(initial.locale), settingsBackdrop_, options_.openExternal, this);
  stack(settings_, theme::level::kSheet);
  displayBackdrop_ = new Backdrop(this);
  stack(displayBackdrop_, theme::level::kSheetBackdrop);
  display_ = new DisplaySheet(events_, initial, options_.markerSvg, displayBackdrop_, this);
  stack(display_, theme::level::kSheet);
  tripInfoBackdrop_ = new Backdrop(this);
  stack(tripInfoBackdrop_, theme::level::kSheetBackdrop);
  tripInfo_ = new TripInfoSheet(events_, tripInfoBackdrop_, this);
  tripInfo_->setDeparture(departure_);
  stack(tripInfo_, theme::level::kSheet);
  libraryBackdrop_ = new Backdrop(this);
  stack(libraryBackdrop_, theme::level::kSheetBackdrop);
  library_ = new LibrarySheet(libraryBackdrop_, this);
  stack(library_, theme::level::kSheet);
  libraryCatalogue_ = new LibraryCatalogue(library_, events_.library, options_.openExternal, this);

  // 9. Status toast, 10. context menu, 11. flag modal.
  statusToast_ = new StatusToast(this);
  // Shares the sheets' level but is recorded after them, so it lies over an open sheet.
  stack(statusToast_, theme::level::kSheet);
  contextMenu_ = new MapContextMenu(this);
  stack(contextMenu_, theme::level::kContextMenu);
  flagBackdrop_ = new Backdrop(this);
  stack(flagBackdrop_, theme::level::kModalBackdrop);
  flagModal_ = new FlagModal(flagBackdrop_, this);
  connect(flagModal_, &FlagModal::heightChanged, this, &ScreenWidget::placeFlagModal);
  stack(flagModal_, theme::level::kModal);

  // 12. Main toolbar and its overflow popup.
  toolbar_ = new MainToolbar(this);
  stack(toolbar_, theme::level::kToolbar);
  morePopup_ = new MorePopup(toolbar_->more, this);
  stack(morePopup_, theme::level::kMorePopup);

  // The route editor's controls, in place of the toolbar while it runs.
  if (events_.editor) {
    editorOverlay_ = new EditorOverlay(this, events_, options_.confirm, [this] { display_->open(); });
    for (QWidget* w : editorOverlay_->widgets()) stack(w, theme::level::kEditorOverlay);
    for (QWidget* w : editorOverlay_->modalWidgets()) stack(w, theme::level::kModal);
  }

  // Over everything, along the top edge.
  updateBanner_ = new UpdateBanner(this);
  stack(updateBanner_, theme::level::kUpdateBanner);
  // What stands along the top edge is below the banner while it is there.
  connect(updateBanner_, &UpdateBanner::dismissed, this, &ScreenWidget::relayout);
  for (Sheet* sheet : {static_cast<Sheet*>(settings_), static_cast<Sheet*>(display_),
                       static_cast<Sheet*>(tripInfo_), static_cast<Sheet*>(library_)}) {
    // The event filter does not place a closed sheet when its contents change, so each sheet gets
    // a fresh place just as it is about to open.
    connect(sheet, &Sheet::aboutToOpen, this, [this, sheet] { placeSheet(sheet); });
    // Contents filled while open (trip info, library cards) resize the sheet.
    sheet->contentWidget()->installEventFilter(this);
  }

  // Map input: drops on the map and on the drop card, the secondary click and long presses.
  mapInput_ = new MapInput(this, options_.timers, this);
  mapInput_->watch(mapContainer_);
  mapInput_->watchDrops(dropOverlay_);

  connectControls();
  hideAbsentFeatures();

  setFileLoaded(false);
  resize(layout::kDefaultWindowWidth, layout::kDefaultWindowHeight);
  restack();
  // A widget that is not shown yet gets its resize event only just before it is shown, so the
  // first layout is done by hand.
  relayout();
}

ScreenWidget::~ScreenWidget() = default;

// Only records; the widget moves when restack runs. The rising order number settles ties: the
// later of two on one level lies on top.
void ScreenWidget::stack(QWidget* widget, int level) { layers_.push_back({widget, level, nextOrder_++}); }

// Each raise puts a widget above all its siblings, so going from the lowest layer up leaves the
// highest on top. Widgets recorded with levels 3, 1, 3 are raised as the 1, the first 3, the
// second 3.
void ScreenWidget::restack() {
  std::stable_sort(layers_.begin(), layers_.end(), [](const Layer& a, const Layer& b) {
    return a.level != b.level ? a.level < b.level : a.order < b.order;
  });
  for (const Layer& layer : layers_) {
    if (layer.widget) layer.widget->raise();
  }
}

// Qt hides a widget when its parent changes, so the caller has to show it afterwards. The screen
// becomes its owner; a null widget is ignored.
void ScreenWidget::addOverlay(QWidget* widget, int level) {
  if (!widget) return;
  widget->setParent(this);
  stack(widget, level);
  restack();
  relayout();
}

// The old bar loses the event filter, so its changes no longer reach updateProfileBar. The new one
// is placed and has its visibility settled by relayout. Null only lets go of the old bar.
void ScreenWidget::setProfileBar(QWidget* bar) {
  if (profileBar_) profileBar_->removeEventFilter(this);
  profileBar_ = bar;
  if (!bar) return;
  bar->setParent(this);
  bar->installEventFilter(this);
  stack(bar, theme::level::kProfileBar);
  restack();
  relayout();
}

QWidget* ScreenWidget::statsBox() const { return tripInfo_->statsBox; }

app::TripInfoView* ScreenWidget::tripInfo() {
  if (!tripInfoRenderers_)
    tripInfoRenderers_ = std::make_unique<TripInfoRenderers>(tripInfo_->statsBox, tripInfo_->munterBox,
                                                             tripInfo_->stagesBox, tripInfo_->weatherBox);
  return tripInfoRenderers_.get();
}

QWidget* ScreenWidget::offlineStatusBox() const { return settings_->offlineStatus; }

// Worked out anew on each call from the window's size and whether the banner is shown. A change in
// either moves the children only once relayout or a place function runs.
layout::ScreenLayout ScreenWidget::places() const {
  return layout::computeScreenLayout({width(), height(), false, updateBanner_ && updateBanner_->isShown()});
}

bool ScreenWidget::isWideLayout() const { return places().wide; }

void ScreenWidget::resizeEvent(QResizeEvent*) {
  // Layout first, so the handler finds the children in their new places.
  relayout();
  if (events_.window) events_.window->onWindowResize(windowSize());
}

// Watches the profile bar and the sheets' contents, and lets the events pass on. A direct show or
// hide of the bar is answered through the queue, after Qt has finished with it. That answer may
// raise one more such event, but the next run finds nothing to change.
bool ScreenWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == profileBar_ && event->type() == QEvent::DynamicPropertyChange) {
    updateProfileBar();
  } else if (watched == profileBar_ &&
             (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
    // Shown or hidden directly by its owner: the screen's rule (track or editor) has the last word.
    QMetaObject::invokeMethod(this, &ScreenWidget::updateProfileBar, Qt::QueuedConnection);
  } else if (event->type() == QEvent::LayoutRequest) {
    for (Sheet* sheet : {static_cast<Sheet*>(settings_), static_cast<Sheet*>(display_),
                         static_cast<Sheet*>(tripInfo_), static_cast<Sheet*>(library_)}) {
      if (watched == sheet->contentWidget() && sheet->isOpen()) placeSheet(sheet);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Anything that changes the window's size or the banner has to end here. Wide mode and window
// width are set before placeSheet asks a sheet for its height, which may depend on them.
void ScreenWidget::relayout() {
  const layout::ScreenLayout places = this->places();
  const int w = width();
  const bool wide = places.wide;

  mapContainer_->setGeometry(rect());
  dropOverlay_->setGeometry(rect());
  recordingFrame_->setGeometry(rect());
  for (Backdrop* backdrop :
       {settingsBackdrop_, displayBackdrop_, tripInfoBackdrop_, libraryBackdrop_, flagBackdrop_}) {
    backdrop->setGeometry(rect());
  }

  // The recording box is as tall as its content at its width.
  const int boxWidth = layout::recordingBoxWidth(places);
  // With nothing in the box that wraps, its layout has no height for a width and gives -1; the
  // minimum hint then decides.
  const int boxHeight = std::max(recordingBox_->layout()->totalHeightForWidth(boxWidth),
                                 recordingBox_->minimumSizeHint().height());
  recordingBox_->setGeometry(toQRect(layout::recordingBoxRect(places, boxHeight)));

  toolbar_->setWide(wide);
  morePopup_->setWide(wide);
  toolbar_->setGeometry(toQRect(places.toolbar));
  if (wide && morePopup_->isOpen()) morePopup_->close();

  if (profileBar_) profileBar_->setGeometry(toQRect(places.profileBar));
  // Comes after the toolbar and the profile bar have their new geometry, since it ends in
  // placeMapPopupArea, which reads their tops.
  updateProfileBar();

  settings_->setWindowWidth(w);
  for (Sheet* sheet : {static_cast<Sheet*>(settings_), static_cast<Sheet*>(display_),
                       static_cast<Sheet*>(tripInfo_), static_cast<Sheet*>(library_)}) {
    sheet->setWide(wide);
    placeSheet(sheet);
  }
  placeFlagModal();
  if (editorOverlay_) editorOverlay_->place(places, w);
  updateBanner_->setWindowWidth(w);
  // Sliding in, it keeps the height it has reached.
  QRect banner = toQRect(places.updateBanner);
  // While the banner slides in from above, its current top is the smaller one and is kept: with
  // its place at 0 and the slide now at -15, the top stays -15.
  banner.moveTop(std::min(banner.top(), updateBanner_->y()));
  updateBanner_->setGeometry(banner);
  placeToasts();
}

void ScreenWidget::placeFlagModal() {
  if (!flagModal_->isOpen()) return;
  const layout::ScreenLayout places = this->places();
  // Without a wrapping line shown the column has no height for a width, only its size.
  const QLayout* column = flagModal_->layout();
  const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(layout::flagModalWidth(places))
                                                 : column->totalSizeHint().height();
  flagModal_->setGeometry(toQRect(layout::flagModalRect(places, height)));
}

void ScreenWidget::placeSheet(Sheet* sheet) {
  const layout::ScreenLayout places = this->places();
  const layout::SheetKind kind = sheet == library_ ? layout::SheetKind::Library : layout::SheetKind::Standard;
  // The kind gives the width, the width gives the height of the contents, and only then can the
  // rectangle be worked out.
  const int height = sheet->preferredHeight(layout::sheetWidth(places, kind));
  sheet->place(toQRect(layout::sheetRect(places, kind, height)));
}

// Has to run when a toast's text or the window's width changes, as the sizes come from both. The
// notices start 8 px under the error toast: if that is 40 high, they go 48 below its top.
void ScreenWidget::placeToasts() {
  const layout::ScreenLayout places = this->places();
  errorToast_->place(toQPoint(places.errorToastTopCentre), width());
  // Below the error toast's place, so that both can be read.
  notices_->place(
      toQPoint(places.errorToastTopCentre) + QPoint(0, errorToast_->preferredSize(width()).height() + 8),
      width());
  const QSize status = statusToast_->preferredSize(width());
  statusToast_->setGeometry(toQRect(layout::statusToastRect(places, status.width(), status.height())));
}

// The editor shows the bar whatever else holds. Otherwise it needs a loaded track and no "hidden"
// class, so a bar with that class goes again when the editor closes.
void ScreenWidget::updateProfileBar() {
  if (profileBar_) {
    const bool wanted = !hasStyleClass(profileBar_, QStringLiteral("hidden"));
    profileBar_->setVisible(editorActive_ || (hasFile_ && wanted));
  }
  placeMapPopupArea();
}

void ScreenWidget::placeMapPopupArea() {
  if (!mapPopup_ || !toolbar_) return;
  // isVisibleTo counts the bar as there even before the window itself is shown, when isVisible
  // would still be false.
  const int bottom = profileBar_ && profileBar_->isVisibleTo(this) ? profileBar_->y() : toolbar_->y();
  const int top = places().topInset;  // below the update banner while it is shown
  // With a top inset of 40 and the bar at 700, the popup gets 660 px; in a very low window the
  // height stops at 0.
  mapPopup_->setArea(QRect(0, top, width(), std::max(0, bottom - top)));
}

void ScreenWidget::updateCinema() {
  const bool hideControls = cinemaMode_ && !cinemaReveal_;
  setStyleClass(this, QStringLiteral("cinema-mode"), cinemaMode_);
  setStyleClass(this, QStringLiteral("cinema-reveal"), cinemaMode_ && cinemaReveal_);
  // Hidden outright while the editor runs; the fade on the next line is for cinema mode and does
  // not depend on the editor.
  toolbar_->setVisible(!editorActive_);
  fadeControl(toolbar_, !hideControls);
  // Found by its object name, so renaming it would end the fade. Without an editor toolbar the
  // search gives null, which fadeControl has to accept.
  fadeControl(findChild<QWidget*>(QStringLiteral("editor-toolbar")), !hideControls);
  if (hideControls) morePopup_->close();
}

// One press closes all sheets, modals and menus, not only the topmost, without testing which are
// open. onCinemaKey is a switch, so it is called only in cinema mode; otherwise Escape would turn
// that mode on.
void ScreenWidget::escape() {
  for (Sheet* sheet : {static_cast<Sheet*>(settings_), static_cast<Sheet*>(display_),
                       static_cast<Sheet*>(tripInfo_), static_cast<Sheet*>(library_)}) {
    sheet->close();
  }
  flagModal_->close();
  if (editorOverlay_) editorOverlay_->closeModals();
  contextMenu_->close();
  morePopup_->close();
  // Escape leaves cinema mode; "f" switches it both ways.
  if (cinemaMode_ && events_.recording) events_.recording->onCinemaKey();
  if (events_.popups) events_.popups->onEscapeKey();
}

ScreenWidget* buildScreen(QWidget* mapWidget, const app::ScreenEvents& events,
                          const app::InitialDisplayValues& initial, ScreenOptions options, QWidget* parent) {
  // The caller gets a plain pointer: a given parent deletes the screen, and without one the caller
  // has to.
  return new ScreenWidget(mapWidget, events, initial, std::move(options), parent);
}

}  // namespace crestova::ui
