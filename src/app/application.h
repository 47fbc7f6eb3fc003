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

#include "core/player/monotonic_clock.h"
#include "services/service_hosts.h"

class QWidget;

namespace crestova {

class DemSampler;
class DesktopHost;
class HikeLibrary;
class ResourceLibraryFiles;
class TileCacheStore;
class UpdateCheck;
class MapSceneAdapter;
class MapView;
class PlayerMapAdapter;
class QtHttpClient;
class SqliteKeyValueStore;
class TileCacheLookup;

namespace app {
class Controller;
class ProfileView;
}  // namespace app

namespace ui {
class ScreenWidget;
}

struct ApplicationOptions {
  std::optional<std::string> startAddress;         // an address whose "#g=" fragment carries a track
  std::optional<std::filesystem::path> startFile;  // a track file to open
  QString storePath;                               // the key-value store's file; empty: the user's
  QString libraryFolder;                           // the hike library's folder; empty: the built-in one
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

  QWidget* window() const { return window_.get(); }
  ui::ScreenWidget* screen() const;
  MapView* mapView() const;
  app::Controller* controller() const { return controller_.get(); }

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
  std::unique_ptr<QWidget> window_;
  std::unique_ptr<DesktopHost> host_;
  std::unique_ptr<ResourceLibraryFiles> libraryFiles_;
  std::unique_ptr<HikeLibrary> library_;
  std::unique_ptr<UpdateCheck> updateCheck_;
  std::unique_ptr<TileCacheStore> tileStore_;

  // One set per interface run.
  QPointer<MapView> mapView_;
  QPointer<ui::ScreenWidget> screen_;
  app::ProfileView* profile_ = nullptr;
  QPointer<QWidget> profileWidget_;  // the same profile, as the screen's bar
  std::unique_ptr<MapSceneAdapter> scene_;
  std::unique_ptr<PlayerMapAdapter> playerMap_;
  std::unique_ptr<app::Controller> controller_;
  bool restartPending_ = false;
};

}  // namespace crestova
