// The real controller behind the real screen: every control a user can see and use reaches a handler
// that changes something the user or the store can tell.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/controller.h"
#include "app/controller_fakes.h"
#include "app/outside_data_clients.h"
#include "core/services/fake_http_client.h"
#include "editor/editor_draft.h"
#include "i18n/translate.h"
#include "platform/resource_library_files.h"
#include "platform/save_file_delivery.h"
#include "platform/sqlite_key_value_store.h"
#include "platform/sqlite_photo_store.h"
#include "platform/stored_bundle_stores.h"
#include "prefs/preferences_store.h"
#include "services/hike_library.h"
#include "ui/display_sheet.h"
#include "ui/drop_overlay.h"
#include "ui/editor_mode_picker.h"
#include "ui/editor_overlay.h"
#include "ui/editor_toolbar.h"
#include "ui/elevation_profile.h"
#include "ui/flag_modal.h"
#include "ui/library_sheet.h"
#include "ui/main_toolbar.h"
#include "ui/map_context_menu.h"
#include "ui/more_popup.h"
#include "ui/motion.h"
#include "ui/place_search_box.h"
#include "ui/segmented_control.h"
#include "ui/settings_sheet.h"
#include "ui/style_class.h"
#include "ui/toasts.h"
#include "ui/trip_info_sheet.h"
#include "ui/ui_test_support.h"

namespace crestova {
namespace {

// Every request fails at once (later, as the network would): planning offline maps still asks.
class RefusingHttp : public HttpClient {
 public:
  // The zero timer runs done from the event loop after send has returned, so the caller holds the
  // request id before the answer comes. Ids count up from 1.
  HttpRequestId send(const HttpRequest&, std::function<void(const HttpResponse&)> done) override {
    QTimer::singleShot(0, [done] { done(HttpResponse{}); });
    return ++last_;
  }
  void cancel(HttpRequestId) override {}

 private:
  HttpRequestId last_ = 0;
};

// One tile stored, so that clearing shows.
class OneTileStore : public OfflineTileStore {
 public:
  bool isOpen() override { return true; }
  // contains and store both answer false, so a tile looks missing and is not kept; the count can
  // change through clear() alone.
  bool contains(std::string_view) override { return false; }
  bool store(std::string_view, const HttpResponse&) override { return false; }
  bool storeMapFile(std::string_view, const HttpResponse&) override { return false; }
  std::optional<std::int64_t> count() override { return tiles; }
  bool clear() override {
    tiles = 0;
    return true;
  }
  std::int64_t tiles = 1;
};

using app::testing::FakeClock;
using app::testing::FakeMap;
using app::testing::FakePlayerMap;
using app::testing::NoTerrain;

// Background work done at once, so that a control's effect is there when the test looks.
class ImmediateWork : public app::BackgroundWork {
 public:
  // Both steps run on the caller's thread before run returns, and work comes first because done
  // may use what it produced.
  void run(std::function<void()> work, std::function<void()> done) override {
    work();
    done();
  }
  // Drops the task: whatever is put off through this object does not happen in these tests.
  void later(int, std::function<void()>) override {}
};

// Four track points with heights 1000, 1200, 1100 and 1500, so the track climbs 200 + 400 = 600 m
// and descends 100 m, and one waypoint near its start. The points carry no times.
const char* kWalk = R"(<?xml version="1.0"?>
<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><wpt lat="45.905" lon="6.855"><name>Hut</name></wpt>
<trk><name>Walk</name><trkseg>
<trkpt lat="45.90" lon="6.85"><ele>1000</ele></trkpt><trkpt lat="45.91" lon="6.86"><ele>1200</ele></trkpt>
<trkpt lat="45.92" lon="6.87"><ele>1100</ele></trkpt><trkpt lat="45.93" lon="6.88"><ele>1500</ele></trkpt>
</trkseg></trk></gpx>)";

// Takes photos and adds none: the intake itself is tested with the photo store.
class NoPhotoIntake : public PhotoIngester {
 public:
  // Drops the job and the record callback, and reports the end of the batch before ingest returns,
  // so the caller's onDone has to cope with being called that early.
  void ingest(PhotoIngestJob, std::function<void(std::optional<PhotoRecord>)>,
              std::function<void()> onDone) override {
    onDone();
  }
};

// The editor's map side: what it was asked to draw and where to fly.
struct FakeEditorMap : app::EditorMapPort {
  void setInput(app::EditorMapInput* i) override { input = i; }
  bool hasMap() const override { return true; }
  std::optional<app::EditorMapArea> visibleArea() const override { return std::nullopt; }
  void createEditorLayers(const std::vector<nlohmann::json>&) override { ++calls; }
  void setEditorData(const nlohmann::json&, const nlohmann::json&) override { ++calls; }
  void removeEditorLayers(const std::vector<std::string>&) override { ++calls; }
  void easeFlat(int) override { ++calls; }
  void frameFlat(const Bounds&, int) override { ++calls; }
  void flyTo(double, double, double, int) override { ++calls; }
  // Not owned. It points into the controller's route editor once that is editing, so it is good
  // only as long as the controller lives.
  app::EditorMapInput* input = nullptr;
  // One counter for drawing and camera calls; state() prints it, so a control that merely redraws
  // or moves the editor's map still counts as having done something.
  int calls = 0;
};

// A place where controls show: the screen as it stands, or a sheet or popup opened first.
struct Place {
  std::string name;
  // Runs again before each control is used, so it must also work when the place is already open,
  // and must give back the same widget each time.
  std::function<QWidget*()> open;  // returns the widget whose controls are checked
};

// Builds the application around fakes at its edges, with real SQLite stores in a temporary
// directory. A check takes state() as text, uses one control and takes state() again; different
// texts mean that the control did something. What a handler does outside the program is reduced to
// a counter or a fake that state() reads.
class ScreenWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without animations a sheet or popup reaches its open or closed state at once, which state()
    // reads right after a click.
    ui::setAnimationsEnabled(false);
    ASSERT_TRUE(dir.isValid());
    store = std::make_unique<SqliteKeyValueStore>(dir.filePath(QStringLiteral("store.sqlite")));
    walk = dir.filePath(QStringLiteral("walk.gpx")).toStdString();
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before a test opens it.
    std::ofstream(walk) << kWalk;

    app::ControllerParts parts;
    parts.store = store.get();
    parts.clock = &clock;
    parts.map = &map;
    parts.photoIngester = &photoIntake;
    // The player gets the same clock object as the controller, so both see the same time.
    parts.makePlayer = [this](std::shared_ptr<const Track> track, const PlayerStart& start) {
      return std::make_unique<TrackPlayer>(playerMap, terrain, clock, std::move(track), start);
    };
    // The widget is made without a parent and remembered, so that placeProfile can hand the same
    // one to the screen. state() reads it without a null check, so the controller must have asked
    // for it by then.
    parts.createProfile = [this]() -> app::ProfileView& {
      profile = new ui::ElevationProfile();
      return *profile;
    };
    // The controller calls this back to get its screen and receives a reference, while the fixture
    // keeps ownership. The screen is shown because child widgets do not report themselves visible
    // until their window is.
    parts.buildScreen = [this](const app::ScreenEvents& events,
                               const app::InitialDisplayValues& initial) -> app::Screen& {
      ui::ScreenOptions options;
      options.fileDialogs = dialogs;
      options.timers = timers.factory();
      options.openExternal = [this](const QUrl&) { ++linksOpened; };
      // Counts the question, then answers no. Asking is effect enough for the check, and the
      // refused action leaves the data in place for the controls that follow.
      options.confirm = [this](const std::string&, const std::string&, std::function<void(bool)> answer) {
        ++confirmations;
        answer(false);
      };
      screen.reset(ui::buildScreen(new ui::testing::MapStandIn, events, initial, options));
      screen->resize(1280, 800);
      screen->show();
      return *screen;
    };
    parts.placeProfile = [this](app::ProfileView&) { screen->setProfileBar(profile); };
    parts.restartInterface = [this] { ++restarts; };
    photos = std::make_unique<SqlitePhotoStore>(dir.filePath(QStringLiteral("photos.sqlite")));
    parts.photos = photos.get();
    bundleStores = std::make_unique<StoredBundleStores>(*store, *photos);
    // Save requests go to the fake dialogs, whose request count is part of state(). The lambda
    // reads screen when a save is asked for; at this point no screen has been built.
    delivery =
        std::make_unique<SaveFileDelivery>(*store, [this](const SaveLocationRequest& where, auto done) {
          dialogs->chooseSave(
              screen.get(),
              {QString(), where.directory, where.suggestedName, where.nameFilters, where.defaultSuffix},
              std::move(done));
        });
    parts.bundles = {bundleStores.get(), delivery.get(), &work};
    // Milliseconds, the same instant as start.now below, which is in seconds: 1781604000 * 1000.
    // Change both together.
    parts.wallClock = [] { return std::int64_t{1781604000000}; };
    parts.http = &http;
    parts.hosts = ServiceHosts::underBase("http://127.0.0.1:9");
    outsideData = app::makeOutsideDataClients(http, *store, parts.hosts, parts.wallClock, &work);
    parts.outsideData = outsideData.services(&outsideMap);
    parts.library = &library;
    parts.offline.http = &refusingHttp;
    parts.offline.store = &tiles;
    parts.offline.styleUrl = [](const std::string&) { return std::string("http://127.0.0.1:1/style.json"); };
    parts.offline.terrainTemplate = "http://127.0.0.1:1/{z}/{x}/{y}.png";
    // Shares its counter with the screen's own confirm, so a question from either side changes
    // state().
    parts.offline.confirm = [this](const std::string&, const std::string&, std::function<void(bool)> answer) {
      ++confirmations;
      answer(false);
    };
    parts.offline.later = [](std::function<void()> task) { QTimer::singleShot(0, std::move(task)); };
    parts.editorMap = &editorMap;
    // The parameter hides the member of the same name. These are real timers, so a task with a
    // delay runs only after that time has passed and events are being processed.
    parts.later = [](int ms, std::function<void()> work) { QTimer::singleShot(ms, std::move(work)); };
    // The parts are moved away here, so everything in them has to be set above this line.
    controller = std::make_unique<app::Controller>(std::move(parts));
    app::StartOptions start;
    start.now = 1781604000;  // 2026-06-16, 10:00 UTC
    controller->start(start);
    map.loadStyle();
  }

  // The controller goes first because it works with the screen and the fakes. The screen follows
  // while the counters and dialogs its callbacks refer to still exist.
  void TearDown() override {
    controller.reset();
    screen.reset();
  }

  // What a control may change: the stored settings, the player, the map, dialogs, what is open.
  std::string state() {
    // Lets queued work and zero timers run first, so that an effect posted to the event loop is in
    // the text too.
    QApplication::processEvents();
    std::ostringstream out;
    // A dash stands for a setting that has not been stored, so the first write shows as a change.
    out << store->get(kPreferencesKey).value_or("-") << '|';
    // Before a track is loaded there is no player and this part stays empty.
    if (TrackPlayer* player = controller->player()) {
      const auto& s = player->state();
      out << s.playing << ' ' << s.progress << ' ' << followModeCode(s.follow) << ' ' << s.pitch << ' '
          << s.durationSeconds;
    }
    // Counts rather than contents: a call that repeats an earlier value still shows, as going from
    // 2 fits to 3 changes the text.
    out << '|' << map.styles.size() << ' ' << map.fits.size() << ' ' << map.exaggerations.size() << ' '
        << map.gradientCalls.size() << '|' << dialogs->requests() << ' ' << restarts << ' ' << linksOpened
        << ' ' << http.requests.size();
    // Each flag prints as 0 or 1, so opening or closing any of these is a change.
    out << '|' << screen->settingsSheet()->isOpen() << screen->displaySheet()->isOpen()
        << screen->tripInfoSheet()->isOpen() << screen->librarySheet()->isOpen()
        << screen->morePopup()->isOpen() << screen->flagModal()->isOpen() << screen->contextMenu()->isOpen()
        << profile->isVisible();
    out << '|' << screen->errorToast()->text().toStdString();
    out << '|' << confirmations << '|' << store->get(kEditorDraftKey).value_or("-") << ' ' << editorMap.calls
        << screen->editorOverlay()->modePicker()->isOpen() << '|';
    for (const QLabel* label : screen->offlineStatusBox()->findChildren<QLabel*>())
      out << label->text().toStdString();
    return out.str();
  }

  // Names a control in a failure message by the first of button text, accessible name and tooltip
  // that is not empty. An icon button with the tooltip "Close" gives its class name, then "Close"
  // in quotes, then its object name.
  static std::string describe(QWidget* control) {
    std::string text;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text().toStdString();
    if (text.empty()) text = control->accessibleName().toStdString();
    if (text.empty()) text = control->toolTip().toStdString();
    return std::string(control->metaObject()->className()) + " \"" + text + "\" " +
           control->objectName().toStdString();
  }

  // Uses the control as a user would; false for a control that offers nothing to do (the selected
  // button of a choice).
  static bool use(QWidget* control) {
    // Steps up unless the slider is at its maximum, then down, so there is room to move: at 100 of
    // 0..100 it goes down one page.
    if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
      slider->triggerAction(slider->value() < slider->maximum() ? QAbstractSlider::SliderPageStepAdd
                                                                : QAbstractSlider::SliderPageStepSub);
      return true;
    }
    if (auto* list = qobject_cast<QComboBox*>(control)) {
      // The next entry, wrapping at the end: from index 2 of 3 to (2 + 1) % 3 = 0. With nothing
      // selected, -1 gives 0. The list must have at least one entry, because its count is the
      // divisor.
      const int other = (list->currentIndex() + 1) % list->count();
      list->setCurrentIndex(other);
      // Qt sends activated for a choice made by the user and not for setCurrentIndex, so it is
      // sent by hand to reach handlers on that signal as well.
      emit list->activated(other);
      return true;
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button) return false;
    // Choosing the active segment again has nothing to change, so using it would be reported as a
    // dead control.
    if (qobject_cast<ui::SegmentedControl*>(button->parentWidget()) &&
        ui::hasStyleClass(button, QStringLiteral("active"))) {
      return false;
    }
    button->click();
    return true;
  }

  // Every visible, enabled control of the place, each used once from the place freshly opened.
  void checkEveryControl(const Place& place) {
    SCOPED_TRACE(place.name);
    QWidget* root = place.open();
    ASSERT_TRUE(root->isVisible()) << "the place did not open";
    std::vector<QWidget*> controls;
    // The list is taken once, before anything is used, so the widgets of a place have to survive
    // its reopening.
    for (QWidget* w : root->findChildren<QWidget*>()) {
      // Scroll bars only move the view of a sheet.
      const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                           (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w));
      // isVisibleTo looks at hidden parents up to the screen, so controls on a closed page or
      // sheet are left out.
      if (control && w->isVisibleTo(screen.get()) && w->isEnabled()) controls.push_back(w);
    }
    // findChildren returns descendants without the root, so a place that is itself a button is
    // added here.
    if (auto* button = qobject_cast<QAbstractButton*>(root)) controls.push_back(button);
    ASSERT_FALSE(controls.empty());
    for (QWidget* control : controls) {
      // The control before this one may have closed the place or opened another, so it is opened
      // again. The snapshot comes after that, or the opening itself would pass as the control's
      // effect.
      place.open();
      if (!control->isVisibleTo(screen.get())) continue;  // shown only in another state of the place
      const std::string before = state();
      if (!use(control)) continue;
      ++used;
      // An expectation rather than an assertion, so one dead control does not hide the others in
      // the same place.
      EXPECT_NE(state(), before) << describe(control) << " changed nothing";
    }
  }

  // Declared first and so destroyed last: the databases inside are closed before the directory is
  // removed.
  QTemporaryDir dir;
  std::unique_ptr<SqliteKeyValueStore> store;
  std::unique_ptr<SqlitePhotoStore> photos;
  std::unique_ptr<StoredBundleStores> bundleStores;
  std::unique_ptr<SaveFileDelivery> delivery;
  ImmediateWork work;
  std::string walk;
  FakeClock clock;
  NoTerrain terrain;
  FakeMap map;
  NoPhotoIntake photoIntake;
  FakePlayerMap playerMap;
  testing_support::FakeHttpClient http;  // never answers: lookups stay pending
  struct : app::OutsideDataMap {
    void setGeoJsonLayer(const std::string&, const nlohmann::json&, const nlohmann::json&,
                         const std::string&) override {}
    void setLayerVisible(const std::string&, bool) override {}
    void setLayerFilter(const std::string&, const nlohmann::json&) override {}
    void removeGeoJsonLayer(const std::string&, const std::string&) override {}
  } outsideMap;
  app::OutsideDataClients outsideData;
  FakeEditorMap editorMap;
  ui::testing::FakeTimers timers;
  // Shared, because the screen's options hold the dialogs while the tests answer them from here.
  std::shared_ptr<ui::testing::FakeFileDialogs> dialogs = std::make_shared<ui::testing::FakeFileDialogs>();
  ui::ElevationProfile* profile = nullptr;
  std::unique_ptr<ui::ScreenWidget> screen;
  std::unique_ptr<app::Controller> controller;
  int restarts = 0;
  int linksOpened = 0;
  int confirmations = 0;
  ResourceLibraryFiles libraryFiles;
  RefusingHttp refusingHttp;
  // Built from the two members above, which must stay declared before it because members are
  // initialised in order of declaration.
  HikeLibrary library{libraryFiles, refusingHttp, "http://127.0.0.1:1"};
  OneTileStore tiles;
  // Controls used so far in all places, so a test can tell that the loops found something to
  // check.
  int used = 0;
};

// A fresh plan of two routed waypoints; BRouter answers every leg with a short line.
QWidget* openEditorWithRoute(app::Controller& controller, ui::ScreenWidget& screen,
                             testing_support::FakeHttpClient& http) {
  app::RouteEditorUnit& editor = *controller.routeEditor();
  // Leaves a running edit first, so that each call starts from an empty plan and can be repeated
  // for every control of the toolbar.
  if (editor.isActive()) editor.onEditorCancel();
  editor.onEditorEnter();
  ui::EditorModePicker* picker = screen.editorOverlay()->modePicker();
  if (picker->isOpen()) picker->blankButton->click();
  // Longitude comes first, then latitude.
  editor.onMapClick(6.85, 45.90, "mouse");
  editor.onMapClick(6.86, 45.91, "mouse");
  // The clicks above leave their routing request pending. Setting the answer and then running the
  // pending requests completes the leg; other addresses get an empty response.
  http.answer = [](const HttpRequest& request) {
    if (request.url.find("/brouter?") == std::string::npos) return HttpResponse{};
    return testing_support::FakeHttpClient::ok(
        R"({"features":[{"properties":{"track-length":"1500","total-time":"1200"},)"
        R"("geometry":{"coordinates":[[6.85,45.9,1000],[6.855,45.905,1050],[6.86,45.91,1100]]}}]})");
  };
  http.runPending();
  QApplication::processEvents();
  return screen.editorOverlay()->toolbar();
}

// Goes from the empty screen to a loaded track, then through the wide and narrow layouts, and ends
// in the editor. The order matters: the sheets need the track, and the editor comes last because
// editing hides the main toolbar.
TEST_F(ScreenWiring, EveryVisibleControlDoesSomething) {
  // Before a track: the drop card (its plan button opens the editor, which the next round leaves).
  checkEveryControl({"drop card", [this] {
                       app::RouteEditorUnit* editor = controller->routeEditor();
                       if (editor && editor->isActive()) editor->onEditorCancel();
                       return screen->dropOverlay();
                     }});
  if (controller->routeEditor()->isActive()) controller->routeEditor()->onEditorCancel();

  // The drop card's own button opens the picker; the chosen file loads.
  ui::testing::click(screen->dropOverlay()->openFile);
  dialogs->answer({QString::fromStdString(walk)});
  ASSERT_NE(controller->track(), nullptr);
  ASSERT_FALSE(screen->dropOverlay()->isVisible());

  // Closes the four sheets, the popup and the mode picker, so that one round does not start with
  // something left open by the round before.
  const auto closeAll = [this] {
    for (ui::Sheet* sheet :
         {static_cast<ui::Sheet*>(screen->settingsSheet()), static_cast<ui::Sheet*>(screen->displaySheet()),
          static_cast<ui::Sheet*>(screen->tripInfoSheet()),
          static_cast<ui::Sheet*>(screen->librarySheet())}) {
      sheet->close();
    }
    screen->morePopup()->close();
    screen->editorOverlay()->modePicker()->close();
  };
  // Makes the open function for one sheet. An open sheet is left alone; otherwise the rest is
  // closed and the toolbar button clicked. It captures by value because the returned function
  // outlives this call.
  const auto sheet = [this, closeAll](QAbstractButton* opener, ui::Sheet* target) {
    return [this, closeAll, opener, target]() -> QWidget* {
      if (!target->isOpen()) {
        closeAll();
        opener->click();
      }
      QApplication::processEvents();
      return target;
    };
  };

  ui::MainToolbar* bar = screen->toolbar();
  closeAll();  // the drop card's library button left the library open
  checkEveryControl({"wide toolbar", [bar] { return bar; }});
  checkEveryControl({"settings sheet", sheet(bar->settings, screen->settingsSheet())});
  checkEveryControl({"display sheet", sheet(bar->display, screen->displaySheet())});
  // The button is not shown in every state, and a user could not reach the sheet through a hidden
  // one.
  if (bar->info->isVisibleTo(screen.get())) {
    checkEveryControl({"trip info sheet", sheet(bar->info, screen->tripInfoSheet())});
  }

  // Narrow enough for the toolbar's other layout, whose "more" button opens the popup checked
  // below.
  screen->resize(600, 800);
  closeAll();
  checkEveryControl({"narrow toolbar", [bar] { return bar; }});
  checkEveryControl({"more popup", [this, bar]() -> QWidget* {
                       if (!screen->morePopup()->isOpen()) bar->more->click();
                       return screen->morePopup();
                     }});
  // Guards against passing with hardly any controls found.
  EXPECT_GT(used, 20);

  screen->resize(1280, 800);
  closeAll();
  checkEveryControl({"editor toolbar", [this] { return openEditorWithRoute(*controller, *screen, http); }});
}

TEST_F(ScreenWiring, EditorControlsShowOnlyWhileEditing) {
  ui::EditorOverlay* overlay = screen->editorOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->toolbar()->isVisible());
  openEditorWithRoute(*controller, *screen, http);
  // Entering the editor must have registered it as the receiver of map input.
  EXPECT_EQ(editorMap.input, controller->routeEditor());
  EXPECT_TRUE(overlay->toolbar()->isVisible());
  EXPECT_TRUE(overlay->searchBox()->isVisible());
  EXPECT_FALSE(screen->toolbar()->isVisible());
  EXPECT_TRUE(overlay->toolbar()->saveButton->isEnabled());
  // The answered leg has a track-length of 1500 m, shown as 1.5 km.
  EXPECT_EQ(overlay->hud()->distance->text().toStdString(), "1.5 km");
  overlay->toolbar()->saveButton->click();
  ASSERT_NE(controller->track(), nullptr);
  // Three points come from the router's line; the two clicked waypoints alone would give two.
  EXPECT_EQ(controller->track()->coordinates.size(), 3u);
  EXPECT_FALSE(overlay->toolbar()->isVisible());
  EXPECT_TRUE(screen->toolbar()->isVisible());
}

// A leg the routing service fails to route: the user reads why in the status line, the leg stays
// loading and save stays refused with its reason.
TEST_F(ScreenWiring, ARoutingFailureIsShownInWordsAndSaveStaysRefused) {
  ui::EditorOverlay* overlay = screen->editorOverlay();
  app::RouteEditorUnit& editor = *controller->routeEditor();
  editor.onEditorEnter();
  ui::EditorModePicker* picker = overlay->modePicker();
  if (picker->isOpen()) picker->blankButton->click();
  editor.onMapClick(6.85, 45.90, "mouse");
  editor.onMapClick(6.86, 45.91, "mouse");
  http.answer = [](const HttpRequest& request) {
    if (request.url.find("/brouter?") == std::string::npos) return HttpResponse{};
    // The status applies to routing requests; the leg between the two clicks therefore fails while
    // other lookups get an empty response.
    return testing_support::FakeHttpClient::status(503);
  };
  http.runPending();
  QApplication::processEvents();
  EXPECT_FALSE(screen->statusToast()->isHidden());
  EXPECT_EQ(screen->statusToast()->text().toStdString(), "Could not reach the routing service");
  // Two waypoints make one leg. This stops the test before the index below if there is none.
  ASSERT_EQ(editor.session().state().segments.size(), 1u);
  EXPECT_TRUE(editor.session().state().segments[0].loading);
  EXPECT_FALSE(overlay->toolbar()->saveButton->isEnabled());
  // The tooltip is compared through its translation key, while the toast above is compared with
  // English words, so that check relies on the interface running in English.
  EXPECT_EQ(overlay->toolbar()->saveButton->toolTip().toStdString(),
            i18n::translate("editor.unsaved_segments_hint"));
}

}  // namespace
}  // namespace crestova
