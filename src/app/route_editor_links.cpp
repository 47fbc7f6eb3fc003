/*
 * Carries the route editor's requests to the screen, the loaded track, file delivery and the
 * online lookups. Screen roles are looked up at the time of the call, and a request for a role
 * that is not filled is dropped. Answers can come late, so delayed calls compare a generation
 * number and file deliveries check a lifetime token before they touch anything.
 */
#include "app/route_editor_links.h"

#include "app/profile_view.h"
#include "i18n/translate.h"
#include "player/track_player.h"

namespace crestova::app {

// Example: a first start takes 1 and a second takes 2; when the first delay ends it finds 2 and
// does nothing. The counter is shared with the callback, so it can still be read after this object
// is gone, and the destructor's increment has cancelled the call by then.
void LaterCall::start(int milliseconds, std::function<void()> call) {
  const std::uint64_t mine = ++*generation_;
  later_(milliseconds, [generation = generation_, mine, call = std::move(call)] {
    if (*generation == mine) call();
  });
}

// --- Screen

void ScreenEditorPort::renderEditorState(const EditorControlsView& view) {
  if (EditorPanels* p = panels_.get()) p->renderEditorState(view);
}

void ScreenEditorPort::setEditorActive(bool active) {
  if (editor_) editor_->setEditorActive(active);
}

void ScreenEditorPort::openEditorModePicker(EditorModeActions actions) {
  if (EditorPanels* p = panels_.get()) p->openEditorModePicker(std::move(actions));
}

void ScreenEditorPort::openEditorWaypointModal(const std::string& id, const std::string& name,
                                               const std::string& description, bool canCloseLoop) {
  if (EditorPanels* p = panels_.get()) p->openEditorWaypointModal(id, name, description, canCloseLoop);
}

void ScreenEditorPort::showEditorStatus(const std::string& text) {
  if (!notice_) return;
  notice_->setStatus(text.empty() ? std::nullopt : std::optional<std::string>(text));
}

void ScreenEditorPort::setDropOverlayVisible(bool visible) {
  if (track_) track_->setDropOverlayVisible(visible);
}

// --- Track

std::optional<std::vector<Position>> ControllerEditorTracks::loadedTrackPositions() const {
  if (!state_.current->track) return std::nullopt;
  return state_.current->track->coordinates;
}

// The player and its button change together, and only if the track is playing.
void ControllerEditorTracks::pausePlayer() {
  if (!state_.player || !state_.player->state().playing) return;
  state_.player->pause();
  if (playbackView_) playbackView_->setPlaying(false);
}

// Without a route an empty track is set, which takes the earlier line off the profile.
void ControllerEditorTracks::showPlannedProfile(const std::optional<Track>& track) {
  if (!state_.profile) return;
  state_.profile->setTrack(track ? *track : Track{});
  state_.profile->setProgress(0);
}

// Exploration is reset before anything is shown again. With a track loaded, the cursor returns to
// the player's own progress, since planning had put it at 0, and the POIs are refreshed even if
// there is no profile. Without one, the explored POIs go and the drop overlay returns.
void ControllerEditorTracks::restoreAfterEditor() {
  parts_.exploration->reset();
  if (state_.current->track) {
    if (state_.profile) {
      state_.profile->setTrack(*state_.current->track);
      state_.profile->setProgress(state_.player ? state_.player->state().progress : 0.0);
    }
    parts_.outsideData->refreshPois();
    return;
  }
  parts_.outsideData->clearExploredPois();
  if (trackView_) trackView_->setDropOverlayVisible(true);
}

void ControllerEditorTracks::loadPlannedTrack(const Track& track, const std::string& gpxText,
                                              const std::string& fileName,
                                              const std::vector<Waypoint>& waypoints) {
  // Emptied before the load, so that entries of the previous track do not stay with the planned
  // one.
  state_.surfaces.clear();
  parts_.tracks->loadTrack(track, gpxText, fileName, true, waypoints);
}

// With no delivery the error names the file; after a failed one it carries the message of the
// outcome. Other outcomes show nothing here.
void ControllerEditorTracks::deliverFile(const std::string& fileName, const std::string& mediaType,
                                         const std::string& bytes) {
  if (!parts_.delivery) {
    if (noticeView_) noticeView_->showError(i18n::translate("error.save_failed", {{"error", fileName}}));
    return;
  }
  // The answer may come after this object is destroyed, so the token is checked before any member
  // is used.
  parts_.delivery->deliver(
      {bytes, fileName, mediaType}, [this, alive = lifetime_.token()](const host::DeliveryOutcome& outcome) {
        if (!alive.alive() || outcome.kind != host::DeliveryOutcome::Kind::Failed) return;
        if (noticeView_) {
          noticeView_->showError(i18n::translate("error.save_failed", {{"error", outcome.message}}));
        }
      });
}

void ControllerEditorTracks::haptic(const std::string& intensity) {
  if (parts_.haptic) parts_.haptic(intensity);
}

// --- Points of interest

void LookupPoiExplorer::explore(const MapView& view, const std::vector<std::string>& kinds,
                                std::function<void(bool ok)> done) {
  // A failed lookup keeps the POIs already shown.
  lookup_.explorePois(Bounds{view.west, view.south, view.east, view.north}, kinds,
                      [this, done = std::move(done)](std::optional<std::vector<PoiRecord>> pois) {
                        // The new POIs are stored before done(true), because the receiver may read
                        // found() at once. An empty list is an answer too and replaces the old
                        // one.
                        if (!pois) return done(false);
                        found_ = std::move(*pois);
                        done(true);
                      });
}

// --- Place search

PlaceSearchCommands::PlaceSearchCommands(SessionState& state, const ScreenRole<PlaceSearchList>& list,
                                         HttpClient& http, std::string photonHost, RunLater later)
    : state_(state), list_(list), geocoder_(http, std::move(photonHost)), timer_(std::move(later)) {}

// flow_ is declared last and so destroyed first, while the geocoder and timer it was given still
// exist.
PlaceSearchCommands::~PlaceSearchCommands() = default;

// If the list is not there yet, the text is dropped and the next change tries again. Once made,
// the flow is kept for later changes; the locale is read through a callback, so a change of
// language needs no new flow.
void PlaceSearchCommands::onPlaceSearchText(const std::string& text) {
  if (!flow_) {
    PlaceSearchList* list = list_.get();
    if (!list) return;
    flow_ = std::make_unique<PlaceSearchFlow>(geocoder_, timer_, *list,
                                              [this] { return state_.settings->locale; });
  }
  flow_->textChanged(text);
}

// A reset before the first text has nothing to undo.
void PlaceSearchCommands::onPlaceSearchReset() {
  if (flow_) flow_->reset();
}

}  // namespace crestova::app
