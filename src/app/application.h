#pragma once
// The window's wiring: the store, the network with the offline tile cache in front, the terrain
// sampler, the map view, the screen, the profile, the player factory and the controller. A change
// of language rebuilds the window's content and runs the startup again.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/outside_data_clients.h"
#include "core/player/monotonic_clock.h"
#include "services/service_hosts.h"

class QWidget;

namespace crestova {

class DemSampler;
class StoredBundleStores;
class QtBackgroundWork;
class SaveFileDelivery;
class FfmpegVideoEncoders;
class MapFrameCapture;
class MapLiveRecorder;
class VideoFileDelivery;
class DesktopHost;
class HikeLibrary;
class ResourceLibraryFiles;
class LayeredLibraryFiles;
class TileCacheStore;
class UpdateCheck;
class MapEditorAdapter;
class MapSceneAdapter;
class MapView;
class PlayerMapAdapter;
class QtHttpClient;
class SqliteKeyValueStore;
class SqlitePhotoStore;
class ThreadedPhotoIngester;
class TileCacheLookup;

namespace app {
class Controller;
class VideoDelivery;
class ProfileView;
}  // namespace app

namespace ui {
class FileDialogs;
class ScreenWidget;
}  // namespace ui

struct ApplicationOptions {
  std::optional<std::string> startAddress;         // an address whose "#g=" fragment carries a track
  std::optional<std::filesystem::path> startFile;  // a track file to open
  QString storePath;                               // the key-value store's file; empty: the user's
  QString libraryFolder;                           // the hike library's folder; empty: the built-in one
  bool nativeDialogs = true;                       // false: Qt's own save dialog, which tests can drive
  app::VideoDelivery* videoDelivery = nullptr;     // where videos go; null: through the save dialog
};

// Sorts the start arguments: an address with a "#g=" fragment is a share link, anything else a file.
ApplicationOptions startOptionsFromArguments(const QStringList& arguments);

class Application : public QObject {
  Q_OBJECT
 public:
  explicit Application(ApplicationOptions options, QObject* parent = nullptr);
  ~Application() override;

  // Shows the window and runs the startup.
  void start();
  // Another launch's arguments: its file or share link opens here and the window comes to the front.
  void openHandedOver(const QStringList& arguments);

  QWidget* window() const { return window_.get(); }
  ui::ScreenWidget* screen() const;
  MapView* mapView() const;
  app::Controller* controller() const { return controller_.get(); }
  MapFrameCapture* frameCapture() const { return frames_.get(); }

 signals:
  // The map could not be shown; the application cannot go on.
  void mapFailed(const QString& message);
  // The window's content was rebuilt (language change).
  void restarted();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void teardown();
  void restart();

  ApplicationOptions options_;
  ServiceHosts hosts_;
  SteadyMonotonicClock clock_;
  std::unique_ptr<SqliteKeyValueStore> store_;
  std::unique_ptr<QtHttpClient> network_;
  std::unique_ptr<TileCacheLookup> http_;
  std::unique_ptr<DemSampler> terrain_;
  std::unique_ptr<FfmpegVideoEncoders> videoEncoders_;
  std::unique_ptr<QWidget> window_;
  // Bundles and exports; the stores outlive the work that uses them.
  std::unique_ptr<StoredBundleStores> bundleStores_;
  std::unique_ptr<QtBackgroundWork> work_;
  // Reading and preparing tracks; a thread of its own, so a big track waits for no bundle work.
  std::unique_ptr<QtBackgroundWork> trackWork_;
  std::unique_ptr<ui::FileDialogs> saveDialogs_;
  std::unique_ptr<SaveFileDelivery> delivery_;
  std::unique_ptr<VideoFileDelivery> videoDelivery_;
  std::unique_ptr<DesktopHost> host_;
  std::unique_ptr<ResourceLibraryFiles> libraryFiles_;
  std::unique_ptr<ResourceLibraryFiles> demoLibraryFiles_;
  std::unique_ptr<LayeredLibraryFiles> layeredLibraryFiles_;
  std::unique_ptr<HikeLibrary> library_;
  std::unique_ptr<UpdateCheck> updateCheck_;
  std::unique_ptr<TileCacheStore> tileStore_;

  // One set per interface run.
  QPointer<MapView> mapView_;
  QPointer<ui::ScreenWidget> screen_;
  app::ProfileView* profile_ = nullptr;
  QPointer<QWidget> profileWidget_;  // the same profile, as the screen's bar
  std::unique_ptr<MapSceneAdapter> scene_;
  std::unique_ptr<MapEditorAdapter> editorMap_;
  std::unique_ptr<PlayerMapAdapter> playerMap_;
  std::unique_ptr<MapFrameCapture> frames_;
  std::unique_ptr<MapLiveRecorder> recorder_;
  std::unique_ptr<SqlitePhotoStore> photos_;
  // Per build: results and timers of a controller that is gone are dropped with them.
  std::unique_ptr<ThreadedPhotoIngester> photoIngester_;
  std::unique_ptr<QObject> buildContext_;
  app::OutsideDataClients outsideData_;  // made again with each controller
  std::unique_ptr<app::Controller> controller_;
  bool restartPending_ = false;
  bool builtOnce_ = false;  // a later build is the interface rebuilt in the same run
};

}  // namespace crestova
