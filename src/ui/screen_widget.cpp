#include "ui/screen_widget.h"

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
#include "ui/backdrop.h"
#include "ui/display_sheet.h"
#include "ui/drop_overlay.h"
#include "ui/file_drop.h"
#include "ui/flag_modal.h"
#include "ui/layout_rect.h"
#include "ui/library_sheet.h"
#include "ui/main_toolbar.h"
#include "ui/map_context_menu.h"
#include "ui/map_input.h"
#include "ui/map_popup.h"
#include "ui/more_popup.h"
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
#include "ui/trip_info_sheet.h"
#include "ui/update_banner.h"

namespace crestova::ui {
namespace {

constexpr int kMapPopupLevel = 1;  // inside the map, under everything else

template <typename F, typename... Args>
void notify(const F& callback, Args&&... args) {
  if (callback) callback(std::forward<Args>(args)...);
}

QStringList trackFilters() { return {QStringLiteral("*.gpx *.kml *.csb *.json *.GPX *.KML *.CSB *.JSON")}; }

QStringList bundleFilters() { return {QStringLiteral("*.csb *.json *.CSB *.JSON")}; }

QStringList imageFilters() {
  QStringList patterns;
  QStringList formats = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                         QStringLiteral("heic"), QStringLiteral("heif")};
  for (const QByteArray& format : QImageReader::supportedImageFormats()) {
    const QString name = QString::fromLatin1(format).toLower();
    if (!formats.contains(name)) formats.append(name);
  }
  for (const QString& format : formats) {
    patterns << QStringLiteral("*.") + format << QStringLiteral("*.") + format.toUpper();
  }
  return {patterns.join(QLatin1Char(' '))};
}

}  // namespace

ScreenWidget::ScreenWidget(QWidget* mapWidget, app::ScreenCallbacks callbacks,
                           const app::InitialDisplayValues& initial, ScreenOptions options, QWidget* parent)
    : QWidget(parent),
      callbacks_(std::move(callbacks)),
      options_(std::move(options)),
      departure_(initial.departure) {
  if (!options_.fileDialogs) options_.fileDialogs = qtFileDialogs();
  if (!options_.timers) options_.timers = qtTimerFactory();
  if (!options_.openExternal) options_.openExternal = [](const QUrl& url) { QDesktopServices::openUrl(url); };

  setObjectName(QStringLiteral("app"));
  addStyleClasses(this, QStringLiteral("app"));
  setStyleSheet(theme::styleSheet());
  QFont base = font();
  base.setPixelSize(theme::kBaseFontPx);
  setFont(base);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, theme::kBackground);
  colours.setColor(QPalette::WindowText, theme::kText);
  colours.setColor(QPalette::Text, theme::kText);
  colours.setColor(QPalette::Link, theme::kAccent);
  colours.setColor(QPalette::LinkVisited, theme::kAccent);
  setPalette(colours);
  setAutoFillBackground(true);
  setMinimumSize(360, 480);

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

  // 5.-8. Sheets over their backdrops.
  settingsBackdrop_ = new Backdrop(this);
  stack(settingsBackdrop_, theme::level::kSheetBackdrop);
  settings_ =
      new SettingsSheet(callbacks_, qs(initial.locale), settingsBackdrop_, options_.openExternal, this);
  stack(settings_, theme::level::kSheet);
  displayBackdrop_ = new Backdrop(this);
  stack(displayBackdrop_, theme::level::kSheetBackdrop);
  display_ = new DisplaySheet(callbacks_, initial, options_.markerSvg, displayBackdrop_, this);
  stack(display_, theme::level::kSheet);
  tripInfoBackdrop_ = new Backdrop(this);
  stack(tripInfoBackdrop_, theme::level::kSheetBackdrop);
  tripInfo_ = new TripInfoSheet(callbacks_, tripInfoBackdrop_, this);
  stack(tripInfo_, theme::level::kSheet);
  libraryBackdrop_ = new Backdrop(this);
  stack(libraryBackdrop_, theme::level::kSheetBackdrop);
  library_ = new LibrarySheet(libraryBackdrop_, this);
  stack(library_, theme::level::kSheet);

  // 9. Status toast, 10. context menu, 11. flag modal.
  statusToast_ = new StatusToast(this);
  stack(statusToast_, theme::level::kSheet);
  contextMenu_ = new MapContextMenu(this);
  stack(contextMenu_, theme::level::kContextMenu);
  flagBackdrop_ = new Backdrop(this);
  stack(flagBackdrop_, theme::level::kModalBackdrop);
  flagModal_ = new FlagModal(flagBackdrop_, this);
  stack(flagModal_, theme::level::kModal);

  // 12. Main toolbar and its overflow popup.
  toolbar_ = new MainToolbar(this);
  stack(toolbar_, theme::level::kToolbar);
  morePopup_ = new MorePopup(toolbar_->more, this);
  stack(morePopup_, theme::level::kMorePopup);

  // Over everything, along the top edge.
  updateBanner_ = new UpdateBanner(this);
  stack(updateBanner_, theme::level::kUpdateBanner);
  connect(updateBanner_, &UpdateBanner::openRequested, this, [this] {
    if (onUpdateOpen_) onUpdateOpen_();
  });
  connect(updateBanner_, &UpdateBanner::dismissed, this, [this] {
    if (onUpdateDismiss_) onUpdateDismiss_();
  });

  for (Sheet* sheet : {static_cast<Sheet*>(settings_), static_cast<Sheet*>(display_),
                       static_cast<Sheet*>(tripInfo_), static_cast<Sheet*>(library_)}) {
    connect(sheet, &Sheet::aboutToOpen, this, [this, sheet] { placeSheet(sheet); });
    // Contents filled while open (trip info, library cards) resize the sheet.
    sheet->contentWidget()->installEventFilter(this);
  }

  // Toolbar
  connect(toolbar_->play, &QPushButton::clicked, this, [this] { notify(callbacks_.onPlayToggle); });
  connect(toolbar_->scrub, &QSlider::valueChanged, this,
          [this](int value) { notify(callbacks_.onScrub, value / 1000.0); });
  connect(toolbar_->upload, &QPushButton::clicked, this, &ScreenWidget::openTrackPicker);
  connect(toolbar_->library, &QPushButton::clicked, this, [this] { notify(callbacks_.onOpenLibrary); });
  connect(toolbar_->display, &QPushButton::clicked, display_, &Sheet::open);
  connect(toolbar_->info, &QPushButton::clicked, tripInfo_, &Sheet::open);
  connect(toolbar_->edit, &QPushButton::clicked, this, [this] { notify(callbacks_.onEditorEnter); });
  connect(toolbar_->fit, &QPushButton::clicked, this, [this] { notify(callbacks_.onFit); });
  connect(toolbar_->reset, &QPushButton::clicked, this, [this] { notify(callbacks_.onReset); });
  connect(toolbar_->more, &QPushButton::clicked, morePopup_, &MorePopup::toggle);
  connect(toolbar_->settings, &QPushButton::clicked, settings_, &Sheet::open);
  connect(toolbar_->record, &QPushButton::clicked, this, [this] { notify(callbacks_.onRecordStart); });
  connect(morePopup_, &MorePopup::libraryChosen, this, [this] { notify(callbacks_.onOpenLibrary); });
  connect(morePopup_, &MorePopup::resetChosen, this, [this] { notify(callbacks_.onReset); });

  // Sheets and overlays
  connect(settings_, &SettingsSheet::changeFileRequested, this, &ScreenWidget::openTrackPicker);
  connect(settings_, &SettingsSheet::importBundleRequested, this, &ScreenWidget::openBundlePicker);
  connect(dropOverlay_->openFile, &QPushButton::clicked, this, &ScreenWidget::openTrackPicker);
  connect(dropOverlay_->browseLibrary, &QPushButton::clicked, this,
          [this] { notify(callbacks_.onOpenLibrary); });
  connect(dropOverlay_->planRoute, &QPushButton::clicked, this, [this] { notify(callbacks_.onEditorEnter); });
  connect(recordingBox_->stop, &QPushButton::clicked, this, [this] { notify(callbacks_.onRecordStop); });
  connect(contextMenu_, &MapContextMenu::addFlagChosen, this,
          [this](double lng, double lat) { notify(callbacks_.onAddFlag, lng, lat); });
  connect(contextMenu_, &MapContextMenu::addPhotoChosen, this,
          [this](double lng, double lat) { notify(callbacks_.onAddPhotoAt, lng, lat); });

  // Map input: drops on the map and on the drop card, the secondary click and long presses.
  mapInput_ = new MapInput(this, options_.timers, this);
  mapInput_->watch(mapContainer_);
  mapInput_->watchDrops(dropOverlay_);
  mapInput_->setDropHandler([this](const QStringList& files) { dropFiles(files); });
  mapInput_->setContextHandler([this](const QPoint& point) {
    if (onMapContext_) onMapContext_(point.x(), point.y());
  });

  // Keyboard
  auto* escapeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escapeKey->setContext(Qt::WindowShortcut);
  connect(escapeKey, &QShortcut::activated, this, &ScreenWidget::escape);
  // Text fields take the key themselves (they accept the shortcut override for typed text).
  auto* cinemaKey = new QShortcut(QKeySequence(Qt::Key_F), this);
  cinemaKey->setContext(Qt::WindowShortcut);
  connect(cinemaKey, &QShortcut::activated, this, [this] {
    if (onCinemaKey_) onCinemaKey_();
  });

  setFileLoaded(false);
  resize(1280, 800);
  restack();
  wide_ = !isWideLayout();  // so the first layout applies every size
  relayout();
}

ScreenWidget::~ScreenWidget() = default;

void ScreenWidget::stack(QWidget* widget, int level) { layers_.push_back({widget, level, nextOrder_++}); }

void ScreenWidget::restack() {
  std::stable_sort(layers_.begin(), layers_.end(), [](const Layer& a, const Layer& b) {
    return a.level != b.level ? a.level < b.level : a.order < b.order;
  });
  for (const Layer& layer : layers_) {
    if (layer.widget) layer.widget->raise();
  }
}

void ScreenWidget::addOverlay(QWidget* widget, int level) {
  if (!widget) return;
  widget->setParent(this);
  stack(widget, level);
  restack();
  relayout();
}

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

QWidget* ScreenWidget::offlineStatusBox() const { return settings_->offlineStatus; }

bool ScreenWidget::isWideLayout() const { return layout::computeScreenLayout({width(), height()}).wide; }

void ScreenWidget::resizeEvent(QResizeEvent*) {
  relayout();
  if (onResize_) onResize_();
}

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

void ScreenWidget::relayout() {
  const layout::ScreenLayout places = layout::computeScreenLayout({width(), height()});
  const int w = width();
  const bool wide = places.wide;
  const bool switched = wide != wide_;
  wide_ = wide;

  mapContainer_->setGeometry(rect());
  dropOverlay_->setGeometry(rect());
  recordingFrame_->setGeometry(rect());
  for (Backdrop* backdrop :
       {settingsBackdrop_, displayBackdrop_, tripInfoBackdrop_, libraryBackdrop_, flagBackdrop_}) {
    backdrop->setGeometry(rect());
  }

  // The recording box is as tall as its content at its width.
  const int boxWidth = layout::recordingBoxWidth(places);
  const int boxHeight = std::max(recordingBox_->layout()->totalHeightForWidth(boxWidth),
                                 recordingBox_->minimumSizeHint().height());
  recordingBox_->setGeometry(toQRect(layout::recordingBoxRect(places, boxHeight)));

  toolbar_->setWide(wide);
  toolbar_->setGeometry(toQRect(places.toolbar));
  if (wide && morePopup_->isOpen()) morePopup_->close();

  if (profileBar_) {
    profileBar_->setGeometry(toQRect(places.profileBar));
    updateProfileBar();
  }

  settings_->setWindowWidth(w);
  for (Sheet* sheet : {static_cast<Sheet*>(settings_), static_cast<Sheet*>(display_),
                       static_cast<Sheet*>(tripInfo_), static_cast<Sheet*>(library_)}) {
    sheet->setWide(wide);
    placeSheet(sheet);
  }
  if (flagModal_->isOpen()) {
    const int height = flagModal_->layout()->totalHeightForWidth(layout::flagModalWidth(places));
    flagModal_->setGeometry(toQRect(layout::flagModalRect(places, height)));
  }
  updateBanner_->setWindowWidth(w);
  updateBanner_->setGeometry(0, updateBanner_->y() > 0 ? 0 : updateBanner_->y(), w, UpdateBanner::kHeight);
  placeToasts();
  if (switched) emit layoutChanged(wide);
}

void ScreenWidget::placeSheet(Sheet* sheet) {
  const layout::ScreenLayout places = layout::computeScreenLayout({width(), height()});
  const layout::SheetKind kind = sheet == library_ ? layout::SheetKind::Library : layout::SheetKind::Standard;
  const int height = sheet->preferredHeight(layout::sheetWidth(places, kind));
  sheet->place(toQRect(layout::sheetRect(places, kind, height)));
}

void ScreenWidget::placeToasts() {
  const layout::ScreenLayout places = layout::computeScreenLayout({width(), height()});
  errorToast_->place(toQPoint(places.errorToastTopCentre), width());
  const QSize status = statusToast_->preferredSize(width());
  statusToast_->setGeometry(toQRect(layout::statusToastRect(places, status.width(), status.height())));
}

void ScreenWidget::updateProfileBar() {
  if (!profileBar_) return;
  const bool wanted = !hasStyleClass(profileBar_, QStringLiteral("hidden"));
  profileBar_->setVisible(editorActive_ || (hasFile_ && wanted));
}

void ScreenWidget::updateCinema() {
  const bool hideControls = cinemaMode_ && !cinemaReveal_;
  setStyleClass(this, QStringLiteral("cinema-mode"), cinemaMode_);
  setStyleClass(this, QStringLiteral("cinema-reveal"), cinemaMode_ && cinemaReveal_);
  toolbar_->setVisible(!hideControls && !editorActive_);
  if (hideControls) morePopup_->close();
  emit cinemaChanged(hideControls);
}

void ScreenWidget::escape() {
  for (Sheet* sheet : {static_cast<Sheet*>(settings_), static_cast<Sheet*>(display_),
                       static_cast<Sheet*>(tripInfo_), static_cast<Sheet*>(library_)}) {
    sheet->close();
  }
  flagModal_->close();
  contextMenu_->close();
  morePopup_->close();
  emit escapePressed();
  if (onEscape_) onEscape_();
}

// --- Toolbar and playback

void ScreenWidget::setProgress(double fraction) {
  if (std::isnan(fraction)) fraction = 0;
  const QSignalBlocker blocker(toolbar_->scrub);
  toolbar_->scrub->setValue(static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
}

void ScreenWidget::setPlaying(bool playing) {
  setToolbarButtonIcon(toolbar_->play, playing ? QStringLiteral("pause") : QStringLiteral("play"),
                       translated(playing ? "toolbar.pause" : "toolbar.play"));
}

void ScreenWidget::setTime(double currentSeconds, double totalSeconds) {
  toolbar_->time->setText(qs(i18n::formatClock(currentSeconds)) + QStringLiteral(" / ") +
                          qs(i18n::formatClock(totalSeconds)));
}

void ScreenWidget::setFileLoaded(bool loaded) {
  hasFile_ = loaded;
  setStyleClass(this, QStringLiteral("has-file"), loaded);
  for (QWidget* control :
       {static_cast<QWidget*>(toolbar_->scrub), static_cast<QWidget*>(toolbar_->play),
        static_cast<QWidget*>(toolbar_->reset), static_cast<QWidget*>(morePopup_->reset),
        static_cast<QWidget*>(toolbar_->fit), static_cast<QWidget*>(toolbar_->display),
        static_cast<QWidget*>(toolbar_->info), static_cast<QWidget*>(toolbar_->settings)}) {
    control->setEnabled(loaded);
  }
  toolbar_->record->setEnabled(loaded && !recordingUnsupported_);
  updateProfileBar();
}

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
  const auto it = display_->poiKind.find(qs(kind));
  if (it != display_->poiKind.end()) it->second->setOn(on);
}

void ScreenWidget::setDeparture(const std::string& departure) { departure_ = departure; }

// --- Overlays and toasts

void ScreenWidget::setDropOverlayVisible(bool visible) {
  setStyleClass(dropOverlay_, QStringLiteral("hidden"), !visible);
  dropOverlay_->setVisible(visible);
}

void ScreenWidget::setEditorActive(bool active) {
  editorActive_ = active;
  setStyleClass(this, QStringLiteral("editor-active"), active);
  if (active) morePopup_->close();
  updateCinema();
  updateProfileBar();
  emit editorActiveChanged(active);
}

void ScreenWidget::showError(const std::optional<std::string>& text) {
  if (text && !text->empty()) {
    errorToast_->showText(qs(*text));
  } else {
    errorToast_->clear();
  }
}

void ScreenWidget::setStatus(const std::optional<std::string>& text) {
  statusToast_->setText(text ? qs(*text) : QString());
  placeToasts();
}

void ScreenWidget::setRecordingOverlayVisible(bool visible) {
  setStyleClass(recordingFrame_, QStringLiteral("hidden"), !visible);
  recordingFrame_->setVisible(visible);
  recordingBox_->setVisible(visible);
}

void ScreenWidget::setRecordingStopping(bool stopping) { recordingFrame_->setStopping(stopping); }

void ScreenWidget::setRecordingProgress(double fraction) { recordingBox_->bar->setFraction(fraction); }

// --- Context menu, pickers, flag modal

void ScreenWidget::showMapContextMenu(int x, int y, double lng, double lat) {
  contextMenu_->openAt(QPoint(x, y), lng, lat);
}

void ScreenWidget::openTrackPicker() {
  options_.fileDialogs->choose(this, {translated("toolbar.upload"), trackFilters(), false},
                               [this](const QStringList& files) { handlePickedTrack(files); });
}

void ScreenWidget::handlePickedTrack(const QStringList& files) {
  if (files.isEmpty()) return;
  const QString& file = files.first();
  if (isBundleName(file)) {
    notify(callbacks_.onBundle, toPath(file));
  } else {
    notify(callbacks_.onFile, toPath(file));
  }
}

void ScreenWidget::openBundlePicker() {
  options_.fileDialogs->choose(this, {translated("share.import_btn"), bundleFilters(), false},
                               [this](const QStringList& files) {
                                 if (!files.isEmpty()) notify(callbacks_.onBundle, toPath(files.first()));
                               });
}

void ScreenWidget::openPhotoPicker() {
  options_.fileDialogs->choose(this, {translated("flags.add_photo_here"), imageFilters(), true},
                               [this](const QStringList& files) {
                                 if (files.isEmpty()) return;
                                 app::ScreenCallbacks::Files paths;
                                 for (const QString& file : files) paths.push_back(toPath(file));
                                 notify(callbacks_.onCameraPick, paths);
                               });
}

void ScreenWidget::dropFiles(const QStringList& paths) {
  const DropPlan plan = planDrop(paths);
  if (plan.bundle) {
    notify(callbacks_.onBundle, toPath(*plan.bundle));
    return;
  }
  // The track first, so photos dropped with it land under the new track.
  if (plan.track) notify(callbacks_.onFile, toPath(*plan.track));
  if (!plan.photos.isEmpty()) {
    app::ScreenCallbacks::Files photos;
    for (const QString& photo : plan.photos) photos.push_back(toPath(photo));
    notify(callbacks_.onPhotoFiles, photos);
  }
}

void ScreenWidget::openFlagModal(double lng, double lat, const std::optional<app::FlagEditRequest>& edit) {
  flagModal_->open(lng, lat, edit);
}

void ScreenWidget::onFlagSave(std::function<void(const app::FlagSaveRecord&)> handler) {
  flagModal_->setSaveHandler(std::move(handler));
}

void ScreenWidget::onFlagDelete(std::function<void(const std::string&)> handler) {
  flagModal_->setDeleteHandler(std::move(handler));
}

// --- Library sheet

void ScreenWidget::openLibrary() { library_->open(); }

void ScreenWidget::closeLibrary() { library_->close(); }

void ScreenWidget::showLibraryLoading(bool loading) { library_->showLoading(loading); }

void ScreenWidget::showLibraryError(const std::optional<std::string>& text) {
  library_->showError(text ? qs(*text) : QString());
}

// --- Map popup

int ScreenWidget::showMapPopup(int x, int y, const app::PopupCard& card) {
  return mapPopup_->showCard(QPoint(x, y), card);
}

void ScreenWidget::moveMapPopup(int x, int y) { mapPopup_->moveTo(QPoint(x, y)); }

void ScreenWidget::closeMapPopup() { mapPopup_->close(); }

void ScreenWidget::setMapPopupImage(int token, const std::vector<std::uint8_t>& bytes) {
  mapPopup_->setImage(
      token, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
}

void ScreenWidget::onMapPopupLink(std::function<void(const std::string&)> handler) {
  mapPopup_->setLinkHandler(std::move(handler));
}

// --- Update banner

void ScreenWidget::showUpdateBanner(const std::string& current, const std::string& latest) {
  updateBanner_->setGeometry(0, 0, width(), UpdateBanner::kHeight);
  updateBanner_->present(qs(current), qs(latest));
}

void ScreenWidget::onUpdateOpen(std::function<void()> handler) { onUpdateOpen_ = std::move(handler); }

void ScreenWidget::onUpdateDismiss(std::function<void()> handler) { onUpdateDismiss_ = std::move(handler); }

// --- Window, map input, cinema mode

void ScreenWidget::onWindowResize(std::function<void()> handler) { onResize_ = std::move(handler); }

void ScreenWidget::onMapContextRequest(std::function<void(int, int)> handler) {
  onMapContext_ = std::move(handler);
}

void ScreenWidget::onCinemaKey(std::function<void()> handler) { onCinemaKey_ = std::move(handler); }

void ScreenWidget::onEscapeKey(std::function<void()> handler) { onEscape_ = std::move(handler); }

void ScreenWidget::setCinemaMode(bool on) {
  cinemaMode_ = on;
  if (!on) cinemaReveal_ = false;
  updateCinema();
}

void ScreenWidget::setCinemaReveal(bool on) {
  cinemaReveal_ = on;
  updateCinema();
}

ScreenWidget* buildScreen(QWidget* mapWidget, app::ScreenCallbacks callbacks,
                          const app::InitialDisplayValues& initial, ScreenOptions options, QWidget* parent) {
  return new ScreenWidget(mapWidget, std::move(callbacks), initial, std::move(options), parent);
}

}  // namespace crestova::ui
