/*
 * Serves a version file, a small download page and a test route that changes the version. The file
 * route and the test route share one string, so a new version shows in the next answer and lasts
 * until it is set again or the process ends.
 */
#include "fixture_server/product_site.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace crestova::fixture {

void installProductSite(HttpServer& server, const QByteArray& versionFilePath) {
  auto version = std::make_shared<QByteArray>(kServedVersion);
  // The folder of the version file: "/site/version.json" gives "/site", and the page sits below
  // it.
  const QByteArray site = versionFilePath.left(versionFilePath.lastIndexOf('/'));
  server.route(versionFilePath, [version, site](const HttpRequest& request, const Responder& respond) {
    // The page link is built from the request's own origin, so it leads back to the server that
    // was asked.
    const nlohmann::json answer = {
        {"macos",
         {{"version", version->toStdString()},
          {"appPage", (request.origin() + site + "/app/").toStdString()},
          {"released", "2026-12-01"}}}};
    HttpResponse r = HttpResponse::json(QByteArray::fromStdString(answer.dump()));
    // Makes clients check again before reusing a stored copy, so a version changed by the test
    // route is noticed.
    r.headers = {{"Cache-Control", "no-cache"}};
    respond(r);
  });
  server.route(site + "/app/", [](const HttpRequest&, const Responder& respond) {
    HttpResponse r = HttpResponse::text(200, "<!doctype html><title>Crestova</title><h1>Get Crestova</h1>");
    r.contentType = "text/html; charset=utf-8";
    respond(r);
  });
  server.route("/test/version", [version](const HttpRequest& request, const Responder& respond) {
    const QString wanted = request.queryValue(QStringLiteral("set"));
    if (wanted.isEmpty()) return respond(HttpResponse::text(400, "set=VERSION missing"));
    *version = wanted.toUtf8();
    respond(HttpResponse::text(200, *version));
  });
}

}  // namespace crestova::fixture
