/*
 * Checks the picker through its buttons: a click closes it, then runs the action handed to the
 * latest open call. Each action appends a word to one shared list, so the list shows which ran and
 * in what order.
 */
#include "ui/editor_mode_picker.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "i18n/translate.h"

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
  EXPECT_TRUE(picker.continueButton->text().startsWith("Continue editing this track"));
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
                 // Replaces the actions while one of them is still running. The picker has to
                 // close before it runs an action, since closing afterwards would shut the picker
                 // that was just reopened.
                 picker.open(actions());
               },
               {}, {}});
  picker.continueButton->click();
  EXPECT_TRUE(picker.isOpen());
  picker.blankButton->click();
  EXPECT_EQ(ran, (std::vector<std::string>{"fresh", "continue", "blank"}));
}

}  // namespace
}  // namespace crestova::ui
