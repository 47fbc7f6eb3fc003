// Renders the screen offscreen in its main states. Set CRESTOVA_SCREENSHOT_DIR to keep the images.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "ui/flag_modal.h"
#include "ui/library_card.h"
#include "ui/library_sheet.h"
#include "ui/main_toolbar.h"
#include "ui/more_popup.h"
#include "ui/settings_sheet.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

using testing::ScreenFixture;

// Settles the layout, then draws the whole screen widget into an image, with a PNG written on the
// side when the variable is set. The image is in device pixels, so callers that look up a pixel
// must multiply their logical coordinates by the image's devicePixelRatio().
QImage render(ScreenWidget* screen, const QString& name) {
  // Layouts settle over a few turns of the event loop (a child's new size asks its parent again).
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QImage image = screen->grab().toImage();
  const QByteArray dir = qgetenv("CRESTOVA_SCREENSHOT_DIR");
  // The directory must exist beforehand, because QImage::save does not create it. The result of
  // the save is not looked at, so no test depends on it.
  if (!dir.isEmpty())
    image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("screen-%1.png").arg(name)));
  return image;
}

// A stand-in for the elevation profile's bar.
class ProfileStandIn : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(11, 18, 32, 225));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    QPainterPath profile;
    profile.moveTo(12, height() - 12);
    for (int x = 12; x < width() - 12; x += 6) {
      // Smaller y is higher up. With a height of 100 the curve swings around y = 55 by at most 32
      // pixels; at x = 12 it is 55 - 4.4 - 5.0, about 45.6.
      profile.lineTo(x, height() * 0.55 - 22 * std::sin(x / 60.0) - 10 * std::sin(x / 23.0));
    }
    profile.lineTo(width() - 12, height() - 12);
    p.setBrush(QColor(34, 211, 238, 60));
    p.setPen(QPen(QColor(34, 211, 238), 1.5));
    // Filling closes the path along the bottom by itself, while the pen draws only the segments
    // that were added, so the lower edge gets the tint but no line.
    p.drawPath(profile);
  }
};

// Brings the screen to the state of a loaded track through its setters alone. The render cases
// call it before they add their own state, since several toolbar buttons are disabled until
// setFileLoaded(true).
void loadTrack(ScreenWidget* screen) {
  screen->setFileLoaded(true);
  screen->setDropOverlayVisible(false);
  screen->setFileName("Haute Route Chamonix–Zermatt.gpx");
  screen->setProgress(0.37);
  // The sample values agree with each other: 6120 seconds are the 1 h 42 min of the duration hint,
  // and 2280 / 6120 is about the 0.37 given as progress.
  screen->setTime(2280, 6120);
  screen->setSpeed(500);
  screen->setDurationHint("Total duration: 1 h 42 min");
  screen->setPitch(25);
  screen->setExaggeration(1.6);
  screen->setFollow("chase");
  screen->setStyle("liberty");
  screen->setProfileBar(new ProfileStandIn);
}

// Compares one pixel under the toolbar in the full picture with the same pixel of the map grabbed
// alone, which tells a translucent panel from an opaque one and from a missing one.
TEST(ScreenRender, FloatingToolbarIsTranslucentOverTheMap) {
  ScreenFixture f;
  loadTrack(f.screen);
  const QImage image = render(f.screen, QStringLiteral("1280-track"));
  // The grab is measured in device pixels: at a ratio of 2 the 1280 x 800 window gives 2560 x
  // 1600.
  ASSERT_EQ(image.size(), QSize(1280, 800) * image.devicePixelRatio());
  // geometry() is relative to the toolbar's parent, so using it as a position in the image relies
  // on that parent starting at the screen's top left corner.
  const QRect bar = f.screen->toolbar()->geometry();
  // Inside the toolbar, between the time display and the buttons: the dark panel, not opaque.
  const QPoint inside(bar.center().x(), bar.top() + 4);
  const QColor panel = image.pixelColor(inside * image.devicePixelRatio());
  const QColor map = f.map->grab().toImage().pixelColor(inside * image.devicePixelRatio());
  // Three checks work together: the pixel is dark (the bare panel colour has a lightness of 21),
  // it differs from the bare panel colour, and it differs from the bare map.
  EXPECT_LT(panel.lightness(), 60);
  EXPECT_NE(panel, QColor(0x0b, 0x12, 0x20));  // the map shows through a little
  EXPECT_NE(panel, map);
  // The window corner is the map itself.
  EXPECT_EQ(image.pixelColor(2, 400 * image.devicePixelRatio()),
            f.map->grab().toImage().pixelColor(2, 400 * image.devicePixelRatio()));
}

// The links of the sheets' credits are drawn in the accent colour, readable on the dark panels, not in
// the platform's dark blue.
TEST(ScreenRender, CreditLinksShowInTheAccentColour) {
  ScreenFixture f;
  f.screen->settingsSheet()->open();
  f.screen->librarySheet()->open();
  // The returned image is not needed here; the call lets the two opened sheets settle before their
  // labels are grabbed one by one.
  render(f.screen, QStringLiteral("credits"));
  for (QLabel* label : {f.screen->settingsSheet()->credits, f.screen->librarySheet()->attribution}) {
    // Without a link in the text, the colour counts below would say nothing about link colours.
    ASSERT_TRUE(label->text().contains(QStringLiteral("<a "))) << label->text().toStdString();
    const QImage image = label->grab().toImage();
    // Counts pixels by colour range rather than by exact value, because antialiased text blends
    // its edges with the background. The accent (34, 211, 238) counts as cyan; a plain (0, 0, 255)
    // would count as dark blue. More than 20 cyan pixels are required, so a few stray ones do not
    // pass.
    int accent = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.blue() > 150 && c.green() > 150 && c.red() < 120) ++accent;  // cyan
        if (c.blue() > 150 && c.green() < 60 && c.red() < 60) ++blue;      // dark blue
      }
    }
    EXPECT_GT(accent, 20) << label->objectName().toStdString();
    EXPECT_EQ(blue, 0) << label->objectName().toStdString();
  }
}

// Each state renders without the toolbar or sheets leaving the window.
struct RenderCase {
  // Serves twice, as part of the screenshot's file name and, with its dashes replaced, as the
  // test's name, so it must be unique within the list.
  const char* name;
  int width;
  int height;
  // Runs after the fixture has been built at this width and height and before the picture is
  // taken.
  std::function<void(ScreenFixture&)> setUp;
};

// Holds no state of its own. The ScreenFixture is made inside the test body, because its size
// comes from the parameter.
class ScreenRenderStates : public ::testing::TestWithParam<RenderCase> {};

TEST_P(ScreenRenderStates, PanelsStayInsideTheWindow) {
  const RenderCase& c = GetParam();
  ScreenFixture f(c.width, c.height);
  c.setUp(f);
  // Rendering must come before the geometry checks: it turns the event loop, and until then the
  // children may still have the positions from before setUp.
  const QImage image = render(f.screen, QString::fromLatin1(c.name));
  ASSERT_FALSE(image.isNull());
  const QRect window(0, 0, c.width, c.height);
  // Only direct children have a geometry() in the screen's own coordinates; deeper widgets are
  // placed relative to their parents and could not be compared with the window rectangle.
  for (QWidget* child : f.screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisible()) {
      // contains() accepts a child that touches the edges, so a panel filling the whole window
      // passes, while one a single pixel wider fails.
      EXPECT_TRUE(window.contains(child->geometry())) << child->objectName().toStdString();
    }
  }
}

// Cards as the catalogue renderer would lay them out.
void fillLibrary(LibrarySheet* library) {
  library->country->addItem(QStringLiteral("All countries (4)"));
  // Each entry is title, region, description and difficulty code, in the order the loop below
  // unpacks them.
  const std::vector<std::array<const char*, 4>> hikes = {
      {"GR 20", "Corse, France",
       "The toughest long-distance trail in Europe, across the granite spine of Corsica from "
       "Calenzana to Conca.",
       "tres-difficile"},
      {"Tour du Mont Blanc", "Haute-Savoie, Aosta Valley, Valais",
       "A classic loop around the Mont Blanc massif "
       "through France, Italy and Switzerland.",
       "difficile"},
      {"Camino Primitivo", "Asturias, Galicia, Spain", "The original way to Santiago through green hills.",
       "modere"},
      {"Lake Annecy shore", "Haute-Savoie, France", "An easy walk along the lake.", "facile"}};
  int index = 0;
  for (const auto& [title, region, description, difficulty] : hikes) {
    auto* card = new LibraryCard(library->cardList);
    card->setTitle(QString::fromUtf8(title));
    card->setRegion(QString::fromUtf8(region));
    card->setDescription(QString::fromUtf8(description));
    // The code goes in twice: with spaces as the visible label and unchanged as the second
    // argument, so "tres-difficile" reads "tres difficile" on the badge.
    card->addBadge(
        makeDifficultyBadge(QString::fromLatin1(difficulty).replace(QLatin1Char('-'), QLatin1Char(' ')),
                            QString::fromLatin1(difficulty)));
    // The distances are made up from the index: 80, 127, 174 and 221 km. This badge has no
    // difficulty code, hence the empty second argument.
    card->addBadge(makeDifficultyBadge(QStringLiteral("%1 km").arg(80 + index * 47), {}));
    // Fills the grid row by row. With three columns, the card at index 3 goes to row 1, column 0.
    // The column count is read while filling, so cards keep the cell they got here.
    library->cards->addWidget(card, index / library->cardColumns(), index % library->cardColumns());
    ++index;
  }
  library->attribution->setText(QStringLiteral("Routes: i-Trekkings · Traileasy"));
}

// Loads the track first because the display, info and settings buttons are disabled without one,
// and a click on them would open nothing.
void openSheet(ScreenFixture& f, QPushButton* button) {
  loadTrack(f.screen);
  testing::click(button);
}

// The track is rendered at both 720 and 719 pixels, so a layout that changes between these two
// widths is checked on either side of the step.
INSTANTIATE_TEST_SUITE_P(
    States, ScreenRenderStates,
    ::testing::Values(
        RenderCase{"1280-empty", 1280, 800, [](ScreenFixture&) {}},
        RenderCase{"1280-toasts", 1280, 800,
                   [](ScreenFixture& f) {
                     loadTrack(f.screen);
                     f.screen->setPlaying(true);
                     // Status and error are set together, so both toasts have to fit in the window
                     // at the same time.
                     f.screen->setStatus("Looking up huts and water along the route…");
                     f.screen->showError("Load failed: The file contains no usable track (empty track).");
                   }},
        RenderCase{"1280-settings", 1280, 800,
                   [](ScreenFixture& f) { openSheet(f, f.screen->toolbar()->settings); }},
        RenderCase{"1280-display", 1280, 800,
                   [](ScreenFixture& f) { openSheet(f, f.screen->toolbar()->display); }},
        RenderCase{"720-info", 720, 800, [](ScreenFixture& f) { openSheet(f, f.screen->toolbar()->info); }},
        RenderCase{"720-track", 720, 800, [](ScreenFixture& f) { loadTrack(f.screen); }},
        RenderCase{"719-track", 719, 800, [](ScreenFixture& f) { loadTrack(f.screen); }},
        RenderCase{"719-more", 719, 800,
                   [](ScreenFixture& f) {
                     loadTrack(f.screen);
                     testing::click(f.screen->toolbar()->more);
                   }},
        RenderCase{"719-settings", 719, 800,
                   [](ScreenFixture& f) { openSheet(f, f.screen->toolbar()->settings); }},
        RenderCase{"360-track", 360, 740, [](ScreenFixture& f) { loadTrack(f.screen); }},
        RenderCase{"390-display", 390, 760,
                   [](ScreenFixture& f) { openSheet(f, f.screen->toolbar()->display); }},
        RenderCase{"1280-recording", 1280, 800,
                   [](ScreenFixture& f) {
                     loadTrack(f.screen);
                     f.screen->setRecordingOverlayVisible(true);
                     f.screen->setRecordingProgress(0.42);
                   }},
        RenderCase{"1280-flag", 1280, 800,
                   [](ScreenFixture& f) {
                     loadTrack(f.screen);
                     f.screen->showMapContextMenu(300, 260, 7.6, 45.9);
                     // Gets the same coordinates as the context menu opened just before, so both
                     // refer to one point of the map.
                     f.screen->openFlagModal(7.6, 45.9,
                                             app::FlagEditRequest{"f-1", "Lunch spot", "Flat rocks, shade."});
                   }},
        RenderCase{"1280-popup", 1280, 800,
                   [](ScreenFixture& f) {
                     loadTrack(f.screen);
                     app::PopupCard card;
                     card.pictogram = "poi-hut";
                     card.kindLabel = "Mountain hut";
                     card.title = "Cabane de Bertol";
                     card.rows = {"3311 m"};
                     card.description = "Guarded from July to September.\nReservation required.";
                     card.links = {{"Open in OpenStreetMap ↗", "https://www.openstreetmap.org/node/1"}};
                     f.screen->showMapPopup(760, 420, card);
                   }},
        RenderCase{"1280-library", 1280, 800,
                   [](ScreenFixture& f) {
                     // The sheet is opened before it is filled, so fillLibrary places the cards by
                     // the column count of the open sheet at this window size.
                     f.screen->openLibrary();
                     fillLibrary(f.screen->librarySheet());
                   }},
        RenderCase{"719-library", 719, 800,
                   [](ScreenFixture& f) {
                     f.screen->openLibrary();
                     fillLibrary(f.screen->librarySheet());
                   }},
        RenderCase{"1280-update", 1280, 800,
                   [](ScreenFixture& f) {
                     loadTrack(f.screen);
                     f.screen->showUpdateBanner("0.1.0", "0.2.0");
                   }}),
    [](const ::testing::TestParamInfo<RenderCase>& info) {
      // GoogleTest does not accept dashes in parameter names: "1280-track" becomes "1280_track".
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace
}  // namespace crestova::ui
