#pragma once
// The update banner: the daily check started once at startup, the banner shown for an offer, the
// download page opened outside the application, and the offered version dismissed.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/lifetime.h"
#include "app/screen_events.h"
#include "app/screen_roles.h"
#include "services/update_check.h"

namespace crestova::app {

class WindowLayout;

class UpdateCommands : public UpdateEvents {
 public:
  // check outlives this unit; openExternal opens an address in the system browser. The layout moves
  // the map's top controls below the banner while it shows.
  UpdateCommands(const ScreenRole<UpdateView>& banner, UpdateCheck& check,
                 std::function<void(const std::string&)> openExternal, WindowLayout& layout);
  ~UpdateCommands() override;

  // Asks once per run, without waiting. An interface rebuilt in the same run (a new language) shows
  // the offer still standing, in its new texts, without asking.
  void start(bool rebuilt = false);

  void onUpdateOpen() override;
  void onUpdateDismiss() override;

 private:
  void showBanner();

  const ScreenRole<UpdateView>& banner_;
  UpdateCheck& check_;
  std::function<void(const std::string&)> openExternal_;
  WindowLayout& layout_;
  std::optional<UpdateOffer> offer_;
  bool started_ = false;
  Lifetime lifetime_;
};

}  // namespace crestova::app
