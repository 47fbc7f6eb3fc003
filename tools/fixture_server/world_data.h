#pragma once
// Serves the styles (/openfreemap/styles/<id>), the GeoJSON layers they use
// (/openfreemap/data/<name>.geojson) and their glyphs (/openfreemap/fonts/<stack>/<range>.pbf). The layers
// are computed once, on a worker thread, from start-up on; requests that come earlier wait for them.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

#include "fixture_server/glyph_ranges.h"
#include "fixture_server/http_server.h"

namespace crestova::fixture {

class WorldData : public QObject {
 public:
  explicit WorldData(QObject* parent = nullptr);
  void install(HttpServer& server, const QByteArray& openFreeMapPath);

 private:
  void handleStyle(const HttpRequest& request, const Responder& respond);
  void handleFonts(const HttpRequest& request, const Responder& respond);
  void handleData(const HttpRequest& request, const Responder& respond);
  void answerData(const QByteArray& name, const Responder& respond);

  QByteArray prefix_;
  bool ready_ = false;
  QHash<QByteArray, QByteArray> documents_;  // "landcover" -> GeoJSON
  QList<QPair<QByteArray, Responder>> waiting_;
  QHash<QByteArray, QList<Glyph>> glyphRanges_;  // "bold/256" -> glyphs
};

}  // namespace crestova::fixture
