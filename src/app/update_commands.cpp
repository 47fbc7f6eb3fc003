#include "app/update_commands.h"

#include "app/session_state.h"

namespace crestova::app {

UpdateCommands::UpdateCommands(SessionState& state, UpdateCheck& check,
                               std::function<void(const std::string&)> openExternal)
    : state_(state), check_(check), openExternal_(std::move(openExternal)) {}

UpdateCommands::~UpdateCommands() { *alive_ = false; }

void UpdateCommands::start(bool rebuilt) {
  if (started_) return;
  started_ = true;
  if (rebuilt) {
    offer_ = check_.standingOffer();
    if (offer_ && state_.screen != nullptr) state_.screen->showUpdateBanner(kCurrentVersion, offer_->latestVersion);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  check_.checkForUpdate([this, alive](std::optional<UpdateOffer> offer) {
    if (alive.expired() || !offer || state_.screen == nullptr) return;
    if (offer_) return;  // one banner at most
    offer_ = std::move(offer);
    state_.screen->showUpdateBanner(kCurrentVersion, offer_->latestVersion);
  });
}

void UpdateCommands::onUpdateOpen() {
  if (offer_ && openExternal_) openExternal_(offer_->appPage);
}

void UpdateCommands::onUpdateDismiss() {
  if (!offer_) return;
  check_.dismissUpdate(offer_->latestVersion);
}

}  // namespace crestova::app
