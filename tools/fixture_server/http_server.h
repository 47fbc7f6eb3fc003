#pragma once
// A small HTTP/1.1 server on QTcpServer: keep-alive, Content-Length bodies, many connections at once.
// Handlers answer through a Responder, at once or later (timers, worker threads posting back).

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <vector>

namespace crestova::fixture {

struct HttpRequest {
  QByteArray method;
  QByteArray target;  // as sent, e.g. "/test/hits?path=%2Fx"
  QByteArray path;    // target without the query
  QByteArray query;   // after '?', still encoded
  QByteArray version;
  QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
  QByteArray body;
  QByteArray localAuthority;  // "address:port" the connection reached, for requests without Host

  QByteArray header(const QByteArray& lowerName) const;
  // The decoded value of one query parameter; empty when absent.
  QString queryValue(const QString& key) const;
  // "http://" + Host: where this server is reachable for whoever sent the request.
  QByteArray origin() const;
};

struct HttpResponse {
  int status = 200;
  QByteArray contentType = "text/plain; charset=utf-8";
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;

  static HttpResponse text(int status, const QByteArray& body);
  static HttpResponse json(const QByteArray& body);
  static HttpResponse notFound();
  static HttpResponse methodNotAllowed();
};

// Call exactly once, on the server's thread. Calling after the client went away is harmless.
using Responder = std::function<void(HttpResponse)>;
using Handler = std::function<void(const HttpRequest&, const Responder&)>;

class HttpConnection;

class HttpServer : public QObject {
  Q_OBJECT
 public:
  explicit HttpServer(QObject* parent = nullptr);
  ~HttpServer() override;

  bool listen(const QHostAddress& address, quint16 port);
  quint16 port() const;
  QString errorString() const;

  // A prefix ending in '/' takes every path below it; otherwise the path must match exactly.
  // The longest matching prefix wins; paths nobody takes answer 404.
  void route(const QByteArray& pathOrPrefix, Handler handler);

  // Requests seen so far for one path (query left out), counted as they arrive.
  int hits(const QByteArray& path) const;

 private:
  friend class HttpConnection;
  void dispatch(const HttpRequest& request, const Responder& respond);
  void onNewConnection();

  QTcpServer server_;
  struct Route {
    QByteArray prefix;
    Handler handler;
  };
  std::vector<Route> routes_;
  QHash<QByteArray, int> hits_;
};

}  // namespace crestova::fixture
