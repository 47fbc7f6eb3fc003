#pragma once
// Which redirects a request follows. A service's request promises to reach that service only, so a
// redirect stays on the host and port that were asked (a tile server must not send the application to
// a local or LAN address), and never goes from https to http.

#include <string>

namespace crestova {

struct AddressOrigin {
  std::string scheme;  // "http" or "https", any case
  std::string host;
  int port = -1;  // -1: the scheme's own
};

bool mayFollowRedirect(const AddressOrigin& asked, const AddressOrigin& target);

}  // namespace crestova
