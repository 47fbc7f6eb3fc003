/*
 * Asks for an update offer once per run and keeps it, so the banner, the page opened and the
 * version dismissed all come from the same offer.
 */
#include "app/update_commands.h"

#include "app/window_layout.h"

namespace crestova::app {

UpdateCommands::UpdateCommands(const ScreenRole<UpdateView>& banner, UpdateCheck& check,
                               std::function<void(const std::string&)> openExternal, WindowLayout& layout)
    : banner_(banner), check_(check), openExternal_(std::move(openExternal)), layout_(layout) {}

UpdateCommands::~UpdateCommands() { lifetime_.end(); }

void UpdateCommands::start(bool rebuilt) {
  if (started_) return;
  started_ = true;
  if (rebuilt) {
    offer_ = check_.standingOffer();
    if (offer_) showBanner();
    return;
  }
  // The answer may come after this object is gone, so the token is tested before any member is
  // read.
  const Lifetime::Token alive = lifetime_.token();
  check_.checkForUpdate([this, alive](std::optional<UpdateOffer> offer) {
    if (!alive.alive() || !offer || !banner_) return;
    if (offer_) return;  // one banner at most
    offer_ = std::move(offer);
    showBanner();
  });
}

// Both callers fill offer_ first, as it is read here without a test.
void UpdateCommands::showBanner() {
  if (!banner_) return;
  banner_->showUpdateBanner(kProductVersion, offer_->latestVersion);
  layout_.setUpdateBannerShown(true);
}

void UpdateCommands::onUpdateOpen() {
  if (offer_ && openExternal_) openExternal_(offer_->appPage);
}

void UpdateCommands::onUpdateDismiss() {
  // The banner's space is given back even when no offer is held.
  layout_.setUpdateBannerShown(false);
  if (!offer_) return;
  check_.dismissUpdate(offer_->latestVersion);
}

}  // namespace crestova::app
