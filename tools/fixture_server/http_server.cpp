/*
 * Accepts TCP connections, parses HTTP/1.x requests from them and passes each to the handler of
 * the best matching route. Received bytes collect in a buffer per connection; once a head and its
 * body are complete the request is dispatched, and parsing pauses until the responder has been
 * called and the answer written. Requests sent back to back are therefore answered in order. A
 * handler may answer during the call or later, and the flags on the connection cover both cases.
 * Malformed or oversized requests are answered without a handler and the connection is closed.
 */
#include "fixture_server/http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace crestova::fixture {
namespace {

constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qint64 kMaxBodyBytes = 64LL * 1024 * 1024;

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 413:
      return "Content Too Large";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "Status";
  }
}

// These statuses never carry a body (RFC 9110), whatever the handler put in it.
bool bodyAllowed(int status) { return status >= 200 && status != 204 && status != 304; }

// Digits only, so signs and spaces fail. Up to 18 digits always fit a qint64; out is left alone on
// failure.
bool parseDecimal(const QByteArray& text, qint64& out) {
  if (text.isEmpty() || text.size() > 18) return false;
  qint64 value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

}  // namespace

// The first match wins. An absent header and an empty one look the same to the caller.
QByteArray HttpRequest::header(const QByteArray& lowerName) const {
  for (const auto& [name, value] : headers) {
    if (name == lowerName) return value;
  }
  return {};
}

QString HttpRequest::queryValue(const QString& key) const {
  return QUrlQuery(QString::fromUtf8(query)).queryItemValue(key, QUrl::FullyDecoded);
}

QByteArray HttpRequest::origin() const {
  const QByteArray host = header("host");
  return "http://" + (host.isEmpty() ? localAuthority : host);
}

HttpResponse HttpResponse::text(int status, const QByteArray& body) {
  HttpResponse r;
  r.status = status;
  r.body = body;
  return r;
}

HttpResponse HttpResponse::json(const QByteArray& body) {
  HttpResponse r;
  r.contentType = "application/json";
  r.body = body;
  return r;
}

HttpResponse HttpResponse::notFound() { return text(404, "not found"); }

HttpResponse HttpResponse::methodNotAllowed() { return text(405, "method not allowed"); }

// One client connection: reads one request at a time, hands it to the server, writes the answer
// when the handler gives it, then reads the next.
class HttpConnection : public QObject {
 public:
  // The server owns the connection and the connection owns the socket. Deletion is deferred
  // because disconnected can be emitted from inside send().
  HttpConnection(QTcpSocket* socket, HttpServer* server) : QObject(server), socket_(socket), server_(server) {
    socket_->setParent(this);
    connect(socket_, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
    localAuthority_ =
        socket_->localAddress().toString().toUtf8() + ':' + QByteArray::number(socket_->localPort());
  }

 private:
  void onReadyRead() {
    buffer_ += socket_->readAll();
    processBuffer();
  }

  void processBuffer() {
    // A handler that answers at once re-enters here through send(). Returning lets the outer loop
    // go on, which avoids recursion and keeps request_ from being overwritten while its handler is
    // still running.
    if (processing_) return;
    processing_ = true;
    while (!awaiting_ && !closing_ && parseOne()) {
    }
    processing_ = false;
  }

  // Takes one complete request off the buffer and dispatches it; false when more bytes are needed.
  bool parseOne() {
    // haveHead_ stays set while the body arrives, so the head is parsed only once.
    if (!haveHead_) {
      qsizetype start = 0;
      while (start + 1 < buffer_.size() && buffer_[start] == '\r' && buffer_[start + 1] == '\n') start += 2;
      if (start > 0) buffer_.remove(0, start);
      const qsizetype end = buffer_.indexOf("\r\n\r\n");
      if (end < 0 || end > kMaxHeaderBytes) {
        // Without a blank line the head may still be arriving, so only a buffer past the limit is
        // refused.
        if (buffer_.size() > kMaxHeaderBytes) fail(431, "request head too large");
        return false;
      }
      const QByteArray head = buffer_.left(end);
      buffer_.remove(0, end + 4);
      // parseHead() has already answered through fail(), which also ends the loop.
      if (!parseHead(head)) return false;
      haveHead_ = true;
    }
    if (buffer_.size() < bodyLength_) return false;
    request_.body = buffer_.left(static_cast<qsizetype>(bodyLength_));
    buffer_.remove(0, static_cast<qsizetype>(bodyLength_));
    haveHead_ = false;
    // Must be set before dispatch(), since an immediate answer clears it; set afterwards, it would
    // block the connection for good.
    awaiting_ = true;

    const quint64 serial = ++serial_;
    const bool head = request_.method == "HEAD";
    const bool keepAlive = keepAlive_;
    QPointer<HttpConnection> self(this);
    server_->dispatch(request_, [self, serial, head, keepAlive](HttpResponse response) {
      // Drops an answer when the connection is gone, when one was already given, or when a newer
      // request has taken its place.
      if (!self || self->serial_ != serial || !self->awaiting_) return;
      self->send(response, head, keepAlive);
    });
    return true;
  }

  bool parseHead(const QByteArray& head) {
    request_ = HttpRequest();
    request_.localAuthority = localAuthority_;
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> parts = lines.first().trimmed().split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty() || !parts[2].startsWith("HTTP/1.")) {
      fail(400, "bad request line");
      return false;
    }
    request_.method = parts[0];
    request_.version = parts[2];
    QByteArray target = parts[1];
    // Absolute form ("http://host/path") as proxies send it.
    if (target.startsWith("http://") || target.startsWith("https://")) {
      // The search starts behind the two slashes of the scheme, so it finds the start of the path;
      // with no path the target becomes "/".
      const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
      target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    request_.target = target;
    const qsizetype q = target.indexOf('?');
    request_.path = q < 0 ? target : target.left(q);
    request_.query = q < 0 ? QByteArray() : target.mid(q + 1);

    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      if (line.isEmpty()) continue;
      const qsizetype colon = line.indexOf(':');
      // -1 means no colon, 0 an empty name.
      if (colon <= 0) {
        fail(400, "bad header line");
        return false;
      }
      request_.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }

    const QByteArray connection = request_.header("connection").toLower();
    // HTTP/1.1 connections stay open unless told to close; older ones close unless asked to stay.
    keepAlive_ =
        request_.version == "HTTP/1.1" ? !connection.contains("close") : connection.contains("keep-alive");

    // Only Content-Length tells this parser where a body ends. Accepting another framing would
    // leave body bytes to be read as the next request.
    if (!request_.header("transfer-encoding").isEmpty()) {
      fail(501, "chunked request bodies are not supported; send Content-Length");
      return false;
    }
    // Reset, or a request without Content-Length would wait for as many bytes as the previous body
    // had.
    bodyLength_ = 0;
    const QByteArray length = request_.header("content-length");
    if (!length.isEmpty() && !parseDecimal(length, bodyLength_)) {
      fail(400, "bad Content-Length");
      return false;
    }
    // Checked on the announced length, before waiting for the body.
    if (bodyLength_ > kMaxBodyBytes) {
      fail(413, "request body too large");
      return false;
    }
    return true;
  }

  void send(const HttpResponse& response, bool head, bool keepAlive) {
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    const bool withBody = bodyAllowed(response.status);
    if (withBody) {
      out += "Content-Type: " + response.contentType + "\r\n";
      out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    out += "Access-Control-Allow-Origin: *\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    // HEAD gets the Content-Length of the full body but not the body.
    if (withBody && !head) out += response.body;
    socket_->write(out);
    // Cleared before processBuffer(), which would otherwise leave buffered requests waiting.
    awaiting_ = false;
    if (!keepAlive) {
      // Keeps leftover requests from being parsed. disconnectFromHost() still lets pending data go
      // out first.
      closing_ = true;
      socket_->disconnectFromHost();
      return;
    }
    processBuffer();
  }

  // Always closes, because the rest of the refused request may still be in the stream.
  void fail(int status, const QByteArray& message) {
    awaiting_ = true;
    send(HttpResponse::text(status, message), false, false);
  }

  QTcpSocket* socket_;
  HttpServer* server_;
  QByteArray localAuthority_;
  // Bytes not yet parsed: part of a request, or several at once.
  QByteArray buffer_;
  HttpRequest request_;
  qint64 bodyLength_ = 0;
  quint64 serial_ = 0;
  bool haveHead_ = false;
  bool keepAlive_ = true;
  // True from dispatch until the answer is written.
  bool awaiting_ = false;
  bool closing_ = false;
  bool processing_ = false;
};

HttpServer::HttpServer(QObject* parent) : QObject(parent) {
  server_.setListenBacklogSize(256);
  server_.setMaxPendingConnections(256);
  connect(&server_, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

HttpServer::~HttpServer() = default;

bool HttpServer::listen(const QHostAddress& address, quint16 port) { return server_.listen(address, port); }

quint16 HttpServer::port() const { return server_.serverPort(); }

QString HttpServer::errorString() const { return server_.errorString(); }

void HttpServer::route(const QByteArray& pathOrPrefix, Handler handler) {
  routes_.push_back({pathOrPrefix, std::move(handler)});
}

int HttpServer::hits(const QByteArray& path) const { return hits_.value(path); }

// One signal may stand for several waiting connections, so the queue is emptied.
void HttpServer::onNewConnection() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) new HttpConnection(socket, this);
}

void HttpServer::dispatch(const HttpRequest& request, const Responder& respond) {
  // Counted before routing, so preflights and 404s are included.
  ++hits_[request.path];
  // Answered here for every path, so handlers never see OPTIONS.
  if (request.method == "OPTIONS") {
    HttpResponse r = HttpResponse::text(204, {});
    r.headers = {{"Access-Control-Allow-Methods", "GET, POST, HEAD, OPTIONS"},
                 {"Access-Control-Allow-Headers", "*"}};
    respond(r);
    return;
  }
  const Route* best = nullptr;
  for (const Route& r : routes_) {
    // With routes "/a/" and "/a/b", the path "/a/b" matches both and the longer wins, while "/a"
    // matches neither. Of two equal prefixes the one added first stays.
    const bool match = r.prefix.endsWith('/') ? request.path.startsWith(r.prefix) : request.path == r.prefix;
    if (match && (best == nullptr || r.prefix.size() > best->prefix.size())) best = &r;
  }
  if (best == nullptr) {
    respond(HttpResponse::notFound());
    return;
  }
  best->handler(request, respond);
}

}  // namespace crestova::fixture
