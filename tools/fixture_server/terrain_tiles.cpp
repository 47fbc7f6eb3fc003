/*
 * Tile requests are validated, looked up in the cache, then in the table of waiting requests, and
 * a pool worker starts only when neither knows the tile. The worker uses no members itself: it
 * queues finish() onto this object's thread, so the cache and the table need no lock as long as
 * requests are handled on that thread too. install() sets the prefix that handle() cuts off each
 * path.
 */
#include "fixture_server/terrain_tiles.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QThreadPool>

#include "fixture_server/world/terrarium_tile.h"

namespace crestova::fixture {
namespace {

constexpr qsizetype kCacheBytes = 96 * 1024 * 1024;

// Six digits at most keep the value below 1000000, so it can't overflow; `out` is untouched on
// failure.
bool parseIndex(const QByteArray& text, int& out) {
  if (text.isEmpty() || text.size() > 6) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

HttpResponse pngResponse(const QByteArray& png) {
  HttpResponse r;
  r.contentType = "image/png";
  r.body = png;
  r.headers = {{"Cache-Control", "public, max-age=86400"}};
  return r;
}

}  // namespace

TerrainTiles::TerrainTiles(QObject* parent) : QObject(parent) { cache_.setMaxCost(kCacheBytes); }

void TerrainTiles::install(HttpServer& server, const QByteArray& terrainPath) {
  prefix_ = terrainPath + "/terrarium/";
  server.route(prefix_,
               [this](const HttpRequest& request, const Responder& respond) { handle(request, respond); });
}

QByteArray TerrainTiles::makePng(int z, int x, int y) {
  const std::vector<std::uint8_t> rgb = terrariumTileRgb(z, x, y);
  // QImage does not copy the buffer, so `rgb` must outlive it. The stride is given because the
  // rows are packed, while QImage would otherwise assume 32-bit alignment.
  const QImage image(rgb.data(), kTerrainTileSize, kTerrainTileSize, kTerrainTileSize * 3,
                     QImage::Format_RGB888);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  // The low colour bytes are nearly random: strong compression costs time and saves little.
  writer.setQuality(90);
  writer.write(image);
  return png;
}

void TerrainTiles::handle(const HttpRequest& request, const Responder& respond) {
  if (request.method != "GET" && request.method != "HEAD") {
    respond(HttpResponse::methodNotAllowed());
    return;
  }
  const QList<QByteArray> parts = request.path.mid(prefix_.size()).split('/');
  int z = 0;
  int x = 0;
  int y = 0;
  if (parts.size() != 3 || !parts[2].endsWith(".png") || !parseIndex(parts[0], z) ||
      !parseIndex(parts[1], x) || !parseIndex(parts[2].chopped(4), y) || !terrainTileExists(z, x, y)) {
    respond(HttpResponse::notFound());
    return;
  }
  // Built from the numbers, not the path, so "03" and "3" share one entry.
  const QByteArray key = QByteArray::number(z) + '/' + QByteArray::number(x) + '/' + QByteArray::number(y);
  if (const QByteArray* png = cache_.object(key)) {
    respond(pngResponse(*png));
    return;
  }
  auto waiting = waiting_.find(key);
  if (waiting != waiting_.end()) {
    waiting->append(respond);
    return;
  }
  waiting_.insert(key, {respond});
  // The pool is drained before this object goes away (see main), so `this` outlives every task.
  QThreadPool::globalInstance()->start([this, key, z, x, y] {
    const QByteArray png = makePng(z, x, y);
    QMetaObject::invokeMethod(
        this, [this, key, png] { finish(key, png); }, Qt::QueuedConnection);
  });
}

void TerrainTiles::finish(const QByteArray& key, const QByteArray& png) {
  // The cache owns the new copy and may delete it at once if it exceeds the budget, so the replies
  // use `png`.
  cache_.insert(key, new QByteArray(png), png.size());
  const QList<Responder> waiting = waiting_.take(key);
  for (const Responder& respond : waiting) respond(pngResponse(png));
}

}  // namespace crestova::fixture
