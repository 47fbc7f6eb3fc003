#pragma once
// What the map needs besides the tiles to draw a base style without the network: the style document,
// its sources' tile descriptions and data files, its sprite sheets and the glyph ranges of its labels
// (and of the application's own labels). Kept next to the tiles by the offline preparation.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "services/http_client.h"
#include "storage/offline_tile_store.h"

namespace crestova {

// Glyph ranges kept for every font stack: Latin with its extensions, combining marks and Greek,
// Cyrillic, Vietnamese letters and general punctuation. Labels in other scripts need the network.
inline constexpr std::array<int, 7> kOfflineGlyphRangeStarts = {0, 256, 512, 768, 1024, 7680, 8192};

// An address as the map's requests reach the network, and so as the cache keeps it: spaces
// percent-encoded, as a browser sends them (font stacks are named with spaces).
std::string asRequested(std::string address);
// The sprite file for a pixel-ratio suffix ("" or "@2x") and an extension, as the renderer asks for it:
// appended to the path, before any query.
std::string spriteFileAddress(const std::string& spriteBase, std::string_view ratio,
                              std::string_view extension);
// The glyphs template with "{fontstack}" and "{range}" ("0-255") filled, as the renderer does.
std::string glyphRangeAddress(const std::string& glyphsTemplate, const std::string& fontStack,
                              int rangeStart);
// The font stacks ("Noto Sans Regular,Arial") the symbol layers with text name, in first-seen order.
std::vector<std::string> labelFontStacks(const std::vector<nlohmann::json>& layers);
// The symbol layers the application adds over any base style.
std::vector<nlohmann::json> applicationLabelLayers();

// The addresses (as requested) a style document leads the renderer to, besides tiles: tile descriptions
// ("url"), GeoJSON data given as an address, sprite json and png at both pixel ratios, and the glyph ranges
// of the style's labels and of `extraLayers`. A document that is not a style gives none.
std::vector<std::string> styleFileAddresses(std::string_view styleDocument,
                                            const std::vector<nlohmann::json>& extraLayers);

struct OfflineFilesResult {
  std::int64_t stored = 0;
  std::int64_t failed = 0;
  friend bool operator==(const OfflineFilesResult&, const OfflineFilesResult&) = default;
};

// Fetches the style and what it leads to and keeps each successful answer in the store's map files.
// Twelve requests at most at once. `done` runs once, also after cancel().
class OfflineMapFiles {
 public:
  OfflineMapFiles(HttpClient& http, OfflineTileStore& store, std::string styleUrl,
                  std::vector<nlohmann::json> extraLayers, std::function<void(OfflineFilesResult)> done);
  ~OfflineMapFiles();
  OfflineMapFiles(const OfflineMapFiles&) = delete;
  OfflineMapFiles& operator=(const OfflineMapFiles&) = delete;

  void start();
  void cancel();

 private:
  void fetch(const std::string& address, std::function<void(const HttpResponse&)> then);
  void next();
  void finishIfDone();

  HttpClient& http_;
  OfflineTileStore& store_;
  std::string styleUrl_;
  std::vector<nlohmann::json> extraLayers_;
  std::function<void(OfflineFilesResult)> done_;
  OfflineFilesResult result_;
  std::vector<std::string> queue_;
  std::size_t nextIndex_ = 0;
  int running_ = 0;
  bool started_ = false;
  bool listed_ = false;  // the style has answered and the queue is complete
  bool cancelled_ = false;
  bool finished_ = false;
  std::vector<HttpRequestId> inFlight_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace crestova
