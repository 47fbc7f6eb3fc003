// Every dialog and popup the screen opens wears the theme: each text in it stands out from what lies
// behind it by the WCAG AA contrast of 4.5:1, in the pictures the widgets draw.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <map>

#include "app/screen.h"
#include "services/photon_geocoder.h"
#include "ui/editor_overlay.h"
#include "ui/file_dialogs.h"
#include "ui/library_sheet.h"
#include "ui/place_search_box.h"
#include "ui/settings_sheet.h"
#include "ui/theme.h"
#include "ui/video_export_dialog.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

using testing::ScreenFixture;

// Runs the event loop five times because handling one batch of events, such as a show, can post
// further ones, such as a layout or a paint. Pictures taken earlier could show widgets before they
// reach their final place.
void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The commonest colour of an area (what the text stands on) and the one that differs most from it.
double areaContrast(const QImage& image, QRect area) {
  // Clipping to the picture keeps pixel() within range. An area with nothing left gives 21, the
  // highest ratio WCAG knows, so it passes instead of failing for text that cannot be seen.
  area = area.intersected(image.rect());
  if (area.isEmpty()) return 21;
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
  }
  // The area is not empty here, so counts has at least one entry. On a tie the lower colour value
  // stays, since the map is sorted and only a larger count replaces the choice.
  QRgb background = counts.begin()->first;
  for (const auto& [colour, n] : counts) {
    if (n > counts[background]) background = colour;
  }
  // 1 is the ratio of a colour with itself. An area of one flat colour therefore returns 1, and
  // text that is not drawn at all fails the 4.5 limit.
  double best = 1;
  for (const auto& [colour, n] : counts)
    best = std::max(best, theme::contrastRatio(QColor(colour), QColor(background)));
  return best;
}

// The texts of a window: labels, buttons, fields and the rows of its lists.
void expectReadable(QWidget* window, const std::string& what) {
  settle();
  // All checks read this one picture, so they judge the same moment. Widget coordinates are used
  // directly as picture coordinates, which holds at a device pixel ratio of 1.
  const QImage image = window->grab().toImage();
  // Setting the variable keeps each picture as a PNG for a look by eye. The directory must exist
  // already, since saving an image does not create it.
  const QByteArray dir = qgetenv("CRESTOVA_SCREENSHOT_DIR");
  if (!dir.isEmpty())
    image.save(QString::fromLocal8Bit(dir) + "/readable-" + QString::fromStdString(what) + ".png");
  int checked = 0;
  const auto check = [&](const QWidget* w, QRect area, const QString& text) {
    // The area comes in the coordinates of w and is moved into those of the window, so w must be
    // the window itself or a widget inside it.
    const double ratio = areaContrast(image, QRect(w->mapTo(window, area.topLeft()), area.size()));
    ++checked;
    EXPECT_GE(ratio, 4.5) << what << ": \"" << text.toStdString() << "\" (" << w->metaObject()->className()
                          << ")";
  };
  // findChildren searches all depths but leaves out the window itself. It is added by hand because
  // some tests pass a bare list as the window, and its rows would otherwise be skipped.
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* w : widgets) {
    // A disabled control is exempt from the contrast rule, and shown dimmed on purpose.
    if (!w->isVisibleTo(window) || !w->isEnabled() || w->width() < 4 || w->height() < 4) continue;
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
      check(label, label->contentsRect(), label->text());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
      // The inset of 3 pixels a side keeps the border out of the measurement, where a bright frame
      // could pass for readable text. A button of 100 by 30 is measured over 94 by 24.
      check(button, button->rect().adjusted(3, 3, -3, -3), button->text());
    } else if (auto* field = qobject_cast<QLineEdit*>(w); field && !field->text().isEmpty()) {
      check(field, field->rect().adjusted(3, 3, -3, -3), field->text());
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model() != nullptr) {
      // At most the first six rows are measured. visualRect() answers in viewport coordinates,
      // hence the clipping to the viewport and the mapping from it; a row scrolled out of sight
      // gives an empty cell and is not counted.
      for (int row = 0; row < std::min(view->model()->rowCount(view->rootIndex()), 6); ++row) {
        const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
        const QRect cell = view->visualRect(index).intersected(view->viewport()->rect());
        if (cell.isEmpty()) continue;
        check(view->viewport(), cell, index.data().toString());
      }
    }
  }
  // A window in which nothing was measured fails, so a dialog that came up empty or hidden cannot
  // pass by having no text to judge.
  EXPECT_GT(checked, 0) << what;
}

// Finds a dialog by its parent, because the calls that open one do not hand it back. A dialog with
// a parent is still a top-level widget. It returns the first visible match, so a test closes one
// dialog before it looks for the next, and null if none is open.
QDialog* openDialogOf(QWidget* parent) {
  settle();
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(top);
        dialog && dialog->isVisible() && dialog->parentWidget() == parent) {
      return dialog;
    }
  }
  return nullptr;
}

TEST(ReadableWindows, TheFileDialogsWearTheTheme) {
  ScreenFixture f;
  const auto dialogs = qtFileDialogs(false);
  dialogs->choose(f.screen, {QStringLiteral("Open a track"), {QStringLiteral("Tracks (*.gpx *.kml)")}, false},
                  nullptr);
  QDialog* open = openDialogOf(f.screen);
  ASSERT_NE(open, nullptr);
  expectReadable(open, "open-file");
  // Rejecting hides this dialog, so the next search by parent finds the save dialog and not this
  // one.
  open->reject();
  dialogs->chooseSave(f.screen,
                      {QStringLiteral("Save"),
                       QDir::tempPath(),
                       QStringLiteral("walk.gpx"),
                       {QStringLiteral("GPX (*.gpx)")},
                       QStringLiteral("gpx")},
                      nullptr);
  QDialog* save = openDialogOf(f.screen);
  ASSERT_NE(save, nullptr);
  expectReadable(save, "save-file");
  save->reject();
}

TEST(ReadableWindows, TheVideoExportDialogsWearTheTheme) {
  ScreenFixture f;
  f.screen->openVideoExportDialog({{{1920, 1080}, {1280, 720}}, {1280, 800}, {30, 60}, {"webm", "mp4"}});
  QDialog* choices = openDialogOf(f.screen);
  ASSERT_NE(choices, nullptr);
  expectReadable(choices, "video-export");
  // The choices must be gone before the progress dialog is looked up, as both hang on the screen
  // and the search takes the first visible one.
  choices->reject();
  f.screen->setVideoExportProgress(app::VideoExportProgress{12, 300, 42.0});
  QDialog* progress = openDialogOf(f.screen);
  ASSERT_NE(progress, nullptr);
  expectReadable(progress, "video-progress");
}

TEST(ReadableWindows, AConfirmationWearsTheTheme) {
  ScreenFixture f;
  // As the host asks: a message box over the screen.
  auto* box =
      new QMessageBox(QMessageBox::Warning, QStringLiteral("Clear the route"),
                      QStringLiteral("Remove every waypoint?"), QMessageBox::Yes | QMessageBox::No, f.screen);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once, where exec() would block the test until someone answers. With
  // WA_DeleteOnClose the box deletes itself after reject(), so it must not be used past that
  // point.
  box->open();
  expectReadable(box, "confirmation");
  box->reject();
}

TEST(ReadableWindows, ChoiceListsOpenOnTheTheme) {
  ScreenFixture f;
  f.screen->settingsSheet()->open();
  f.screen->librarySheet()->open();
  for (QComboBox* list : f.screen->findChildren<QComboBox*>()) {
    // showPopup() does nothing on a combo box without entries, so a list that is still empty gets
    // two rows to show and measure.
    if (list->count() == 0) list->addItems({QStringLiteral("France"), QStringLiteral("Italia")});
    list->showPopup();
    settle();
    // The window of the view is the popup's outer frame, not just the rows, so the picture
    // includes the margin that the corner check below looks at.
    QWidget* popup = list->view()->window();
    ASSERT_TRUE(popup->isVisible());
    expectReadable(popup, "list-" + list->objectName().toStdString());
    // No light strip around the rows.
    const QImage image = popup->grab().toImage();
    // Two opposite corners, one pixel in from the edge, stand for the strip around the rows. White
    // has lightness 1 and black 0, so a light default frame lands well above 0.3.
    for (const QPoint corner : {QPoint(1, 1), QPoint(image.width() - 2, image.height() - 2)}) {
      EXPECT_LT(image.pixelColor(corner).lightnessF(), 0.3) << list->objectName().toStdString();
    }
    list->hidePopup();
  }
}

// Pixels of an image within a small distance of a colour.
int pixelsNear(const QImage& image, const QColor& colour) {
  // The distance is the sum of the red, green and blue differences. Against (100, 100, 100) a
  // pixel of (110, 110, 110) is 30 away and counts, while (114, 114, 114) is 42 away and does not.
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) <
          40) {
        ++n;
      }
    }
  }
  return n;
}

TEST(ReadableWindows, CreditLinksAreDrawnInTheAccent) {
  ScreenFixture f(480, 2400);
  SettingsSheet* settings = f.screen->settingsSheet();
  LibrarySheet* library = f.screen->librarySheet();
  struct Case {
    Sheet* sheet;
    QLabel* credits;
    const char* name;
  };
  for (const Case& c :
       {Case{settings, settings->credits, "settings"}, Case{library, library->attribution, "library"}}) {
    SCOPED_TRACE(c.name);
    c.sheet->open();
    settle();
    // Makes sure there is a link to look for, so that a low pixel count below means a wrong colour
    // and not a missing link.
    ASSERT_TRUE(c.credits->text().contains(QStringLiteral("<a ")));
    EXPECT_GT(pixelsNear(c.credits->grab().toImage(), theme::kAccent), 20)
        << "the links are not in the accent colour";
    expectReadable(c.sheet, c.name);
    c.sheet->close();
  }
}

TEST(ReadableWindows, TheEditorsPopupsWearTheTheme) {
  ScreenFixture f;
  EditorOverlay* editor = f.screen->editorOverlay();
  ASSERT_NE(editor, nullptr);
  editor->openEditorModePicker({[] {}, [] {}, [] {}});
  settle();
  // The picker is taken as the second entry of modalWidgets(), so this line depends on the order
  // of that list and needs at least two entries in it.
  expectReadable(editor->modalWidgets().at(1), "mode-picker");

  // The editor's search box, on the screen as the editor places it.
  auto* search = new PlaceSearchBox({}, f.screen);
  search->setGeometry(460, 58, 360, 300);
  // A child added to a parent that is already on screen stays hidden until it is shown, and hidden
  // widgets are skipped by the check.
  search->show();
  search->showNoResults("Zzyzx");
  // The same list is measured twice, first with the message for a search without a match and then
  // with a row for a found place.
  expectReadable(search->list, "search-no-results");
  Place place;
  place.lng = 6.8;
  place.lat = 45.9;
  place.name = "Chamonix";
  place.country = "France";
  search->showResults({place});
  expectReadable(search->list, "search-results");
}

}  // namespace
}  // namespace crestova::ui
