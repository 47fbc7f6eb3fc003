/*
 * Registers handlers on the server that let a client provoke particular HTTP behaviour: chosen
 * statuses, late answers, redirects, revalidation, caching and raw bytes. Each handler reads what
 * it needs from the request and answers through the responder, at once except for the delay, which
 * answers from a timer. The handlers keep no state of their own; request counts come from the
 * server's hit counter.
 */
#include "fixture_server/test_endpoints.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <memory>

namespace crestova::fixture {
namespace {

constexpr int kMaxDelayMs = 10 * 60 * 1000;

// Takes plain digits only, so signs, spaces and empty text fail, and out is written only on
// success. The caller's maxDigits is what prevents overflow: the largest used here, 7, gives at
// most 9999999, well within an int.
bool parseNumber(const QByteArray& text, int maxDigits, int& out) {
  if (text.isEmpty() || text.size() > maxDigits) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

bool isGet(const HttpRequest& request) { return request.method == "GET" || request.method == "HEAD"; }

// Any If-None-Match entry naming the tag (weak or strong), or "*".
bool matchesEtag(const QByteArray& ifNoneMatch, const QByteArray& etag) {
  for (QByteArray candidate : ifNoneMatch.split(',')) {
    candidate = candidate.trimmed();
    // Drops the weak mark so that W/"v1" compares equal to "v1".
    if (candidate.startsWith("W/")) candidate = candidate.mid(2);
    if (candidate == "*" || candidate == etag) return true;
  }
  return false;
}

}  // namespace

void installTestEndpoints(HttpServer& server) {
  server.route("/test/status/", [](const HttpRequest& request, const Responder& respond) {
    int code = 0;
    // 13 is the length of "/test/status/"; the two must change together. For "/test/status/503"
    // the rest is "503".
    if (!parseNumber(request.path.mid(13), 3, code) || code < 200 || code > 599) {
      respond(HttpResponse::notFound());
      return;
    }
    respond(HttpResponse::text(code, "status " + QByteArray::number(code)));
  });

  // Answers later from a timer: the event loop keeps serving everyone else meanwhile.
  server.route("/test/delay/", [&server](const HttpRequest& request, const Responder& respond) {
    int ms = 0;
    if (!parseNumber(request.path.mid(12), 7, ms) || ms > kMaxDelayMs) {
      respond(HttpResponse::notFound());
      return;
    }
    // The responder is captured by copy because the reference ends with this handler, before the
    // timer fires. With the server as context, the call is dropped if the server is destroyed
    // first.
    QTimer::singleShot(ms, &server, [respond] { respond(HttpResponse::text(200, "delayed")); });
  });

  // A redirect to the address given in "to", as any server may answer; the client decides whether to go.
  server.route("/test/redirect", [](const HttpRequest& request, const Responder& respond) {
    const QString to = request.queryValue(QStringLiteral("to"));
    if (to.isEmpty()) return respond(HttpResponse::notFound());
    HttpResponse r = HttpResponse::text(302, "moved");
    r.headers = {{"Location", to.toUtf8()}};
    respond(r);
  });

  server.route("/test/etag", [](const HttpRequest& request, const Responder& respond) {
    if (!isGet(request)) return respond(HttpResponse::methodNotAllowed());
    const QByteArray etag = "\"v1\"";
    // Without the header the split yields one empty entry, which matches nothing, so a first
    // request gets the full 200.
    HttpResponse r = matchesEtag(request.header("if-none-match"), etag)
                         ? HttpResponse::text(304, {})
                         : HttpResponse::text(200, "etag-body");
    r.headers = {{"ETag", etag}, {"Cache-Control", "no-cache"}};
    respond(r);
  });

  server.route("/test/cacheable", [&server](const HttpRequest& request, const Responder& respond) {
    if (!isGet(request)) return respond(HttpResponse::methodNotAllowed());
    // The count in the body tells a fresh answer from a cached one: a copy reused by the client
    // repeats the old number.
    HttpResponse r = HttpResponse::text(200, "hit " + QByteArray::number(server.hits(request.path)));
    r.headers = {{"Cache-Control", "max-age=3600"}};
    respond(r);
  });

  // Accepts any method, so that requests with a body can be checked too.
  server.route("/test/echo", [](const HttpRequest& request, const Responder& respond) {
    const QJsonObject echo{{"method", QString::fromUtf8(request.method)},
                           {"contentType", QString::fromUtf8(request.header("content-type"))},
                           {"body", QString::fromUtf8(request.body)}};
    respond(HttpResponse::json(QJsonDocument(echo).toJson(QJsonDocument::Compact)));
  });

  server.route("/test/hits", [&server](const HttpRequest& request, const Responder& respond) {
    if (!isGet(request)) return respond(HttpResponse::methodNotAllowed());
    respond(HttpResponse::text(200, QByteArray::number(server.hits(request.queryValue("path").toUtf8()))));
  });

  server.route("/test/bytes", [](const HttpRequest& request, const Responder& respond) {
    if (!isGet(request)) return respond(HttpResponse::methodNotAllowed());
    HttpResponse r;
    r.contentType = "application/octet-stream";
    r.body.resize(256);
    // Every byte value once, including zero and sequences that are not valid UTF-8, so text
    // handling on the way would show.
    for (int i = 0; i < 256; ++i) r.body[i] = static_cast<char>(i);
    respond(r);
  });
}

}  // namespace crestova::fixture
