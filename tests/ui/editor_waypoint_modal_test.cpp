/*
 * Opens the waypoint dialog with given texts, presses its buttons and compares what reaches the
 * handlers. The opened id travels with save and delete, and is dropped once the dialog closes.
 */
#include "ui/editor_waypoint_modal.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "i18n/translate.h"

namespace crestova::ui {
namespace {

// Records handler calls as text and answers confirmations with a preset value. The handlers
// capture this, so a Rig must stay where it was built and outlive the modal; declaring it first in
// each test ensures that.
struct Rig {
  Rig() {
    i18n::setCurrentLanguage("en");
    handlers.save = [this](const std::string& id, const std::string& n, const std::string& d) {
      raised.push_back("save " + id + " [" + n + "] [" + d + "]");
    };
    handlers.remove = [this](const std::string& id) { raised.push_back("delete " + id); };
    handlers.closeLoop = [this] { raised.push_back("loop"); };
    handlers.confirm = [this](const std::string&, const std::string& message, std::function<void(bool)> reply) {
      asked.push_back(message);
      reply(answer);
    };
  }
  EditorWaypointHandlers handlers;
  std::vector<std::string> raised, asked;
  bool answer = false;
};

TEST(EditorWaypointModal, SavesTrimmedTextsForTheOpenedWaypoint) {
  Rig rig;
  EditorWaypointModal modal(nullptr, rig.handlers);
  modal.open("w7", "Col", "", false);
  EXPECT_EQ(modal.nameField->text(), "Col");
  // The last argument of open decides whether closing the loop is offered. isHidden reads the
  // button's own flag, so it does not depend on a parent being shown.
  EXPECT_TRUE(modal.closeLoopButton->isHidden());
  modal.nameField->setText("  Col du Lac ");
  modal.descriptionField->setPlainText(" water \n");
  modal.saveButton->click();
  EXPECT_FALSE(modal.isOpen());
  EXPECT_EQ(rig.raised, std::vector<std::string>{"save w7 [Col du Lac] [water]"});
  modal.saveButton->click();  // closed: forgets the id
  EXPECT_EQ(rig.raised.size(), 1u);
}

TEST(EditorWaypointModal, DeleteAsksAndCloseLoopOnlyWhenOffered) {
  Rig rig;
  EditorWaypointModal modal(nullptr, rig.handlers);
  modal.open("w1", "", "", true);
  EXPECT_FALSE(modal.closeLoopButton->isHidden());
  modal.deleteButton->click();
  EXPECT_EQ(rig.asked, std::vector<std::string>{"Delete this point"});
  // A refused deletion leaves the dialog open and raises nothing, so the second click still acts
  // on w1.
  EXPECT_TRUE(modal.isOpen());
  EXPECT_TRUE(rig.raised.empty());
  rig.answer = true;
  modal.deleteButton->click();
  EXPECT_EQ(rig.raised, std::vector<std::string>{"delete w1"});
  modal.open("w1", "", "", true);
  modal.closeLoopButton->click();
  EXPECT_EQ(rig.raised.back(), "loop");
  modal.open("w2", "", "", false);
  modal.cancelButton->click();
  // Cancelling adds nothing: the two entries are the deletion and the loop.
  EXPECT_EQ(rig.raised.size(), 2u);
}

}  // namespace
}  // namespace crestova::ui
