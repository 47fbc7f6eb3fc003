/*
 * Holds the table of base styles and answers questions about it by id. Addresses and the hillshade
 * flag go through styleOrDefault, so an unknown id gets an answer there too; isBaseStyle is what
 * tells it apart.
 */
#include "scene/base_styles.h"

#include <algorithm>

namespace crestova {

const std::vector<BaseStyle>& baseStyles() {
  static const std::vector<BaseStyle> styles = {
      {"liberty", "/styles/liberty", "Liberty", true},
      {"bright", "/styles/bright", "Bright", true},
      {"positron", "/styles/positron", "Light", false},
      {"dark", "/styles/dark", "Dark", true},
  };
  return styles;
}

namespace {

const BaseStyle& styleOrDefault(std::string_view styleId) {
  const auto& styles = baseStyles();
  auto it = std::find_if(styles.begin(), styles.end(), [&](const BaseStyle& s) { return styleId == s.id; });
  // The fallback is whatever stands first in the table, so liberty has to stay there to match
  // kDefaultStyleId.
  return it != styles.end() ? *it : styles.front();
}

}  // namespace

bool isBaseStyle(std::string_view styleId) {
  const auto& styles = baseStyles();
  return std::any_of(styles.begin(), styles.end(), [&](const BaseStyle& s) { return styleId == s.id; });
}

std::string styleUrlFor(std::string_view styleId, const ServiceHosts& hosts) {
  // Each path brings its own leading slash.
  return hosts.openFreeMap + styleOrDefault(styleId).path;
}

std::string styleUrlFor(std::string_view styleId) {
  return styleUrlFor(styleId, ServiceHosts::fromEnvironment());
}

bool wantsHillshade(std::string_view styleId) { return styleOrDefault(styleId).hillshade; }

}  // namespace crestova
