/*
 * Serves the map styles, glyph ranges and GeoJSON layers of the fixture world over HTTP. The
 * layers are built once on a pool thread and handed over to this object's thread. Data requests
 * that come in earlier are parked and answered at the handover, while styles and fonts do not wait
 * for it.
 */
#include "fixture_server/world_data.h"

#include <QThreadPool>

#include "fixture_server/glyph_ranges.h"
#include "fixture_server/glyph_rasterizer.h"
#include "fixture_server/style_documents.h"
#include "fixture_server/world/map_features.h"

namespace crestova::fixture {
namespace {

bool isGet(const HttpRequest& request) { return request.method == "GET" || request.method == "HEAD"; }

}  // namespace

WorldData::WorldData(QObject* parent) : QObject(parent) {
  // The pool is drained before this object goes away (see main), so `this` outlives the task.
  QThreadPool::globalInstance()->start([this] {
    const WorldFeatures world = buildWorldFeatures();
    QHash<QByteArray, QByteArray> documents;
    documents.insert("landcover", QByteArray::fromStdString(world.landcover.dump()));
    documents.insert("water", QByteArray::fromStdString(world.water.dump()));
    documents.insert("roads", QByteArray::fromStdString(world.roads.dump()));
    // The queued call runs the inner lambda on the thread this object lives in, so the worker
    // never touches the members itself.
    QMetaObject::invokeMethod(
        this,
        [this, documents] {
          // The documents must be in place before ready_ is set and the parked requests are
          // answered from them.
          documents_ = documents;
          ready_ = true;
          const auto waiting = std::exchange(waiting_, {});
          for (const auto& [name, respond] : waiting) answerData(name, respond);
        },
        Qt::QueuedConnection);
  });
}

void WorldData::install(HttpServer& server, const QByteArray& openFreeMapPath) {
  // Stored first because the handlers measure the prefix to cut it off the request path.
  prefix_ = openFreeMapPath;
  server.route(prefix_ + "/styles/", [this](const HttpRequest& request, const Responder& respond) {
    handleStyle(request, respond);
  });
  server.route(prefix_ + "/fonts/", [this](const HttpRequest& request, const Responder& respond) {
    handleFonts(request, respond);
  });
  server.route(prefix_ + "/data/", [this](const HttpRequest& request, const Responder& respond) {
    handleData(request, respond);
  });
}

void WorldData::handleStyle(const HttpRequest& request, const Responder& respond) {
  if (!isGet(request)) return respond(HttpResponse::methodNotAllowed());
  // 8 is the length of "/styles/"; what remains is the style id.
  const QByteArray id = request.path.mid(prefix_.size() + 8);
  // Sources point back at this server as the client reached it.
  const std::string style = styleDocument(id.toStdString(), (request.origin() + prefix_).toStdString());
  if (style.empty()) return respond(HttpResponse::notFound());
  respond(HttpResponse::json(QByteArray::fromStdString(style)));
}

void WorldData::handleFonts(const HttpRequest& request, const Responder& respond) {
  if (!isGet(request)) return respond(HttpResponse::methodNotAllowed());
  // Splitting comes before percent-decoding, so an encoded slash in a stack name does not count as
  // a separator.
  const QList<QByteArray> parts = request.path.mid(prefix_.size() + 7).split('/');
  int start = 0;
  // The size test must come first, as it guards both indexed parts. For "0-255.pbf" the parser
  // sees "0-255" and fills in start.
  if (parts.size() != 2 || parts[0].isEmpty() || !parts[1].endsWith(".pbf") ||
      !parseGlyphRange(parts[1].chopped(4), start)) {
    return respond(HttpResponse::notFound());
  }
  // Every font stack is drawn with one sans-serif face, bold when the stack asks for it. Drawn on this
  // thread (fonts belong to the GUI thread) once per range, then kept.
  const QByteArray stack = QByteArray::fromPercentEncoding(parts[0]);
  const bool bold = stack.contains("Bold");
  // The key leaves out the stack name, so all bold stacks share one drawing per range; the name
  // only enters when the response is encoded.
  const QByteArray key = QByteArray(bold ? "bold/" : "regular/") + QByteArray::number(start);
  auto cached = glyphRanges_.find(key);
  if (cached == glyphRanges_.end()) cached = glyphRanges_.insert(key, rasterizeGlyphRange(bold, start));
  HttpResponse r;
  r.contentType = "application/x-protobuf";
  r.body = encodeGlyphRange(stack, start, *cached);
  respond(r);
}

void WorldData::handleData(const HttpRequest& request, const Responder& respond) {
  if (!isGet(request)) return respond(HttpResponse::methodNotAllowed());
  QByteArray name = request.path.mid(prefix_.size() + 6);
  if (!name.endsWith(".geojson")) return respond(HttpResponse::notFound());
  name.chop(8);
  // Unknown names are refused here, before parking, so answerData only looks up layers that the
  // constructor stores.
  if (name != "landcover" && name != "water" && name != "roads") return respond(HttpResponse::notFound());
  if (!ready_) {
    // The responder is kept with its layer name; the request stays unanswered until the
    // constructor's queued call drains the list.
    waiting_.append({name, respond});
    return;
  }
  answerData(name, respond);
}

// Requires ready_ to be set: before that, the lookup would give an empty body.
void WorldData::answerData(const QByteArray& name, const Responder& respond) {
  HttpResponse r;
  r.contentType = "application/geo+json";
  r.body = documents_.value(name);
  respond(r);
}

}  // namespace crestova::fixture
