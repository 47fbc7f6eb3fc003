#pragma once
// What the player needs of the map. The whole track is on the page already; per frame only the
// travelled fraction, the head and the camera cross the bridge.

#include <cstdint>
#include <functional>
#include <optional>

#include "core/scene/camera_options.h"
#include "core/track/track.h"

namespace crestova {

using CameraPadding = Padding;

// An immediate camera placement (no animation).
struct CameraPlacement {
  double lon = 0;
  double lat = 0;
  double zoom = 0;
  double bearing = 0;          // degrees clockwise from north
  double pitch = 0;            // degrees from looking straight down
  double centerElevation = 0;  // metres; the camera's target point may float above the ground
  CameraPadding padding;
  // A correction of the view as it stands: dropped while a camera flight (a fit) is under way,
  // whose end brings another correction.
  bool yieldToFlight = false;
};

// The camera as the map currently shows it (the user may have moved it).
struct CameraView {
  double lon = 0;
  double lat = 0;
  double zoom = 0;
  double bearing = 0;
  double pitch = 0;
};

using FrameRequestId = std::uint64_t;

class PlayerMap {
 public:
  virtual ~PlayerMap() = default;

  // Calls onFrame once on the next display frame, unless cancelled first.
  virtual FrameRequestId requestFrame(std::function<void()> onFrame) = 0;
  virtual void cancelFrame(FrameRequestId id) = 0;

  // The travelled line: the track from its start to travelledFraction (0..1) of its length.
  // Also moves the head.
  virtual void updateProgressLine(double travelledFraction, const Position& head) = 0;
  // Moves the head only; the travelled line stays as last sent.
  virtual void updateHead(const Position& head) = 0;

  virtual void jumpTo(const CameraPlacement& camera) = 0;
  virtual CameraView camera() const = 0;
  // Height of the drawing surface in layout pixels, none when it reports none.
  virtual std::optional<double> viewHeightPx() const = 0;

  // Lower render resolution while playing; restore it when stopped.
  virtual void setPlaybackPixelRatio(bool playing) = 0;
};

}  // namespace crestova
