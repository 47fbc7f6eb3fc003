/*
 * Builds every control of the sheet once, section by section, and reports what the user does with
 * them. Changes travel outward by two routes: most controls call a handler held in the sheet's own
 * copy of the events, while choosing another file or importing a bundle only raises a signal for
 * the owner to act on. Values come back in through the public control pointers and setSpeed. The
 * events hold plain pointers, so the handler objects have to outlive the sheet.
 */
#include "ui/settings_sheet.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "i18n/formats.h"
#include "player/follow_mode.h"
#include "scene/base_styles.h"
#include "ui/language_choice.h"
#include "ui/segmented_control.h"
#include "ui/sheet_section.h"
#include "ui/slider_control.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/travel_speed.h"
#include "ui/widgets.h"

namespace crestova::ui {
namespace {

// Calls the handler of a feature when the application offers it.
template <typename Role, typename F>
void notify(Role* role, F&& call) {
  // The pointer is tested on each call, not when the control is connected, so a control without a
  // handler does nothing instead of dereferencing null.
  if (role) call(*role);
}

// Shared by the slider's own formatter and setSpeed, so a dragged speed and one set from outside
// read alike.
QString speedBadge(double kmh) { return qs(i18n::formatSpeed(kmh)); }

}  // namespace

// Sections appear from top to bottom in the order they are added to content(). The callbacks
// capture this and read events_, not the constructor's argument, so the caller's events object may
// go away afterwards.
SettingsSheet::SettingsSheet(const app::ScreenEvents& events, const QString& locale, Backdrop* backdrop,
                             std::function<void(const QUrl&)> openExternal, QWidget* parent)
    : Sheet(translated("settings.title"), translated("settings.close"), backdrop, parent), events_(events) {
  addStyleClasses(this, QStringLiteral("sheet-settings"));
  setObjectName(QStringLiteral("settingsSheet"));

  // Language
  auto* languageSection = new SheetSection(translated("settings.section_language"), contentWidget());
  language = new LanguageChoice(
      locale,
      [this](const QString& code) {
        notify(events_.settings, [&](auto& e) { e.onLocale(code.toStdString()); });
      },
      languageSection);
  languageSection->add(language);
  content()->addWidget(languageSection);

  // File
  auto* fileSection = new SheetSection(translated("settings.section_file"), contentWidget());
  filename = makeText(translated("drop_overlay.no_file_loaded"), QStringLiteral("filename"), fileSection);
  // Without wrapping, a long file name would raise the label's minimum width and with it the width
  // the section asks for.
  filename->setWordWrap(true);
  fileSection->add(filename);
  changeFile = makeLinkButton(translated("settings.change_file"), fileSection);
  fileSection->add(changeFile);
  exportGpx = makeFullButton(translated("share.btn_gpx"), fileSection);
  exportBundle = makeFullButton(translated("share.btn"), fileSection);
  exportRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
  exportRow_->setSpacing(8);
  // Equal stretch factors share the row evenly, whatever the length of the two translated labels.
  exportRow_->addWidget(exportGpx, 1);
  exportRow_->addWidget(exportBundle, 1);
  fileSection->addLayout(exportRow_);
  importBundle = makeLinkButton(translated("share.import_btn"), fileSection);
  fileSection->add(importBundle);
  auto* shareHint = makeHint(translated("share.hint"), fileSection);
  fileSection->add(shareHint);
  // Both exports, the import and their hint depend on one handler and disappear together; the file
  // name stays. The casts give the braced list a single element type, which the loop needs.
  if (!events_.bundles) {
    for (QWidget* control : {static_cast<QWidget*>(exportGpx), static_cast<QWidget*>(exportBundle),
                             static_cast<QWidget*>(importBundle), static_cast<QWidget*>(shareHint)}) {
      control->hide();
    }
  }
  if (!events_.track) changeFile->hide();
  content()->addWidget(fileSection);
  connect(changeFile, &QPushButton::clicked, this, &SettingsSheet::changeFileRequested);
  connect(importBundle, &QPushButton::clicked, this, &SettingsSheet::importBundleRequested);
  connect(exportGpx, &QPushButton::clicked, this,
          [this] { notify(events_.bundles, [](auto& e) { e.onExportGpx(); }); });
  connect(exportBundle, &QPushButton::clicked, this,
          [this] { notify(events_.bundles, [](auto& e) { e.onShare(); }); });

  // Travel speed: positions 0..1000 on a logarithmic scale; the badge and callback use the rounded speed.
  auto* speedSection = new SheetSection(translated("settings.section_speed"), contentWidget());
  // The slider works in positions, not km/h: the starting 500 km/h is converted to a position, and
  // both callbacks convert back with sliderToSpeed. A new callback here must do the same, or it
  // would pass on a number between 0 and the slider's maximum as a speed.
  speed = new SliderControl(
      translated("settings.speed_label"), 0, kSpeedSliderMax, 1, speedToSlider(500),
      [](double position) { return speedBadge(sliderToSpeed(position)); },
      [this](double position) {
        notify(events_.settings, [&](auto& e) { e.onSpeed(sliderToSpeed(position)); });
      },
      speedSection);
  speedSection->add(speed);
  // Starts empty; its text is set from outside through the public pointer.
  durationHint = makeHint(QString(), speedSection);
  addStyleClasses(durationHint, QStringLiteral("duration-hint"));
  speedSection->add(durationHint);
  content()->addWidget(speedSection);

  // Camera
  auto* cameraSection = new SheetSection(translated("settings.section_camera"), contentWidget());
  SegmentedControl::Choices followModes;
  // Button order follows the table, and its first entry is also the starting choice below, so
  // reordering the table changes both.
  for (const FollowModeName& mode : kFollowModes) {
    followModes.push_back({qsView(mode.code), translated(mode.labelKey)});
  }
  follow = new SegmentedControl(
      followModes, qsView(kFollowModes[0].code),
      [this](const QString& code) {
        notify(events_.settings, [&](auto& e) { e.onFollow(code.toStdString()); });
      },
      cameraSection);
  cameraSection->add(follow);
  // Whole degrees from 0 to 85, starting at 25, which the badge shows as "25°".
  pitch = new SliderControl(
      translated("settings.camera_pitch"), 0, 85, 1, 25,
      [](double v) { return QString::number(v, 'f', 0) + QStringLiteral("°"); },
      [this](double v) { notify(events_.settings, [&](auto& e) { e.onPitch(v); }); }, cameraSection);
  cameraSection->add(pitch);
  content()->addWidget(cameraSection);

  // Map: the style names are product names and stay untranslated.
  auto* mapSection = new SheetSection(translated("settings.section_map"), contentWidget());
  SegmentedControl::Choices styles;
  for (const BaseStyle& base : baseStyles())
    styles.push_back({QString::fromUtf8(base.id), QString::fromUtf8(base.label)});
  style = new SegmentedControl(
      styles, QString::fromUtf8(kDefaultStyleId),
      [this](const QString& code) {
        // The ids were read as UTF-8 and toStdString writes UTF-8 again, so the handler receives
        // the same id that baseStyles() supplied.
        notify(events_.settings, [&](auto& e) { e.onStyle(code.toStdString()); });
      },
      mapSection);
  mapSection->add(style);
  // Steps of 0.1 from 1 to 3 match the single decimal in the badge: the starting value reads
  // "1.6×".
  exaggeration = new SliderControl(
      translated("settings.relief_exaggeration"), 1, 3, 0.1, 1.6,
      [](double v) { return QString::number(v, 'f', 1) + QStringLiteral("×"); },
      [this](double v) { notify(events_.settings, [&](auto& e) { e.onExaggeration(v); }); }, mapSection);
  mapSection->add(exaggeration);
  content()->addWidget(mapSection);

  // Offline maps
  auto* offlineSection = new SheetSection(translated("offline.section"), contentWidget());
  prepareOffline = makeFullButton(translated("offline.prepare_btn"), offlineSection);
  offlineSection->add(prepareOffline);
  // An empty container with its layout already in place, so status rows can be added later without
  // touching the section. Zero margins keep those rows flush with the buttons around them.
  offlineStatus = new QWidget(offlineSection);
  offlineStatus->setObjectName(QStringLiteral("offlineStatus"));
  addStyleClasses(offlineStatus, QStringLiteral("offline-status"));
  auto* offlineStatusLayout = new QVBoxLayout(offlineStatus);
  offlineStatusLayout->setContentsMargins(0, 0, 0, 0);
  offlineSection->add(offlineStatus);
  cancelOffline = makeLinkButton(translated("offline.cancel_btn"), offlineSection);
  cancelOffline->setObjectName(QStringLiteral("cancelOffline"));
  // Hidden explicitly, so showing the sheet does not reveal it; it stays out of sight until other
  // code makes it visible.
  cancelOffline->setVisible(false);
  offlineSection->add(cancelOffline);
  connect(cancelOffline, &QPushButton::clicked, this,
          [this] { notify(events_.offline, [](auto& e) { e.onCancelOffline(); }); });
  clearOffline = makeLinkButton(translated("offline.clear_btn"), offlineSection);
  offlineSection->add(clearOffline);
  offlineSection->add(makeHint(translated("offline.hint"), offlineSection));
  content()->addWidget(offlineSection);
  // The section is hidden as a whole, so controls added to it later need no check of their own.
  offlineSection->setVisible(events_.offline != nullptr);
  connect(prepareOffline, &QPushButton::clicked, this,
          [this] { notify(events_.offline, [](auto& e) { e.onPrepareOffline(); }); });
  connect(clearOffline, &QPushButton::clicked, this,
          [this] { notify(events_.offline, [](auto& e) { e.onClearOffline(); }); });

  // Video
  auto* exportSection = new SheetSection(translated("settings.section_export"), contentWidget());
  exportVideo = makeFullButton(translated("settings.export_video_btn"), exportSection);
  exportSection->add(exportVideo);
  exportSection->add(makeHint(translated("settings.export_hint"), exportSection));
  content()->addWidget(exportSection);
  exportSection->setVisible(events_.recording != nullptr);
  // The handler runs to its end before the sheet closes. The close sits outside notify and so does
  // not depend on a handler being present.
  connect(exportVideo, &QPushButton::clicked, this, [this] {
    notify(events_.recording, [](auto& e) { e.onRecordStart(); });
    close();
  });

  // Data credits; the link texts are names and stay as they are.
  credits = new QLabel(contentWidget());
  credits->setTextFormat(Qt::RichText);
  credits->setWordWrap(true);
  // QLabel emits linkActivated only while it does not open links itself; turning this on would
  // bypass openExternal.
  credits->setOpenExternalLinks(false);
  credits->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  addStyleClasses(credits, QStringLiteral("credits"));
  credits->setText(
      QStringLiteral("Data: <a href=\"https://www.openstreetmap.org/copyright\">© OSM</a> · "
                     "<a href=\"https://openfreemap.org/\">OpenFreeMap</a> · "
                     "<a href=\"https://registry.opendata.aws/terrain-tiles/\">Terrain Tiles AWS</a>"));
  // The function is moved into the callback, so the constructor's parameter must not be used after
  // this point. With an empty function a click on a link does nothing; any fallback has to be
  // chosen by the caller.
  connect(credits, &QLabel::linkActivated, this,
          [openExternal = std::move(openExternal)](const QString& link) {
            if (openExternal) openExternal(QUrl(link));
          });
  content()->addWidget(credits);
  // The stretch takes up spare height, keeping the sections packed at the top on a tall window.
  content()->addStretch(1);
}

// Turns the existing row instead of rebuilding it: 380 gives a column, 381 a row. The row starts
// side by side, so this must be called once for the initial width and again whenever the width
// changes.
void SettingsSheet::setWindowWidth(int width) {
  exportRow_->setDirection(width <= 380 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

// The badge is made from the given speed, not from the slider position: the slider moves in whole
// steps, and converting a position back may give a slightly different speed.
void SettingsSheet::setSpeed(double kmh) { speed->setValueWithBadge(speedToSlider(kmh), speedBadge(kmh)); }

}  // namespace crestova::ui
