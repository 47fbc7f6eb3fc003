/*
 * Checks the rule that decides whether a redirect may be followed, by comparing the origin asked
 * for with the target's. Host and scheme are compared without regard to case, and hosts by name,
 * so localhost does not match 127.0.0.1.
 */
#include "services/redirect_rule.h"

#include <gtest/gtest.h>

namespace crestova {
namespace {

TEST(RedirectRule, OnlyTheHostAndPortThatWereAsked) {
  const struct {
    const char* name;
    // A port of -1 means none was given and stands for the scheme's standard one, so https with -1
    // matches 443. The one change of port let through is from http to https with both on their
    // standard ports.
    AddressOrigin asked, target;
    bool follows;
  } cases[] = {
      {"same host and port", {"http", "127.0.0.1", 8080}, {"http", "127.0.0.1", 8080}, true},
      {"host in another case", {"https", "Tiles.Example", -1}, {"HTTPS", "tiles.example", 443}, true},
      {"another port", {"http", "127.0.0.1", 8080}, {"http", "127.0.0.1", 8081}, false},
      {"another name of the same machine", {"http", "127.0.0.1", 8080}, {"http", "localhost", 8080}, false},
      {"a LAN address", {"https", "tiles.example", -1}, {"https", "192.168.1.1", -1}, false},
      {"down to http", {"https", "tiles.example", -1}, {"http", "tiles.example", 443}, false},
      {"up to https on the standard ports",
       {"http", "tiles.example", -1},
       {"https", "tiles.example", -1},
       true},
      {"up to https on another port",
       {"http", "tiles.example", 8080},
       {"https", "tiles.example", 8443},
       false},
      {"another scheme", {"http", "tiles.example", -1}, {"file", "tiles.example", -1}, false},
      {"no host", {"http", "tiles.example", -1}, {"http", "", -1}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(mayFollowRedirect(c.asked, c.target), c.follows) << c.name;
}

}  // namespace
}  // namespace crestova
