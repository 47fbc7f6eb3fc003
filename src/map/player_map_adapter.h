#pragma once
// The player's map on the MapView. Frames come from the page's display frames; per frame the
// travelled vertex count, the head and the camera cross the bridge, never the line itself.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>

#include "core/player/player_map.h"
#include "scene/camera_options.h"

namespace crestova {

class MapView;

// The renderer's camera options for a placement of the player.
CameraOptions cameraOptionsFor(const CameraPlacement& placement);

class PlayerMapAdapter : public QObject, public PlayerMap {
  Q_OBJECT
 public:
  // view must outlive the adapter.
  explicit PlayerMapAdapter(MapView& view, QObject* parent = nullptr);
  ~PlayerMapAdapter() override;

  FrameRequestId requestFrame(std::function<void()> onFrame) override;
  void cancelFrame(FrameRequestId id) override;
  void updateProgressLine(double travelledFraction, const Position& head) override;
  void updateHead(const Position& head) override;
  void jumpTo(const CameraPlacement& camera) override;
  CameraView camera() const override;
  std::optional<double> viewHeightPx() const override;
  void setPlaybackPixelRatio(bool playing) override;

  // Called after each jump: the page does not report these moves, the caller announces them.
  void onJumped(std::function<void()> handler) { onJumped_ = std::move(handler); }

 private:
  void onFrameTick();
  void setTicking(bool on);

  MapView& view_;
  QPointer<MapView> alive_;  // the view may already be going when the adapter is
  std::map<FrameRequestId, std::function<void()>> pending_;
  FrameRequestId nextId_ = 1;
  bool ticking_ = false;
  std::function<void()> onJumped_;
};

}  // namespace crestova
