#pragma once
// Where a window listens for later launches. One window per user, data folder and display: a launch
// with another home or on another display (another session of the same user) opens its own window
// instead of handing its file to one its user cannot see.

#include <optional>
#include <string>
#include <string_view>

namespace crestova {

struct InstanceSeat {
  std::string dataFolder;                 // where this launch keeps its stores
  std::string display;                    // the display or session it shows on; empty when none
  std::optional<std::string> runtimeDir;  // XDG_RUNTIME_DIR: the user's own folder, when the session has one
  std::string tempDir;                    // otherwise a private folder is made under this one
  unsigned userId = 0;
};

struct InstancePlace {
  std::string folder;       // only the user may read it: the runtime folder, or one made for the socket
  bool makeFolder = false;  // true when `folder` must be made (and checked) by the caller
  std::string socket;       // the socket's full path inside `folder`
};

InstancePlace instancePlace(const InstanceSeat& seat);

}  // namespace crestova
