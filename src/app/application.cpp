/*
 * Builds the desktop application out of two groups of objects with different lifetimes. The
 * constructor makes what lasts as long as the application: stores, network, terrain sampler,
 * window, dialogs and hike library. build() makes what belongs to one interface, from the map view
 * to the controller, and hands the controller its parts as pointers and callbacks. teardown()
 * removes that second group, and restart() runs both, so the interface is rebuilt inside the same
 * window. Many parts borrow others, so the order of making and destroying them matters. Window and
 * application events are passed on only while a controller exists.
 */
#include "app/application.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "app/controller.h"
#include "i18n/translate.h"
#include "layout/screen_layout.h"
#include "layout/toast_times.h"
#include "map/map_editor_adapter.h"
#include "map/map_frame_capture.h"
#include "map/map_live_recorder.h"
#include "map/map_scene_adapter.h"
#include "map/map_view.h"
#include "map/player_map_adapter.h"
#include "platform/dem_sampler.h"
#include "platform/desktop_host.h"
#include "platform/ffmpeg_video_encoder.h"
#include "platform/photo_intake.h"
#include "platform/qt_background_work.h"
#include "platform/qt_http_client.h"
#include "platform/resource_library_files.h"
#include "platform/save_file_delivery.h"
#include "platform/sqlite_key_value_store.h"
#include "platform/sqlite_photo_store.h"
#include "platform/stored_bundle_stores.h"
#include "platform/tile_cache.h"
#include "platform/tile_cache_lookup.h"
#include "platform/tile_cache_store.h"
#include "platform/video_file_delivery.h"
#include "scene/base_styles.h"
#include "scene/marker_icons.h"
#include "scene/terrain_layers.h"
#include "services/hike_library.h"
#include "services/layered_library_files.h"
#include "services/service_hosts.h"
#include "services/update_check.h"
#include "ui/elevation_profile.h"
#include "ui/file_dialogs.h"
#include "ui/screen_widget.h"
#include "ui/toasts.h"

namespace crestova {

namespace {

// Asks the camera's terrain sampler for the tiles around a track before the camera arrives there, so
// that the safety pass at the end of the flight finds the relief instead of flattening the view.
void warmTerrain(DemSampler& terrain, const Bounds& bounds) {
  constexpr double kMarginDeg = 0.05;  // the camera's probes reach a few kilometres around its target
  constexpr double kStepDeg = 0.02;    // finer than a tile of the sampler
  constexpr double kLargestDeg = 0.4;  // beyond this only the start of the flight matters
  const double west = bounds.west - kMarginDeg, east = bounds.east + kMarginDeg;
  const double south = bounds.south - kMarginDeg, north = bounds.north + kMarginDeg;
  // The margins count towards the limit, so a track wider than 0.3 degrees is skipped: from 6.0 to
  // 6.2 the span is 0.3 and is warmed, from 6.0 to 6.35 it is 0.45 and is not. The limit also
  // bounds the loops to about 21 by 21 probes.
  if (east - west > kLargestDeg || north - south > kLargestDeg) return;
  // The extra half step keeps the last row and column, which the rounding errors of repeated
  // addition could otherwise push just past the edge.
  for (double lat = south; lat <= north + kStepDeg / 2; lat += kStepDeg) {
    for (double lon = west; lon <= east + kStepDeg / 2; lon += kStepDeg) terrain.elevation(lon, lat);
  }
}

// An address with a "#g=" fragment, or the bare fragment. A one-letter scheme is a drive letter.
bool isShareAddress(const QString& argument) {
  // A path that merely contains "#g=", such as "tracks/a#g=b.gpx", has no scheme and is treated as
  // a file. An argument that begins with "#g=" is taken as a link without further tests.
  if (argument.startsWith(QStringLiteral("#g="))) return true;
  const QUrl url(argument);
  return url.isValid() && url.scheme().size() > 1 && argument.contains(QStringLiteral("#g="));
}

}  // namespace

// Reads a whole argument list, program name included, which is why the loop starts at 1. The last
// share address wins but the first file wins: "a.gpx b.gpx link1 link2" gives a.gpx and link2.
// Whatever is not a share address counts as a file path.
ApplicationOptions startOptionsFromArguments(const QStringList& arguments) {
  ApplicationOptions options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (isShareAddress(argument)) {
      options.startAddress = argument.toStdString();
    } else if (!options.startFile) {
      options.startFile = std::filesystem::path(argument.toStdString());
    }
  }
  return options;
}

// The parts are made in order of dependence: each is handed references or pointers to parts made
// above it, so moving one up can pass on a null pointer or dereference one. Nothing of the
// interface exists yet when this ends; start() builds it.
Application::Application(ApplicationOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)), hosts_(ServiceHosts::fromEnvironment()) {
  store_ = options_.storePath.isEmpty() ? std::make_unique<SqliteKeyValueStore>()
                                        : std::make_unique<SqliteKeyValueStore>(options_.storePath);
  // The photos live beside the key-value store.
  photos_ = options_.storePath.isEmpty()
                ? std::make_unique<SqlitePhotoStore>()
                : std::make_unique<SqlitePhotoStore>(QFileInfo(options_.storePath).absolutePath() + "/" +
                                                     SqlitePhotoStore::kFileName);
  network_ = std::make_unique<QtHttpClient>(nullptr, QtHttpClient::defaultCacheDir());
  // The store makes room by giving up the HTTP cache, whose content can be fetched again, rather
  // than anything the user saved.
  store_->setMakeRoom([this] { network_->clearCache(); });
  // The offline tile cache answers before the network, also for the camera's terrain.
  http_ = std::make_unique<TileCacheLookup>(*network_, TileCache::defaultPath(), hosts_);
  // Terrain goes through http_, so that stored tiles can answer. The update check and the
  // controller's own requests get network_ instead and pass the tile cache by.
  terrain_ = std::make_unique<DemSampler>(*http_, clock_, hosts_.terrain);

  videoEncoders_ = std::make_unique<FfmpegVideoEncoders>();

  window_ = std::make_unique<QWidget>();
  window_->setWindowTitle(QStringLiteral("Crestova"));
  window_->setMinimumSize(layout::kMinimumWindowWidth, layout::kMinimumWindowHeight);
  window_->resize(layout::kDefaultWindowWidth, layout::kDefaultWindowHeight);
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  window_->installEventFilter(this);

  bundleStores_ = std::make_unique<StoredBundleStores>(*store_, *photos_);
  // Before the last track is restored: it may be an import's whose photos were still being moved.
  bundleStores_->finishInterruptedImport();
  work_ = std::make_unique<QtBackgroundWork>();
  // Two workers with separate duties: trackWork_ serves track loading and profile marking, work_
  // the outside data clients and the bundles.
  trackWork_ = std::make_unique<QtBackgroundWork>();
  saveDialogs_ = ui::qtFileDialogs(options_.nativeDialogs);
  delivery_ =
      std::make_unique<SaveFileDelivery>(*store_, [this](const SaveLocationRequest& where, auto done) {
        saveDialogs_->chooseSave(
            window_.get(),
            {QString(), where.directory, where.suggestedName, where.nameFilters, where.defaultSuffix},
            std::move(done));
      });
  // Finished videos go through the same save dialog; a word where they went, or why not.
  videoDelivery_ = std::make_unique<VideoFileDelivery>(
      *delivery_, VideoFileDelivery::Tell{[this](const std::string& message) {
                                            // The delivery outlives the screen, which a restart
                                            // replaces, so a message may arrive when there is
                                            // none; it is then dropped.
                                            if (!screen_) return;
                                            screen_->setStatus(message);
                                            // The screen is the timer's context, so the timer dies
                                            // with it and cannot clear the status of a screen
                                            // built later.
                                            QTimer::singleShot(layout::kStatusClearMs, screen_.data(),
                                                               [screen = screen_] {
                                                                 if (screen) screen->setStatus(std::nullopt);
                                                               });
                                          },
                                          [this](const std::string& message) {
                                            if (screen_) screen_->showError(message);
                                          }});
  host_ = std::make_unique<DesktopHost>(window_.get());
  libraryFiles_ = options_.libraryFolder.isEmpty()
                      ? std::make_unique<ResourceLibraryFiles>()
                      : std::make_unique<ResourceLibraryFiles>(options_.libraryFolder);
  // Against the fixture server (offline demo, tests) the trail API hikes it serves join the catalogue.
  if (options_.libraryFolder.isEmpty() && hosts_.traileasy != ServiceHosts::publicDefaults().traileasy) {
    demoLibraryFiles_ =
        std::make_unique<ResourceLibraryFiles>(QString::fromLatin1(ResourceLibraryFiles::kDemo));
    // The layered files refer to both sets, so both are kept as members beside it. When this is
    // not made, the library reads libraryFiles_ alone.
    layeredLibraryFiles_ = std::make_unique<LayeredLibraryFiles>(*libraryFiles_, *demoLibraryFiles_);
  }
  LibraryFiles& libraryFiles =
      layeredLibraryFiles_ ? static_cast<LibraryFiles&>(*layeredLibraryFiles_) : *libraryFiles_;
  library_ = std::make_unique<HikeLibrary>(libraryFiles, *http_, hosts_.traileasy);
  updateCheck_ = std::make_unique<UpdateCheck>(
      UpdateCheck::Parts{store_.get(), network_.get(), [] { return QDateTime::currentMSecsSinceEpoch(); },
                         hosts_.versionFile, true});
  tileStore_ = std::make_unique<TileCacheStore>(TileCache::defaultPath());

  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if ((state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) && controller_) {
      controller_->events().windowState->onWindowHidden();
    }
  });
  // Quitting can come without a close event, so the closing is reported here too. After an
  // ordinary close both reports can arrive, and onWindowClosing must bear being called twice.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    if (controller_) controller_->events().windowState->onWindowClosing();
  });
}

// Users go before what they use: the interface first, then videoDelivery_ before delivery_,
// terrain_ before http_, and http_ before network_. teardown() has to lead, since the controller's
// parts point at many of the objects reset after it.
Application::~Application() {
  teardown();
  videoDelivery_.reset();
  delivery_.reset();
  work_.reset();
  trackWork_.reset();
  library_.reset();
  host_.reset();
  window_.reset();
  videoEncoders_.reset();
  terrain_.reset();
  http_.reset();
  network_.reset();
}

// Null until build() has made a screen, and null again between teardown() and the next build(). A
// caller must not keep the pointer across a restart.
ui::ScreenWidget* Application::screen() const { return screen_.data(); }

MapView* Application::mapView() const { return mapView_.data(); }

void Application::start() {
  window_->show();
  build();
}

void Application::openHandedOver(const QStringList& arguments) {
  // Raising a window does not restore it from the minimized state. The test matters as well:
  // showNormal() on a window that is not minimized would end full screen.
  if (window_->isMinimized()) window_->showNormal();
  window_->raise();
  window_->activateWindow();
  const ApplicationOptions handed = startOptionsFromArguments(arguments);
  if (!controller_) return;
  app::StartOptions open;
  open.startAddress = handed.startAddress;
  open.startFile = handed.startFile;
  controller_->openHandedOver(open);
}

// Makes one interface: first the map view, then the adapters that refer to it, then the parts, and
// last the controller, which is started at the end. The callbacks in the parts run later, so they
// may use members that are set further down.
void Application::build() {
  mapView_ = new MapView(*http_, hosts_);
  connect(mapView_, &MapView::failed, this, &Application::mapFailed);
  // A lost renderer is not a lost window: the user is told and reloads the map, which draws the same
  // scene again from the controller's state.
  connect(mapView_, &MapView::rendererLost, this, [this](const QString& why) {
    std::fprintf(stderr, "Crestova: %s\n", qPrintable(why));
    if (!screen_) return;
    screen_->showLastingNotice(QString::fromStdString(i18n::translate("map.renderer_stopped")),
                               QString::fromStdString(i18n::translate("map.reload")),
                               [view = QPointer<MapView>(mapView_)] {
                                 // The notice can outlast the map view, so the button holds a
                                 // guarded pointer and does nothing once the view is gone.
                                 if (view) view->reloadMap();
                               });
  });
  scene_ = std::make_unique<MapSceneAdapter>(*mapView_);
  playerMap_ = std::make_unique<PlayerMapAdapter>(*mapView_);
  editorMap_ = std::make_unique<MapEditorAdapter>(*mapView_);
  // The page does not report the player's jumps; they end a movement all the same.
  playerMap_->onJumped([scene = scene_.get()] { scene->announceMoveEnd(); });
  // Plain pointers to the sampler are enough here: it is reset only in the destructor, after
  // teardown() has removed the scene.
  scene_->onExaggeration([terrain = terrain_.get()](double factor) { terrain->setExaggeration(factor); });
  scene_->onFit([terrain = terrain_.get()](const Bounds& bounds) { warmTerrain(*terrain, bounds); });

  // The context of the controller's delayed work. Deleting it in teardown() cancels the timers
  // still waiting, which would otherwise call into a controller that no longer exists.
  buildContext_ = std::make_unique<QObject>();
  photoIngester_ = std::make_unique<ThreadedPhotoIngester>(*photos_);

  app::ControllerParts parts;
  parts.store = store_.get();
  parts.photos = photos_.get();
  parts.photoIngester = photoIngester_.get();
  parts.later = [context = buildContext_.get()](int delayMs, std::function<void()> work) {
    QTimer::singleShot(delayMs, context, std::move(work));
  };
  parts.clock = &clock_;
  parts.map = scene_.get();
  // The player keeps working on playerMap_ and terrain_, which it does not own, so it has to be
  // gone before they are.
  parts.makePlayer = [this](std::shared_ptr<const Track> track, const PlayerStart& start) {
    PlayerEnvironment environment;
    environment.desktopBuild = true;
    environment.touchFirst = false;
    return std::make_unique<TrackPlayer>(*playerMap_, *terrain_, clock_, std::move(track), start,
                                         environment);
  };
  parts.createProfile = [this]() -> app::ProfileView& {
    // The markers' pictograms are those of the map's icon set.
    auto* profile = new ui::ElevationProfile(
        [](const QString& id) { return QByteArray::fromStdString(scene::markerIconSvg(id.toStdString())); });
    // Both members point at the same widget. profileWidget_ turns null by itself when the widget
    // is deleted, while profile_ is set to null by hand in teardown().
    profileWidget_ = profile;
    profile_ = profile;
    return *profile;
  };
  parts.buildScreen = [this](const app::ScreenEvents& events,
                             const app::InitialDisplayValues& initial) -> app::Screen& {
    ui::ScreenOptions options;
    options.confirm = [host = host_.get()](const std::string& title, const std::string& message,
                                           std::function<void(bool)> answer) {
      host::ConfirmRequest request;
      request.title = title;
      request.message = message;
      request.kind = "warning";  // the screen asks only before destructive actions
      host->confirm(request, std::move(answer));
    };
    options.markerSvg = [](const QString& id) {
      return QByteArray::fromStdString(scene::markerIconSvg(id.toStdString()));
    };
    screen_ = ui::buildScreen(mapView_, events, initial, options, window_.get());
    window_->layout()->addWidget(screen_);
    screen_->show();
    return *screen_;
  };
  parts.placeProfile = [this](app::ProfileView&) {
    // The argument is ignored because the screen needs the widget type, which profileWidget_
    // keeps. createProfile and buildScreen must have been called before this.
    if (profileWidget_) screen_->setProfileBar(profileWidget_);
  };
  parts.restartInterface = [this] {
    // Not from inside the screen's own callback: the screen is rebuilt.
    if (restartPending_) return;
    // Several requests before the event loop runs again lead to one restart. The zero timer lets
    // the calling code return before its screen is deleted.
    restartPending_ = true;
    QTimer::singleShot(0, this, &Application::restart);
  };
  // build() hands the start address to the controller each time, so without this a restart would
  // open the same link again.
  parts.clearShareLink = [this] { options_.startAddress.reset(); };
  frames_ = std::make_unique<MapFrameCapture>(*mapView_);
  // parts.later is copied here, so it must already be set. A video delivery given in the options
  // takes precedence over the one with the save dialog.
  parts.video = {frames_.get(), videoEncoders_.get(),
                 options_.videoDelivery ? options_.videoDelivery : videoDelivery_.get(), parts.later};
  recorder_ = std::make_unique<MapLiveRecorder>(*mapView_);
  parts.recorder = recorder_.get();
  parts.cinema.setFullScreen = [this](bool on) {
    if (on) {
      window_->showFullScreen();
    } else {
      window_->showNormal();
    }
  };
  parts.cinema.isFullScreen = [this] { return window_->isFullScreen(); };
  parts.cinema.setMapControlsHidden = [view = mapView_](bool hidden) {
    if (view) view->sendCommand("mapControlsHidden", {{"hidden", hidden}});
  };
  parts.cinema.later = [this](int ms, std::function<void()> then) {
    QTimer::singleShot(ms, screen_.data(), std::move(then));
  };
  // The connection ends with this map view, so a rebuild does not leave two of them reporting each
  // click.
  connect(mapView_, &MapView::clicked, this, [this] {
    if (controller_) controller_->events().windowState->onMapClicked();
  });
  parts.http = network_.get();
  parts.hosts = ServiceHosts::fromEnvironment();
  parts.wallClock = app::systemWallClock();
  outsideData_ = app::makeOutsideDataClients(*network_, *store_, parts.hosts, parts.wallClock, work_.get());
  parts.outsideData = outsideData_.services(scene_.get());
  // An empty path means that no file was set aside; only real paths are handed on, in the
  // platform's notation.
  for (const QString& path : {store_->setAsidePath(), photos_->setAsidePath()})
    if (!path.isEmpty()) parts.setAsideFiles.push_back(QDir::toNativeSeparators(path).toStdString());
  parts.reportError = [](const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
  };
  parts.trackLoading = trackWork_.get();
  parts.profileMarking = trackWork_.get();
  parts.bundles = {bundleStores_.get(), delivery_.get(), work_.get()};
  parts.library = library_.get();
  parts.updateCheck = updateCheck_.get();
  parts.openExternal = [host = host_.get()](const std::string& url) { host->openExternal(url); };
  parts.offline.http = network_.get();
  parts.offline.store = tileStore_.get();
  parts.offline.styleUrl = [hosts = hosts_](const std::string& style) { return styleUrlFor(style, hosts); };
  parts.offline.terrainTemplate = terrainTileTemplate(hosts_);
  parts.offline.confirm = [host = host_.get()](const std::string& title, const std::string& message,
                                               std::function<void(bool)> answer) {
    host::ConfirmRequest request;
    request.title = title;
    request.message = message;
    host->confirm(request, std::move(answer));
  };
  parts.offline.later = [this](std::function<void()> task) { QTimer::singleShot(0, this, std::move(task)); };
  parts.editorMap = editorMap_.get();
  parts.haptic = [host = host_.get()](const std::string& intensity) { host->triggerHaptic(intensity); };
  controller_ = std::make_unique<app::Controller>(std::move(parts));

  app::StartOptions start;
  start.systemLanguage = QLocale::system().name().toStdString();
  start.now = std::time(nullptr);
  start.startAddress = options_.startAddress;
  start.startFile = options_.startFile;
  // The page tells later whether its encoder takes one of the recording's types.
  start.recordingSupported = true;
  // False for the first interface and true for those after a restart. The flag is read before it
  // is set, so these two lines must keep their order.
  start.interfaceRebuilt = builtOnce_;
  builtOnce_ = true;
  // A file given at start opens once; a restart restores it as the last track.
  options_.startFile.reset();
  // Started only once controller_ is assigned, because the window's event filter and the map's
  // click handler look for it there.
  controller_->start(start);
}

// Removes what build() made, borrowers before lenders. It also works when nothing was built, since
// resetting an empty pointer and deleting a null one do nothing; the destructor relies on that.
void Application::teardown() {
  // The controller first: its player still talks to the map.
  controller_.reset();
  recorder_.reset();
  frames_.reset();
  photoIngester_.reset();
  buildContext_.reset();
  playerMap_.reset();
  editorMap_.reset();
  scene_.reset();
  delete screen_.data();  // takes the map view and the profile's bar with it
  // Usually null by now, as the screen took its children along and the guarded pointers noticed.
  // These two deletes count when the view or the profile never got into a screen.
  delete mapView_.data();
  delete profileWidget_.data();
  profile_ = nullptr;
}

void Application::restart() {
  // Cleared first, so that a request made while the new interface is being built schedules another
  // restart instead of being lost.
  restartPending_ = false;
  teardown();
  build();
  // Sent after build(), so that a listener that asks for screen() or mapView() gets the new ones.
  emit restarted();
}

// Only watches: the event goes on to the base class and is not consumed, so the window still
// handles it. During a restart there is no controller and nothing is reported.
bool Application::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_.get() && controller_) {
    app::WindowStateEvents& windowState = *controller_->events().windowState;
    switch (event->type()) {
      case QEvent::Hide:
        windowState.onWindowHidden();
        break;
      case QEvent::WindowStateChange:
        // Minimizing counts as hiding. The full-screen state is reported on every change of window
        // state, even when it stayed the same, so the receiver must accept repeated values.
        if (window_->isMinimized()) windowState.onWindowHidden();
        windowState.onFullScreenChanged(window_->isFullScreen());
        break;
      case QEvent::Close:
        windowState.onWindowClosing();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace crestova
