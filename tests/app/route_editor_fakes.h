/*
 * Each fake keeps the call arguments that tests need in public fields, to be read back after
 * driving the unit. Single fields hold the last call, while views and haptics keep the whole
 * sequence. Callbacks are stored, not run, so a test plays the user or the timer by invoking them
 * itself.
 */
#pragma once
// The route editor unit's ports as fakes that record what the unit shows and hands over.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/route_editor_unit.h"

namespace crestova::app::editor_fakes {

struct FakeScreen : EditorScreenPort {
  void renderEditorState(const EditorControlsView& v) override { views.push_back(v); }
  void setEditorActive(bool a) override { active = a; }
  void openEditorModePicker(EditorModeActions a) override { picker = std::move(a); }
  void openEditorWaypointModal(const std::string& id, const std::string& name, const std::string&,
                               bool canCloseLoop) override {
    // A waypoint w1 without a name that can close the loop is recorded as w1||loop; the third
    // argument is dropped.
    modal = id + "|" + name + "|" + (canCloseLoop ? "loop" : "no loop");
  }
  void showEditorStatus(const std::string& t) override { status = t; }
  void setDropOverlayVisible(bool v) override { dropOverlay = v; }
  std::vector<EditorControlsView> views;
  // The overlay starts visible so that a test can tell that the unit hid it.
  bool active = false, dropOverlay = true;
  std::optional<EditorModeActions> picker;
  std::string modal, status;
};

struct FakeMap : EditorMapPort {
  void setInput(EditorMapInput* i) override { input = i; }
  bool hasMap() const override { return true; }
  std::optional<EditorMapArea> visibleArea() const override { return std::nullopt; }
  void createEditorLayers(const std::vector<nlohmann::json>& l) override { layers = l.size(); }
  void setEditorData(const nlohmann::json& w, const nlohmann::json& s) override {
    waypoints = w;
    segments = s;
  }
  // Ids are counted, not matched: six layers created and six removed leave 0, and removing more
  // than were created would wrap the unsigned count.
  void removeEditorLayers(const std::vector<std::string>& ids) override { layers -= ids.size(); }
  void easeFlat(int) override { ++easedFlat; }
  void frameFlat(const Bounds& box, int) override { framed = box; }
  void flyTo(double lng, double lat, double zoom, int ms) override { flown = {lng, lat, zoom, double(ms)}; }
  std::size_t layers = 0;
  int easedFlat = 0;
  std::optional<Bounds> framed;
  nlohmann::json waypoints, segments;
  std::vector<double> flown;
  // Not owned: a unit puts itself here and sets null again when it is destroyed.
  EditorMapInput* input = nullptr;
};

struct FakeTracks : EditorTrackPort {
  // A test fills loaded before entering the editor; nullopt means no track, and the unit then
  // opens no picker.
  std::optional<std::vector<Position>> loadedTrackPositions() const override { return loaded; }
  void clearTrack() override { loaded.reset(); }
  void pausePlayer() override { ++pauses; }
  void showPlannedProfile(const std::optional<Track>& t) override { profilePoints = t ? t->coordinates.size() : 0; }
  void restoreAfterEditor() override { ++restores; }
  void loadPlannedTrack(const Track& t, const std::string& gpx, const std::string& name,
                        const std::vector<Waypoint>& w) override {
    savedPoints = t.coordinates.size();
    savedGpx = gpx;
    savedName = name;
    savedWaypoints = w;
  }
  void deliverFile(const std::string& n, const std::string&, const std::string&) override { delivered = n; }
  void haptic(const std::string& i) override { haptics.push_back(i); }
  std::optional<std::vector<Position>> loaded;
  int pauses = 0, restores = 0;
  std::size_t profilePoints = 0, savedPoints = 0;
  std::string savedGpx, savedName, delivered;
  std::vector<Waypoint> savedWaypoints;
  std::vector<std::string> haptics;
};

struct FakeDelay : DelayedCall {
  void start(int, std::function<void()> c) override { pending = std::move(c); }
  void stop() override { pending = nullptr; }
  // Holds one call at most: a new start replaces it, stop empties it, and running it by hand
  // leaves it set.
  std::function<void()> pending;
};

}  // namespace crestova::app::editor_fakes
