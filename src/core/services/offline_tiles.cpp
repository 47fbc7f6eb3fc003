/*
 * Plans and runs the download of map tiles around a track. The style document and its sources'
 * descriptions yield the tile templates; the plan pads the track's bounds and counts the tiles,
 * and the address list is built from the same ranges. OfflineDownload then lets a fixed number of
 * workers draw from that list through one shared index, each with at most one request under way.
 * Progress is reported after each tile, and the last worker to end reports completion.
 */
#include "services/offline_tiles.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "codec/json_nesting.h"
#include "geo/tile_math.h"
#include "i18n/translate.h"

namespace crestova {
namespace {

using nlohmann::ordered_json;

constexpr double kKmPerDegree = 111.0;
// Bounds how many stored tiles a worker passes over before it gives the thread back; see work().
constexpr int kCachedTilesPerTurn = 64;

// Floor rather than a plain cast: -0.5 must become -1, outside the map, and not tile 0.
int column(double lon, int z) { return static_cast<int>(std::floor(lonToTileX(lon, z))); }
int row(double lat, int z) { return static_cast<int>(std::floor(latToTileY(lat, z))); }

void appendTiles(const ordered_json& list, std::vector<std::string>& templates) {
  if (!list.is_array()) return;
  for (const auto& entry : list) {
    if (entry.is_string()) templates.push_back(entry.get<std::string>());
  }
}

// Walks the style's sources one after the other, so the templates keep the document's order.
struct TemplateSearch : std::enable_shared_from_this<TemplateSearch> {
  HttpClient* http = nullptr;
  // Copies, because the parsed style is gone by the time later descriptions arrive.
  std::vector<ordered_json> sources;
  std::size_t next = 0;
  std::vector<std::string> templates;
  std::function<void(std::vector<std::string>)> done;

  void step() {
    while (next < sources.size()) {
      const ordered_json& source = sources[next++];
      // Templates listed in the style itself need no request. An empty list falls through to the
      // "url" below.
      if (auto tiles = source.find("tiles"); tiles != source.end() && tiles->is_array() && !tiles->empty()) {
        appendTiles(*tiles, templates);
        continue;
      }
      auto url = source.find("url");
      if (url == source.end() || !url->is_string()) continue;
      HttpRequest request;
      request.url = url->get<std::string>();
      // The captured `self` keeps the search alive while a request is out, as nothing else need
      // hold it. A failed or unreadable description adds no templates and the walk goes on.
      http->send(request, [self = shared_from_this()](const HttpResponse& response) {
        if (response.ok()) {
          const auto description = codec::parseJsonWithinLimit<ordered_json>(response.body);
          if (description.is_object()) {
            if (auto tiles = description.find("tiles"); tiles != description.end())
              appendTiles(*tiles, self->templates);
          }
        }
        self->step();
      });
      // Leaves the loop until the answer calls step() again; `next` already points to the
      // following source.
      return;
    }
    done(std::move(templates));
  }
};

}  // namespace

std::int64_t TileRange::count() const {
  // Columns 3 to 5 and rows 7 to 8 give 3 x 2 = 6. A reversed range counts as 0, and widening
  // before the product keeps it from overflowing int.
  return static_cast<std::int64_t>(std::max(0, x1 - x0 + 1)) * std::max(0, y1 - y0 + 1);
}

Bounds padOfflineBounds(const Bounds& b) {
  const double dLat = kOfflinePaddingKm / kKmPerDegree;
  const double midLat = (b.south + b.north) / 2.0;
  // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees it is half as
  // long, so the same distance takes twice as many degrees. The middle latitude stands for the
  // whole box.
  const double dLon = kOfflinePaddingKm / (kKmPerDegree * std::cos(midLat * std::numbers::pi / 180.0));
  return Bounds{b.west - dLon, b.south - dLat, b.east + dLon, b.north + dLat};
}

TileRange tileRangeAt(const Bounds& box, int zoom) {
  // The highest tile number at this zoom, e.g. 7 at zoom 3. Rows grow southwards, so the north
  // edge gives the first row and the south edge the last.
  const int last = (1 << zoom) - 1;
  TileRange range;
  range.x0 = std::max(0, column(box.west, zoom));
  range.x1 = std::min(last, column(box.east, zoom));
  range.y0 = std::max(0, row(box.north, zoom));
  range.y1 = std::min(last, row(box.south, zoom));
  return range;
}

std::int64_t countTiles(const Bounds& box, int minZoom, int maxZoom) {
  std::int64_t total = 0;
  for (int z = minZoom; z <= maxZoom; ++z) total += tileRangeAt(box, z).count();
  return total;
}

std::string fillTileTemplate(std::string tileTemplate, int z, int x, int y) {
  // Each placeholder is three characters long and is replaced once: "{z}/{x}/{y}" with 3, 4, 2
  // becomes "3/4/2".
  for (const auto& [key, value] : {std::pair{"{z}", z}, std::pair{"{x}", x}, std::pair{"{y}", y}}) {
    if (auto at = tileTemplate.find(key); at != std::string::npos)
      tileTemplate.replace(at, 3, std::to_string(value));
  }
  return tileTemplate;
}

std::int64_t offlineSizeMb(std::int64_t tiles) {
  // Reckons 25/1024 MB a tile, rounded to the nearest whole: 20 tiles give 0.49 and so 0, 21 give
  // 0.51 and so 1.
  return std::llround(static_cast<double>(tiles) * 25.0 / 1024.0);
}

std::string offlineConfirmation(std::int64_t tiles) {
  const std::int64_t mb = offlineSizeMb(tiles);
  // Reached for up to 20 tiles; this text is given no size, which would read as 0 MB.
  if (mb == 0) return i18n::translate("offline.confirm_small", {{"n", std::to_string(tiles)}});
  return i18n::translate("offline.confirm", {{"n", std::to_string(tiles)}, {"mb", std::to_string(mb)}});
}

OfflinePlan makeOfflinePlan(const Bounds& trackBounds, std::vector<std::string> vectorTemplates, OfflinePlan zooms) {
  // `zooms` supplies the zoom limits; the box, the templates and the estimate are overwritten
  // here. With 40 vector tiles, two templates and 10 terrain tiles the estimate is 40 x 2 + 10 =
  // 90.
  OfflinePlan plan = std::move(zooms);
  plan.bbox = padOfflineBounds(trackBounds);
  plan.vectorTemplates = std::move(vectorTemplates);
  plan.estimatedTiles = countTiles(plan.bbox, plan.vectorMinZ, plan.vectorMaxZ) *
                            static_cast<std::int64_t>(plan.vectorTemplates.size()) +
                        countTiles(plan.bbox, plan.demMinZ, plan.demMaxZ);
  return plan;
}

std::vector<std::string> offlineTileAddresses(const OfflinePlan& plan, const std::string& terrainTemplate) {
  std::vector<std::string> addresses;
  // For an unaltered plan the estimate is the exact size of the list. The lower bound of 0 keeps a
  // negative value from turning into a huge unsigned one.
  addresses.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, plan.estimatedTiles)));
  // Low zooms come first, so a download stopped early has begun with the tiles that cover the most
  // ground.
  for (int z = plan.vectorMinZ; z <= plan.vectorMaxZ; ++z) {
    const TileRange r = tileRangeAt(plan.bbox, z);
    for (int x = r.x0; x <= r.x1; ++x) {
      for (int y = r.y0; y <= r.y1; ++y) {
        for (const std::string& t : plan.vectorTemplates) addresses.push_back(fillTileTemplate(t, z, x, y));
      }
    }
  }
  for (int z = plan.demMinZ; z <= plan.demMaxZ; ++z) {
    const TileRange r = tileRangeAt(plan.bbox, z);
    for (int x = r.x0; x <= r.x1; ++x) {
      for (int y = r.y0; y <= r.y1; ++y) addresses.push_back(fillTileTemplate(terrainTemplate, z, x, y));
    }
  }
  return addresses;
}

void findStyleTemplates(HttpClient& http, const std::string& styleUrl,
                        std::function<void(std::vector<std::string>)> done) {
  HttpRequest request;
  request.url = styleUrl;
  http.send(request, [&http, done = std::move(done)](const HttpResponse& response) mutable {
    auto search = std::make_shared<TemplateSearch>();
    search->http = &http;
    search->done = std::move(done);
    if (response.ok()) {
      const auto style = codec::parseJsonWithinLimit<ordered_json>(response.body);
      auto sources = style.is_object() ? style.find("sources") : style.end();
      if (style.is_object() && sources != style.end() && sources->is_object()) {
        for (const auto& [id, source] : sources->items()) {
          if (!source.is_object()) continue;
          auto type = source.find("type");
          if (type == source.end() || !type->is_string()) continue;
          const std::string kind = type->get<std::string>();
          // These kinds are drawn from tiles; other sources, such as GeoJSON, have no templates to
          // find.
          if (kind == "vector" || kind == "raster" || kind == "raster-dem") search->sources.push_back(source);
        }
      }
    }
    // Runs after a failed style too: with no sources, `done` gets an empty list, and a plan made
    // from it holds terrain tiles alone.
    search->step();
  });
}

void planOfflineTiles(HttpClient& http, const Bounds& trackBounds, const std::string& styleUrl,
                      std::function<void(OfflinePlan)> done, OfflinePlan zooms) {
  // The bounds are captured by value, since the caller's reference may be gone when the answer
  // arrives.
  findStyleTemplates(http, styleUrl,
                     [trackBounds, zooms, done = std::move(done)](std::vector<std::string> templates) {
                       done(makeOfflinePlan(trackBounds, std::move(templates), zooms));
                     });
}

OfflineDownload::OfflineDownload(Parts parts, std::vector<std::string> addresses,
                                 std::function<void(const OfflineProgress&)> progress,
                                 std::function<void(std::optional<OfflineProgress>)> done)
    : parts_(std::move(parts)),
      addresses_(std::move(addresses)),
      progress_(std::move(progress)),
      done_(std::move(done)) {}

OfflineDownload::~OfflineDownload() {
  *alive_ = false;
  for (HttpRequestId id : inFlight_) parts_.http->cancel(id);
}

void OfflineDownload::start() {
  if (started_) return;
  started_ = true;
  // Without an open store `done` gets no counts and is called inside start(), before any progress
  // report.
  if (parts_.store == nullptr || !parts_.store->isOpen()) {
    finished_ = true;
    if (done_) done_(std::nullopt);
    return;
  }
  counts_.total = static_cast<std::int64_t>(addresses_.size());
  if (progress_) progress_(counts_);
  // Set to the full number before the first worker runs. A worker can end inside this loop, for
  // instance with fewer addresses than workers, and counting up one by one could reach zero too
  // early and report completion.
  activeWorkers_ = kOfflineConcurrency;
  for (int i = 0; i < kOfflineConcurrency; ++i) work(i);
}

void OfflineDownload::cancel() {
  cancelled_ = true;
  // Requests under way end as failures through their answers.
  const auto ids = inFlight_;
  // Each cancelled request still answers; its worker then sees `cancelled_` and ends. Addresses
  // not yet taken count neither as fetched nor as failed.
  for (HttpRequestId id : ids) parts_.http->cancel(id);
}

void OfflineDownload::work(int worker) {
  int cachedThisTurn = 0;
  while (!cancelled_ && next_ < addresses_.size()) {
    const std::string& address = addresses_[next_++];
    if (parts_.store->contains(address)) {
      ++counts_.fetched;
      if (progress_) progress_(counts_);
      // Stored tiles need no network, so without a pause a long run of them would hold the event
      // thread. The worker stays counted as active while it waits, and goes on at the shared index
      // when resumed.
      if (++cachedThisTurn >= kCachedTilesPerTurn && parts_.later) {
        std::weak_ptr<bool> alive = alive_;
        parts_.later([this, alive, worker] {
          if (!alive.expired()) work(worker);
        });
        return;
      }
      continue;
    }
    HttpRequest request;
    request.url = address;
    std::weak_ptr<bool> alive = alive_;
    // Shared so that the callback can read the id that send() returns only after the callback has
    // been handed over.
    auto id = std::make_shared<HttpRequestId>(0);
    *id = parts_.http->send(request, [this, alive, worker, address, id](const HttpResponse& response) {
      if (alive.expired()) return;
      std::erase(inFlight_, *id);
      // The answer is stored only when its status is a success; a failure to store counts as a
      // failed tile.
      tileDone(response.ok() && parts_.store->store(address, response));
      work(worker);
    });
    inFlight_.push_back(*id);
    return;
  }
  // Reached once by each worker, when the list is used up or the download is cancelled; the other
  // exits above leave a continuation behind.
  workerEnded();
}

void OfflineDownload::tileDone(bool stored) {
  if (stored) {
    ++counts_.fetched;
  } else {
    ++counts_.failed;
  }
  if (progress_) progress_(counts_);
}

void OfflineDownload::workerEnded() {
  // Only the last worker passes, so `done` gets final counts, after a cancel as well.
  if (--activeWorkers_ > 0 || finished_) return;
  finished_ = true;
  if (done_) done_(counts_);
}

}  // namespace crestova
