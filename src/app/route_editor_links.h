#pragma once
// The route editor's ports as the controller fills them: the screen's editor controls, the loaded
// track and what loading one involves, POIs fetched for the area in view, the place search, and
// delayed calls on the event loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/lifetime.h"
#include "app/map_clicks.h"
#include "app/outside_data_commands.h"
#include "app/place_search_flow.h"
#include "app/poi_exploration.h"
#include "app/route_editor_ports.h"
#include "app/screen_events.h"
#include "app/screen_roles.h"
#include "app/session_state.h"
#include "app/track_session.h"
#include "host/file_delivery.h"
#include "services/photon_geocoder.h"
#include "services/poi_lookup.h"

namespace crestova::app {

// One pending call through later(); stopping or starting again forgets the one pending.
class LaterCall : public DelayedCall {
 public:
  explicit LaterCall(RunLater later) : later_(std::move(later)) {}
  ~LaterCall() override { ++*generation_; }
  void start(int milliseconds, std::function<void()> call) override;
  void stop() override { ++*generation_; }

 private:
  RunLater later_;
  std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
};

class ScreenEditorPort : public EditorScreenPort {
 public:
  explicit ScreenEditorPort(const ScreenRoles& roles)
      : editor_(roles.editor), panels_(roles.editorPanels), notice_(roles.notice), track_(roles.track) {}
  void renderEditorState(const EditorControlsView& view) override;
  void setEditorActive(bool active) override;
  void openEditorModePicker(EditorModeActions actions) override;
  void openEditorWaypointModal(const std::string& id, const std::string& name, const std::string& description,
                               bool canCloseLoop) override;
  void showEditorStatus(const std::string& text) override;
  void setDropOverlayVisible(bool visible) override;

 private:
  const ScreenRole<EditorView>& editor_;
  const ScreenRole<EditorPanels>& panels_;
  const ScreenRole<NoticeView>& notice_;
  const ScreenRole<TrackView>& track_;
};

struct EditorTrackParts {
  TrackSession* tracks = nullptr;
  OutsideDataCommands* outsideData = nullptr;
  PoiExploration* exploration = nullptr;
  host::FileDelivery* delivery = nullptr;  // none: downloads say they cannot be saved
  std::function<void(const std::string& intensity)> haptic;
};

class ControllerEditorTracks : public EditorTrackPort {
 public:
  ControllerEditorTracks(SessionState& state, const ScreenRoles& roles, EditorTrackParts parts)
      : state_(state),
        playbackView_(roles.playback),
        trackView_(roles.track),
        noticeView_(roles.notice),
        parts_(std::move(parts)) {}
  ~ControllerEditorTracks() override { lifetime_.end(); }
  std::optional<std::vector<Position>> loadedTrackPositions() const override;
  void clearTrack() override { parts_.tracks->clearTrack(); }
  void pausePlayer() override;
  void showPlannedProfile(const std::optional<Track>& track) override;
  void restoreAfterEditor() override;
  void loadPlannedTrack(const Track& track, const std::string& gpxText, const std::string& fileName,
                        const std::vector<Waypoint>& waypoints) override;
  void deliverFile(const std::string& fileName, const std::string& mediaType,
                   const std::string& bytes) override;
  void haptic(const std::string& intensity) override;

 private:
  SessionState& state_;
  const ScreenRole<PlaybackView>& playbackView_;
  const ScreenRole<TrackView>& trackView_;
  const ScreenRole<NoticeView>& noticeView_;
  EditorTrackParts parts_;
  Lifetime lifetime_;
};

// The POIs of the area in view, kept until the next exploration answers.
class LookupPoiExplorer : public PoiExplorer {
 public:
  explicit LookupPoiExplorer(PoiLookup& lookup) : lookup_(lookup) {}
  void explore(const MapView& view, const std::vector<std::string>& kinds,
               std::function<void(bool ok)> done) override;
  // Of the last exploration that answered.
  const std::vector<PoiRecord>& found() const { return found_; }

 private:
  PoiLookup& lookup_;
  std::vector<PoiRecord> found_;
};

// The place-search field's changes, through a flow made on the first change.
class PlaceSearchCommands : public PlaceSearchEvents {
 public:
  PlaceSearchCommands(SessionState& state, const ScreenRole<PlaceSearchList>& list, HttpClient& http,
                      std::string photonHost, RunLater later);
  ~PlaceSearchCommands() override;
  void onPlaceSearchText(const std::string& text) override;
  void onPlaceSearchReset() override;

 private:
  SessionState& state_;
  const ScreenRole<PlaceSearchList>& list_;
  PhotonGeocoder geocoder_;
  LaterCall timer_;
  std::unique_ptr<PlaceSearchFlow> flow_;
};

}  // namespace crestova::app
