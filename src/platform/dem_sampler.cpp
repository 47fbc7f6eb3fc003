/*
 * Answers terrain heights from a cache of decoded tiles that fills itself on demand. elevation()
 * finds the tile under a point and either interpolates in its grid or starts a download and
 * answers nothing; the response callback later stores the grid for the next call. Entries move
 * between loading, loaded and failed, and only loaded ones stand in the recently-used list that
 * limits the cache. The state sits behind a shared pointer so that callbacks can tell whether the
 * sampler still exists.
 */
#include "platform/dem_sampler.h"

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_map>
#include <vector>

#include "core/geo/tile_math.h"

namespace crestova {

namespace {

constexpr int kMaxTerrainZoom = 14;

struct HeightGrid {
  int size = 0;
  std::vector<float> heights;  // row by row

  // The cast comes before the multiplication, so the index is computed in std::size_t rather than
  // int.
  float at(int x, int y) const { return heights[static_cast<std::size_t>(y) * size + x]; }
};

std::shared_ptr<const HeightGrid> decodeTerrarium(const std::string& body) {
  // The byte array borrows body without copying it, which is enough because decoding ends before
  // this function returns.
  QImage image = QImage::fromData(QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size())));
  if (image.isNull() || image.width() != image.height() || image.width() < 2) return nullptr;
  // The loop below reads each row as QRgb, which needs 32-bit pixels whatever format the image was
  // stored in.
  image = image.convertToFormat(QImage::Format_RGB32);
  auto grid = std::make_shared<HeightGrid>();
  grid->size = image.width();
  grid->heights.resize(static_cast<std::size_t>(grid->size) * grid->size);
  for (int y = 0; y < grid->size; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < grid->size; ++x) {
      grid->heights[static_cast<std::size_t>(y) * grid->size + x] =
          static_cast<float>(DemSampler::terrariumHeight(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
    }
  }
  return grid;
}

// Pixel values sit at pixel centres; at the tile's outer half pixel the edge value holds.
double bilinear(const HeightGrid& grid, double px, double py) {
  // In a 256-pixel grid, px 10.75 becomes 10.25: columns 10 and 11 with weight 0.25 on the second.
  // At px 255.9 the clamp gives 255, both columns are 255 and the weight is 0, so no read leaves
  // the grid.
  const double maxIndex = grid.size - 1;
  const double fx = std::clamp(px - 0.5, 0.0, maxIndex);
  const double fy = std::clamp(py - 0.5, 0.0, maxIndex);
  const int x0 = static_cast<int>(fx);
  const int y0 = static_cast<int>(fy);
  const int x1 = std::min(x0 + 1, grid.size - 1);
  const int y1 = std::min(y0 + 1, grid.size - 1);
  const double tx = fx - x0;
  const double ty = fy - y0;
  const double top = grid.at(x0, y0) + (grid.at(x1, y0) - grid.at(x0, y0)) * tx;
  const double bottom = grid.at(x0, y1) + (grid.at(x1, y1) - grid.at(x0, y1)) * tx;
  return top + (bottom - top) * ty;
}

}  // namespace

struct DemSampler::Tiles {
  struct Entry {
    std::shared_ptr<const HeightGrid> grid;     // loaded
    std::optional<HttpRequestId> request;       // loading
    std::optional<double> failedAt;             // failed, not to be asked again before the retry time
    std::list<std::uint64_t>::iterator recent;  // position in `recentlyUsed` while loaded
  };

  std::unordered_map<std::uint64_t, Entry> entries;
  std::list<std::uint64_t> recentlyUsed;  // loaded tiles, most recent first
};

DemSampler::DemSampler(HttpClient& http, const MonotonicClock& clock, std::string terrainBase,
                       DemSamplerOptions options)
    : http_(http),
      clock_(clock),
      base_(std::move(terrainBase)),
      options_(options),
      tiles_(std::make_shared<Tiles>()) {
  options_.zoom = std::clamp(options_.zoom, 0, kMaxTerrainZoom);
  // With a limit of 0 a tile would be evicted by the very callback that stored it, and elevation()
  // would never have a value.
  options_.maxTiles = std::max<std::size_t>(1, options_.maxTiles);
}

DemSampler::~DemSampler() {
  // Answers arriving later find the tiles gone (their callbacks hold a weak reference).
  for (const auto& [key, entry] : tiles_->entries) {
    if (entry.request) http_.cancel(*entry.request);
  }
}

std::size_t DemSampler::loadedTileCount() const { return tiles_->recentlyUsed.size(); }

std::optional<double> DemSampler::elevation(double lon, double lat) {
  if (!std::isfinite(lon) || !std::isfinite(lat)) return std::nullopt;
  const TilePoint point = tilePointAt(lon, lat, options_.zoom);
  const std::uint64_t key = tileKey(point.tile);
  Tiles& tiles = *tiles_;
  // Creates an empty entry on first use. References to unordered_map elements survive later
  // insertions, but not the erasure of that element.
  auto [it, inserted] = tiles.entries.try_emplace(key);
  Tiles::Entry& entry = it->second;

  if (entry.grid) {
    // Splicing moves the node to the front without invalidating entry.recent.
    tiles.recentlyUsed.splice(tiles.recentlyUsed.begin(), tiles.recentlyUsed, entry.recent);
    // Tiles may be 512 pixels; the point's pixel is in 256-pixel units.
    const double scale = entry.grid->size / 256.0;
    // A 512-pixel tile has scale 2, so px 100.25 reads at 200.5. Exaggeration is applied on
    // reading, so changing it needs no reloading of cached tiles.
    return bilinear(*entry.grid, point.px * scale, point.py * scale) * exaggeration_;
  }
  if (entry.request) return std::nullopt;
  // With the default 30000 ms, a tile that failed at 10000 is not requested at 35000 but is again
  // from 40000 on.
  if (entry.failedAt && clock_.nowMs() - *entry.failedAt < options_.retryAfterMs) return std::nullopt;

  HttpRequest request;
  request.url = base_ + "/terrarium/" + std::to_string(point.tile.z) + "/" + std::to_string(point.tile.x) +
                "/" + std::to_string(point.tile.y) + ".png";
  // The callback captures no this: it may run after the sampler is gone, and touches the clock
  // only once the weak reference has locked.
  const std::weak_ptr<Tiles> weak = tiles_;
  const MonotonicClock* clock = &clock_;
  const std::size_t maxTiles = options_.maxTiles;
  // The id is stored before any answer can arrive: answers always come later, on the event thread.
  entry.request = http_.send(request, [weak, key, clock, maxTiles](const HttpResponse& response) {
    const auto owner = weak.lock();
    if (!owner) return;
    const auto found = owner->entries.find(key);
    if (found == owner->entries.end()) return;
    Tiles::Entry& e = found->second;
    // Cleared for every outcome, as an entry with a request set is never asked for again.
    e.request.reset();
    if (response.outcome == HttpOutcome::Cancelled) {
      // A cancelled request is not a failure: without the entry, the next elevation() call asks
      // again at once.
      owner->entries.erase(found);
      return;
    }
    auto grid = response.ok() ? decodeTerrarium(response.body) : nullptr;
    // A response that cannot be decoded counts as failed, just like an HTTP error, and waits for
    // the retry time.
    if (!grid) {
      e.failedAt = clock->nowMs();
      return;
    }
    e.grid = std::move(grid);
    e.failedAt.reset();
    owner->recentlyUsed.push_front(key);
    e.recent = owner->recentlyUsed.begin();
    // The new tile is at the front and the limit is at least 1, so it survives. The map entry goes
    // first because its key is read from the list's last node.
    while (owner->recentlyUsed.size() > maxTiles) {
      owner->entries.erase(owner->recentlyUsed.back());
      owner->recentlyUsed.pop_back();
    }
  });
  return std::nullopt;
}

}  // namespace crestova
