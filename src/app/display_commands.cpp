/*
 * Carries out the display switches: each handler writes the new value into the shared settings,
 * has the affected part redrawn, then saves the preferences.
 */
#include "app/display_commands.h"

#include "app/preferences_keeper.h"
#include "app/profile_markers.h"
#include "app/scene_keeper.h"
#include "app/session_state.h"
#include "app/window_layout.h"

namespace crestova::app {

DisplayCommands::DisplayCommands(SessionState& state, PreferencesKeeper& preferences,
                                 WindowLayout& windowLayout, SceneKeeper& scene,
                                 ProfileMarkers& profileMarkers)
    : state_(state),
      preferences_(preferences),
      windowLayout_(windowLayout),
      scene_(scene),
      profileMarkers_(profileMarkers) {}

// The setting is written first because apply() and save() are not handed the new value.
void DisplayCommands::onShowElevation(bool on) {
  state_.settings.showElevation = on;
  state_.profile->setVisible(on);
  windowLayout_.apply();
  preferences_.save();
}

void DisplayCommands::onShowGradient(bool on) {
  state_.settings.showGradient = on;
  scene_.refreshGradient();
  preferences_.save();
}

void DisplayCommands::onShowWaypoints(bool on) {
  state_.settings.showWaypoints = on;
  profileMarkers_.refreshPois();
  // The callback is optional; without one, the profile's markers are still refreshed and the
  // setting is still saved.
  if (waypointsShown_) waypointsShown_();
  preferences_.save();
}

}  // namespace crestova::app
