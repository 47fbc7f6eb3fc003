// The update banner: one strip, its open and dismiss actions, the narrow form.

#include "ui/update_banner.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "ui/editor_overlay.h"
#include "ui/editor_toolbar.h"
#include "ui/place_search_box.h"
#include "ui/text.h"
#include "ui/toasts.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

TEST(UpdateBanner, OpensFromTheTextAndTheButtonAndDismissesOnce) {
  testing::ScreenFixture f;
  f.screen->showUpdateBanner("0.1.0", "0.2.0");
  UpdateBanner* banner = f.screen->updateBanner();
  ASSERT_TRUE(banner->isVisible());
  EXPECT_EQ(banner->geometry(), QRect(0, 0, 1280, UpdateBanner::kHeight));
  // The expected text goes through the same translation lookup with both version numbers filled
  // in, so rewording the message does not break the test, while swapping the two versions would.
  EXPECT_EQ(banner->versions->text(),
            translated("update.from_to", {{"current", "0.1.0"}, {"latest", "0.2.0"}}));

  // Four separate ways to open are used, each counting once: a click on the text, a click on the
  // button, then Return and Space sent to the focused text block.
  testing::click(banner->textBlock);
  testing::click(banner->cta);
  banner->textBlock->setFocus();
  QTest::keyClick(banner->textBlock, Qt::Key_Return);
  QTest::keyClick(banner->textBlock, Qt::Key_Space);
  EXPECT_EQ(f.log.count("onUpdateOpen"), 4);

  f.screen->showUpdateBanner("0.1.0", "0.2.0");  // still one banner
  testing::click(banner->close);
  EXPECT_FALSE(banner->isVisible());
  EXPECT_EQ(f.log.count("onUpdateDismiss"), 1);
  EXPECT_EQ(banner->close->accessibleName(), translated("update.dismiss_aria"));
}

// The banner covers the top edge: an error or a status said while it is there, and the route editor's
// top row, stand below it, and back at the top once it is dismissed.
TEST(UpdateBanner, WhatStandsAlongTheTopEdgeMovesBelowIt) {
  testing::ScreenFixture f(800, 560);
  ASSERT_NE(f.screen->editorOverlay(), nullptr) << "the fixture offers the editor";
  f.screen->setEditorActive(true);
  f.screen->showError("Load failed: Invalid file (malformed XML)");
  f.screen->setStatus("Loading walk.gpx…");
  EditorOverlay* editor = f.screen->editorOverlay();
  const std::vector<QWidget*> top = {f.screen->errorToast(), f.screen->statusToast(), editor->hud(),
                                     editor->banner(), editor->searchBox()};
  std::vector<int> before;
  for (QWidget* w : top) before.push_back(w->y());
  ASSERT_LT(before[0], UpdateBanner::kHeight);

  f.screen->showUpdateBanner("0.1.0", "0.2.0");
  for (std::size_t i = 0; i < top.size(); ++i) {
    EXPECT_EQ(top[i]->y(), before[i] + UpdateBanner::kHeight) << top[i]->metaObject()->className();
  }
  f.screen->showError("Load failed: again");
  EXPECT_GE(f.screen->errorToast()->y(), UpdateBanner::kHeight) << "a new error too";

  // A new width keeps the banner across it, and the rest below it.
  f.screen->resize(700, 560);
  EXPECT_EQ(f.screen->updateBanner()->geometry(), QRect(0, 0, 700, UpdateBanner::kHeight));
  EXPECT_GE(f.screen->errorToast()->y(), UpdateBanner::kHeight);
  EXPECT_GE(editor->hud()->y(), UpdateBanner::kHeight);
  f.screen->resize(800, 560);

  testing::click(f.screen->updateBanner()->close);
  for (std::size_t i = 0; i < top.size(); ++i)
    EXPECT_EQ(top[i]->y(), before[i]) << top[i]->metaObject()->className();
}

// Pins both sides of the width limit: 480 pixels still counts as narrow and hides the versions
// line, while 481 shows it again, after a resize with the banner already up.
TEST(UpdateBanner, HidesTheVersionsLineAtFourHundredEightyPixels) {
  testing::ScreenFixture f(480, 800);
  f.screen->showUpdateBanner("0.1.0", "0.3.0");
  EXPECT_TRUE(f.screen->updateBanner()->versions->isHidden());
  f.screen->resize(481, 800);
  EXPECT_FALSE(f.screen->updateBanner()->versions->isHidden());
}

}  // namespace
}  // namespace crestova::ui
