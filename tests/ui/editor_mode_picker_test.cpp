#include "ui/editor_mode_picker.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "i18n/translate.h"
#include "ui/backdrop.h"
#include "ui/motion.h"

namespace crestova::ui {
namespace {

TEST(EditorModePicker, ChoosingClosesThenRunsOnlyTheChosenAction) {
  i18n::setCurrentLanguage("en");
  EditorModePicker picker(nullptr);
  std::vector<std::string> ran;
  auto actions = [&] {
    return EditorModePicker::Actions{[&] { ran.push_back("continue"); }, [&] { ran.push_back("blank"); },
                                     [&] { ran.push_back("fresh"); }};
  };
  picker.open(actions());
  EXPECT_TRUE(picker.isOpen());
  EXPECT_TRUE(picker.continueButton->accessibleName().startsWith("Continue editing this track"));
  picker.freshButton->click();
  EXPECT_FALSE(picker.isOpen());
  picker.blankButton->click();  // forgotten with the close
  EXPECT_EQ(ran, std::vector<std::string>{"fresh"});

  picker.open(actions());
  picker.cancelButton->click();
  picker.continueButton->click();
  EXPECT_EQ(ran, std::vector<std::string>{"fresh"});

  // An action may open the picker again with new actions.
  picker.open({[&] {
                 ran.push_back("continue");
                 picker.open(actions());
               },
               {}, {}});
  picker.continueButton->click();
  EXPECT_TRUE(picker.isOpen());
  picker.blankButton->click();
  EXPECT_EQ(ran, (std::vector<std::string>{"fresh", "continue", "blank"}));
}

TEST(EditorModePicker, EachChoiceShowsItsTitleAsWrittenOverItsHint) {
  i18n::setCurrentLanguage("en");
  EditorModePicker picker(nullptr);
  QStringList shown;
  for (const QLabel* label : picker.freshButton->findChildren<QLabel*>()) shown << label->text();
  // The ampersand is shown, not taken as a keyboard mnemonic.
  EXPECT_EQ(shown, (QStringList{QString::fromStdString(i18n::translate("editor.mode_fresh")),
                                QString::fromStdString(i18n::translate("editor.mode_fresh_hint"))}));
  EXPECT_EQ(shown.first(), QStringLiteral("Discard & start fresh"));
  for (const QLabel* label : picker.freshButton->findChildren<QLabel*>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->buddy(), nullptr);
  }
}

// A press on the backdrop before its shade has come in does not close the picker: on a window too
// busy to show the picker yet, a second click on the button that opened it landed there and took
// the picker away unseen. Once the shade is in, a press closes it.
TEST(EditorModePicker, APressOnTheBackdropCountsOnlyOnceItIsShown) {
  i18n::setCurrentLanguage("en");
  const bool animations = animationsEnabled();
  setAnimationsEnabled(true);
  QWidget window;
  window.resize(800, 600);
  auto* backdrop = new Backdrop(&window);
  backdrop->setGeometry(window.rect());
  EditorModePicker picker(backdrop, &window);
  window.show();
  picker.open({[] {}, [] {}, [] {}});
  QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(20, 580));
  EXPECT_TRUE(picker.isOpen()) << "closed by a press on a shade not shown yet";
  QTest::qWait(400);  // the shade's fade
  QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(20, 580));
  EXPECT_FALSE(picker.isOpen());
  setAnimationsEnabled(animations);
}

}  // namespace
}  // namespace crestova::ui
