#pragma once
// Offline maps: which base-map and terrain tiles cover a track's padded area, planned from the base
// style's tile templates, and the download that fills the tile cache with twelve requests at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geo/bounds.h"
#include "services/http_client.h"
#include "storage/offline_tile_store.h"

namespace crestova {

inline constexpr double kOfflinePaddingKm = 2.0;
inline constexpr int kOfflineConcurrency = 12;

struct TileRange {
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1;  // inclusive
  std::int64_t count() const;
};

struct OfflinePlan {
  Bounds bbox;
  std::vector<std::string> vectorTemplates;
  int vectorMinZ = 6, vectorMaxZ = 13;
  int demMinZ = 6, demMaxZ = 12;
  std::int64_t estimatedTiles = 0;
};

struct OfflineProgress {
  std::int64_t fetched = 0;
  std::int64_t total = 0;
  std::int64_t failed = 0;
  friend bool operator==(const OfflineProgress&, const OfflineProgress&) = default;
};

// The box enlarged by 2 km on every side (111 km per degree of latitude).
Bounds padOfflineBounds(const Bounds& bounds);
// Columns and rows of one zoom level, clamped to the world (a box past longitude 180 is not wrapped).
TileRange tileRangeAt(const Bounds& box, int zoom);
std::int64_t countTiles(const Bounds& box, int minZoom, int maxZoom);
// The first "{z}", "{x}" and "{y}" replaced by the numbers.
std::string fillTileTemplate(std::string tileTemplate, int z, int x, int y);
// The size shown in the confirmation: round(tiles × 25 / 1024) MB.
std::int64_t offlineSizeMb(std::int64_t tiles);
// The question before a download: the estimate and its size; a size that rounds to 0 MB reads "< 1 MB".
std::string offlineConfirmation(std::int64_t tiles);
// The plan with its estimate for a padded box; the zoom bounds as given in `plan`.
OfflinePlan makeOfflinePlan(const Bounds& trackBounds, std::vector<std::string> vectorTemplates,
                            OfflinePlan zooms = {});
// The addresses to fetch, in download order: vector tiles by zoom, column, row, template; then terrain.
std::vector<std::string> offlineTileAddresses(const OfflinePlan& plan, const std::string& terrainTemplate);

// The tile templates of a style document's vector, raster and raster-dem sources, in document order.
// `fetchJson` is asked for each source given only by a "url" (a tile description).
void findStyleTemplates(HttpClient& http, const std::string& styleUrl,
                        std::function<void(std::vector<std::string>)> done);
// Fetches the style (and tile descriptions) and plans; never fails: without templates only terrain.
void planOfflineTiles(HttpClient& http, const Bounds& trackBounds, const std::string& styleUrl,
                      std::function<void(OfflinePlan)> done, OfflinePlan zooms = {});

// One run of the download. Progress is reported after every tile; `done` once when the workers end,
// with none when the cache cannot be opened. Cancelling stops the workers before their next address.
class OfflineDownload {
 public:
  struct Parts {
    HttpClient* http = nullptr;
    OfflineTileStore* store = nullptr;
    // Runs a task later on the same thread, so a long run of cached tiles lets the window breathe.
    std::function<void(std::function<void()>)> later;
  };
  OfflineDownload(Parts parts, std::vector<std::string> addresses,
                  std::function<void(const OfflineProgress&)> progress,
                  std::function<void(std::optional<OfflineProgress>)> done);
  ~OfflineDownload();
  OfflineDownload(const OfflineDownload&) = delete;
  OfflineDownload& operator=(const OfflineDownload&) = delete;

  void start();
  void cancel();
  bool running() const { return started_ && !finished_; }

 private:
  void work(int worker);
  void tileDone(bool stored);
  void workerEnded();

  Parts parts_;
  std::vector<std::string> addresses_;
  std::function<void(const OfflineProgress&)> progress_;
  std::function<void(std::optional<OfflineProgress>)> done_;
  OfflineProgress counts_;
  std::size_t next_ = 0;
  int activeWorkers_ = 0;
  bool started_ = false;
  bool finished_ = false;
  bool cancelled_ = false;
  std::vector<HttpRequestId> inFlight_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace crestova
