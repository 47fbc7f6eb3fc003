// Importing a project bundle: read and decode it off the event thread, load its track, stage its
// photos one after the other, commit the track, flags and photos at once, then apply its display
// settings, departure and speed.

#include <algorithm>
#include <exception>
#include <optional>

#include "app/bundle_commands.h"
#include "app/playback_commands.h"
#include "app/preferences_keeper.h"
#include "app/profile_markers.h"
#include "app/scene_keeper.h"
#include "app/session_state.h"
#include "app/track_session.h"
#include "app/window_layout.h"
#include "i18n/translate.h"
#include "prefs/preferences.h"
#include "services/poi_kinds.h"
#include "track/track_reader.h"

namespace crestova::app {

using i18n::translate;

struct BundleCommands::Import {
  std::optional<BundleContents> bundle;
  std::string bundleError;
  std::optional<PreparedTrack> track;  // read and prepared with the bundle, off the event thread
  std::string trackError;              // empty with a track of fewer than 2 points
  std::string importId;
  std::vector<BundlePhoto> stagedPhotos;
  bool photosStored = false;
  bool refused = false;  // the store refused the commit, and the user was told
};

void BundleCommands::failImport(const std::string& message) {
  noticeView_->setStatus(std::nullopt);
  noticeView_->showError(translate("error.load_failed", {{"error", message}}));
}

void BundleCommands::onBundle(const std::filesystem::path& file) {
  noticeView_->setStatus(translate("share.exporting"));
  auto import = std::make_shared<Import>();
  // A track load like any other: a later one abandons this one, and this one abandons earlier ones.
  const TrackLoader::Ticket ticket = tracks_.loader().begin();
  parts_.work->run(
      [import, file] {
        try {
          import->bundle = readBundleFile(file);
        } catch (const std::exception& error) {
          import->bundleError = error.what();
          return;
        }
        BundleContents& bundle = *import->bundle;
        try {
          TrackReadResult read = readTrackText(bundle.trackText, bundle.trackName);
          if (read.track.coordinates.size() >= 2) {
            import->track = prepareTrack(std::move(read.track), bundle.trackText, std::move(read.waypoints));
          }
        } catch (const std::exception& error) {
          import->trackError = error.what();
        }
      },
      [this, alive = lifetime_.token(), import, ticket] {
        if (!alive.alive() || !tracks_.loader().current(ticket)) return;
        tracks_.loader().finish(ticket);
        if (!import->bundle) {
          failImport(import->bundleError);
          return;
        }
        applyImportedTrack(import);
      });
}

void BundleCommands::applyImportedTrack(const std::shared_ptr<Import>& import) {
  if (!import->track) {
    failImport(import->trackError.empty() ? translate("error.empty_track") : import->trackError);
    return;
  }
  BundleContents& bundle = *import->bundle;
  // The list takes the bundle's photos as they are stored, whenever the store's listing comes.
  if (state_.photos.trackKey() != bundle.trackName) state_.photos.reset(bundle.trackName);
  // Stored with the photos and flags when the import commits, not before: a restart sees all or none.
  tracks_.loadPrepared(std::move(*import->track), bundle.trackName, false);
  import->track.reset();
  // Before the map exists no track loads; there is nothing to store the photos under.
  if (state_.current->name != bundle.trackName) {
    noticeView_->setStatus(std::nullopt);
    return;
  }
  import->importId = parts_.stores->beginImport();
  stageNextPhoto(import, 0);
}

void BundleCommands::stageNextPhoto(const std::shared_ptr<Import>& import, std::size_t index) {
  BundleContents& bundle = *import->bundle;
  if (index >= bundle.photos.size()) {
    commitImport(import);
    return;
  }
  auto staged = std::make_shared<std::optional<BundlePhoto>>();
  BundleStores* stores = parts_.stores;
  parts_.work->run(
      [import, index, staged, stores] {
        BundlePhotoWithImage& photo = import->bundle->photos[index];
        try {
          *staged = stores->stagePhotoFromBundle(import->importId, photo.photo, photo.image);
        } catch (const std::exception&) {
          // Not staged: the photo is left out like one the store refused.
        }
        photo.image = {};  // staged or not, its bytes are no longer needed
      },
      [this, alive = lifetime_.token(), import, index, staged] {
        if (!alive.alive()) return;
        // A track loaded since then abandons the import; its staged photos go at the next import.
        if (state_.current->name != import->bundle->trackName) return;
        if (*staged) import->stagedPhotos.push_back(std::move(**staged));
        stageNextPhoto(import, index + 1);
      });
}

void BundleCommands::commitImport(const std::shared_ptr<Import>& import) {
  BundleContents& bundle = *import->bundle;
  std::optional<std::vector<BundleFlag>> flags;
  if (!bundle.flags.empty()) {
    flags = bundle.flags;
    state_.flags = bundle.flags;
  }
  if (!parts_.stores->commitImport(import->importId, bundle.trackName, bundle.trackText, flags)) {
    // Shown for this run, and told: the next start will not have it.
    noticeView_->showError(translate("error.bundle_not_stored"));
    import->refused = true;
    finishImport(import);
    return;
  }
  auto moved = std::make_shared<bool>(false);
  BundleStores* stores = parts_.stores;
  parts_.work->run(
      [import, moved, stores] {
        try {
          *moved = stores->commitImportPhotos(import->importId, import->bundle->trackName);
        } catch (const std::exception&) {
          // Left staged: the next start moves them.
        }
      },
      [this, alive = lifetime_.token(), import, moved] {
        if (!alive.alive()) return;
        if (*moved) {
          parts_.stores->endImport(import->importId);
          import->photosStored = true;
          for (BundlePhoto& photo : import->stagedPhotos)
            state_.photos.add(import->bundle->trackName, std::move(photo));
        }
        finishImport(import);
      });
}

void BundleCommands::applyDisplay(const BundleDisplay& display) {
  // The display units follow the change: the profile, the layout, the line's colours, the waypoints.
  preferences_.change([&display](Preferences& settings) {
    if (display.showElevation) settings.showElevation = *display.showElevation;
    if (display.showGradient) settings.showGradient = *display.showGradient;
    if (display.showWaypoints) settings.showWaypoints = *display.showWaypoints;
    if (display.showKmMarkers) settings.showKmMarkers = *display.showKmMarkers;
    if (display.showSurface) settings.showSurface = *display.showSurface;
    if (display.showPhotos) settings.showPhotos = *display.showPhotos;
    if (display.visiblePoiKinds) {
      settings.visiblePoiKinds.clear();
      for (const std::string& kind : *display.visiblePoiKinds) {
        if (std::find(settings.visiblePoiKinds.begin(), settings.visiblePoiKinds.end(), kind) ==
            settings.visiblePoiKinds.end())
          settings.visiblePoiKinds.push_back(kind);
      }
    }
  });
  const Preferences& settings = *state_.settings;
  DisplayView& screen = *displayView_;
  if (display.showElevation) screen.setShowElevation(settings.showElevation);
  if (display.showGradient) screen.setShowGradient(settings.showGradient);
  if (display.showWaypoints) screen.setShowWaypoints(settings.showWaypoints);
  if (display.showKmMarkers) screen.setShowKmMarkers(settings.showKmMarkers);
  if (display.showSurface) {
    screen.setShowSurface(settings.showSurface);
    if (outside_.refreshSurface) outside_.refreshSurface();
  }
  if (display.showPhotos) screen.setShowPhotos(settings.showPhotos);
  if (display.visiblePoiKinds) {
    for (const PoiKind& kind : kPoiKinds) {
      const bool on = std::find(settings.visiblePoiKinds.begin(), settings.visiblePoiKinds.end(), kind.id) !=
                      settings.visiblePoiKinds.end();
      screen.setShowPoiKind(std::string(kind.id), on);
    }
    // Kinds newly shown are looked up; known ones come from the cache.
    if (outside_.reloadPois) outside_.reloadPois();
    profileMarkers_.refreshPois();
  }
}

void BundleCommands::finishImport(const std::shared_ptr<Import>& import) {
  BundleContents& bundle = *import->bundle;
  applyDisplay(bundle.display);
  // Checked as the stored ones are: a bundle's values outlive it in the preferences.
  if (bundle.departure && isDeparture(*bundle.departure)) {
    preferences_.change([&bundle](Preferences& settings) { settings.departure = *bundle.departure; });
    settingsView_->setDeparture(*bundle.departure);
    if (outside_.refreshWeather) outside_.refreshWeather();
    profileMarkers_.refreshSunMarkers();
  }
  if (bundle.speedKmh && isTravelSpeed(*bundle.speedKmh)) {
    preferences_.change([&bundle](Preferences& settings) { settings.speedKmh = *bundle.speedKmh; });
    settingsView_->setSpeed(*bundle.speedKmh);
    playback_.recomputeDuration();
  }
  preferences_.save();
  noticeView_->setStatus(translate("share.import_loaded"));
  clearStatusLater();
  // Photos too large to take or refused by the store are told, not just missing.
  const std::size_t total = bundle.photos.size() + bundle.oversizedPhotos.size();
  const std::size_t stored = import->photosStored ? import->stagedPhotos.size() : 0;
  if (stored < total && !import->refused) {
    noticeView_->showError(translate(
        "photos.ingest_summary", {{"added", std::to_string(stored)}, {"total", std::to_string(total)}}));
  }
}

}  // namespace crestova::app
