/*
 * Carries out the user's photo actions: it saves the display switch and hands dropped or picked
 * images to the ingester as one batch tied to the current track. Both ways of choosing files end
 * in the same private step, which needs a track with a name and data. A callback per photo adds it
 * to the shared list and redraws the markers, and a closing callback reports the totals. A
 * position chosen on the map waits in a member until the next accepted batch takes it.
 */
#include "app/photo_commands.h"

#include <memory>

#include "app/map_markers.h"
#include "app/preferences_keeper.h"
#include "app/session_state.h"
#include "i18n/translate.h"
#include "layout/toast_times.h"
#include "track/track_stats.h"

namespace crestova::app {

using i18n::translate;

PhotoCommands::PhotoCommands(SessionState& state, const ScreenRole<NoticeView>& noticeView,
                             const ScreenRole<FlagView>& flagView, PreferencesKeeper& preferences,
                             MapMarkers& markers, PhotoIngester& ingester, RunLater later)
    : state_(state),
      noticeView_(noticeView),
      flagView_(flagView),
      preferences_(preferences),
      markers_(markers),
      ingester_(ingester),
      later_(std::move(later)) {}

void PhotoCommands::onShowPhotos(bool on) {
  preferences_.change([on](Preferences& settings) { settings.showPhotos = on; });
  markers_.refreshPhotos();
}

void PhotoCommands::onPhotoFiles(const Files& images) { ingest(images); }

void PhotoCommands::onCameraPick(const Files& images) { ingest(images); }

void PhotoCommands::onAddPhotoAt(double lng, double lat) {
  pendingPosition_ = LngLat{lng, lat};
  flagView_->openPhotoPicker();
}

void PhotoCommands::ingest(const Files& images) {
  if (images.empty()) return;
  if (!state_.current->name || !state_.current->track) {
    noticeView_->showError(translate("photos.no_track"));
    return;
  }
  // The chosen position serves one batch: it is taken and cleared before the ingest starts.
  // Without one, the photos fall back to the point of the track at the player's progress, or to no
  // position when there is no player.
  std::optional<LngLat> fallback = pendingPosition_;
  pendingPosition_.reset();
  if (!fallback && state_.player)
    fallback = positionAtProgress(*state_.current->track, state_.player->state().progress);

  const std::string total = std::to_string(images.size());
  noticeView_->setStatus(translate("photos.ingest_status", {{"n", total}}));
  // Numbers the batch so that its delayed clearing spares a newer status: if batch 1's delay ends
  // after batch 2 began, 1 no longer equals batches_ and the text stays.
  const int batch = ++batches_;
  auto added = std::make_shared<int>(0);
  const std::string key = *state_.current->name;
  ingester_.ingest(
      PhotoIngestJob{images, key, fallback},
      [this, added, key](std::optional<PhotoRecord> photo) {
        if (!photo) return;
        // Counted before the track check, so the summary includes photos stored for a track the
        // user has left meanwhile.
        ++*added;
        // A photo of a track no longer shown stays stored, not drawn.
        if (state_.current->name != key) return;
        state_.photos.add(key, std::move(*photo));
        markers_.refreshPhotos();
      },
      [this, added, total, batch] {
        noticeView_->setStatus(
            translate("photos.ingest_summary", {{"added", std::to_string(*added)}, {"total", total}}));
        if (!later_) return;
        later_(layout::kStatusClearMs, [this, batch] {
          if (batch == batches_) noticeView_->setStatus(std::nullopt);
        });
      });
}

}  // namespace crestova::app
