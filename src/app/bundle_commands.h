#pragma once
// Project bundles and exports: importing a bundle, exporting the track as a bundle or as GPX, and
// handing the file to the user.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/background_work.h"
#include "app/bundle_stores.h"
#include "app/lifetime.h"
#include "app/screen_events.h"
#include "app/screen_roles.h"
#include "app/wall_clock.h"
#include "host/file_delivery.h"

namespace crestova::app {

struct SessionState;
class PlaybackCommands;
class PreferencesKeeper;
class ProfileMarkers;
class SceneKeeper;
class TrackSession;
class WindowLayout;

struct BundleParts {
  BundleStores* stores = nullptr;
  host::FileDelivery* delivery = nullptr;
  BackgroundWork* work = nullptr;

  bool complete() const { return stores && delivery && work; }
};

// The outside data an imported bundle changes: the weather for its departure, the POIs for its kinds,
// the surface overlay for its switch.
struct ImportedOutsideData {
  std::function<void()> refreshWeather;
  std::function<void()> reloadPois;
  std::function<void()> refreshSurface;
};

class BundleCommands : public BundleEvents {
 public:
  struct Views {
    const ScreenRole<NoticeView>& notice;
    const ScreenRole<SettingsView>& settings;
    const ScreenRole<DisplayView>& display;
  };
  // A bundle's creation time is the wall clock's.
  BundleCommands(SessionState& state, Views views, BundleParts parts, WallClock now, TrackSession& tracks,
                 PreferencesKeeper& preferences, PlaybackCommands& playback, SceneKeeper& scene,
                 ProfileMarkers& profileMarkers, WindowLayout& windowLayout);
  ~BundleCommands() override { lifetime_.end(); }
  BundleCommands(const BundleCommands&) = delete;
  BundleCommands& operator=(const BundleCommands&) = delete;

  void onBundle(const std::filesystem::path& file) override;
  void onShare() override;
  void onExportGpx() override;

  bool available() const { return parts_.complete(); }
  void setOutsideDataRefreshes(ImportedOutsideData refreshes) { outside_ = std::move(refreshes); }

 private:
  struct Import;
  void applyImportedTrack(const std::shared_ptr<Import>& import);
  void stageNextPhoto(const std::shared_ptr<Import>& import, std::size_t index);
  void commitImport(const std::shared_ptr<Import>& import);
  void finishImport(const std::shared_ptr<Import>& import);
  void applyDisplay(const struct BundleDisplay& display);
  void failImport(const std::string& message);
  void deliver(std::string bytes, std::string name, std::string mediaType, std::function<void()> onSaved);
  void clearStatusLater();

  SessionState& state_;
  const ScreenRole<NoticeView>& noticeView_;
  const ScreenRole<SettingsView>& settingsView_;
  const ScreenRole<DisplayView>& displayView_;
  BundleParts parts_;
  WallClock now_;
  TrackSession& tracks_;
  PreferencesKeeper& preferences_;
  PlaybackCommands& playback_;
  SceneKeeper& scene_;
  ProfileMarkers& profileMarkers_;
  WindowLayout& windowLayout_;
  ImportedOutsideData outside_;
  // Work finishing after the controller is gone finds this false and does nothing.
  Lifetime lifetime_;
};

}  // namespace crestova::app
