#pragma once
// The camera's follow modes: the code each is stored and picked under, and its label.

#include <array>
#include <optional>
#include <string_view>

namespace crestova {

enum class FollowMode { Chase, TopDown, Side };

struct FollowModeName {
  FollowMode mode;
  std::string_view code;      // as stored in the preferences and given on the command line
  std::string_view labelKey;  // dictionary key of the picker's label
};

// In the picker's order; the first is the default.
inline constexpr std::array<FollowModeName, 3> kFollowModes = {{
    {FollowMode::Chase, "chase", "settings.follow_chase"},
    {FollowMode::TopDown, "topdown", "settings.follow_topdown"},
    {FollowMode::Side, "side", "settings.follow_side"},
}};

// The mode of a code, or none for an unknown one.
std::optional<FollowMode> findFollowMode(std::string_view code);
// An unknown code follows as the default, chase.
FollowMode parseFollowMode(std::string_view code);
std::string_view followModeCode(FollowMode mode);

}  // namespace crestova
