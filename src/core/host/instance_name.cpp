#include "host/instance_name.h"

#include <cstdint>
#include <cstdio>

namespace crestova {
namespace {

// FNV-1a: the key only has to tell seats apart; who may connect is settled by the folder's rights.
std::uint64_t fingerprint(std::string_view text, std::uint64_t hash = 14695981039346656037ull) {
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

InstancePlace instancePlace(const InstanceSeat& seat) {
  // The display part and the folder part are separated by a byte neither can hold.
  std::uint64_t hash = fingerprint(withoutTrailingSlashes(seat.dataFolder));
  hash = fingerprint(std::string_view("\0", 1), hash);
  hash = fingerprint(seat.display, hash);
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));

  InstancePlace place;
  if (seat.runtimeDir && !seat.runtimeDir->empty()) {
    place.folder = withoutTrailingSlashes(*seat.runtimeDir);
  } else {
    place.folder = withoutTrailingSlashes(seat.tempDir.empty() ? "/tmp" : seat.tempDir) + "/crestova-" +
                   std::to_string(seat.userId);
    place.makeFolder = true;
  }
  place.socket = place.folder + "/crestova-" + key + ".instance";
  return place;
}

}  // namespace crestova
