#pragma once
// The settings sheet: language, file and exports, travel speed, camera, map, offline maps, video.

#include <QUrl>
#include <functional>

#include "app/screen_events.h"
#include "ui/sheet.h"

class QBoxLayout;
class QLabel;
class QPushButton;

namespace crestova::ui {

class LanguageChoice;
class SegmentedControl;
class SliderControl;

class SettingsSheet : public Sheet {
  Q_OBJECT

 public:
  SettingsSheet(const app::ScreenEvents& events, const QString& locale, Backdrop* backdrop,
                std::function<void(const QUrl&)> openExternal, QWidget* parent = nullptr);

  // Stacks the two export buttons at window widths of 380 px and less.
  void setWindowWidth(int width);

  void setSpeed(double kmh);

  LanguageChoice* language;
  QLabel* filename;
  QPushButton* changeFile;
  QPushButton* exportGpx;
  QPushButton* exportBundle;
  QPushButton* importBundle;
  SliderControl* speed;
  QLabel* durationHint;
  SegmentedControl* follow;
  SliderControl* pitch;
  SegmentedControl* style;
  SliderControl* exaggeration;
  QPushButton* prepareOffline;
  QWidget* offlineStatus;  // filled by the trip info renderers
  QPushButton* clearOffline;
  QPushButton* cancelOffline;  // shown while a preparation runs
  QPushButton* exportVideo;
  QLabel* credits;

 signals:
  void changeFileRequested();
  void importBundleRequested();

 private:
  app::ScreenEvents events_;
  QBoxLayout* exportRow_;
};

}  // namespace crestova::ui
