#pragma once
// The user's photos: the display switch, files dropped or picked, and the context menu's "add a
// photo here" with its pending position.

#include <optional>

#include "app/map_clicks.h"
#include "app/screen_events.h"
#include "app/screen_roles.h"
#include "geo/lng_lat.h"
#include "media/photo_ingester.h"

namespace crestova::app {

struct SessionState;
class MapMarkers;
class PreferencesKeeper;

class PhotoCommands : public PhotoEvents {
 public:
  PhotoCommands(SessionState& state, const ScreenRole<NoticeView>& noticeView,
                const ScreenRole<FlagView>& flagView, PreferencesKeeper& preferences, MapMarkers& markers,
                PhotoIngester& ingester, RunLater later);

  void onShowPhotos(bool on) override;
  void onPhotoFiles(const Files& images) override;
  void onCameraPick(const Files& images) override;
  void onAddPhotoAt(double lng, double lat) override;

 private:
  void ingest(const Files& images);

  SessionState& state_;
  const ScreenRole<NoticeView>& noticeView_;
  const ScreenRole<FlagView>& flagView_;
  PreferencesKeeper& preferences_;
  MapMarkers& markers_;
  PhotoIngester& ingester_;
  RunLater later_;
  std::optional<LngLat> pendingPosition_;
  int batches_ = 0;  // the summary of the last batch clears the status
};

}  // namespace crestova::app
