/*
 * Exercises the editor's toolbar and its HUD as real widgets. The tests build an editor state,
 * pair it with a status, turn both into a view through editorControlsView, render that and read
 * the widgets back. In the other direction they click buttons, whose handlers write to locals
 * captured by reference, so both the order of calls and their absence can be checked.
 */
#include "ui/editor_toolbar.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "editor/editor_state.h"
#include "i18n/translate.h"
#include "ui/toolbar_button.h"

namespace crestova::ui {
namespace {

// The expectations compare English texts, so the language is set before each test, ahead of any
// widget being built.
class EditorToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override { i18n::setCurrentLanguage("en"); }
};

// Both appends draw ids from one counter captured by reference, starting at "w1", so the second
// waypoint cannot repeat the first one's id. No route is applied here.
EditorState twoWaypoints() {
  int n = 0;
  WaypointIdSource ids = [&n] { return "w" + std::to_string(++n); };
  EditorState s = appendWaypoint(EditorState{}, 6.0, 45.0, std::nullopt, ids).state;
  return appendWaypoint(s, 6.1, 45.0, std::nullopt, ids).state;
}

TEST_F(EditorToolbarTest, SaveAndHistoryButtonsFollowTheState) {
  std::vector<std::string> raised;
  // The handlers are matched by position, so each label must stand in its field's place.
  EditorToolbar toolbar({[&](const std::string& p) { raised.push_back("profile " + p); },
                         [&] { raised.push_back("undo"); }, [&] { raised.push_back("redo"); },
                         [&] { raised.push_back("clear"); }, [&] { raised.push_back("download"); },
                         [&] { raised.push_back("cancel"); }, [&] { raised.push_back("save"); }, {}, {}});
  EXPECT_FALSE(toolbar.saveButton->isEnabled());
  EXPECT_EQ(toolbar.saveButton->toolTip(), "Place at least two points to save");
  EXPECT_FALSE(toolbar.undoButton->isEnabled());

  EditorState state = twoWaypoints();
  state.profile = "walking-fast";
  // The status reads: undo possible, redo not, one segment pending. That pending segment alone
  // keeps Save disabled, as the two waypoints are already there.
  toolbar.render(editorControlsView(state, {true, false, 1}));
  EXPECT_FALSE(toolbar.saveButton->isEnabled());
  EXPECT_EQ(toolbar.saveButton->toolTip(), "Wait for routing to finish before saving");
  EXPECT_TRUE(toolbar.undoButton->isEnabled());
  EXPECT_FALSE(toolbar.redoButton->isEnabled());
  EXPECT_EQ(toolbar.profileChoice->currentData().toString(), "walking-fast");
  EXPECT_TRUE(raised.empty()) << "rendering raises nothing";

  toolbar.render(editorControlsView(state, {false, true, 0}));
  EXPECT_TRUE(toolbar.saveButton->isEnabled());
  toolbar.saveButton->click();
  toolbar.undoButton->click();  // disabled: nothing
  toolbar.redoButton->click();
  // The combo box signals only a change of index, so the entry picked must differ from the
  // rendered "walking-fast".
  toolbar.profileChoice->setCurrentIndex(3);
  EXPECT_EQ(raised, (std::vector<std::string>{"save", "redo", "profile trekking-mtb"}));
}

// Redo wears undo's arrow turned the other way, in every state of the button.
TEST_F(EditorToolbarTest, RedoShowsTheUndoIconMirrored) {
  EditorToolbar toolbar({});
  const QSize size = toolbar.undoButton->iconSize();
  for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
    const QImage undo = toolbar.undoButton->icon().pixmap(size, 2.0, mode).toImage();
    const QImage redo = toolbar.redoButton->icon().pixmap(size, 2.0, mode).toImage();
    ASSERT_FALSE(undo.isNull());
    // An arrow symmetric about its vertical axis would pass the mirror comparison below without
    // any mirroring, so the two must differ first.
    EXPECT_NE(undo, redo) << "undo and redo look alike";
    EXPECT_EQ(undo.mirrored(true, false), redo);
  }
  EXPECT_TRUE(isToolbarButtonIconMirrored(toolbar.redoButton));
  EXPECT_FALSE(isToolbarButtonIconMirrored(toolbar.undoButton));
}

TEST_F(EditorToolbarTest, ClearAndCancelAskFirst) {
  std::vector<std::string> raised;
  bool answer = false;
  std::vector<std::string> asked;
  EditorToolbarHandlers handlers;
  handlers.clear = [&] { raised.push_back("clear"); };
  handlers.cancel = [&] { raised.push_back("cancel"); };
  // Replies at once with the current value of answer, so changing that variable between clicks
  // switches from refusing to agreeing.
  handlers.confirm = [&](const std::string& title, const std::string& message, std::function<void(bool)> reply) {
    asked.push_back(title + ": " + message);
    reply(answer);
  };
  EditorToolbar toolbar(handlers);
  toolbar.clearButton->click();
  toolbar.cancelButton->click();
  EXPECT_TRUE(raised.empty());
  answer = true;
  toolbar.clearButton->click();
  toolbar.cancelButton->click();
  EXPECT_EQ(raised, (std::vector<std::string>{"clear", "cancel"}));
  EXPECT_EQ(asked.front(), "Clear all points: Remove all waypoints?");
  EXPECT_EQ(asked.back(), "Cancel: Discard your draft route?");
}

TEST_F(EditorToolbarTest, HudTotalsAndStatus) {
  EditorHud hud({});
  EXPECT_EQ(hud.distance->text(), "0.0 km");
  EXPECT_EQ(hud.duration->text(), QString::fromUtf8("—"));
  EditorState state = twoWaypoints();
  // Routes the single segment, index 0: 8420 m shows as 8.4 km and an ascent of 612.6 rounds to
  // +613 m.
  state = applyRoute(state, 0, {{{6, 45, {}}, {6.1, 45, {}}}, 8420, 612.6, 12, 7300}, SegmentRouting::Auto).state;
  // The 2 in the status text comes from this status, not from the state, whose two waypoints make
  // one segment.
  hud.render(editorControlsView(state, {false, false, 2}));
  EXPECT_EQ(hud.distance->text(), "8.4 km");
  EXPECT_EQ(hud.ascent->text(), "+613 m");
  EXPECT_TRUE(hud.status->text().endsWith("Routing 2 segment(s)…"));
  EXPECT_TRUE(hud.status->property("loading").toBool());
  hud.render(editorControlsView(state, {false, false, 0}));
  EXPECT_TRUE(hud.status->text().isEmpty());
}

TEST_F(EditorToolbarTest, AFailedSegmentIsShownWithWhyAndARetryThatAsksAgain) {
  int retries = 0;
  EditorHud hud([&retries] { ++retries; });
  // A child of a window that is not shown reports itself invisible, so without this the checks for
  // hidden widgets would prove nothing and those for visible ones would fail.
  hud.show();
  EXPECT_FALSE(hud.retry->isVisible()) << "a retry offered with nothing failed";
  EXPECT_FALSE(hud.failure->isVisible());
  EditorStatus status;
  status.failed = {{0, RoutingError{RoutingErrorType::Network, "Connection refused"}}};
  hud.render(editorControlsView(twoWaypoints(), status));
  EXPECT_TRUE(hud.failure->isVisible());
  EXPECT_TRUE(hud.failure->text().endsWith(
      "1 segment(s) not routed: Could not reach the routing service (Connection refused)"))
      << hud.failure->text().toStdString();
  EXPECT_FALSE(hud.status->isVisible()) << "shown as still routing";
  ASSERT_TRUE(hud.retry->isVisible());
  hud.retry->click();
  EXPECT_EQ(retries, 1);
  // This status carries no failures and one pending segment, so the render must take back the
  // failure text and the retry left by the previous one.
  hud.render(editorControlsView(twoWaypoints(), EditorStatus{false, false, 1}));
  EXPECT_FALSE(hud.retry->isVisible());
  EXPECT_FALSE(hud.failure->isVisible());
  EXPECT_TRUE(hud.status->isVisible());
}

}  // namespace
}  // namespace crestova::ui
