/*
 * Turns the display switches into preference changes and lets the redraw follow from the change
 * itself. Each handler only writes its setting through the preferences keeper; the observer
 * registered in the constructor then compares the old preferences with the current ones and
 * refreshes the parts whose switch differs, so a value set again to what it was redraws nothing
 * here.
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
      profileMarkers_(profileMarkers) {
  // From the display sheet or an imported bundle alike.
  preferences_.onChange([this](const Preferences& before) { follow(before); });
}

void DisplayCommands::follow(const Preferences& before) {
  const Preferences& now = *state_.settings;
  if (now.showElevation != before.showElevation) {
    if (state_.profile) state_.profile->setVisible(now.showElevation);
    // Applied even while no profile exists, since the setting has changed either way.
    windowLayout_.apply();
  }
  if (now.showGradient != before.showGradient) scene_.refreshGradient();
  if (now.showWaypoints != before.showWaypoints) {
    profileMarkers_.refreshPois();
    // The hook is optional, and calling an empty std::function would throw.
    if (waypointsShown_) waypointsShown_();
  }
}

void DisplayCommands::onShowElevation(bool on) {
  preferences_.change([on](Preferences& settings) { settings.showElevation = on; });
}

void DisplayCommands::onShowGradient(bool on) {
  preferences_.change([on](Preferences& settings) { settings.showGradient = on; });
}

void DisplayCommands::onShowWaypoints(bool on) {
  preferences_.change([on](Preferences& settings) { settings.showWaypoints = on; });
}

}  // namespace crestova::app
