/*
 * Applies each change from the settings sheet in two steps: the preferences keeper stores it, then
 * whatever already runs on the old value is told. Storing comes first because some of the
 * follow-up calls take no value of their own. With no player open, pitch and follow mode are only
 * stored, and the next loaded track starts its player from them.
 */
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
  preferences_.change([kmh](Preferences& settings) { settings.speedKmh = kmh; });
  playback_.recomputeDuration();
  profileMarkers_.refreshSunMarkers();
}

void SettingsCommands::onPitch(double degrees) {
  preferences_.change([degrees](Preferences& settings) { settings.pitch = degrees; });
  if (state_.player) state_.player->setPitch(degrees);
}

void SettingsCommands::onExaggeration(double factor) {
  preferences_.change([factor](Preferences& settings) { settings.exaggeration = factor; });
  // The map pointer starts null, so until mapCreated is set the factor is only stored.
  if (state_.mapCreated) state_.map->updateTerrainExaggeration(factor);
}

void SettingsCommands::onFollow(const std::string& mode) {
  preferences_.change([&mode](Preferences& settings) { settings.follow = mode; });
  if (state_.player) state_.player->setFollow(parseFollowMode(mode));
}

void SettingsCommands::onStyle(const std::string& style) {
  // Unlike the other settings, a style chosen before the map exists is not even stored.
  if (!state_.mapCreated) return;
  preferences_.change([&style](Preferences& settings) { settings.style = style; });
  scene_.changeStyle(style);
}

void SettingsCommands::onLocale(const std::string& code) {
  // Choosing the language already in use must not restart the interface.
  if (code == state_.settings->locale) return;
  preferences_.change([&code](Preferences& settings) { settings.locale = code; });
  if (restartInterface_) restartInterface_();
}

void SettingsCommands::onDepartureChange(const std::string& departure) {
  preferences_.change([&departure](Preferences& settings) { settings.departure = departure; });
  profileMarkers_.refreshSunMarkers();
}

}  // namespace crestova::app
