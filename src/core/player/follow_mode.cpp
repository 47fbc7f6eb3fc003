/*
 * Translates between follow modes and their codes by searching kFollowModes, whose first entry is
 * the fallback for both parseFollowMode and followModeCode.
 */
#include "core/player/follow_mode.h"

#include <algorithm>

namespace crestova {

std::optional<FollowMode> findFollowMode(std::string_view code) {
  // The match is exact, case included: "Chase" finds nothing and is parsed as the default.
  const auto it = std::find_if(kFollowModes.begin(), kFollowModes.end(),
                               [code](const FollowModeName& name) { return name.code == code; });
  if (it == kFollowModes.end()) return std::nullopt;
  return it->mode;
}

FollowMode parseFollowMode(std::string_view code) {
  return findFollowMode(code).value_or(kFollowModes[0].mode);
}

std::string_view followModeCode(FollowMode mode) {
  const auto it = std::find_if(kFollowModes.begin(), kFollowModes.end(),
                               [mode](const FollowModeName& name) { return name.mode == mode; });
  return it != kFollowModes.end() ? it->code : kFollowModes[0].code;
}

}  // namespace crestova
