#pragma once
// The four OpenFreeMap base styles and what each wants drawn on top of it.

#include <string>
#include <string_view>
#include <vector>

#include "services/service_hosts.h"

namespace crestova {

struct BaseStyle {
  const char* id;
  const char* path;   // under the OpenFreeMap base
  const char* label;  // as the style picker shows it
  bool hillshade;
};

inline constexpr const char* kDefaultStyleId = "liberty";

// In the picker's order: liberty, bright, positron, dark.
const std::vector<BaseStyle>& baseStyles();
bool isBaseStyle(std::string_view styleId);

// The style document's address; an unknown id gives the default style's.
std::string styleUrlFor(std::string_view styleId, const ServiceHosts& hosts);
std::string styleUrlFor(std::string_view styleId);  // hosts from the environment

// Every style but positron carries the terrain hillshade.
bool wantsHillshade(std::string_view styleId);

}  // namespace crestova
