#pragma once
// The daily update check: the product site's version file against the running version, remembering
// when it last asked and which version the user dismissed.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "product_version.h"
#include "services/http_client.h"
#include "storage/key_value_store.h"

namespace crestova {

inline constexpr const char* kUpdateLastCheckKey = "update.lastCheck";
inline constexpr const char* kUpdateDismissedKey = "update.dismissed";

struct UpdateOffer {
  std::string latestVersion;
  std::string appPage;
};

// 1, -1 or 0: dotted numbers compared piece by piece, the part from the first "-" ignored.
int compareVersions(std::string_view a, std::string_view b);

// The offer an answer body makes over `current`, or none (not JSON, no text `macos.version`, not newer,
// or not newer than `dismissed`). defaultAppPage stands in for a missing `appPage`.
std::optional<UpdateOffer> readVersionFile(std::string_view body, std::string_view current,
                                           const std::optional<std::string>& dismissed,
                                           const std::string& defaultAppPage);

class UpdateCheck {
 public:
  struct Parts {
    KeyValueStore* store = nullptr;
    HttpClient* http = nullptr;
    std::function<std::int64_t()> nowMs;  // milliseconds since the Unix epoch
    std::string versionFileUrl;           // full address of "/version.json"
    bool desktopHost = true;
  };
  explicit UpdateCheck(Parts parts);

  // Answers once, later, with an offer or none; at most one request a day.
  void checkForUpdate(std::function<void(std::optional<UpdateOffer>)> done);
  void dismissUpdate(const std::string& version);
  // The offer this object made and that was not dismissed since, for an interface built anew.
  std::optional<UpdateOffer> standingOffer() const { return *offered_; }

  // The site's "/app/" page beside the version file.
  static std::string defaultAppPage(const std::string& versionFileUrl);

 private:
  Parts parts_;
  std::shared_ptr<std::optional<UpdateOffer>> offered_ = std::make_shared<std::optional<UpdateOffer>>();
};

}  // namespace crestova
