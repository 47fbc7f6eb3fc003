/*
 * Drives the player's animation and camera through the map view. A frame request is stored and
 * turns the page's frame ticks on; each tick runs the stored callbacks, and ticks stop once a tick
 * leaves none waiting. Progress, head and camera updates go straight to the view, which also
 * answers the camera and height queries.
 */
#include "map/player_map_adapter.h"

#include "map/map_view.h"
#include "scene/track_layers.h"

namespace crestova {

CameraOptions cameraOptionsFor(const CameraPlacement& placement) {
  CameraOptions camera;
  camera.lon = placement.lon;
  camera.lat = placement.lat;
  camera.zoom = placement.zoom;
  camera.bearing = placement.bearing;
  camera.pitch = placement.pitch;
  camera.elevation = placement.centerElevation;
  camera.padding = placement.padding;
  return camera;
}

PlayerMapAdapter::PlayerMapAdapter(MapView& view, QObject* parent)
    : QObject(parent), view_(view), alive_(&view) {
  connect(&view_, &MapView::frameTick, this, [this](double) { onFrameTick(); });
}

PlayerMapAdapter::~PlayerMapAdapter() {
  // The QPointer is null once the view is destroyed, when view_ must no longer be used.
  if (alive_) setTicking(false);
}

// Ids rise from 1 and the map is ordered by id, so callbacks run in the order they were requested.
FrameRequestId PlayerMapAdapter::requestFrame(std::function<void()> onFrame) {
  const FrameRequestId id = nextId_++;
  pending_.emplace(id, std::move(onFrame));
  setTicking(true);
  return id;
}

void PlayerMapAdapter::cancelFrame(FrameRequestId id) {
  // Ticks stop at the next tick that finds nothing to do.
  pending_.erase(id);
}

void PlayerMapAdapter::onFrameTick() {
  // Requests made while these run wait for the next display frame.
  auto due = std::move(pending_);
  // A moved-from map has no guaranteed content; clearing it leaves only requests made by the
  // callbacks below.
  pending_.clear();
  for (auto& [id, onFrame] : due) onFrame();
  // A callback that requested another frame keeps the ticks on, with no off and on between frames.
  if (pending_.empty()) setTicking(false);
}

void PlayerMapAdapter::setTicking(bool on) {
  if (ticking_ == on) return;
  ticking_ = on;
  view_.setFrameTicks(on);
}

void PlayerMapAdapter::updateProgressLine(double travelledFraction, const Position& head) {
  // A style change drops the layer but not the marker, so the head moves even without the line.
  if (view_.hasLayer(scene::kTrackProgressLayer)) view_.setTravelledLine(travelledFraction);
  updateHead(head);
}

void PlayerMapAdapter::updateHead(const Position& head) {
  if (view_.hasMarker(scene::kTrackHeadMarker)) view_.moveMarker(scene::kTrackHeadMarker, head.lon, head.lat);
}

void PlayerMapAdapter::jumpTo(const CameraPlacement& camera) {
  view_.jumpQuietly(cameraOptionsFor(camera), camera.yieldToFlight);
  if (onJumped_) onJumped_();
}

CameraView PlayerMapAdapter::camera() const {
  const MapCamera& c = view_.camera();
  return CameraView{c.lon, c.lat, c.zoom, c.bearing, c.pitch};
}

std::optional<double> PlayerMapAdapter::viewHeightPx() const {
  const int height = view_.height();
  // A widget without height gives no value rather than zero.
  if (height <= 0) return std::nullopt;
  return static_cast<double>(height);
}

void PlayerMapAdapter::setPlaybackPixelRatio(bool playing) { view_.setPlaybackPixelRatio(playing); }

}  // namespace crestova
