#pragma once
// Serves <terrain path>/terrarium/{z}/{x}/{y}.png: tiles are made on worker threads, kept in a bounded
// memory cache, and requests for a tile already in the making wait for that one.

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>

#include "fixture_server/http_server.h"

namespace crestova::fixture {

class TerrainTiles : public QObject {
 public:
  explicit TerrainTiles(QObject* parent = nullptr);
  void install(HttpServer& server, const QByteArray& terrainPath);

  // Encodes one tile as PNG; runs on any thread.
  static QByteArray makePng(int z, int x, int y);

 private:
  void handle(const HttpRequest& request, const Responder& respond);
  void finish(const QByteArray& key, const QByteArray& png);

  QByteArray prefix_;
  QCache<QByteArray, QByteArray> cache_;
  QHash<QByteArray, QList<Responder>> waiting_;
};

}  // namespace crestova::fixture
