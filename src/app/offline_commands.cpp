/*
 * Prepares offline maps as a chain of callbacks: plan the tiles, ask the user, fetch the style's
 * files, fetch the tiles, then finish. busy_ covers the whole chain so that only one runs at a
 * time, and cancelled_ is tested as each step answers. Every callback carries a lifetime token,
 * because an answer can come after this object is gone.
 */
#include "app/offline_commands.h"

#include "app/session_state.h"
#include "i18n/translate.h"

namespace crestova::app {

using i18n::translate;

OfflineCommands::OfflineCommands(SessionState& state, const ScreenRole<OfflineView>& offlineView,
                                 OfflineParts parts)
    : state_(state), offlineView_(offlineView), parts_(std::move(parts)) {}

OfflineCommands::~OfflineCommands() {
  // Ended before the download is dropped, so a callback that still runs during the teardown sees a
  // dead token and returns without touching the members.
  lifetime_.end();
  download_.reset();
}

void OfflineCommands::refreshStatus() {
  if (!offlineView_) return;
  // Stays empty when there is no open store, which shows as unsupported; an open store with 0
  // tiles is idle with a count of 0.
  std::optional<std::int64_t> count;
  if (parts_.store != nullptr && parts_.store->isOpen()) count = parts_.store->count();
  OfflineStatus status;
  if (!count) {
    status.kind = OfflineStatus::Kind::Unsupported;
  } else {
    status.kind = OfflineStatus::Kind::Idle;
    status.cachedCount = *count;
  }
  offlineView_->renderOfflineStatus(status);
}

void OfflineCommands::onPrepareOffline() {
  if (!state_.current->stats || state_.map == nullptr || !state_.mapCreated) return;
  if (parts_.store == nullptr || parts_.http == nullptr) {
    offlineView_->renderOfflineStatus({OfflineStatus::Kind::Unsupported});
    return;
  }
  if (busy_) return;
  busy_ = true;
  cancelled_ = false;
  const Lifetime::Token alive = lifetime_.token();
  // Read once and passed along, so planning and the file download use the same style even if the
  // user switches styles in between.
  const std::string styleUrl = parts_.styleUrl ? parts_.styleUrl(state_.settings->style) : std::string();
  planOfflineTiles(
      *parts_.http, state_.current->stats->bounds, styleUrl, [this, alive, styleUrl](OfflinePlan plan) {
        if (!alive.alive()) return;
        // Cancelled while planning: no question is asked, and finish releases busy_ and shows the
        // count again.
        if (cancelled_) return finish();
        const std::string message = offlineConfirmation(plan.estimatedTiles);
        auto answer = [this, alive, plan, styleUrl](bool confirmed) {
          if (!alive.alive()) return;
          // Tested again because a cancel can come while the question is open; even an OK then
          // starts nothing.
          if (!confirmed || cancelled_) {
            busy_ = false;
            return;
          }
          download(plan, styleUrl);
        };
        // With no way to ask, the download goes ahead as if confirmed.
        if (!parts_.confirm) return answer(true);
        parts_.confirm(translate("offline.section"), message, answer);
      });
}

void OfflineCommands::download(const OfflinePlan& plan, const std::string& styleUrl) {
  // The map cannot draw its tiles without the style, its tile descriptions, sprites and glyphs: those
  // few files first, then the tiles.
  const Lifetime::Token alive = lifetime_.token();
  if (offlineView_) {
    // Starts at 0 of the estimate; the tile download's progress later brings its own totals.
    offlineView_->renderOfflineStatus({OfflineStatus::Kind::Preparing, 0, plan.estimatedTiles});
  }
  files_ = std::make_unique<OfflineMapFiles>(*parts_.http, *parts_.store, styleUrl, applicationLabelLayers(),
                                             [this, alive, plan](OfflineFilesResult) {
                                               if (!alive.alive()) return;
                                               if (!cancelled_) return downloadTiles(plan);
                                               // Still on the stack of the files' last answer.
                                               if (!parts_.later) return finish();
                                               parts_.later([this, alive] {
                                                 if (alive.alive()) finish();
                                               });
                                             });
  files_->start();
}

// Runs inside the files' last callback, so files_ is left in place here and dropped in finish
// together with the download.
void OfflineCommands::downloadTiles(const OfflinePlan& plan) {
  const Lifetime::Token alive = lifetime_.token();
  auto progress = [this, alive](const OfflineProgress& p) {
    if (!alive.alive() || !offlineView_) return;
    offlineView_->renderOfflineStatus({OfflineStatus::Kind::Preparing, p.fetched, p.total});
  };
  auto done = [this, alive](std::optional<OfflineProgress> result) {
    if (!alive.alive()) return;
    // No result or a cancel skips the done status; finish then goes straight to the cached count.
    if (result && !cancelled_ && offlineView_) {
      offlineView_->renderOfflineStatus({OfflineStatus::Kind::Done, 0, result->fetched});
    }
    // The download object may still be on the stack that called this; drop it afterwards.
    if (parts_.later) {
      parts_.later([this, alive] {
        if (alive.alive()) finish();
      });
    } else {
      finish();
    }
  };
  download_ =
      std::make_unique<OfflineDownload>(OfflineDownload::Parts{parts_.http, parts_.store, parts_.later},
                                        offlineTileAddresses(plan, parts_.terrainTemplate), progress, done);
  download_->start();
}

// The common end of a cancelled plan, cancelled files and the tile download. It destroys both
// helper objects, which is why their callbacks post it through later when they can.
void OfflineCommands::finish() {
  download_.reset();
  files_.reset();
  busy_ = false;
  refreshStatus();
}

void OfflineCommands::onCancelOffline() {
  if (!busy_) return;
  // During planning or the question neither object exists yet; the flag alone stops the chain at
  // its next answer.
  cancelled_ = true;
  // The workers end before their next address; the end refreshes the status.
  if (download_) {
    // files_ is still set while tiles are loading, so the download has to be tested first.
    download_->cancel();
  } else if (files_) {
    files_->cancel();
  }
}

void OfflineCommands::onClearOffline() {
  if (parts_.store != nullptr && parts_.store->isOpen()) parts_.store->clear();
  refreshStatus();
}

}  // namespace crestova::app
