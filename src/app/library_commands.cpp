#include "app/library_commands.h"

#include <exception>

#include "app/session_state.h"
#include "app/track_session.h"
#include "i18n/translate.h"
#include "services/hike_library.h"
#include "track/track_reader.h"

namespace crestova::app {

using i18n::translate;

LibraryCommands::LibraryCommands(SessionState& state, TrackSession& tracks, HikeLibrary& library)
    : state_(state), tracks_(tracks), library_(library) {}

LibraryCommands::~LibraryCommands() { *alive_ = false; }

void LibraryCommands::onOpenLibrary() {
  Screen& screen = *state_.screen;
  screen.openLibrary();
  if (catalogueShown_) return;
  screen.showLibraryLoading(true);
  screen.showLibraryError(std::nullopt);
  std::weak_ptr<bool> alive = alive_;
  library_.loadLibraryManifest([this, alive](const ManifestOutcome& outcome) {
    if (alive.expired() || state_.screen == nullptr) return;
    Screen& screen = *state_.screen;
    screen.showLibraryLoading(false);
    if (!outcome.ok()) {
      screen.showLibraryError(translate("error.library_load_failed", {{"error", outcome.error}}));
      return;
    }
    // A second opening during the read shares it; the catalogue is drawn once.
    if (catalogueShown_) return;
    catalogueShown_ = true;
    screen.renderLibrary(outcome.value);
  });
}

void LibraryCommands::onPickLibraryHike(const HikeEntry& hike) {
  Screen& screen = *state_.screen;
  screen.showLibraryLoading(true);
  screen.showLibraryError(std::nullopt);
  std::weak_ptr<bool> alive = alive_;
  library_.loadLibraryHikeGpx(hike, [this, alive, name = hike.name](const GpxOutcome& outcome) {
    if (alive.expired() || state_.screen == nullptr) return;
    Screen& screen = *state_.screen;
    screen.showLibraryLoading(false);
    auto fail = [&screen](const std::string& error) {
      screen.showLibraryError(translate("error.library_hike_load_failed", {{"error", error}}));
    };
    if (!outcome.ok()) return fail(outcome.error);
    TrackReadResult read;
    try {
      read = readTrackText(*outcome.value, name);
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    if (read.track.coordinates.size() < 2) return fail(translate("error.empty_returned_track"));
    state_.waypoints = std::move(read.waypoints);
    tracks_.loadTrack(std::move(read.track), *outcome.value, name, true);
    screen.closeLibrary();
  });
}

}  // namespace crestova::app
