// The map popup frame: one card at a time, its photo and its links.

#include "ui/map_popup.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "ui/main_toolbar.h"
#include "ui/style_class.h"
#include "ui/update_banner.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

std::vector<std::uint8_t> pngBytes() {
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

app::PopupCard summitCard() {
  app::PopupCard card;
  card.kindLabel = "Summit";
  card.title = "Piz Palü";
  card.rows = {"3905 m"};
  return card;
}

TEST(MapPopup, PointsAtItsPointFromAboveAtMost280Wide) {
  testing::ScreenFixture f;
  const app::PopupCard card = summitCard();
  f.screen->showMapPopup(640, 400, card);
  MapPopup* popup = f.screen->mapPopup();
  ASSERT_TRUE(popup->isVisible());
  EXPECT_LE(popup->width(), MapPopup::kMaxWidth);
  EXPECT_EQ(popup->geometry().bottom() + 1, 400 - MapPopup::kOffset);  // the tip ends 18 px from the point
  EXPECT_EQ(popup->geometry().center().x(), 640 - 1);
  // Near the top edge it hangs below the point instead.
  f.screen->moveMapPopup(640, 30);
  EXPECT_GT(popup->y(), 30);
}

// The bars at the bottom stand above the map and its cards: a card for a point behind them stands
// just above them, whole.
TEST(MapPopup, StandsAboveTheProfileAndTheToolbar) {
  testing::ScreenFixture f;
  auto* bar = new QWidget;
  f.screen->setProfileBar(bar);
  f.screen->setFileLoaded(true);
  ASSERT_FALSE(bar->isHidden());
  const app::PopupCard card = summitCard();
  MapPopup* popup = f.screen->mapPopup();

  f.screen->showMapPopup(640, bar->geometry().center().y(), card);
  EXPECT_LE(popup->geometry().bottom(), bar->geometry().top() - 1);
  // Hidden profile: the toolbar is the limit, and the card follows when it changes.
  setStyleClass(bar, QStringLiteral("hidden"), true);
  ASSERT_TRUE(bar->isHidden());
  f.screen->moveMapPopup(640, 790);
  EXPECT_LE(popup->geometry().bottom(), f.screen->toolbar()->geometry().top() - 1);
  EXPECT_GT(popup->geometry().bottom(), bar->geometry().top());
  // Well above the bars it still points at its point from 18 px.
  f.screen->moveMapPopup(640, 400);
  EXPECT_EQ(popup->geometry().bottom() + 1, 400 - MapPopup::kOffset);
}

// Nor does a card go under the update banner: near it, a card hangs below its point, its close button
// in reach, and above it again once the banner is dismissed.
TEST(MapPopup, StandsBelowTheUpdateBanner) {
  testing::ScreenFixture f;
  const app::PopupCard card = summitCard();
  MapPopup* popup = f.screen->mapPopup();
  f.screen->showMapPopup(640, 400, card);
  // A point whose card, above it, would start 20 px from the top edge.
  const int y = 20 + popup->height() + MapPopup::kOffset;
  f.screen->moveMapPopup(640, y);
  ASSERT_EQ(popup->y(), 20);

  f.screen->showUpdateBanner("0.1.0", "0.2.0");
  EXPECT_GT(popup->y(), y) << "the card stays above, under the banner";
  f.screen->closeMapPopup();
  f.screen->showMapPopup(640, y, card);
  EXPECT_GE(popup->y(), UpdateBanner::kHeight) << "a new card too";

  testing::click(f.screen->updateBanner()->close);
  EXPECT_EQ(popup->y(), 20);
}

TEST(MapPopup, OneAtATimeAndACloseButton) {
  testing::ScreenFixture f;
  app::PopupCard first;
  first.title = "First";
  app::PopupCard second;
  second.title = "Second";
  const int a = f.screen->showMapPopup(100, 300, first);
  const int b = f.screen->showMapPopup(200, 300, second);
  EXPECT_NE(a, b);
  QStringList titles;
  for (QLabel* label : f.screen->mapPopup()->findChildren<QLabel*>()) titles << label->text();
  EXPECT_FALSE(titles.contains(QStringLiteral("First")));
  EXPECT_TRUE(titles.contains(QStringLiteral("Second")));
  testing::click(f.screen->mapPopup()->closeButton());
  EXPECT_FALSE(f.screen->mapPopup()->isVisible());
}

TEST(MapPopup, PhotoArrivesOnlyWhileItsCardIsOpen) {
  testing::ScreenFixture f;
  app::PopupCard card;
  card.kindLabel = "Photos";
  card.hasPhoto = true;
  card.fileName = "IMG_1.jpg";
  const int token = f.screen->showMapPopup(300, 400, card);
  f.screen->setMapPopupImage(token, pngBytes());
  ASSERT_NE(f.screen->mapPopup()->photoFrame(), nullptr);
  EXPECT_TRUE(f.screen->mapPopup()->photoFrame()->hasImage());

  const int stale = f.screen->showMapPopup(300, 400, card);
  f.screen->closeMapPopup();
  f.screen->setMapPopupImage(stale, pngBytes());  // closed meanwhile: discarded
  EXPECT_FALSE(f.screen->mapPopup()->photoFrame()->hasImage());
  EXPECT_FALSE(f.screen->mapPopup()->setImage(token, {}));
}

TEST(MapPopup, LinksReachTheHandlerWithTheirTarget) {
  testing::ScreenFixture f;
  app::PopupCard card;
  card.title = "Hut";
  card.links = {{"Open in OpenStreetMap ↗", "https://www.openstreetmap.org/node/42"}};
  f.screen->showMapPopup(300, 400, card);
  const auto buttons = f.screen->mapPopup()->cardWidget()->findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 1);
  testing::click(buttons.front());
  EXPECT_EQ(f.log.calls, std::vector<std::string>{"onMapPopupLink(https://www.openstreetmap.org/node/42)"});
}

}  // namespace
}  // namespace crestova::ui
