// The range sliders under the mouse: the wheel scrolls the sheet until a slider has the keyboard focus,
// a press on the groove goes to the pressed value and drags on from there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include "ui/main_toolbar.h"
#include "ui/settings_sheet.h"
#include "ui/sheet.h"
#include "ui/slider_control.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

using testing::ScreenFixture;

// One notch of a mouse wheel turned towards the user (scrolling down), delivered as the window does.
void turnWheel(QWidget* widget, QPoint at, int notches = -1) {
  QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // Only a wheel event from the window system travels on to the parents when it is ignored; sendEvent
  // would mark it as the application's own.
  QSpontaneKeyEvent::setSpontaneous(&event);
  QApplication::instance()->notify(widget, &event);
}

// Counts the wheel events that reach a widget.
class WheelCount : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Wheel) ++count;
    return false;
  }
};

struct OpenSettings {
  ScreenFixture f{480, 640};
  SettingsSheet* sheet = f.screen->settingsSheet();
  QScrollBar* bar = nullptr;
  OpenSettings() {
    sheet->open();
    QApplication::processEvents();
    bar = sheet->findChild<QScrollArea*>()->verticalScrollBar();
  }
};

TEST(SliderWheel, TheWheelOverASliderScrollsTheSheetAndLeavesTheValue) {
  OpenSettings s;
  ASSERT_GT(s.bar->maximum(), 0) << "the sheet must be longer than the window for this test";
  for (SliderControl* control : {s.sheet->speed, s.sheet->pitch, s.sheet->exaggeration}) {
    SCOPED_TRACE(control->slider()->accessibleName().toStdString());
    s.f.log.clear();
    s.bar->setValue(0);
    const int before = control->slider()->value();
    turnWheel(control->slider(), control->slider()->rect().center());
    EXPECT_EQ(control->slider()->value(), before);
    EXPECT_TRUE(s.f.log.calls.empty());
    EXPECT_GT(s.bar->value(), 0);
  }
}

TEST(SliderWheel, ASliderWithTheKeyboardFocusTakesTheWheel) {
  OpenSettings s;
  QSlider* pitch = s.sheet->pitch->slider();
  s.f.screen->activateWindow();
  pitch->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(pitch->hasFocus());
  const int before = pitch->value();
  const int scrolled = s.bar->value();
  turnWheel(pitch, pitch->rect().center(), 1);
  EXPECT_NE(pitch->value(), before);
  EXPECT_EQ(s.bar->value(), scrolled);
  EXPECT_EQ(s.f.log.count("onPitch"), 1);
}

TEST(SliderWheel, PastTheEndOfTheSheetTheWheelGoesNoFurther) {
  OpenSettings s;
  s.bar->setValue(s.bar->maximum());
  WheelCount behind;
  s.f.screen->installEventFilter(&behind);
  QSlider* speed = s.sheet->speed->slider();
  turnWheel(speed, speed->rect().center());
  turnWheel(s.sheet->contentWidget(), QPoint(4, 4));
  EXPECT_EQ(behind.count, 0);
  EXPECT_EQ(s.bar->value(), s.bar->maximum());
}

// x of the groove at share (0 to 1) of the way from its start to its end, as the handle's centre stands.
int grooveX(const QSlider* slider, double share) {
  const int margin = 8;  // half the handle: at both ends the handle's centre stops short of the edge
  return margin + static_cast<int>(share * (slider->width() - 2 * margin));
}

TEST(SliderPress, APressOnTheGrooveGoesThereAndDragsOn) {
  ScreenFixture f;
  f.screen->setFileLoaded(true);
  QApplication::processEvents();
  QSlider* scrub = f.screen->toolbar()->scrub;
  ASSERT_GT(scrub->width(), 200);
  const int y = scrub->height() / 2;

  QTest::mousePress(scrub, Qt::LeftButton, {}, QPoint(grooveX(scrub, 0.75), y));
  EXPECT_NEAR(scrub->value(), 750, 10);
  EXPECT_TRUE(scrub->isSliderDown());
  EXPECT_EQ(f.log.count("onScrub"), 1);
  QTest::mouseMove(scrub, QPoint(grooveX(scrub, 0.3), y));
  EXPECT_NEAR(scrub->value(), 300, 10);
  EXPECT_GE(f.log.count("onScrub"), 2);
  QTest::mouseRelease(scrub, Qt::LeftButton, {}, QPoint(grooveX(scrub, 0.3), y));
  EXPECT_FALSE(scrub->isSliderDown());
  EXPECT_NEAR(scrub->value(), 300, 10);
}

TEST(SliderPress, ASettingsSliderGoesToThePressedValue) {
  ScreenFixture f;
  SettingsSheet* sheet = f.screen->settingsSheet();
  sheet->open();
  QApplication::processEvents();
  struct Case {
    SliderControl* control;
    double share;
    const char* event;
  };
  for (const Case& c : {Case{sheet->pitch, 0.2, "onPitch"}, Case{sheet->exaggeration, 0.9, "onExaggeration"},
                        Case{sheet->speed, 0.5, "onSpeed"}}) {
    QSlider* slider = c.control->slider();
    SCOPED_TRACE(slider->accessibleName().toStdString());
    const int y = slider->height() / 2;
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(grooveX(slider, c.share), y));
    const double wanted = slider->minimum() + c.share * (slider->maximum() - slider->minimum());
    EXPECT_NEAR(slider->value(), wanted, 0.02 * (slider->maximum() - slider->minimum()) + 1);
    EXPECT_EQ(f.log.count(c.event), 1);
  }
}

}  // namespace
}  // namespace crestova::ui
