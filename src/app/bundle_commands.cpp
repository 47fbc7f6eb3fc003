/*
 * Exports the current track as GPX or as a project bundle. GPX is written on the spot, while a
 * bundle is written by the background worker from a snapshot taken beforehand. Both end in
 * deliver(), which hands the bytes to the file delivery and reports the outcome through the notice
 * view. Callbacks that may finish late carry a token of lifetime_ and do nothing once this object
 * has ended it.
 */
#include "app/bundle_commands.h"

#include <exception>
#include <optional>

#include "app/preferences_keeper.h"
#include "app/session_state.h"
#include "i18n/translate.h"
#include "layout/toast_times.h"
#include "track/gpx_writer.h"

namespace crestova::app {

using i18n::translate;

BundleCommands::BundleCommands(SessionState& state, Views views, BundleParts parts, WallClock now,
                               TrackSession& tracks, PreferencesKeeper& preferences,
                               PlaybackCommands& playback, SceneKeeper& scene, ProfileMarkers& profileMarkers,
                               WindowLayout& windowLayout)
    : state_(state),
      noticeView_(views.notice),
      settingsView_(views.settings),
      displayView_(views.display),
      parts_(std::move(parts)),
      now_(std::move(now)),
      tracks_(tracks),
      preferences_(preferences),
      playback_(playback),
      scene_(scene),
      profileMarkers_(profileMarkers),
      windowLayout_(windowLayout) {}

// The delayed action can outlast this object, so the token is asked before noticeView_ is touched.
void BundleCommands::clearStatusLater() {
  parts_.work->later(layout::kStatusClearMs, [this, alive = lifetime_.token()] {
    if (alive.alive()) noticeView_->setStatus(std::nullopt);
  });
}

// `onSaved` runs only on a Saved outcome and may be empty, as it is for GPX. Other outcomes clear
// the status, and only Failed adds an error, so a delivery that ends in neither way stays quiet.
void BundleCommands::deliver(std::string bytes, std::string name, std::string mediaType,
                             std::function<void()> onSaved) {
  parts_.delivery->deliver(
      {std::move(bytes), std::move(name), std::move(mediaType)},
      [this, alive = lifetime_.token(), onSaved = std::move(onSaved)](const host::DeliveryOutcome& outcome) {
        if (!alive.alive()) return;
        if (outcome.kind == host::DeliveryOutcome::Kind::Saved) {
          if (onSaved) onSaved();
          return;
        }
        noticeView_->setStatus(std::nullopt);
        if (outcome.kind == host::DeliveryOutcome::Kind::Failed)
          noticeView_->showError(translate("error.save_failed", {{"error", outcome.message}}));
      });
}

void BundleCommands::onExportGpx() {
  if (!state_.current->track) return;
  const std::string base = stripTrackExtension(state_.current->name.value_or("track"));
  std::string gpx;
  // If writing throws, the user is told and nothing reaches deliver(), so no partial text is
  // offered.
  try {
    gpx = writeGpx(*state_.current->track, base, gpxWaypointsOf(state_.current->waypoints));
  } catch (const std::exception& error) {
    noticeView_->showError(translate("error.save_failed", {{"error", error.what()}}));
    return;
  }
  deliver(std::move(gpx), base + ".gpx", "application/gpx+xml", nullptr);
}

void BundleCommands::onShare() {
  if (!state_.current->track) {
    noticeView_->showError(translate("error.no_file_record"));
    return;
  }
  std::string name = state_.current->name.value_or("");
  if (name.empty()) name = state_.current->track->name.value_or("");
  if (name.empty()) name = "crestova-bundle";
  noticeView_->setStatus(translate("share.exporting"));

  // Everything the writer needs, copied or shared unchangeable: the worker must not read the controller's
  // state.
  struct Export {
    // Kept apart from `name`: photos are looked up under the current track's own name, while
    // `name` may have fallen back to the name inside the track or to a fixed one.
    std::string trackKey;
    std::shared_ptr<const TrackText> text;
    std::string name;
    std::vector<BundlePhoto> photos;
    std::vector<BundleFlag> flags;
    BundleDisplay display;
    std::string departure;
    double speedKmh = 0;
    std::int64_t now = 0;
    std::string bytes;
    bool failed = false;
  };
  // Both callbacks share the job, so the bytes the worker leaves are still there when the second
  // callback runs.
  auto job = std::make_shared<Export>();
  const Preferences& settings = *state_.settings;
  job->trackKey = state_.current->name.value_or("");
  job->text = state_.current->text;
  job->name = name;
  job->photos = state_.photos.records();
  job->flags = state_.flags;
  job->display = {settings.showElevation,  settings.showGradient, settings.showWaypoints,
                  settings.showKmMarkers,  settings.showSurface,  settings.showPhotos,
                  settings.visiblePoiKinds};
  job->departure = settings.departure;
  job->speedKmh = settings.speedKmh;
  job->now = now_();

  // A local copy lets the worker capture the store pointer instead of this object, which may be
  // gone before the work ends.
  BundleStores* stores = parts_.stores;
  parts_.work->run(
      [job, stores] {
        try {
          BundleWriteInput input;
          const std::string text = job->text ? job->text->text() : std::string();
          input.trackText = text;
          input.trackName = job->name;
          input.photos = &job->photos;
          input.readImage = [&](const BundlePhoto& photo) {
            return stores->photoImage(job->trackKey, photo.id);
          };
          input.flags = &job->flags;
          input.display = job->display;
          input.departure = job->departure;
          input.speedKmh = job->speedKmh;
          input.createdAtMs = job->now;
          job->bytes = writeBundle(input);
        } catch (const std::exception&) {
          // The exception stops here; the flag carries the failure to the event thread, where the
          // notice view may be used.
          job->failed = true;
        }
      },
      [this, alive = lifetime_.token(), job] {
        if (!alive.alive()) return;
        if (job->failed) {
          noticeView_->setStatus(std::nullopt);
          noticeView_->showError(translate("share.unsupported"));
          return;
        }
        // Capturing `this` without a token is enough, since deliver() checks its own token before
        // it calls onSaved.
        deliver(std::move(job->bytes), bundleFileName(job->name), "application/octet-stream", [this] {
          noticeView_->setStatus(translate("share.exported"));
          clearStatusLater();
        });
      });
}

}  // namespace crestova::app
