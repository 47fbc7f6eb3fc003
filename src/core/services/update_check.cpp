/*
 * Decides whether a newer version should be offered to the user. checkForUpdate sends at most one
 * request per stored time stamp of a day, readVersionFile turns the answer into an offer or none,
 * and compareVersions ranks the published version against both the running and the dismissed one.
 * The current offer sits in a shared optional that the request's callback holds too, so
 * standingOffer sees the answer once it arrives and dismissUpdate can clear it.
 */
#include "services/update_check.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "codec/json_nesting.h"

namespace crestova {
namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// The leading decimal digits of a piece; none counts as 0. Huge pieces saturate rather than wrap.
std::uint64_t leadingNumber(std::string_view piece) {
  std::uint64_t value = 0;
  for (char c : piece) {
    if (c < '0' || c > '9') break;
    // Once value passes 10^15 further digits are dropped, so the result stays at or below 10^16 +
    // 9, well inside 64 bits.
    value = value > 1'000'000'000'000'000ULL ? value : value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

std::vector<std::uint64_t> versionPieces(std::string_view version) {
  // Without a "-" the whole text stays. "1.4.0-beta.2" becomes 1, 4, 0 and so ranks equal to
  // "1.4.0".
  version = version.substr(0, version.find('-'));
  std::vector<std::uint64_t> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = version.find('.', start);
    // An empty piece still adds a 0: "1..2" gives 1, 0, 2 and an empty text gives a single 0.
    pieces.push_back(leadingNumber(version.substr(start, dot == std::string_view::npos ? dot : dot - start)));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return pieces;
}

std::optional<std::int64_t> readMillis(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  for (char c : *text) {
    // The limit is tested before multiplying, so value cannot overflow; a sign, a space or any
    // other non-digit makes the whole text unusable.
    if (c < '0' || c > '9' || value > 1'000'000'000'000'000LL) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return text->empty() ? std::nullopt : std::optional<std::int64_t>(value);
}

bool isWebAddress(std::string_view text) {
  for (std::string_view scheme : {"https://", "http://"}) {
    if (text.size() > scheme.size() && text.substr(0, scheme.size()) == scheme) return true;
  }
  return false;
}

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
  const auto pa = versionPieces(a), pb = versionPieces(b);
  const std::size_t n = std::max(pa.size(), pb.size());
  for (std::size_t i = 0; i < n; ++i) {
    // A missing piece counts as 0, so "1.2" equals "1.2.0", while "1.10" beats "1.9" because 10 >
    // 9 as numbers.
    const std::uint64_t x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}

std::optional<UpdateOffer> readVersionFile(std::string_view body, std::string_view current,
                                           const std::optional<std::string>& dismissed,
                                           const std::string& defaultAppPage) {
  const auto root = codec::parseJsonWithinLimit<nlohmann::json>(body);
  if (root.is_discarded() || !root.is_object()) return std::nullopt;
  auto macos = root.find("macos");
  if (macos == root.end() || !macos->is_object()) return std::nullopt;
  auto version = macos->find("version");
  if (version == macos->end() || !version->is_string()) return std::nullopt;
  const std::string latest = version->get<std::string>();
  if (compareVersions(latest, current) <= 0) return std::nullopt;
  // Dismissing 1.5.0 silences 1.5.0 and everything below it; 1.5.1 is offered again.
  if (dismissed && compareVersions(latest, *dismissed) <= 0) return std::nullopt;
  UpdateOffer offer{latest, defaultAppPage};
  // The page is opened in the browser: an empty or non-web address falls back to the site's page.
  if (auto page = macos->find("appPage"); page != macos->end() && page->is_string()) {
    const std::string text = page->get<std::string>();
    if (isWebAddress(text)) offer.appPage = text;
  }
  return offer;
}

UpdateCheck::UpdateCheck(Parts parts) : parts_(std::move(parts)) {}

std::string UpdateCheck::defaultAppPage(const std::string& versionFileUrl) {
  // "site/version.json" gives "site/app/".
  const std::size_t slash = versionFileUrl.rfind('/');
  return (slash == std::string::npos ? versionFileUrl : versionFileUrl.substr(0, slash)) + "/app/";
}

void UpdateCheck::checkForUpdate(std::function<void(std::optional<UpdateOffer>)> done) {
  if (!parts_.desktopHost || parts_.store == nullptr || parts_.http == nullptr) return done(std::nullopt);
  const std::int64_t now = parts_.nowMs();
  // A missing or unreadable stamp counts as 0, which makes a check due now.
  const std::int64_t last = readMillis(parts_.store->get(kUpdateLastCheckKey)).value_or(0);
  if (now - last < kDayMs) return done(std::nullopt);
  // Stamped before sending, so a failed request also uses up the day.
  parts_.store->set(kUpdateLastCheckKey, std::to_string(now));

  HttpRequest request;
  request.url = parts_.versionFileUrl + "?d=" + std::to_string(now / kDayMs);
  request.cache = CachePolicy::Revalidate;
  KeyValueStore* store = parts_.store;
  const std::string appPage = defaultAppPage(parts_.versionFileUrl);
  // The callback captures no this, so it does not depend on the UpdateCheck still existing, but
  // the store must. The dismissed version is read when the answer arrives, so a dismissal made
  // meanwhile counts. A failed response leaves the earlier offer standing.
  parts_.http->send(
      request, [store, appPage, offered = offered_, done = std::move(done)](const HttpResponse& response) {
        if (!response.ok()) return done(std::nullopt);
        *offered = readVersionFile(response.body, kProductVersion, store->get(kUpdateDismissedKey), appPage);
        done(*offered);
      });
}

void UpdateCheck::dismissUpdate(const std::string& version) {
  parts_.store->set(kUpdateDismissedKey, version);
  offered_->reset();
}

}  // namespace crestova
