// Long presses, the secondary click and file drops on the map region.

#include "ui/map_input.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>
#include <QUrl>
#include <ostream>

#include "ui/drop_overlay.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

using testing::ScreenFixture;

// A screen whose map takes touches and has nothing lying over it, with timers the test fires by
// hand.
struct MapInputFixture : ScreenFixture {
  MapInputFixture() {
    map->acceptTouches();
    screen->setDropOverlayVisible(false);  // touches reach the widget under them
  }
  // A reference to the log's own list, so requests made after construction are seen through it.
  const std::vector<QPoint>& requests = log.contextRequests;
};

// A move away from the press point in pixels, and whether the long press still opens after it;
// used for mouse and touch.
struct MoveCase {
  int dx;
  int dy;
  bool opens;
};

// GoogleTest finds this by argument type and uses it to describe the parameter in its output.
void PrintTo(const MoveCase& c, std::ostream* out) {
  *out << "move (" << c.dx << ", " << c.dy << ") " << (c.opens ? "opens" : "stays shut");
}

class MouseLongPress : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MouseLongPress, OpensOnlyWhenHeldWithinEightPixels) {
  MapInputFixture f;
  const QPoint start(300, 200);
  QTest::mousePress(f.map, Qt::LeftButton, {}, start);
  // Exactly one timer of this length runs after the press; without this check, the cases that stay
  // shut would also pass if no press were tracked at all.
  ASSERT_EQ(f.timers.running(MapInput::kMouseLongPressMs).size(), 1u);
  QTest::mouseMove(f.map, start + QPoint(GetParam().dx, GetParam().dy));
  // Firing by hand stands for the time running out, so the test does not wait. A move that went
  // too far has already stopped the timer.
  f.timers.fire(MapInput::kMouseLongPressMs);
  EXPECT_EQ(!f.requests.empty(), GetParam().opens);
  if (GetParam().opens) {
    // The request carries the point of the press, not the point moved to, in the screen's
    // coordinates. After a move of (8, 0) it is still the mapped (300, 200).
    EXPECT_EQ(f.requests.front(), f.map->mapTo(f.screen, start));
  }
  QTest::mouseRelease(f.map, Qt::LeftButton, {}, start);
}

// The limit is the straight-line distance, with 8 itself allowed: (6, 5) gives the root of 61,
// about 7.8, and opens; (6, 6) gives the root of 72, about 8.5, and does not. A limit per axis
// would let both through.
INSTANTIATE_TEST_SUITE_P(Moves, MouseLongPress,
                         ::testing::Values(MoveCase{0, 0, true}, MoveCase{8, 0, true}, MoveCase{0, -8, true},
                                           MoveCase{6, 5, true},                          // 7.8 px
                                           MoveCase{9, 0, false}, MoveCase{6, 6, false},  // 8.5 px
                                           MoveCase{0, 40, false}));

TEST(MapLongPress, ReleaseOrAnotherButtonBeforeTheTimeStopsIt) {
  MapInputFixture f;
  QTest::mousePress(f.map, Qt::LeftButton, {}, QPoint(50, 50));
  QTest::mouseRelease(f.map, Qt::LeftButton, {}, QPoint(50, 50));
  // The result is the number of timers fired, so 0 means that the release stopped the one started
  // by the press.
  EXPECT_EQ(f.timers.fire(MapInput::kMouseLongPressMs), 0);

  QTest::mousePress(f.map, Qt::LeftButton, {}, QPoint(50, 50));
  // Built by hand because the event must name the right button as the one pressed while the left
  // is still held in the button state.
  QMouseEvent second(QEvent::MouseButtonPress, QPointF(50, 50), f.map->mapToGlobal(QPointF(50, 50)),
                     Qt::RightButton, Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(f.map, &second);
  EXPECT_EQ(f.timers.fire(MapInput::kMouseLongPressMs), 0);
  EXPECT_TRUE(f.requests.empty());
}

// Records whether the map saw the release that ends a press.
class ReleaseCounter : public testing::MapStandIn {
 public:
  int releases = 0;

 protected:
  void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

TEST(MapLongPress, TheReleaseAfterALongPressDoesNotReachTheMap) {
  testing::FakeTimers timers;
  // The screen is put together here instead of by the fixture, since the map has to be the
  // counting one.
  auto* map = new ReleaseCounter;
  ScreenOptions options;
  options.timers = timers.factory();
  options.fileDialogs = std::make_shared<testing::FakeFileDialogs>();
  testing::EventLog log;
  std::unique_ptr<ScreenWidget> screen(buildScreen(map, log.events(), {}, options));
  screen->resize(800, 600);
  screen->show();
  const std::vector<QPoint>& requests = log.contextRequests;

  QTest::mousePress(map, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(map->releases, 1);  // an ordinary click reaches the map

  QTest::mousePress(map, Qt::LeftButton, {}, QPoint(100, 100));
  // The long press opens its request while the button is still down; the release that follows
  // belongs to it and would otherwise look to the map like the end of a click.
  timers.fire(MapInput::kMouseLongPressMs);
  QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_EQ(map->releases, 1);  // swallowed

  // A further click checks that swallowing ends with that single release and does not stay on.
  QTest::mousePress(map, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(map->releases, 2);  // and only that one
}

class TouchLongPress : public ::testing::TestWithParam<MoveCase> {};

TEST_P(TouchLongPress, OpensOnlyWhenHeldWithinEightPixels) {
  MapInputFixture f;
  auto* device = QTest::createTouchDevice();
  const QPoint start(200, 150);
  // A touch sequence is sent when its temporary object is destroyed at the end of the statement,
  // so press, move and release are separate statements.
  QTest::touchEvent(f.map, device).press(0, start, f.map);
  ASSERT_EQ(f.timers.running(MapInput::kTouchLongPressMs).size(), 1u);
  EXPECT_TRUE(f.timers.running(MapInput::kMouseLongPressMs).empty());  // no second tracker for the mouse
  QTest::touchEvent(f.map, device).move(0, start + QPoint(GetParam().dx, GetParam().dy), f.map);
  f.timers.fire(MapInput::kTouchLongPressMs);
  EXPECT_EQ(!f.requests.empty(), GetParam().opens);
  // Lifts the finger in each case, so no touch point stays down for the next one.
  QTest::touchEvent(f.map, device).release(0, start, f.map);
}

INSTANTIATE_TEST_SUITE_P(Moves, TouchLongPress,
                         ::testing::Values(MoveCase{0, 0, true}, MoveCase{8, 0, true}, MoveCase{9, 0, false},
                                           MoveCase{0, 9, false}));

TEST(TouchLongPressStops, ForASecondFingerAndForLifting) {
  MapInputFixture f;
  auto* device = QTest::createTouchDevice();
  QTest::touchEvent(f.map, device).press(0, QPoint(100, 100), f.map);
  ASSERT_EQ(f.timers.running(MapInput::kTouchLongPressMs).size(), 1u);
  // One event has to describe both fingers: the first is reported as resting while the second
  // comes down beside it.
  QTest::touchEvent(f.map, device).stationary(0).press(1, QPoint(160, 100), f.map);
  EXPECT_EQ(f.timers.fire(MapInput::kTouchLongPressMs), 0);
  // Both fingers are lifted before the second half, which must start with no touch active.
  QTest::touchEvent(f.map, device).release(0, QPoint(100, 100), f.map).release(1, QPoint(160, 100), f.map);

  QTest::touchEvent(f.map, device).press(0, QPoint(100, 100), f.map);
  ASSERT_EQ(f.timers.running(MapInput::kTouchLongPressMs).size(), 1u);
  QTest::touchEvent(f.map, device).release(0, QPoint(100, 100), f.map);
  EXPECT_EQ(f.timers.fire(MapInput::kTouchLongPressMs), 0);
  EXPECT_TRUE(f.requests.empty());
}

TEST(MapSecondaryClick, OpensTheContextRequestAndNotTheSystemMenu) {
  MapInputFixture f;
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 60), f.map->mapToGlobal(QPoint(40, 60)));
  // The result tells whether the event was handled on its way, which keeps it from leading to a
  // system menu.
  const bool handled = QApplication::sendEvent(f.map, &event);
  EXPECT_TRUE(handled);
  ASSERT_EQ(f.requests.size(), 1u);
  EXPECT_EQ(f.requests.front(), f.map->mapTo(f.screen, QPoint(40, 60)));
}

TEST(MapSecondaryClick, TheWebViewsOwnMenuRequestIsReportedOnceWithTheEvent) {
  MapInputFixture f;
  // The press marks the start of a new secondary click. The menu event and the signal that follow
  // it are two reports of that one click and must give one request.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 60), f.map->mapToGlobal(QPointF(40, 60)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(f.map, &press);
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 60), f.map->mapToGlobal(QPoint(40, 60)));
  QApplication::sendEvent(f.map, &event);
  emit f.map->customContextMenuRequested(QPoint(40, 60));  // the page's request for the same click
  EXPECT_EQ(f.requests.size(), 1u);
  // A web view asks only through the signal: that alone opens it.
  QApplication::sendEvent(f.map, &press);
  // After a new press the signal counts again, taking the total from 1 to 2; suppression left over
  // from the earlier click would lose this request.
  emit f.map->customContextMenuRequested(QPoint(40, 60));
  EXPECT_EQ(f.requests.size(), 2u);
}

// Drops a list of local files on a widget as the system would.
void drop(QWidget* target, const QStringList& names) {
  QList<QUrl> urls;
  // Only URLs are made and no file is created, so the tests depend on names alone.
  for (const QString& name : names) urls.append(QUrl::fromLocalFile(QStringLiteral("/data/") + name));
  QMimeData data;
  data.setUrls(urls);
  // The enter event comes first, as in a real drag, and has to be accepted before the drop is
  // sent.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent dropEvent(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &dropEvent);
  ASSERT_TRUE(dropEvent.isAccepted());
}

// The dropped names in their order and the exact calls expected, in order.
struct DropCase {
  QStringList files;
  std::vector<std::string> calls;
};

void PrintTo(const DropCase& c, std::ostream* out) {
  *out << c.files.join(QStringLiteral(", ")).toStdString();
}

class MapDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(MapDrop, ReportsBundleOrTrackThenPhotos) {
  ScreenFixture f;
  drop(f.map, GetParam().files);
  EXPECT_EQ(f.log.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, MapDrop,
    ::testing::Values(
        DropCase{{QStringLiteral("walk.gpx")}, {"onFile(walk.gpx)"}},
        DropCase{{QStringLiteral("summit.JPG"), QStringLiteral("walk.gpx")},
                 {"onFile(walk.gpx)", "onPhotoFiles(summit.JPG)"}},
        DropCase{{QStringLiteral("a.gpx"), QStringLiteral("b.gpx")}, {"onFile(a.gpx)"}},
        DropCase{{QStringLiteral("x.png"), QStringLiteral("trip.CSB"), QStringLiteral("y.heic")},
                 {"onBundle(trip.CSB)"}},
        DropCase{{QStringLiteral("a.jpeg"), QStringLiteral("b.HEIF"), QStringLiteral("c.png")},
                 {"onPhotoFiles(a.jpeg,b.HEIF,c.png)"}},
        DropCase{{QStringLiteral("route.kml"), QStringLiteral("notes.txt"), QStringLiteral("p.jpg")},
                 {"onFile(route.kml)", "onPhotoFiles(p.jpg)"}}));

// A map that would open a dropped file itself, as the web view navigates to it.
class DropCounter : public testing::MapStandIn {
 public:
  // Accepting drops makes this map a real competitor: without it, a count of 0 would prove
  // nothing.
  DropCounter() { setAcceptDrops(true); }
  int drops = 0;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
  void dropEvent(QDropEvent*) override { ++drops; }
};

TEST(MapDropOverlay, TheMapItselfNeverReceivesTheDrop) {
  auto* map = new DropCounter;
  testing::EventLog log;
  ScreenOptions options;
  options.fileDialogs = std::make_shared<testing::FakeFileDialogs>();
  std::unique_ptr<ScreenWidget> screen(buildScreen(map, log.events(), {}, options));
  screen->resize(800, 600);
  screen->show();
  drop(map, {QStringLiteral("walk.gpx")});
  // The drop was aimed at the map widget, yet it is reported through the events and does not reach
  // the map's own handler.
  EXPECT_EQ(map->drops, 0);
  EXPECT_EQ(log.calls, std::vector<std::string>{"onFile(walk.gpx)"});
}

TEST(MapDropOverlay, TheDropCardTakesFilesToo) {
  ScreenFixture f;
  f.screen->setDropOverlayVisible(true);
  drop(f.screen->dropOverlay(), {QStringLiteral("walk.gpx")});
  EXPECT_EQ(f.log.calls, std::vector<std::string>{"onFile(walk.gpx)"});
}

// Sends the drop directly, because the helper requires acceptance and makes only local URLs.
TEST(MapDropOverlay, DropWithoutLocalFilesDoesNothing) {
  ScreenFixture f;
  QMimeData data;
  data.setUrls({QUrl(QStringLiteral("https://example.org/walk.gpx"))});
  QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(f.map, &event);
  EXPECT_TRUE(f.log.calls.empty());
}

}  // namespace
}  // namespace crestova::ui
