/*
 * Shows the hike catalogue and loads a picked hike, both through answers that arrive by callback.
 * A picked hike passes through three stages: the library delivers its text, the track loader reads
 * and prepares it, and the track session takes the result as the current track. Loading and error
 * displays are set at the start of a request and settled again when it succeeds or fails.
 */
#include "app/library_commands.h"

#include <exception>

#include "app/track_session.h"
#include "i18n/translate.h"
#include "services/hike_library.h"
#include "track/track_reader.h"

namespace crestova::app {

using i18n::translate;

LibraryCommands::LibraryCommands(const ScreenRole<LibraryView>& libraryView,
                                 const ScreenRole<NoticeView>& noticeView, TrackSession& tracks,
                                 HikeLibrary& library)
    : libraryView_(libraryView), noticeView_(noticeView), tracks_(tracks), library_(library) {}

// Ends the tokens before any member is destroyed, so a late library answer finds its token dead.
LibraryCommands::~LibraryCommands() { lifetime_.end(); }

void LibraryCommands::onOpenLibrary() {
  LibraryView& screen = *libraryView_;
  screen.openLibrary();
  // Set only by a successful read, so a failed one is tried again at the next opening.
  if (catalogueShown_) return;
  screen.showLibraryLoading(true);
  screen.showLibraryError(std::nullopt);
  const Lifetime::Token alive = lifetime_.token();
  library_.loadLibraryManifest([this, alive](const ManifestOutcome& outcome) {
    // The token must be tested first: once the unit is gone, even reading libraryView_ through
    // this would be invalid.
    if (!alive.alive() || !libraryView_) return;
    LibraryView& screen = *libraryView_;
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
  LibraryView& screen = *libraryView_;
  screen.showLibraryLoading(true);
  screen.showLibraryError(std::nullopt);
  const Lifetime::Token alive = lifetime_.token();
  // The name is copied into the callback because the hike is only a reference, which may not last
  // until the answer.
  library_.loadLibraryHikeGpx(hike, [this, alive, name = hike.name](const GpxOutcome& outcome) {
    if (!alive.alive() || !libraryView_) return;
    auto fail = [this](const std::string& error) {
      libraryView_->showLibraryLoading(false);
      libraryView_->showLibraryError(translate("error.library_hike_load_failed", {{"error", error}}));
    };
    if (!outcome.ok()) return fail(outcome.error);
    noticeView_->setStatus(translate("track.loading", {{"name", name}}));
    // Shared, so the text outlives this answer and copying the loading step does not copy the
    // text.
    auto text = std::make_shared<const std::string>(*outcome.value);
    tracks_.loader().load(
        [text, name] {
          // Uses its own captures and nothing of this unit, since the loader may run it away from
          // the event thread.
          TrackReadResult read = readTrackText(*text, name);
          return TrackRead{std::move(read.track), *text, std::move(read.waypoints), {}};
        },
        [this, name](PreparedTrack prepared) {
          noticeView_->setStatus(std::nullopt);
          libraryView_->showLibraryLoading(false);
          tracks_.loadPrepared(std::move(prepared), name, true);
          libraryView_->closeLibrary();
        },
        [this, fail](const LoadFailure& failure) {
          noticeView_->setStatus(std::nullopt);
          // A failure marked empty gets its own message in place of the error text.
          fail(failure.empty() ? translate("error.empty_returned_track") : failure.error);
        });
  });
}

}  // namespace crestova::app
