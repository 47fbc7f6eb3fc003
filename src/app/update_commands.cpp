#include "app/update_commands.h"

#include "app/session_state.h"
#include "app/window_layout.h"

namespace crestova::app {

UpdateCommands::UpdateCommands(SessionState& state, UpdateCheck& check,
                               std::function<void(const std::string&)> openExternal, WindowLayout& layout)
    : state_(state), check_(check), openExternal_(std::move(openExternal)), layout_(layout) {}

UpdateCommands::~UpdateCommands() { *alive_ = false; }

void UpdateCommands::start(bool rebuilt) {
  if (started_) return;
  started_ = true;
  if (rebuilt) {
    offer_ = check_.standingOffer();
    if (offer_) showBanner();
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  check_.checkForUpdate([this, alive](std::optional<UpdateOffer> offer) {
    if (alive.expired() || !offer || state_.screen == nullptr) return;
    if (offer_) return;  // one banner at most
    offer_ = std::move(offer);
    showBanner();
  });
}

void UpdateCommands::showBanner() {
  if (state_.screen == nullptr) return;
  state_.screen->showUpdateBanner(kProductVersion, offer_->latestVersion);
  state_.updateBannerShown = true;
  layout_.apply();
}

void UpdateCommands::onUpdateOpen() {
  if (offer_ && openExternal_) openExternal_(offer_->appPage);
}

void UpdateCommands::onUpdateDismiss() {
  state_.updateBannerShown = false;
  layout_.apply();
  if (!offer_) return;
  check_.dismissUpdate(offer_->latestVersion);
}

}  // namespace crestova::app
