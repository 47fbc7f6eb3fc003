/*
 * Compares scheme, host and effective port of two origins to decide whether a redirect is
 * followed.
 */
#include "services/redirect_rule.h"

#include <algorithm>
#include <cctype>

namespace crestova {
namespace {

std::string lower(std::string text) {
  // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

int effectivePort(const std::string& scheme, int port) {
  if (port >= 0) return port;
  return scheme == "https" ? 443 : scheme == "http" ? 80 : -1;
}

}  // namespace

bool mayFollowRedirect(const AddressOrigin& asked, const AddressOrigin& target) {
  const std::string from = lower(asked.scheme), to = lower(target.scheme);
  if ((to != "http" && to != "https") || (from == "https" && to == "http")) return false;
  if (target.host.empty() || lower(asked.host) != lower(target.host)) return false;
  // A missing port and an explicit 80 compare equal for http.
  const int fromPort = effectivePort(from, asked.port), toPort = effectivePort(to, target.port);
  // The same service moving from http to https on the standard ports is still that service.
  const bool upgrade = from == "http" && to == "https" && fromPort == 80 && toPort == 443;
  // From http on 8080, https on 8080 passes by equal ports, while https on 443 is refused.
  return fromPort == toPort || upgrade;
}

}  // namespace crestova
