#pragma once
// The Overpass API interpreter stand-in: reads the Overpass QL the application sends (node and way
// tag filters, each with a south,west,north,east box) and answers in Overpass JSON with `elements`,
// from the fixture world's outdoor places. Served under three interpreter paths.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <memory>

#include "fixture_server/http_server.h"
#include "fixture_server/world/outdoor_places.h"

namespace crestova::fixture {

class OverpassService : public QObject {
 public:
  explicit OverpassService(QObject* parent = nullptr);
  void install(HttpServer& server, const QList<QByteArray>& interpreterPaths);

  // The Overpass JSON answer of a query text; empty for a query it cannot read.
  static QByteArray answer(const OutdoorPlaces& places, const QByteArray& query);

 private:
  void handle(const HttpRequest& request, const Responder& respond);

  std::shared_ptr<const OutdoorPlaces> places_;
  QList<QPair<QByteArray, Responder>> waiting_;
  bool building_ = false;
};

}  // namespace crestova::fixture
