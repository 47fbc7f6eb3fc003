/*
 * Turns the editor's buttons and the map's clicks and drags into calls on an EditorSession, and
 * draws the states the session hands back through its render hook on the screen, the map and the
 * track side. Each way in ends in open(), which readies the map and the screen before it opens the
 * session. Saving and cancelling both end in leave(), which closes the session first and then
 * takes the editor's layers and controls away. Handlers that need an open session check isOpen()
 * themselves or pass the call on to the session.
 */
#include "app/route_editor_unit.h"

#include "editor/editor_draft.h"
#include "editor/editor_route.h"
#include "editor/track_simplify.h"
#include "i18n/translate.h"
#include "layout/toast_times.h"
#include "scene/editor_layers.h"

namespace crestova::app {

namespace {

constexpr int kOpenEaseMs = 400;
// Used only when a loaded track is turned into a plan: both limits go to waypointsFromTrack, so a
// long recording becomes a short list of waypoints to drag.
constexpr double kContinueToleranceM = 250.0;
constexpr std::size_t kContinueMaxWaypoints = 40;

// Each planned route keeps its own track key: the name carries its first waypoint's id, so saving the
// same route again keeps its photos and flags while two different routes never share them.
std::string plannedFileName(const EditorState& state) {
  // With a default name of "Route" and a first waypoint id of "a1" this gives "Route a1.gpx"; a
  // state without waypoints gives "Route.gpx".
  std::string name = i18n::translate("editor.default_name");
  if (!state.waypoints.empty()) name += " " + state.waypoints.front().id;
  return name + ".gpx";
}

std::vector<Waypoint> trackWaypoints(const std::vector<GpxWaypoint>& named) {
  std::vector<Waypoint> out;
  for (const auto& w : named) {
    Waypoint waypoint;
    // The elevation is stored twice, as the third value of the position and in ele, so a change to
    // one must be made to the other.
    waypoint.position = {w.lng, w.lat, w.elev};
    waypoint.name = w.name;
    waypoint.description = w.description;
    waypoint.ele = w.elev;
    out.push_back(std::move(waypoint));
  }
  return out;
}

}  // namespace

// The hooks capture this, so the unit must stay at one address for as long as the session can call
// them. The router and the store are dereferenced here and must not be null. The map gets this
// unit as its input last, once both members are built.
RouteEditorUnit::RouteEditorUnit(RouteEditorParts parts)
    : parts_(std::move(parts)),
      session_(*parts_.router, *parts_.store, parts_.newId,
               EditorSession::Hooks{[this](const EditorState& s, const EditorStatus& st) { render(s, st); },
                                    [this](const RoutingError&) {
                                      parts_.screen->showEditorStatus(i18n::translate("editor.network_error"));
                                      parts_.statusTimer->start(layout::kRoutingStatusClearMs,
                                                                [this] { parts_.screen->showEditorStatus(""); });
                                    },
                                    // Stays until the next status: the draft is not kept yet.
                                    [this] {
                                      // An earlier routing error may have left its timed clearing
                                      // pending; without this stop it would blank the draft
                                      // message too.
                                      parts_.statusTimer->stop();
                                      parts_.screen->showEditorStatus(i18n::translate("error.draft_not_saved"));
                                    }}) {
  parts_.map->setInput(this);
}

// Unhooks the unit so that the map keeps no pointer to a destroyed object; the map must therefore
// still exist at this point.
RouteEditorUnit::~RouteEditorUnit() { parts_.map->setInput(nullptr); }

void RouteEditorUnit::render(const EditorState& state, const EditorStatus& status) {
  parts_.screen->renderEditorState(editorControlsView(state, status));
  std::vector<std::size_t> failed;
  // Only the indices of the failed segments go to the map; the errors themselves are dropped here.
  for (const auto& [index, error] : status.failed) failed.push_back(index);
  parts_.map->setEditorData(editorWaypointsData(state), editorSegmentsData(state, failed));
  parts_.tracks->showPlannedProfile(routeAsTrack(state, i18n::translate("editor.default_name")));
}

void RouteEditorUnit::onEditorEnter() {
  // Entering again while a session is open does nothing, so a plan in progress is not replaced.
  if (!parts_.map->hasMap() || session_.isOpen()) return;
  // The picker is shown only when a track is loaded, since its choices are about what to do with
  // that track.
  if (!parts_.tracks->loadedTrackPositions()) return startBlank();
  parts_.screen->openEditorModePicker({[this] { continueEditing(); }, [this] { startBlank(); },
                                       [this] {
                                         // The third choice forgets the loaded track and the
                                         // stored draft before it starts; the plain blank start
                                         // beside it touches neither.
                                         parts_.tracks->clearTrack();
                                         deleteEditorDraft(*parts_.store);
                                         startBlank();
                                       }});
}

void RouteEditorUnit::startBlank() { open(EditorState{}); }

// Tries the sources in order: a stored draft with at least one waypoint, then the loaded track,
// then an empty plan. A draft without waypoints counts as none, and a track of a single position
// falls through to the empty plan because a route needs two ends.
void RouteEditorUnit::continueEditing() {
  auto draft = loadEditorDraft(*parts_.store);
  if (draft && !draft->waypoints.empty()) return open(std::move(*draft));
  const auto positions = parts_.tracks->loadedTrackPositions();
  if (positions && positions->size() >= 2) {
    return open(waypointsFromTrack(*positions, kDefaultRoutingProfile, kContinueToleranceM,
                                   kContinueMaxWaypoints, parts_.newId));
  }
  startBlank();
}

void RouteEditorUnit::open(EditorState state) {
  parts_.screen->setDropOverlayVisible(false);
  parts_.tracks->pausePlayer();
  // The layers first: they lay the map flat, which sets the camera at sea level and would stop an
  // ease already under way.
  parts_.map->createEditorLayers(editorLayers());
  // A plan opened from a draft may lie far from the view the loaded track left: it is shown.
  if (const auto box = planBounds(state)) {
    parts_.map->frameFlat(*box, kOpenEaseMs);
  } else {
    // Without a box there is nothing to frame, so the camera only eases flat where it is.
    parts_.map->easeFlat(kOpenEaseMs);
  }
  parts_.screen->setEditorActive(true);
  // Comes last, so that whatever the session draws through the render hook finds the editor's
  // layers already created.
  session_.open(std::move(state));
}

// Saving passes false and cancelling passes true, so only a cancelled plan has its draft deleted
// here. Stopping the timer keeps a pending status clear from firing after the editor has gone.
void RouteEditorUnit::leave(bool deleteDraft) {
  session_.close(deleteDraft);
  parts_.map->removeEditorLayers(editorLayerIdsToRemove());
  parts_.screen->setEditorActive(false);
  parts_.statusTimer->stop();
  parts_.tracks->restoreAfterEditor();
}

void RouteEditorUnit::onEditorSave() {
  if (!session_.isOpen() || !canSave(session_.state())) return;
  // A copy, because the state is still needed for the file name after leave() has closed the
  // session.
  const EditorState state = session_.state();
  const std::string name = i18n::translate("editor.default_name");
  const auto track = routeAsTrack(state, name);
  // Nothing has been closed yet, so a state that yields no track leaves the user in the editor
  // with the plan intact.
  if (!track) return;
  const auto named = namedWaypoints(state);
  const std::string gpx = writeGpx(*track, name, named);
  // Leaving comes before loading: restoreAfterEditor() brings back the earlier view first, and the
  // planned track is then loaded over it.
  leave(false);
  parts_.tracks->loadPlannedTrack(*track, gpx, plannedFileName(state), trackWaypoints(named));
}

void RouteEditorUnit::onEditorCancel() {
  if (session_.isOpen()) leave(true);
}

// Writes the same GPX text as saving does but keeps the session open, so editing goes on
// afterwards. The file takes the plain default name, without a waypoint id.
void RouteEditorUnit::onEditorDownload() {
  const EditorState& state = session_.state();
  if (!session_.isOpen() || !canSave(state)) return;
  const std::string name = i18n::translate("editor.default_name");
  const auto track = routeAsTrack(state, name);
  if (!track) return;
  parts_.tracks->deliverFile(name + ".gpx", "application/gpx+xml",
                             writeGpx(*track, name, namedWaypoints(state)));
}

void RouteEditorUnit::onEditorWaypointSave(const std::string& id, const std::string& name,
                                           const std::string& description) {
  session_.setWaypointDetails(id, name, description);
}

void RouteEditorUnit::onEditorSearchSelect(double lng, double lat) { parts_.map->flyTo(lng, lat, 12, 900); }

void RouteEditorUnit::onEditorCloseLoop() {
  // The haptic answers only a loop that was really closed, not the mere press of the button.
  if (session_.closeLoop()) parts_.tracks->haptic("success");
}

void RouteEditorUnit::onMapClick(double lng, double lat, const std::string& pointerKind) {
  if (!session_.isOpen()) return;
  session_.addWaypoint(lng, lat);
  parts_.tracks->haptic(pointerKind == "pen" ? "medium" : "light");
}

void RouteEditorUnit::onWaypointClick(const std::string& id) {
  const EditorState& state = session_.state();
  const auto index = waypointIndex(state, id);
  if (!session_.isOpen() || !index) return;
  const auto& w = state.waypoints[*index];
  // Closing the loop is offered on the first waypoint alone: index 0 passes when canCloseLoop()
  // agrees, index 3 never does. A missing name or description opens as an empty field.
  parts_.screen->openEditorWaypointModal(id, w.name.value_or(""), w.description.value_or(""),
                                         *index == 0 && canCloseLoop(state));
}

void RouteEditorUnit::onWaypointDragEnd(const std::string& id, double lng, double lat) {
  session_.moveWaypoint(id, lng, lat);
}

void RouteEditorUnit::onSegmentClick(std::size_t index, double lng, double lat,
                                     const std::string& pointerKind) {
  // The index comes from the map's drawing and is checked against the current state: with 3
  // segments, 0 to 2 pass and 3 is ignored.
  if (!session_.isOpen() || index >= session_.state().segments.size()) return;
  session_.insertIntoSegment(index, lng, lat);
  parts_.tracks->haptic(pointerKind == "pen" ? "medium" : "light");
}

}  // namespace crestova::app
