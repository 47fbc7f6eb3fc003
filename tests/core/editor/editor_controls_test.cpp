/*
 * Pins the texts and switches the editor's controls show for a plan and its routing status. Each
 * test builds the plan with the editing functions and pairs it with a status made by hand, so the
 * two can be varied apart. Totals come from the routes applied to the plan; the routing count, the
 * failures and the undo and redo switches come from the status.
 */
#include "editor/editor_controls.h"

#include <gtest/gtest.h>

#include "editor_test_support.h"
#include "i18n/translate.h"

namespace crestova {
namespace {

class EditorControls : public ::testing::Test {
 protected:
  // The expected texts are English and the current language is state kept outside the fixture, so
  // it is set before each test.
  void SetUp() override { i18n::setCurrentLanguage("en"); }
};

// With nothing planned the totals read as zeros but the duration as a dash. The descent is written
// with a true minus sign, not a hyphen.
TEST_F(EditorControls, AtStart) {
  const auto view = editorControlsView(EditorState{}, EditorStatus{});
  EXPECT_EQ(view.distance, "0.0 km");
  EXPECT_EQ(view.ascent, "+0 m");
  EXPECT_EQ(view.descent, "−0 m");
  EXPECT_EQ(view.duration, "—");
  EXPECT_TRUE(view.status.empty());
  EXPECT_FALSE(view.statusLoading);
  EXPECT_FALSE(view.saveEnabled);
  EXPECT_EQ(view.saveTooltip, "Place at least two points to save");
  EXPECT_EQ(view.profile, "hiking-mountain");
}

TEST_F(EditorControls, SaveStatesAndTotals) {
  auto ids = testing::countingIds();
  EditorState s;
  for (double lng : {6.0, 6.1, 6.2}) s = appendWaypoint(s, lng, 45.0, std::nullopt, ids).state;
  // After the geometry come metres, ascent, descent and seconds. 1234 m shows as 1.2 km, 20.5 m
  // rounds up to 21, and 3725 s is 62 minutes and 5 seconds, shown as 1h02.
  s = applyRoute(s, 0, {{{6, 45, {}}, {6.1, 45, {}}}, 1234.0, 100.4, 20.5, 3725}, SegmentRouting::Auto).state;

  const auto routing = editorControlsView(s, EditorStatus{true, false, 1});
  EXPECT_FALSE(routing.saveEnabled);
  EXPECT_EQ(routing.saveTooltip, "Wait for routing to finish before saving");
  EXPECT_EQ(routing.status, "Routing 1 segment(s)…");
  EXPECT_TRUE(routing.statusLoading);
  EXPECT_TRUE(routing.undoEnabled);
  EXPECT_FALSE(routing.redoEnabled);
  EXPECT_EQ(routing.distance, "1.2 km");
  EXPECT_EQ(routing.ascent, "+100 m");
  EXPECT_EQ(routing.descent, "−21 m");
  EXPECT_EQ(routing.duration, "1h02");

  // The second leg brings the sum to 2234 m, shown as 2.2 km, and leaves no segment loading, so
  // saving opens.
  s = applyRoute(s, 1, {{{6.1, 45, {}}, {6.2, 45, {}}}, 1000.0, 0, 0, 600}, SegmentRouting::Straight).state;
  const auto done = editorControlsView(s, EditorStatus{true, true, 0});
  EXPECT_TRUE(done.saveEnabled);
  EXPECT_EQ(done.saveTooltip, "Save route");
  EXPECT_EQ(done.distance, "2.2 km");
  EXPECT_TRUE(done.status.empty());
}

TEST_F(EditorControls, AFailedSegmentSaysWhyOffersARetryAndKeepsSaveRefused) {
  auto ids = testing::countingIds();
  EditorState s;
  for (double lng : {6.0, 6.1, 6.2}) s = appendWaypoint(s, lng, 45.0, std::nullopt, ids).state;
  // Only segment 0 gets a route. Segment 1 stays loading in the plan, as a failed one does, which
  // keeps saving refused although the status counts nothing as being routed.
  s = applyRoute(s, 0, {{{6, 45, {}}, {6.1, 45, {}}}, 1234.0, 0, 0, 600}, SegmentRouting::Auto).state;
  struct Case {
    const char* name;
    RoutingError error;
    const char* failure;
  };
  const Case cases[] = {
      {"unreachable",
       {RoutingErrorType::Network, "Connection refused"},
       "1 segment(s) not routed: Could not reach the routing service (Connection refused)"},
      {"no text",
       {RoutingErrorType::Network, ""},
       "1 segment(s) not routed: Could not reach the routing service"},
      {"error status",
       {RoutingErrorType::Unknown, "HTTP 500: busy"},
       "1 segment(s) not routed: The routing service answered: HTTP 500: busy"},
  };
  for (const auto& c : cases) {
    EditorStatus status{true, false, 0};
    // Pairs the index of the segment with its error.
    status.failed = {{1, c.error}};
    const auto view = editorControlsView(s, status);
    EXPECT_EQ(view.failure, c.failure) << c.name;
    EXPECT_TRUE(view.retryOffered) << c.name;
    EXPECT_TRUE(view.status.empty()) << c.name << ": nothing is being routed";
    EXPECT_FALSE(view.saveEnabled) << c.name;
    EXPECT_EQ(view.saveTooltip, "Wait for routing to finish before saving") << c.name;
  }
  // The same plan with segment 1 being routed again: an empty failure list is enough to take the
  // message and the retry away.
  const auto fine = editorControlsView(s, EditorStatus{true, false, 1});
  EXPECT_TRUE(fine.failure.empty());
  EXPECT_FALSE(fine.retryOffered);
}

}  // namespace
}  // namespace crestova
