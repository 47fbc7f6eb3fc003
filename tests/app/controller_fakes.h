/*
 * Lets a test drive a controller without a window, a map or real time. The setters either keep the
 * last value or add to a list, so a test can ask for the present state or for the history.
 * Handlers that the controller registers are stored, and helpers such as loadStyle, becomeIdle and
 * click call them when the test wants the event. Many fields start as -1 or as an empty optional,
 * which tells a setter that was not called from one called with zero or false.
 */
#pragma once
// Fakes of the screen, the profile and the map for the controller's tests. They record what the
// controller asked for; the player runs for real over a recording PlayerMap and a fake clock.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/map_scene.h"
#include "app/profile_view.h"
#include "app/screen.h"
#include "app/screen_roles.h"
#include "app/session_state.h"
#include "core/player/monotonic_clock.h"
#include "core/player/player_map.h"
#include "core/player/terrain_probe.h"

namespace crestova::app::testing {

// Time stands still until a test assigns now, so playback advances by exactly the milliseconds
// that the test chooses.
class FakeClock : public MonotonicClock {
 public:
  double nowMs() const override { return now; }
  double now = 0;
};

// Answers that no height is known anywhere, which puts the player on its path without terrain.
class NoTerrain : public TerrainProbe {
 public:
  std::optional<double> elevation(double, double) override { return std::nullopt; }
};

// Frames run only when the test says so.
class FakePlayerMap : public PlayerMap {
 public:
  // The ids count up from 1 and are not used again, so cancelling an old request cannot hit a
  // newer one.
  FrameRequestId requestFrame(std::function<void()> onFrame) override {
    pending[next] = std::move(onFrame);
    return next++;
  }
  // An id that has already run or was cancelled before is simply not found, and nothing happens.
  void cancelFrame(FrameRequestId id) override { pending.erase(id); }
  void updateProgressLine(double travelledFraction, const Position& h) override {
    // Adds one entry per call, so a test can see how the trail grew, while head keeps just the
    // latest position; updateHead moves the head without adding to the trail.
    trailFractions.push_back(travelledFraction);
    head = h;
  }
  void updateHead(const Position& h) override { head = h; }
  void jumpTo(const CameraPlacement& camera) override {
    jumps.push_back(camera);
    // The view follows the jump, so the next camera() answers with it as a real map would.
    view = CameraView{camera.lon, camera.lat, camera.zoom, camera.bearing, camera.pitch};
  }
  CameraView camera() const override { return view; }
  std::optional<double> viewHeightPx() const override { return 600.0; }
  void setPlaybackPixelRatio(bool) override {}

  // Runs the frames requested so far.
  void runFrames() {
    // The map is emptied before any frame runs, because a frame usually asks for the next one.
    // That one lands in pending and waits for the next call; iterating pending itself would run it
    // in the same round and might never end. A frame already taken into due can no longer be
    // cancelled.
    auto due = std::move(pending);
    pending.clear();
    for (auto& [id, frame] : due) frame();
  }

  std::map<FrameRequestId, std::function<void()>> pending;
  FrameRequestId next = 1;
  std::vector<double> trailFractions;
  std::optional<Position> head;
  std::vector<CameraPlacement> jumps;
  CameraView view{6.85, 45.9, 10, 0, 0};
};

// Keeps a small model of the map: whether the style is loaded, which layers exist, and what data
// each overlay shows. Setters change the model at once, but a style counts as loaded only after
// loadStyle() or after a test sets the flag.
class FakeMap : public MapScene {
 public:
  void createMap(const std::string& styleId, const std::string& language) override {
    created.emplace_back(styleId, language);
  }
  void setStyle(const std::string& styleId) override {
    styles.push_back(styleId);
    // A new style starts without layers, as in a real map, so the controller has to add them again
    // once the style is loaded. overlays and gradient keep their old contents here.
    styleLoaded = false;
    layers.clear();
  }
  bool isStyleLoaded() const override { return styleLoaded; }
  void applyTerrain(double exaggeration, const std::string& styleId) override {
    terrain.emplace_back(exaggeration, styleId);
  }
  void updateTerrainExaggeration(double exaggeration) override { exaggerations.push_back(exaggeration); }
  void addTrackLayers(const Track& track) override {
    // Removes first, so adding twice does not pile up layers. It also means that each add raises
    // trackLayerRemovals by one: two adds and one plain removal count 3.
    removeTrackLayers();
    trackLayerAdds.push_back(track.coordinates.size());
    layers = {"track-line-casing", "track-line", "track-progress"};
  }
  void addTrackLayers(const Track& track, std::shared_ptr<const std::string> packed) override {
    // Counts as one add, the same as the plain overload, which leaves packedLine as it was.
    addTrackLayers(track);
    packedLine = std::move(packed);
  }
  void removeTrackLayers() override {
    ++trackLayerRemovals;
    // Clears the marker layers as well as those of the track, since both live in one set.
    layers.clear();
    gradient.reset();
  }
  void setTrackGradient(const std::optional<nlohmann::json>& g) override {
    // Records only whether a gradient was given, so setting one and then clearing it reads as
    // true, false; the value itself is in gradient.
    gradientCalls.push_back(g.has_value());
    gradient = g;
  }
  void fitToTrack(const Bounds& bounds, double paddingPx) override {
    fits.push_back(bounds);
    fitPadding = paddingPx;
  }
  bool hasLayer(const std::string& id) const override { return layers.count(id) > 0; }
  void setControlInsets(const layout::MapControlInsets& insets) override { controlInsets = insets; }
  // Handlers add up and are called in the order in which they were registered, here and for the
  // other events.
  void onStyleLoaded(std::function<void()> h) override { styleLoadedHandlers.push_back(std::move(h)); }
  void onIdle(std::function<void()> h) override { idleHandlers.push_back(std::move(h)); }
  void onMoveEnd(std::function<void()> h) override { moveEndHandlers.push_back(std::move(h)); }
  void loadMarkerImages(std::function<void()> done) override {
    ++imageLoads;
    calls.push_back("images");
    // With the flag off, done waits in pendingImages until the test calls it, which allows
    // something else to happen while the images are loading.
    if (answerImagesAtOnce) {
      done();
    } else {
      pendingImages.push_back(std::move(done));
    }
  }
  void showOverlay(const scene::MarkerOverlay& overlay, const nlohmann::json& data, bool raise) override {
    // For a source called x the entry reads "show x", with " raised" at the end if it was to be
    // put on top, so the order of drawing can be compared as plain strings.
    calls.push_back("show " + overlay.sourceId + (raise ? " raised" : ""));
    overlays[overlay.sourceId] = data;
    for (const auto& layer : overlay.layers) layers.insert(layer["id"].get<std::string>());
  }
  void removeOverlay(const scene::MarkerOverlay& overlay) override {
    // Only an overlay that was shown is noted, so a removal made just in case leaves no trace in
    // calls. Its layer ids are erased either way.
    if (overlays.erase(overlay.sourceId) > 0) calls.push_back("remove " + overlay.sourceId);
    for (const auto& id : overlay.layerIdsForRemoval()) layers.erase(id);
  }
  void setClickableLayers(const std::vector<scene::ClickableLayer>& l) override { clickable = l; }
  void onFeatureClick(std::function<void(const MapClick&)> h) override {
    clickHandlers.push_back(std::move(h));
  }
  void positionAt(int x, int y, std::function<void(std::optional<LngLat>)> done) override {
    // Answers at once with a made-up but predictable place, a hundredth of a degree per pixel: x
    // 250 and y 4500 give 2.5 and 45.
    done(LngLat{x / 100.0, y / 100.0});
  }
  void followPoint(std::optional<LngLat> at) override { followed = at; }
  void onFollowedPointMoved(std::function<void(int, int)> h) override {
    followedMoveHandlers.push_back(std::move(h));
  }
  void click(const MapClick& c) {
    for (auto& h : clickHandlers) h(c);
  }
  // The camera moved: the followed point is now drawn at x, y.
  void moveFollowedPoint(int x, int y) {
    // With no followed point a camera move concerns nobody, so the handlers are not called.
    if (!followed) return;
    for (auto& h : followedMoveHandlers) h(x, y);
  }

  void loadStyle() {
    // The flag goes up before the handlers run, because a handler may ask isStyleLoaded() before
    // it adds its layers.
    styleLoaded = true;
    for (auto& h : styleLoadedHandlers) h();
  }
  // The controller that registered the handlers is gone: none of them may run again.
  void forgetHandlers() {
    // The stored callbacks may point into the old controller, so this has to be called before the
    // fake is used with a new one. What was recorded stays.
    styleLoadedHandlers.clear();
    idleHandlers.clear();
    moveEndHandlers.clear();
    clickHandlers.clear();
    followedMoveHandlers.clear();
  }
  void becomeIdle() {
    for (auto& h : idleHandlers) h();
  }
  void endMove() {
    for (auto& h : moveEndHandlers) h();
  }

  std::vector<std::pair<std::string, std::string>> created;
  std::vector<std::string> styles;
  bool styleLoaded = false;
  std::vector<std::pair<double, std::string>> terrain;
  std::vector<double> exaggerations;
  std::vector<std::size_t> trackLayerAdds;
  std::shared_ptr<const std::string> packedLine;  // as the last addTrackLayers had it ready
  int trackLayerRemovals = 0;
  std::set<std::string> layers;
  std::optional<nlohmann::json> gradient;
  std::vector<bool> gradientCalls;
  std::vector<Bounds> fits;
  double fitPadding = 0;
  std::optional<layout::MapControlInsets> controlInsets;
  std::vector<std::function<void()>> styleLoadedHandlers, idleHandlers, moveEndHandlers;
  int imageLoads = 0;
  bool answerImagesAtOnce = true;
  std::vector<std::function<void()>> pendingImages;
  std::vector<std::string> calls;                  // marker calls in order
  std::map<std::string, nlohmann::json> overlays;  // source id -> data shown
  std::vector<scene::ClickableLayer> clickable;
  std::vector<std::function<void(const MapClick&)>> clickHandlers;
  std::optional<LngLat> followed;
  std::vector<std::function<void(int, int)>> followedMoveHandlers;
};

class FakeProfile : public ProfileView {
 public:
  void setVisible(bool v) override { visible = v; }
  void setTrack(const Track& track) override { trackPoints = track.coordinates.size(); }
  void setProgress(double fraction) override { progress = fraction; }
  void setPois(const std::vector<ProfileMarker>& markers) override { pois = markers; }
  void setSunMarkers(const std::vector<SunMarker>& marks) override {
    sunMarks = marks;
    ++sunMarkerCalls;
  }
  // Holds one handler, unlike the lists in FakeMap: registering again replaces the earlier one. A
  // test calls scrub with a fraction to play the user dragging along the profile.
  void onScrub(std::function<void(double)> handler) override { scrub = std::move(handler); }
  void onPoiClick(std::function<std::optional<PopupCard>(const ProfileMarker&)> p) override {
    poiClick = std::move(p);
  }
  void onPopupLink(std::function<void(const std::string&)> handler) override {
    popupLink = std::move(handler);
  }
  std::function<std::optional<PopupCard>(const ProfileMarker&)> poiClick;
  std::function<void(const std::string&)> popupLink;

  std::optional<bool> visible;
  std::size_t trackPoints = 0;
  double progress = -1;
  std::vector<ProfileMarker> pois;
  std::vector<SunMarker> sunMarks;
  // Counts the calls, since the marks alone would not show that the same ones were set twice.
  int sunMarkerCalls = 0;
  std::function<void(double)> scrub;
};

// A unit's screen role bound to a fake of it.
template <typename View>
ScreenRole<View> boundRole(View& view) {
  ScreenRole<View> role;
  role.bind(&view);
  return role;
}

// The error and status toasts.
class FakeNotices : public NoticeView {
 public:
  void showError(const std::optional<std::string>& text) override { errors.push_back(text); }
  void setStatus(const std::optional<std::string>& text) override { statuses.push_back(text); }
  void showLastingNotice(const std::string& text) override { notices.push_back(text); }
  // Empty both when nothing was shown and when the last call cleared the toast; errors.empty()
  // tells the two apart.
  std::optional<std::string> lastError() const { return errors.empty() ? std::nullopt : errors.back(); }

  std::vector<std::optional<std::string>> errors;
  std::vector<std::optional<std::string>> statuses;
  std::vector<std::string> notices;
};

// Implements the whole screen, so that a controller can run against it alone. Setters with an
// empty body are those that the common tests do not look at; a test that needs one derives from
// this class and records it there.
class FakeScreen : public Screen {
 public:
  void setProgress(double fraction) override { progress = fraction; }
  void setPlaying(bool p) override { playing = p; }
  void setTime(double current, double total) override { time = {current, total}; }
  void setFileLoaded(bool loaded) override { fileLoaded = loaded; }
  void setFileName(const std::string& name) override { fileName = name; }
  void setDropOverlayVisible(bool visible) override { dropOverlay = visible; }
  void showError(const std::optional<std::string>& text) override { errors.push_back(text); }
  void setStatus(const std::optional<std::string>& text) override { statuses.push_back(text); }
  void showLastingNotice(const std::string& text) override { notices.push_back(text); }
  void setSpeed(double kmh) override { speed = kmh; }
  void setDurationHint(const std::string& text) override { durationHint = text; }
  void setPitch(double degrees) override { pitch = degrees; }
  void setExaggeration(double factor) override { exaggeration = factor; }
  void setFollow(const std::string& mode) override { follow = mode; }
  void setStyle(const std::string& s) override { style = s; }
  void setDeparture(const std::string&) override {}
  void setShowElevation(bool on) override { showElevation = on; }
  void setShowGradient(bool on) override { showGradient = on; }
  void setShowWaypoints(bool) override {}
  void setShowKmMarkers(bool) override {}
  void setShowSurface(bool) override {}
  void setShowPhotos(bool) override {}
  void setShowPoiKind(const std::string&, bool) override {}
  // Switches between a wide window of 1280 px and a narrow one of 600 px, for code that lays
  // itself out by width.
  WindowSize windowSize() const override { return wide ? WindowSize{1280, 800} : WindowSize{600, 800}; }
  void setCinemaMode(bool) override {}
  void setCinemaReveal(bool) override {}
  void setRecordingUnsupported(const std::string& tooltip) override { recordingTooltip = tooltip; }
  void setRecordingOverlayVisible(bool) override {}
  void setRecordingStopping(bool) override {}
  void setRecordingSaved(bool saved) override { recordingSaved = saved; }
  void setRecordingProgress(double) override {}
  void openVideoExportDialog(const VideoExportOffer& offer) override { videoOffers.push_back(offer); }
  void setVideoExportProgress(const std::optional<VideoExportProgress>& p) override {
    videoProgress.push_back(p);
  }
  int showMapPopup(int x, int y, const PopupCard& card) override {
    popups.push_back({x, y, card});
    // The token is the number of popups shown so far, so the first is 1. Closing a popup does not
    // lower it, and an image that arrives late still carries the token of its own popup.
    return static_cast<int>(popups.size());
  }
  void moveMapPopup(int x, int y) override { popupMoves.emplace_back(x, y); }
  void closeMapPopup() override { ++popupCloses; }
  void setMapPopupImage(int token, const std::vector<std::uint8_t>& bytes) override {
    popupImages.emplace_back(token, bytes);
  }
  void showMapContextMenu(int x, int y, double lng, double lat) override {
    contextMenus.push_back({x, y, lng, lat});
  }
  void openFlagModal(double lng, double lat, const std::optional<FlagEditRequest>& edit) override {
    flagModals.push_back({lng, lat, edit});
  }
  void openPhotoPicker() override { ++photoPickers; }
  void openLibrary() override {
    libraryOpen = true;
    // The library calls also go into one list, because their order matters: a test can check that
    // loading was shown before render.
    calls.push_back("openLibrary");
  }
  void closeLibrary() override {
    libraryOpen = false;
    calls.push_back("closeLibrary");
  }
  void showLibraryLoading(bool loading) override { calls.push_back(loading ? "loading" : "loaded"); }
  void showLibraryError(const std::optional<std::string>& text) override {
    libraryError = text;
    // An empty text clears the message and is noted as "no error", so that clearing can be placed
    // in the order too.
    calls.push_back(text ? "error: " + *text : "no error");
  }
  void renderLibrary(std::shared_ptr<const LibraryManifest> m) override {
    // Shares the manifest instead of copying it, so a test can also check that the very same
    // object was handed over.
    manifest = std::move(m);
    calls.push_back("render");
  }
  void setEditorActive(bool) override {}
  void showUpdateBanner(const std::string& current, const std::string& latest) override {
    banners.emplace_back(current, latest);
  }
  void renderOfflineStatus(const OfflineStatus& status) override { offline.push_back(status); }

  // The last error shown, none when it was cleared last or nothing was shown.
  std::optional<std::string> lastError() const { return errors.empty() ? std::nullopt : errors.back(); }

  bool wide = true;
  double progress = -1;
  std::optional<bool> playing;
  std::pair<double, double> time{-1, -1};
  std::optional<bool> fileLoaded;
  std::string recordingTooltip;
  bool recordingSaved = false;
  std::vector<VideoExportOffer> videoOffers;
  std::vector<std::optional<VideoExportProgress>> videoProgress;
  std::string fileName;
  double speed = -1, pitch = -1, exaggeration = -1;
  std::string durationHint, follow, style;
  std::optional<bool> showElevation, showGradient, dropOverlay;
  std::vector<std::optional<std::string>> errors;
  std::vector<std::optional<std::string>> statuses;
  std::vector<std::string> notices;  // shown and never cleared by the controller
  struct Popup {
    int x, y;
    PopupCard card;
  };
  std::vector<Popup> popups;
  int popupCloses = 0;
  std::vector<std::pair<int, int>> popupMoves;
  std::vector<std::pair<int, std::vector<std::uint8_t>>> popupImages;
  struct ContextMenu {
    int x, y;
    double lng, lat;
  };
  std::vector<ContextMenu> contextMenus;
  struct FlagModal {
    double lng, lat;
    std::optional<FlagEditRequest> edit;
  };
  std::vector<FlagModal> flagModals;
  int photoPickers = 0;
  // Library sheet, update banner and offline section.
  bool libraryOpen = false;
  std::optional<std::string> libraryError;
  std::shared_ptr<const LibraryManifest> manifest;
  // Holds only what the library methods did; other setters leave no entry here.
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, std::string>> banners;
  std::vector<OfflineStatus> offline;
};

}  // namespace crestova::app::testing

namespace crestova::app {

// The shared state of a unit run without the owners of its pieces.
struct OwnedValueForTests {
  // Hands out a reference to the value inside the state, so a test can put a track in place
  // without the unit that normally owns it. The reference is valid only as long as the state.
  static LoadedTrack& currentTrack(SessionState& state) { return state.current.value_; }
};

}  // namespace crestova::app
