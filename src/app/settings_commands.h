#pragma once
// The settings sheet: travel speed, camera, map style and exaggeration, language, and the departure.

#include <functional>

#include "app/screen_events.h"

namespace crestova::app {

struct SessionState;
class PlaybackCommands;
class PreferencesKeeper;
class ProfileMarkers;
class SceneKeeper;

class SettingsCommands : public SettingsEvents {
 public:
  // restartInterface runs the whole startup again with the stored language.
  SettingsCommands(SessionState& state, PreferencesKeeper& preferences, PlaybackCommands& playback,
                   ProfileMarkers& profileMarkers, SceneKeeper& scene,
                   std::function<void()> restartInterface);

  void onSpeed(double kmh) override;
  void onPitch(double degrees) override;
  void onExaggeration(double factor) override;
  void onFollow(const std::string& mode) override;
  void onStyle(const std::string& style) override;
  void onLocale(const std::string& code) override;
  void onDepartureChange(const std::string& departure) override;

 private:
  SessionState& state_;
  PreferencesKeeper& preferences_;
  PlaybackCommands& playback_;
  ProfileMarkers& profileMarkers_;
  SceneKeeper& scene_;
  std::function<void()> restartInterface_;
};

}  // namespace crestova::app
