/*
 * Answers Overpass QL queries over HTTP from outdoor places held in memory. A request is cut down
 * to its query text, the text is read into statements of type, tag filter and box, and the
 * statements run in order over the nodes or ways, with the matches written as one JSON document.
 * The places are built once, on a pool thread, when the first query with text in it arrives.
 * Queries that come before they are ready wait in a list and are answered together when the result
 * is queued back to the service object.
 */
#include "fixture_server/overpass_service.h"

#include <QMetaObject>
#include <QRegularExpression>
#include <QThreadPool>
#include <QUrlQuery>
#include <algorithm>
#include <set>
#include <nlohmann/json.hpp>
#include <utility>

namespace crestova::fixture {
namespace {

using nlohmann::json;

struct Box {
  double south = 0, west = 0, north = 0, east = 0;
  // All four edges count as inside. The arguments come as lon, lat, while the box itself is
  // ordered south, west, north, east as in the query.
  bool contains(double lon, double lat) const { return lat >= south && lat <= north && lon >= west && lon <= east; }
};

// ["key"="value"] requires the value; ["key"] requires the key.
using Filter = QList<QPair<QString, std::optional<QString>>>;

struct Statement {
  QString type;  // "node" or "way"
  Filter filter;
  Box box;
};

// Every filter part must hold (they are joined by "and"), and values are compared exactly, case
// included.
bool matches(const Filter& filter, const std::map<std::string, std::string>& tags) {
  for (const auto& [key, value] : filter) {
    const auto it = tags.find(key.toStdString());
    if (it == tags.end()) return false;
    if (value && it->second != value->toStdString()) return false;
  }
  return true;
}

std::optional<QList<Statement>> readQuery(const QString& query) {
  // globalMatch picks statements out of the surrounding text, so settings and union brackets need
  // no parsing. For example, node["natural"="peak"](45.1,6.2,45.9,7.0); gives type node, one
  // filter part and a box with south 45.1 and east 7.0.
  static const QRegularExpression statement(
      R"re((node|way)((?:\["[^"]*"(?:="[^"]*")?\])+)\(\s*([-0-9.eE+]+)\s*,\s*([-0-9.eE+]+)\s*,\s*([-0-9.eE+]+)\s*,\s*([-0-9.eE+]+)\s*\)\s*;)re");
  static const QRegularExpression filterPart(R"re(\["([^"]*)"(?:="([^"]*)")?\])re");
  QList<Statement> out;
  auto it = statement.globalMatch(query);
  while (it.hasNext()) {
    const auto m = it.next();
    Statement s;
    s.type = m.captured(1);
    auto f = filterPart.globalMatch(m.captured(2));
    while (f.hasNext()) {
      const auto fm = f.next();
      // captured(2) is empty both for an absent value and for a blank one; only the start
      // position, -1 for an absent group, tells ["key"] from ["key"=""].
      s.filter.append({fm.captured(1), fm.capturedStart(2) >= 0
                                           ? std::optional<QString>(fm.captured(2))
                                           : std::nullopt});
    }
    bool ok[4];
    s.box = {m.captured(3).toDouble(&ok[0]), m.captured(4).toDouble(&ok[1]), m.captured(5).toDouble(&ok[2]),
             m.captured(6).toDouble(&ok[3])};
    if (!(ok[0] && ok[1] && ok[2] && ok[3])) return std::nullopt;
    out.append(s);
  }
  if (out.isEmpty() || !query.contains("[out:json]")) return std::nullopt;
  return out;
}

}  // namespace

OverpassService::OverpassService(QObject* parent) : QObject(parent) {}

QByteArray OverpassService::answer(const OutdoorPlaces& places, const QByteArray& queryText) {
  const auto statements = readQuery(QString::fromUtf8(queryText));
  // Empty bytes mean "refused". A readable query that matches nothing still yields a document,
  // with an empty elements list, so callers can tell the two apart.
  if (!statements) return {};
  json elements = json::array();
  // Ids already written, kept across all statements, so an element that satisfies two of them is
  // listed once.
  std::set<std::int64_t> sent;
  for (const Statement& s : *statements) {
    if (s.type == "node") {
      for (const OsmNode& node : places.nodes) {
        if (!s.box.contains(node.lon, node.lat) || !matches(s.filter, node.tags) || sent.count(node.id)) continue;
        sent.insert(node.id);
        elements.push_back({{"type", "node"}, {"id", node.id}, {"lat", node.lat}, {"lon", node.lon}, {"tags", node.tags}});
      }
      continue;
    }
    for (const OsmWay& way : places.ways) {
      if (!matches(s.filter, way.tags) || sent.count(way.id)) continue;
      // One point inside the box is enough to select a way, which is then sent with its whole
      // geometry, points outside the box included. A way without points is skipped.
      if (std::none_of(way.points.begin(), way.points.end(),
                       [&](const auto& p) { return s.box.contains(p.first, p.second); }))
        continue;
      sent.insert(way.id);
      json geometry = json::array();
      for (const auto& [lon, lat] : way.points) geometry.push_back({{"lat", lat}, {"lon", lon}});
      elements.push_back({{"type", "way"}, {"id", way.id}, {"tags", way.tags}, {"geometry", std::move(geometry)}});
    }
  }
  const json doc = {{"version", 0.6},
                    {"generator", "Overpass API (crestova fixture)"},
                    {"osm3s", {{"copyright", "synthetic fixture world"}}},
                    {"elements", std::move(elements)}};
  return QByteArray::fromStdString(doc.dump());
}

void OverpassService::install(HttpServer& server, const QList<QByteArray>& interpreterPaths) {
  // Each route holds a plain pointer to this object, so the service must live as long as the
  // server may call it.
  for (const QByteArray& path : interpreterPaths)
    server.route(path, [this](const HttpRequest& request, const Responder& respond) { handle(request, respond); });
}

void OverpassService::handle(const HttpRequest& request, const Responder& respond) {
  QByteArray query;
  if (request.method == "POST") {
    // Form body: data=<percent-encoded query>, '+' standing for a blank.
    const QUrlQuery form(QString::fromUtf8(QByteArray(request.body).replace('+', ' ')));
    // Percent-decoding comes after the '+' replacement, so a plus sign sent as %2B survives it.
    query = form.queryItemValue("data", QUrl::FullyDecoded).toUtf8();
  } else {
    query = request.queryValue("data").toUtf8();
  }
  if (query.isEmpty()) return respond(HttpResponse::text(400, "Error: no query"));
  if (places_) {
    const QByteArray body = answer(*places_, query);
    return respond(body.isEmpty() ? HttpResponse::text(400, "Error: cannot read the query")
                                  : HttpResponse::json(body));
  }
  // The responder is stored with its query, so the request stays open until the build finishes.
  waiting_.append({query, respond});
  // Only the first waiting query starts a build; later ones just join the list.
  if (building_) return;
  building_ = true;
  // Built on first use, off the server's thread; the pool is drained before this object goes away.
  QThreadPool::globalInstance()->start([this] {
    auto places = std::make_shared<const OutdoorPlaces>(buildOutdoorPlaces(buildWorldFeatures()));
    // The worker does not touch places_ or waiting_ itself; it hands the finished places over
    // through the event loop of this object's thread.
    QMetaObject::invokeMethod(
        this,
        [this, places] {
          places_ = places;
          // places_ is set first because answer() reads it. The list is emptied before any
          // responder runs, so the loop walks its own copy.
          for (const auto& [query, respond] : std::exchange(waiting_, {})) {
            const QByteArray body = answer(*places_, query);
            respond(body.isEmpty() ? HttpResponse::text(400, "Error: cannot read the query")
                                   : HttpResponse::json(body));
          }
        },
        Qt::QueuedConnection);
  });
}

}  // namespace crestova::fixture
