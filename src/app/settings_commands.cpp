#include "app/settings_commands.h"

#include "app/playback_commands.h"
#include "app/preferences_keeper.h"
#include "app/profile_markers.h"
#include "app/scene_keeper.h"

namespace crestova::app {

SettingsCommands::SettingsCommands(SessionState& state, PreferencesKeeper& preferences,
                                   PlaybackCommands& playback, ProfileMarkers& profileMarkers,
                                   SceneKeeper& scene, std::function<void()> restartInterface)
    : state_(state),
      preferences_(preferences),
      playback_(playback),
      profileMarkers_(profileMarkers),
      scene_(scene),
      restartInterface_(std::move(restartInterface)) {}

void SettingsCommands::onSpeed(double kmh) {
  state_.settings.speedKmh = kmh;
  playback_.recomputeDuration();
  profileMarkers_.refreshSunMarkers();
  preferences_.save();
}

void SettingsCommands::onPitch(double degrees) {
  state_.settings.pitch = degrees;
  if (state_.player) state_.player->setPitch(degrees);
  preferences_.save();
}

void SettingsCommands::onExaggeration(double factor) {
  state_.settings.exaggeration = factor;
  if (state_.mapCreated) state_.map->updateTerrainExaggeration(factor);
  preferences_.save();
}

void SettingsCommands::onFollow(const std::string& mode) {
  state_.settings.follow = mode;
  if (state_.player) state_.player->setFollow(parseFollowMode(mode));
  preferences_.save();
}

void SettingsCommands::onStyle(const std::string& style) {
  if (!state_.mapCreated) return;
  state_.settings.style = style;
  scene_.changeStyle(style);
  preferences_.save();
}

void SettingsCommands::onLocale(const std::string& code) {
  if (code == state_.settings.locale) return;
  state_.settings.locale = code;
  preferences_.save();
  if (restartInterface_) restartInterface_();
}

void SettingsCommands::onDepartureChange(const std::string& departure) {
  state_.settings.departure = departure;
  profileMarkers_.refreshSunMarkers();
  preferences_.save();
}

}  // namespace crestova::app
