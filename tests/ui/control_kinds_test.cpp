// The control kinds: a user action raises the callback, a setter never does.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <vector>

#include "i18n/translate.h"
#include "ui/language_choice.h"
#include "ui/segmented_control.h"
#include "ui/slider_control.h"
#include "ui/style_class.h"
#include "ui/toggle_control.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

// Formats the badge of the first slider below: one decimal and a multiplication sign, so 1.6 reads
// "1.6×".
QString oneDecimal(double v) { return QString::number(v, 'f', 1) + QStringLiteral("×"); }

TEST(SliderControl, UserMoveUpdatesBadgeAndReportsTheValue) {
  std::vector<double> reported;
  // The numbers are the lower end 1, the upper end 3, the step 0.1 and the starting value 1.6.
  SliderControl control(QStringLiteral("Relief"), 1, 3, 0.1, 1.6, oneDecimal,
                        [&](double v) { reported.push_back(v); });
  EXPECT_EQ(control.badge()->text(), QStringLiteral("1.6×"));
  // Building the control sets its slider and badge, and neither may count as a user's action.
  EXPECT_TRUE(reported.empty());

  // QSlider holds whole numbers, so one position stands for one step of 0.1 and this move takes
  // the value from 1.6 to 1.7.
  control.slider()->setValue(control.slider()->value() + 1);  // as a key press would
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_DOUBLE_EQ(reported[0], 1.7);  // exactly 1.7, not 1.7000000000000002
  EXPECT_EQ(control.badge()->text(), QStringLiteral("1.7×"));

  // The last position must give exactly the upper end of the range.
  control.slider()->setValue(control.slider()->maximum());
  EXPECT_DOUBLE_EQ(reported.back(), 3.0);
}

TEST(SliderControl, SetterMovesSliderAndBadgeWithoutCallback) {
  int calls = 0;
  // With a range from 0 and a step of 1, slider positions equal values, so the checks below can
  // compare them directly.
  SliderControl control(
      QStringLiteral("Pitch"), 0, 85, 1, 25,
      [](double v) { return QString::number(v, 'f', 0) + QStringLiteral("°"); }, [&](double) { ++calls; });
  control.setValue(60);
  EXPECT_EQ(control.slider()->value(), 60);
  EXPECT_EQ(control.badge()->text(), QStringLiteral("60°"));
  control.setValue(200);  // clamped to the range
  EXPECT_EQ(control.slider()->value(), 85);
  // Counted after both setter calls, so neither the plain one nor the clamped one may have
  // reported.
  EXPECT_EQ(calls, 0);
}

TEST(ToggleControl, ClickOnTheRowFlipsAndReportsNewState) {
  std::vector<bool> reported;
  ToggleControl toggle(QStringLiteral("Waypoints"), QStringLiteral("Named points"), true,
                       [&](bool on) { reported.push_back(on); });
  // The widget is not shown, so no layout gives it a size. The click points below depend on this
  // one: (340, 28) is near the right edge at half height.
  toggle.resize(360, 56);
  // A press on the title text, not on the switch: the whole row is the hit area.
  QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(30, 20));
  // The toggle started on, so the first click must report off.
  ASSERT_EQ(reported, std::vector<bool>{false});
  EXPECT_FALSE(toggle.isOn());
  QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(340, 28));
  EXPECT_EQ(reported, (std::vector<bool>{false, true}));
}

TEST(ToggleControl, SetterChangesStateWithoutCallback) {
  int calls = 0;
  ToggleControl toggle(QStringLiteral("Surface"), QString(), false, [&](bool) { ++calls; });
  // Set in both directions, so a setter that reported only when switching on, or only when
  // switching off, would be caught.
  toggle.setOn(true);
  EXPECT_TRUE(toggle.isOn());
  toggle.setOn(false);
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(calls, 0);
}

TEST(ToggleControl, HintAndPictogramOnlyWhenGiven) {
  // A missing hint or pictogram must give no label at all, not an empty one that would still take
  // up room. A null callback is accepted here.
  ToggleControl bare(QStringLiteral("Hut"), QString(), false, nullptr);
  EXPECT_EQ(bare.hintLabel(), nullptr);
  EXPECT_EQ(bare.pictogramLabel(), nullptr);
  QPixmap pictogram(28, 28);
  // A new QPixmap has undefined contents until it is filled.
  pictogram.fill(Qt::red);
  ToggleControl full(QStringLiteral("Hut"), QStringLiteral("hint"), false, nullptr, pictogram);
  // Fatal, because the next line dereferences the label.
  ASSERT_NE(full.hintLabel(), nullptr);
  EXPECT_EQ(full.hintLabel()->text(), QStringLiteral("hint"));
  ASSERT_NE(full.pictogramLabel(), nullptr);
  EXPECT_EQ(full.pictogramLabel()->size(), QSize(28, 28));
}

TEST(SegmentedControl, PressingReportsTheCodeEvenWhenAlreadyActive) {
  std::vector<QString> reported;
  SegmentedControl control({{QStringLiteral("chase"), QStringLiteral("Chase")},
                            {QStringLiteral("topdown"), QStringLiteral("Top")},
                            {QStringLiteral("side"), QStringLiteral("Side")}},
                           QStringLiteral("chase"), [&](const QString& code) { reported.push_back(code); });
  control.resize(300, 40);
  control.show();
  testing::click(control.button(QStringLiteral("side")));
  // The second press lands on a segment that is already active and must be reported again, so the
  // receiver can act on a repeated choice.
  testing::click(control.button(QStringLiteral("side")));
  testing::click(control.button(QStringLiteral("chase")));
  EXPECT_EQ(reported,
            (std::vector<QString>{QStringLiteral("side"), QStringLiteral("side"), QStringLiteral("chase")}));
  EXPECT_EQ(control.code(), QStringLiteral("chase"));
  // Counts the marked buttons after three presses. The old mark has to be removed as the new one
  // is set, or the count would exceed 1.
  int active = 0;
  for (const char* code : {"chase", "topdown", "side"}) {
    active += hasStyleClass(control.button(QString::fromLatin1(code)), QStringLiteral("active")) ? 1 : 0;
  }
  EXPECT_EQ(active, 1);
}

TEST(SegmentedControl, SetterMarksMatchingOrNoneWithoutCallback) {
  int calls = 0;
  SegmentedControl control({{QStringLiteral("liberty"), QStringLiteral("Liberty")},
                            {QStringLiteral("dark"), QStringLiteral("Dark")}},
                           QStringLiteral("liberty"), [&](const QString&) { ++calls; });
  control.setCode(QStringLiteral("dark"));
  EXPECT_TRUE(hasStyleClass(control.button(QStringLiteral("dark")), QStringLiteral("active")));
  EXPECT_FALSE(hasStyleClass(control.button(QStringLiteral("liberty")), QStringLiteral("active")));
  // A code that matches no segment clears the choice. The control then reports an empty code and
  // does not keep "dark".
  control.setCode(QStringLiteral("satellite"));
  EXPECT_EQ(control.code(), QString());
  EXPECT_EQ(calls, 0);
}

TEST(LanguageChoice, ListsLanguagesInOwnNamesAndReportsTheChosenCode) {
  std::vector<QString> reported;
  LanguageChoice choice(QStringLiteral("fr"), [&](const QString& code) { reported.push_back(code); });
  QComboBox* list = choice.list();
  ASSERT_EQ(list->count(), static_cast<int>(i18n::languages().size()));
  EXPECT_EQ(choice.code(), QStringLiteral("fr"));
  // Uses the list's index to look up the language table, so the entries must stand in the same
  // order as i18n::languages().
  EXPECT_EQ(list->currentText(),
            QString::fromUtf8(i18n::languages()[static_cast<size_t>(list->currentIndex())].name));
  EXPECT_TRUE(reported.empty());
  // The next language in the list, chosen with the keyboard as a user would.
  const QString next = list->itemData(list->currentIndex() + 1).toString();
  // Needs an entry after French in the list. If French were the last one, the key would change
  // nothing and no code would be reported.
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(reported, std::vector<QString>{next});
}

}  // namespace
}  // namespace crestova::ui
