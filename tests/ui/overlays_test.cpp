// File pickers, the context menu, the flag modal, the library frame, the recording overlay.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "services/hike_catalogue.h"
#include "ui/drop_overlay.h"
#include "ui/file_drop.h"
#include "ui/flag_modal.h"
#include "ui/library_sheet.h"
#include "ui/main_toolbar.h"
#include "ui/map_context_menu.h"
#include "ui/recording_overlay.h"
#include "ui/settings_sheet.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/toasts.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

using testing::ScreenFixture;

TEST(TrackPicker, BundleNamesGoToOnBundleOthersToOnFile) {
  ScreenFixture f;
  // The last suffix alone decides, in upper or lower case: "TRIP.CsB" is a bundle, while
  // "trip.csb.gpx" ends in .gpx and is a track.
  const std::vector<std::pair<QString, std::string>> cases = {
      {QStringLiteral("/t/walk.gpx"), "onFile(walk.gpx)"},
      {QStringLiteral("/t/trip.csb"), "onBundle(trip.csb)"},
      {QStringLiteral("/t/TRIP.CsB"), "onBundle(TRIP.CsB)"},
      {QStringLiteral("/t/route.kml"), "onFile(route.kml)"},
      {QStringLiteral("/t/trip.csb.gpx"), "onFile(trip.csb.gpx)"}};
  for (const auto& [file, call] : cases) {
    // The whole log is compared after each answer, so calls left from the case before would fail
    // this one.
    f.log.clear();
    f.screen->openTrackPicker();
    EXPECT_FALSE(f.dialogs->lastRequest().multiple);
    f.dialogs->answer({file});
    EXPECT_EQ(f.log.calls, std::vector<std::string>{call});
  }
}

TEST(TrackPicker, TheSameFileChosenTwiceLoadsTwice) {
  ScreenFixture f;
  for (int i = 0; i < 2; ++i) {
    testing::click(f.screen->toolbar()->upload);
    f.dialogs->answer({QStringLiteral("/t/walk.gpx")});
  }
  // A path equal to the previous one is not filtered out: each choice opens the dialog again and
  // reports the file again.
  EXPECT_EQ(f.log.calls, (std::vector<std::string>{"onFile(walk.gpx)", "onFile(walk.gpx)"}));
  EXPECT_EQ(f.dialogs->requests(), 2);
}

TEST(TrackPicker, OffersTrackTypesAndCancellingReportsNothing) {
  ScreenFixture f;
  f.screen->openTrackPicker();
  // The filters are joined into one text, so a pattern is found whichever entry holds it.
  const QString filters = f.dialogs->lastRequest().nameFilters.join(QLatin1Char(' '));
  for (const char* pattern : {"*.gpx", "*.kml", "*.csb"}) {
    EXPECT_TRUE(filters.contains(QLatin1String(pattern))) << pattern;
  }
  // A JSON file chosen here would only fail as a track.
  EXPECT_FALSE(filters.contains(QLatin1String("*.json")));
  // An empty list is how the dialog reports a cancel; it must produce no call at all, not a call
  // without a file.
  f.dialogs->answer({});
  EXPECT_TRUE(f.log.calls.empty());
}

TEST(BundlePicker, AnyChosenFileIsABundle) {
  ScreenFixture f;
  f.screen->setFileLoaded(true);
  testing::click(f.screen->toolbar()->settings);
  testing::click(f.screen->settingsSheet()->importBundle);
  f.dialogs->answer({QStringLiteral("/t/export.json")});
  // Unlike the track picker, this button does not look at the suffix: a .json file goes to
  // onBundle as well.
  EXPECT_EQ(f.log.calls, std::vector<std::string>{"onBundle(export.json)"});
}

TEST(PhotoPicker, ReportsSeveralImagesOrNothing) {
  ScreenFixture f;
  f.screen->openPhotoPicker();
  // Several files may be chosen here, and they arrive together in one call, in the order chosen.
  EXPECT_TRUE(f.dialogs->lastRequest().multiple);
  EXPECT_TRUE(f.dialogs->lastRequest().nameFilters.join(QLatin1Char(' ')).contains(QStringLiteral("*.jpg")));
  f.dialogs->answer({});
  EXPECT_TRUE(f.log.calls.empty());
  f.screen->openPhotoPicker();
  f.dialogs->answer({QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.png")});
  EXPECT_EQ(f.log.calls, std::vector<std::string>{"onCameraPick(a.jpg,b.png)"});
}

TEST(DropCard, ActionsOpenThePickerTheLibraryAndThePlanner) {
  ScreenFixture f;
  DropOverlay* card = f.screen->dropOverlay();
  EXPECT_TRUE(card->isVisible());  // no track: the card covers the map
  testing::click(card->browseLibrary);
  testing::click(card->planRoute);
  testing::click(card->openFile);
  // Opening a file only asks the dialog, which is not answered here. That is why the log below
  // holds just the library and the planner.
  EXPECT_EQ(f.dialogs->requests(), 1);
  EXPECT_EQ(f.log.calls, (std::vector<std::string>{"onOpenLibrary()", "onEditorEnter()"}));
  f.screen->setDropOverlayVisible(false);
  EXPECT_TRUE(card->isHidden());
  // The style class and the widget's own hidden state must change together, so both are checked.
  EXPECT_TRUE(hasStyleClass(card, QStringLiteral("hidden")));
}

TEST(ContextMenu, OpensBesideThePointAndAnItemReportsOnceAndCloses) {
  ScreenFixture f;
  MapContextMenu* menu = f.screen->contextMenu();
  f.screen->showMapContextMenu(400, 300, 7.25, 46.5);
  ASSERT_TRUE(menu->isOpen());
  // The menu starts 8 px to the right of the point (400 + 8) and is centred on its height. One
  // pixel of tolerance covers menus of even height, whose centre is rounded.
  EXPECT_EQ(menu->x(), 408);
  EXPECT_NEAR(menu->geometry().center().y(), 300, 1);
  testing::click(menu->addFlag);
  EXPECT_FALSE(menu->isOpen());
  // The second opening uses another position, with a negative number, to show that the item
  // reports the coordinates of the latest opening.
  f.screen->showMapContextMenu(100, 100, -1.5, 2);
  testing::click(menu->addPhoto);
  EXPECT_EQ(f.log.calls, (std::vector<std::string>{"onAddFlag(7.25,46.5)", "onAddPhotoAt(-1.5,2)"}));
}

TEST(ContextMenu, StaysInsideTheWindowNearItsEdges) {
  ScreenFixture f(1000, 700);
  MapContextMenu* menu = f.screen->contextMenu();
  // Each point would push the menu out if it kept its usual place: 995 + 8 is already past the
  // right edge, a menu centred on y = 2 would start above the top, and the last point is close to
  // two edges.
  for (const QPoint& point : {QPoint(995, 350), QPoint(500, 2), QPoint(990, 698)}) {
    f.screen->showMapContextMenu(point.x(), point.y(), 0, 0);
    EXPECT_TRUE(QRect(0, 0, 1000, 700).contains(menu->geometry())) << point.x() << "," << point.y();
  }
}

TEST(ContextMenu, APressOutsideClosesItWithoutACallback) {
  ScreenFixture f;
  MapContextMenu* menu = f.screen->contextMenu();
  f.screen->showMapContextMenu(400, 300, 1, 2);
  QApplication::processEvents();  // armed after the opening press
  // The press lands on the map, far from the menu beside (400, 300), so it counts as outside.
  QTest::mouseClick(f.map, Qt::LeftButton, {}, QPoint(900, 700));
  EXPECT_FALSE(menu->isOpen());
  EXPECT_TRUE(f.log.calls.empty());
}

struct FlagFixture : ScreenFixture {
  FlagModal* modal() const { return screen->flagModal(); }
  // This is a reference into the log of the base class, which is built before it, so saves made
  // later show up here without another copy.
  const std::vector<app::FlagSaveRecord>& saved = log.savedFlags;
};

TEST(FlagModal, ABlankTitleShowsTheRequiredMessageAndStaysOpen) {
  FlagFixture f;
  // Without an edit request the modal is for a new flag at this position.
  f.screen->openFlagModal(7, 46, std::nullopt);
  EXPECT_TRUE(f.modal()->deleteButton->isHidden());  // a new flag cannot be deleted
  // Blanks count as no title, so the save is refused and the modal keeps what was entered.
  f.modal()->titleField->setText(QStringLiteral("   "));
  testing::click(f.modal()->saveButton);
  EXPECT_TRUE(f.modal()->isOpen());
  EXPECT_FALSE(f.modal()->errorLine->isHidden());
  EXPECT_EQ(f.modal()->errorLine->text(), translated("flags.title_required"));
  EXPECT_TRUE(f.saved.empty());
}

// Each widget lies whole inside the modal and overlaps no other.
void expectApartInside(const FlagModal* modal, const std::vector<const QWidget*>& parts) {
  // Starting j at i + 1 compares each pair once. The rectangles are relative to each widget's
  // parent, so the parts passed in must be direct children of the modal.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const QRect a = parts[i]->geometry();
    EXPECT_TRUE(modal->rect().contains(a)) << parts[i]->objectName().toStdString() << " leaves the modal";
    for (std::size_t j = i + 1; j < parts.size(); ++j) {
      EXPECT_FALSE(a.intersects(parts[j]->geometry())) << i << " overlaps " << j;
    }
  }
}

TEST(FlagModal, TheRequiredMessageCoversNothingAndGoesOnceATitleIsTyped) {
  // The narrow window matters as well as the wide one, since the modal may have less room there
  // and the message may need more lines.
  for (const QSize window : {QSize(1280, 800), QSize(400, 700)}) {
    SCOPED_TRACE(window.width());
    FlagFixture f;
    f.screen->resize(window);
    f.screen->openFlagModal(7, 46, std::nullopt);
    QApplication::processEvents();
    FlagModal* modal = f.modal();
    // This is the height without the message, the one the modal must return to once the message
    // goes.
    const int closedHeight = modal->height();
    ASSERT_GE(closedHeight, modal->minimumSizeHint().height());
    testing::click(modal->saveButton);
    QApplication::processEvents();
    ASSERT_FALSE(modal->errorLine->isHidden());
    // The modal has to grow to make room for the message instead of squeezing the fields or
    // drawing over them.
    EXPECT_GT(modal->height(), closedHeight);
    // The delete button is left out because it is hidden for a new flag, and the rectangle of a
    // hidden widget says nothing about the layout.
    expectApartInside(modal, {modal->titleField, modal->descriptionField, modal->errorLine, modal->saveButton,
                              modal->cancelButton});
    // Getting at least its preferred height means that the message is not cut off.
    EXPECT_GE(modal->errorLine->height(), modal->errorLine->sizeHint().height());

    // The message goes away while typing, without another save, but only once the title holds more
    // than blanks.
    QTest::keyClicks(modal->titleField, QStringLiteral(" "));
    EXPECT_FALSE(modal->errorLine->isHidden()) << "a blank is no title";
    QTest::keyClicks(modal->titleField, QStringLiteral("Camp"));
    QApplication::processEvents();
    EXPECT_TRUE(modal->errorLine->isHidden());
    EXPECT_EQ(modal->height(), closedHeight);
    expectApartInside(modal,
                      {modal->titleField, modal->descriptionField, modal->saveButton, modal->cancelButton});

    // A new size of the window keeps the whole modal.
    f.screen->resize(window.width() - 10, window.height() - 10);
    // The new size is handled through events, so they must run before the height is read again.
    QApplication::processEvents();
    EXPECT_EQ(modal->height(), closedHeight);
  }
}

TEST(FlagModal, SavesTrimmedTextsForANewFlag) {
  FlagFixture f;
  f.screen->openFlagModal(7.5, 46.25, std::nullopt);
  f.modal()->titleField->setText(QStringLiteral("  Spring  "));
  // Line breaks at the ends are trimmed like blanks, while the space between the two words stays.
  f.modal()->descriptionField->setPlainText(QStringLiteral("\n cold water \n"));
  testing::click(f.modal()->saveButton);
  ASSERT_EQ(f.saved.size(), 1u);
  EXPECT_FALSE(f.saved[0].existingId.has_value());
  EXPECT_DOUBLE_EQ(f.saved[0].lng, 7.5);
  EXPECT_DOUBLE_EQ(f.saved[0].lat, 46.25);
  EXPECT_EQ(f.saved[0].title, "Spring");
  EXPECT_EQ(f.saved[0].description, "cold water");
  EXPECT_FALSE(f.modal()->isOpen());
  // Closing forgot the target: a save without opening again does nothing.
  f.modal()->save();
  EXPECT_EQ(f.saved.size(), 1u);
}

TEST(FlagModal, EditingFillsTheFieldsAndCanDelete) {
  FlagFixture f;
  f.screen->openFlagModal(1, 2, app::FlagEditRequest{"f-1-2", "Hut", "Closed in winter"});
  EXPECT_EQ(f.modal()->titleField->text(), QStringLiteral("Hut"));
  EXPECT_EQ(f.modal()->descriptionField->toPlainText(), QStringLiteral("Closed in winter"));
  EXPECT_FALSE(f.modal()->deleteButton->isHidden());
  testing::click(f.modal()->deleteButton);
  // Deleting passes on only the id of the flag and closes the modal; the saved list is still empty
  // afterwards, as the count of one further down shows.
  EXPECT_EQ(f.log.calls, std::vector<std::string>{"onFlagDelete(f-1-2)"});
  EXPECT_FALSE(f.modal()->isOpen());

  f.screen->openFlagModal(1, 2, app::FlagEditRequest{"f-9", "Old", ""});
  f.modal()->titleField->setText(QStringLiteral("New"));
  testing::click(f.modal()->saveButton);
  ASSERT_EQ(f.saved.size(), 1u);
  // The id from the edit request comes back with the save, which is how the receiver tells a
  // change from a new flag.
  EXPECT_EQ(f.saved[0].existingId, std::optional<std::string>("f-9"));
  EXPECT_EQ(f.saved[0].title, "New");

  // A new flag after an edit starts empty, with no error left over.
  f.screen->openFlagModal(3, 4, std::nullopt);
  // The previous opening left "New" in the field, so an empty title shows that the fields are
  // reset on each opening.
  EXPECT_TRUE(f.modal()->titleField->text().isEmpty());
  EXPECT_TRUE(f.modal()->errorLine->isHidden());
  EXPECT_TRUE(f.modal()->deleteButton->isHidden());
}

TEST(FlagModal, CancelAndBackdropCloseWithoutSaving) {
  FlagFixture f;
  f.screen->openFlagModal(1, 2, std::nullopt);
  f.modal()->titleField->setText(QStringLiteral("Camp"));
  testing::click(f.modal()->cancelButton);
  EXPECT_FALSE(f.modal()->isOpen());
  f.screen->openFlagModal(1, 2, std::nullopt);
  f.modal()->titleField->setText(QStringLiteral("Camp"));
  // The widget is looked up by position near the corner, which also proves that something covers
  // the screen there while the modal is open.
  QWidget* backdrop = f.screen->childAt(5, 5);
  ASSERT_NE(backdrop, nullptr);
  QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(f.modal()->isOpen());
  // Both closings came with a valid title in the field, so an empty list means that closing never
  // saves by itself.
  EXPECT_TRUE(f.saved.empty());
}

TEST(FlagModal, FieldsAreLimitedToSixtyAndFiveHundredCharacters) {
  FlagFixture f;
  f.screen->openFlagModal(1, 2, std::nullopt);
  // Typing key by key meets the limit as a user does: the last ten of the 70 characters are
  // dropped.
  QTest::keyClicks(f.modal()->titleField, QString(70, QLatin1Char('t')));
  EXPECT_EQ(f.modal()->titleField->text().size(), FlagModal::kTitleMax);
  // QPlainTextEdit has no length limit of its own, so the modal has to enforce this one, even for
  // text set all at once as in a paste.
  f.modal()->descriptionField->setPlainText(QString(520, QLatin1Char('d')));
  EXPECT_EQ(f.modal()->descriptionField->toPlainText().size(), FlagModal::kDescriptionMax);
}

TEST(FlagModal, SavingWithoutAHandlerDoesNothing) {
  // The fixture lets a test adjust the events before the screen is built; here the flag handler is
  // removed and the others stay.
  ScreenFixture f([](testing::EventLog& log) {
    app::ScreenEvents events = log.events();
    events.flags = nullptr;
    return events;
  });
  f.screen->openFlagModal(1, 2, std::nullopt);
  f.screen->flagModal()->titleField->setText(QStringLiteral("x"));
  f.screen->flagModal()->save();
  // With nobody to receive the flag, the modal stays open and the typed text is not lost.
  EXPECT_TRUE(f.screen->flagModal()->isOpen());
}

TEST(LibraryFrame, LoadingHidesTheCardsAnErrorDoesNot) {
  ScreenFixture f;
  LibrarySheet* library = f.screen->librarySheet();
  f.screen->openLibrary();
  EXPECT_TRUE(library->isOpen());
  EXPECT_TRUE(library->loadingLine->isHidden());
  EXPECT_TRUE(library->errorLine->isHidden());

  // The cards give way to the loading line and come back when loading ends, whether or not an
  // error follows.
  f.screen->showLibraryLoading(true);
  EXPECT_FALSE(library->loadingLine->isHidden());
  EXPECT_EQ(library->loadingLine->text(), translated("library.loading"));
  EXPECT_TRUE(library->cardList->isHidden());
  f.screen->showLibraryLoading(false);
  EXPECT_TRUE(library->loadingLine->isHidden());
  EXPECT_FALSE(library->cardList->isHidden());

  f.screen->showLibraryError("Could not load the library: offline");
  EXPECT_FALSE(library->errorLine->isHidden());
  EXPECT_EQ(library->errorLine->text(), QStringLiteral("Could not load the library: offline"));
  EXPECT_FALSE(library->cardList->isHidden());
  f.screen->showLibraryLoading(true);  // loading hides the error line
  EXPECT_TRUE(library->errorLine->isHidden());
  // No message means that the line is hidden and also emptied, so an old text cannot reappear with
  // it.
  f.screen->showLibraryError(std::nullopt);
  EXPECT_TRUE(library->errorLine->isHidden());
  EXPECT_TRUE(library->errorLine->text().isEmpty());

  f.screen->closeLibrary();
  EXPECT_FALSE(library->isOpen());
}

const char* kTwoHikes = R"({
  "countries": [{"code": "FR", "name": "France", "flag": ""}],
  "difficulties": {"modere": "Modéré"},
  "hikes": [
    {"id": "a", "name": "Lac Blanc", "country": "FR", "region": "Alpes", "difficulty": "modere",
     "daysTypical": 1, "description": "", "source": "local", "file": "library/a.gpx", "distanceMeters": 9000},
    {"id": "b", "name": "Tour du Mont", "country": "FR", "region": "Alpes", "difficulty": "modere",
     "daysTypical": 3, "description": "", "source": "local", "file": "library/b.gpx", "distanceMeters": 40000}
  ]})";

int shownCards(const LibrarySheet* library) {
  int shown = 0;
  // Only direct children are looked at, so the widgets inside a card are not counted as cards.
  for (const QWidget* card : library->cardList->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The class is compared by name through Qt's meta-object, which works without the header of
    // the card. Visibility is taken relative to the sheet, so the count does not depend on the
    // sheet itself being open.
    if (card->isVisibleTo(library) && card->inherits("crestova::ui::LibraryCard")) ++shown;
  }
  return shown;
}

TEST(LibraryFrame, AFailedHikeLeavesTheListInReachAfterReopening) {
  ScreenFixture f;
  LibrarySheet* library = f.screen->librarySheet();
  f.screen->renderLibrary(std::make_shared<const LibraryManifest>(parseLibraryManifest(kTwoHikes)));
  f.screen->openLibrary();
  ASSERT_EQ(shownCards(library), 2);
  // What the controller does with a hike that cannot be read.
  f.screen->showLibraryLoading(true);
  // The order matters to the outcome: the error is cleared while loading still runs, and the
  // message comes only after loading has ended, since starting to load hides the error line.
  f.screen->showLibraryError(std::nullopt);
  f.screen->showLibraryLoading(false);
  f.screen->showLibraryError("Could not load this hike: offline");
  EXPECT_FALSE(library->errorLine->isHidden());
  EXPECT_FALSE(library->cardList->isHidden());
  EXPECT_EQ(shownCards(library), 2);
  f.screen->closeLibrary();
  // Closing and opening again renders nothing new, so the two cards must have survived the
  // failure.
  f.screen->openLibrary();
  EXPECT_FALSE(library->cardList->isHidden());
  EXPECT_EQ(shownCards(library), 2);
}

TEST(LibraryFrame, TypingDoesNotMoveTheSheet) {
  for (const QSize size : {QSize(1280, 800), QSize(600, 900)}) {
    SCOPED_TRACE(size.width());
    ScreenFixture f(size.width(), size.height());
    LibrarySheet* library = f.screen->librarySheet();
    f.screen->renderLibrary(std::make_shared<const LibraryManifest>(parseLibraryManifest(kTwoHikes)));
    f.screen->openLibrary();
    QApplication::processEvents();
    // The reference is taken after the events have run, when the sheet has its final place; taken
    // earlier, it could differ for reasons unrelated to typing.
    const QRect opened = library->geometry();
    // The texts leave one card, then none, then both again, so the content changes height in both
    // directions.
    for (const char* typed : {"Tour", "nothing like it", ""}) {
      library->search->setText(QString::fromUtf8(typed));
      QApplication::processEvents();
      EXPECT_EQ(library->geometry(), opened) << typed;
    }
  }
}

TEST(LibraryFrame, OpeningPutsTheFocusInTheSearchField) {
  ScreenFixture f;
  f.screen->activateWindow();
  // A widget has the focus only while its window is active, so the test waits for that before
  // opening the sheet.
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.screen));
  f.screen->openLibrary();
  QApplication::processEvents();
  EXPECT_TRUE(f.screen->librarySheet()->search->hasFocus());
}

TEST(RecordingOverlay, ShowsStopsAndReportsStop) {
  ScreenFixture f;
  RecordingFrame* frame = f.screen->recordingFrame();
  RecordingBox* box = f.screen->recordingBox();
  f.screen->setFileLoaded(true);
  f.screen->setDropOverlayVisible(false);
  EXPECT_TRUE(frame->isHidden());
  f.screen->setRecordingOverlayVisible(true);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(box->isVisible());
  // The pointer passes through the frame to the map; the box takes it.
  EXPECT_TRUE(frame->testAttribute(Qt::WA_TransparentForMouseEvents));
  // childAt() skips widgets that are transparent for the mouse, so it finds the map although the
  // frame lies over it.
  EXPECT_EQ(f.screen->childAt(20, 20), f.map);
  // The box ends 120 px above the bottom of the 800 px high window. The further 1 is there because
  // QRect::bottom() names the last row inside: 679, not 680.
  EXPECT_EQ(box->geometry().bottom(), 800 - 120 - 1);

  f.screen->setRecordingProgress(0.426);
  // Progress is a share from 0 to 1 and the bar rounds it to whole percents: 42.6 becomes 43.
  EXPECT_EQ(box->bar->percent(), 43);
  f.screen->setRecordingStopping(true);
  EXPECT_TRUE(hasStyleClass(frame, QStringLiteral("stopping")));
  // Stopping changes only the style of the frame; the title waits until the video is saved.
  EXPECT_EQ(box->title->text(), QStringLiteral("Recording…"));
  f.screen->setRecordingSaved(true);
  EXPECT_EQ(box->title->text(), QStringLiteral("Video saved"));
  EXPECT_EQ(box->stop->text(), QStringLiteral("Close"));
  testing::click(box->stop);
  // The button says "Close" by now but reports the same event as before, so the receiver must tell
  // the two apart by its own state.
  EXPECT_EQ(f.log.calls, std::vector<std::string>{"onRecordStop()"});
  f.screen->setRecordingStopping(false);
  f.screen->setRecordingSaved(false);
  // Taking back the saved state restores the title, so the same box can serve the next recording.
  EXPECT_EQ(box->title->text(), QStringLiteral("Recording…"));
  f.screen->setRecordingOverlayVisible(false);
  EXPECT_FALSE(hasStyleClass(frame, QStringLiteral("stopping")));
  EXPECT_TRUE(frame->isHidden());
  EXPECT_TRUE(box->isHidden());
}

TEST(FailedLoad, ShowsTheErrorToastAndTheNoTrackForm) {
  // A controller stand-in answering onFile as a failed read does.
  ScreenFixture f;
  // The screen first looks as it does with a good track, so every check at the end depends on a
  // change made by the failure.
  f.screen->setFileLoaded(true);
  f.screen->setDropOverlayVisible(false);
  f.screen->setFileName("good.gpx");
  ScreenWidget* screen = f.screen;
  f.screen->openTrackPicker();
  f.dialogs->answer({QStringLiteral("/t/broken.gpx")});
  ASSERT_EQ(f.log.calls, std::vector<std::string>{"onFile(broken.gpx)"});
  // These four calls do by hand what follows a failed read: the track is dropped, the card
  // returns, the name is replaced and the reason is shown.
  screen->setFileLoaded(false);
  screen->setDropOverlayVisible(true);
  screen->setFileName(i18n::translate("drop_overlay.no_file_loaded"));
  // The reason is translated first and then placed inside the general message, which is why the
  // toast is checked for containing it and not for being equal.
  screen->showError(i18n::translate("error.load_failed", {{"error", i18n::translate("error.empty_track")}}));

  EXPECT_TRUE(screen->errorToast()->isVisible());
  EXPECT_TRUE(screen->errorToast()->text().contains(translated("error.empty_track")));
  EXPECT_TRUE(screen->dropOverlay()->isVisible());
  // Without a track there is nothing to play, so the button must be disabled again.
  EXPECT_FALSE(screen->toolbar()->play->isEnabled());
  EXPECT_EQ(screen->settingsSheet()->filename->text(), translated("drop_overlay.no_file_loaded"));
}

}  // namespace
}  // namespace crestova::ui
