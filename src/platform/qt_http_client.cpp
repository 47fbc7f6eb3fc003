/*
 * Requests are checked, looked up in the disk cache or sent through Qt's network manager, and
 * answered through one queued delivery, so a callback never runs inside send or cancel. pending_
 * holds the requests that reached the network; its entry is the right to answer. Whoever ends a
 * request, be it onFinished or cancel, takes the entry out first, and signals that arrive for an
 * id no longer there are ignored. A refused redirect is noted in the entry before the reply is
 * aborted, and onFinished turns that note into the error.
 */
#include "platform/qt_http_client.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>
#include <memory>
#include <utility>

#include "product_version.h"
#include "services/redirect_rule.h"

namespace crestova {

namespace {

const QByteArray kUserAgent = QByteArray("Crestova/") + kProductVersion;

// Qt's manager also opens other schemes such as file:, so this check is what keeps requests to web
// addresses. An address without a host is refused as well.
bool isFetchable(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.isRelative() && (scheme == "http" || scheme == "https") &&
         !url.host().isEmpty();
}

// Names are lowered so that lookups need not care how a server writes them. Repeated headers are
// joined in order: two Vary lines with Accept and Origin become "Accept, Origin" under "vary".
std::map<std::string, std::string> headersOf(const QList<QNetworkReply::RawHeaderPair>& pairs) {
  std::map<std::string, std::string> headers;
  for (const auto& [name, value] : pairs) {
    std::string key = name.toLower().toStdString();
    auto [it, inserted] = headers.emplace(key, value.toStdString());
    if (!inserted) it->second += ", " + value.toStdString();
  }
  return headers;
}

HttpResponse failure(HttpOutcome outcome, std::string message) {
  HttpResponse response;
  response.outcome = outcome;
  response.error = std::move(message);
  return response;
}

constexpr qint64 kLargestCacheBytes = qint64{50} * 1024 * 1024;

}  // namespace

QtHttpClient::QtHttpClient(QObject* parent, QString cacheDir) : QObject(parent) {
  manager_ = new QNetworkAccessManager(this);
  // Each redirect is checked against the address that was asked (see onRedirected).
  manager_->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
  if (!cacheDir.isEmpty()) {
    QDir().mkpath(cacheDir);
    cache_ = new QNetworkDiskCache(this);
    cache_->setCacheDirectory(cacheDir);
    // A cache that fills a small disk leaves no room for what the user makes.
    const qint64 available = QStorageInfo(cacheDir).bytesAvailable();
    // The quarter applies below 200 MB of free space: 100 MB free gives a 25 MB cache. When the
    // free space is reported as zero or cannot be told (negative), the full limit is used.
    cache_->setMaximumCacheSize(available > 0 ? std::min(kLargestCacheBytes, available / 4)
                                              : kLargestCacheBytes);
    manager_->setCache(cache_);  // the manager takes ownership
  }
}

void QtHttpClient::clearCache() {
  if (cache_ != nullptr) cache_->clear();
}

// Zero means that there is no cache.
qint64 QtHttpClient::cacheLimitBytes() const { return cache_ != nullptr ? cache_->maximumCacheSize() : 0; }

QtHttpClient::~QtHttpClient() {
  // Detach first so that aborting does not call back into a half-destroyed object.
  auto pending = std::move(pending_);
  // A moved-from map is only guaranteed to be valid, not empty, hence the explicit clear.
  pending_.clear();
  for (auto& [id, p] : pending) {
    if (p.reply == nullptr) continue;
    p.reply->disconnect(this);
    p.reply->abort();
    p.reply->deleteLater();
  }
}

QString QtHttpClient::defaultCacheDir() {
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/http";
}

HttpRequestId QtHttpClient::send(const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
  // The id is taken before the checks, so a refused request also gets one of its own. Requests
  // answered directly below never enter pending_, so cancelling them does nothing and the queued
  // answer still arrives.
  const HttpRequestId id = nextId_++;
  const QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
  if (!isFetchable(url)) {
    deliverLater(std::move(done),
                 failure(HttpOutcome::NetworkError, "not an http or https address: " + request.url));
    return id;
  }
  if (request.method != "GET" && request.method != "POST") {
    deliverLater(std::move(done),
                 failure(HttpOutcome::NetworkError, "unsupported method: " + request.method));
    return id;
  }
  // PreferCache takes any stored copy, fresh or not: read straight from the disk cache, since Qt's
  // own cache modes still weigh freshness.
  if (request.method == "GET" && request.cache == CachePolicy::PreferCache) {
    if (auto stored = storedCopy(url)) {
      deliverLater(std::move(done), std::move(*stored));
      return id;
    }
  }
  Pending p;
  p.request = request;
  p.done = std::move(done);
  // The entry must exist before start, which looks it up by id and throws when it is missing.
  pending_.emplace(id, std::move(p));
  start(id);
  return id;
}

void QtHttpClient::start(HttpRequestId id) {
  Pending& p = pending_.at(id);
  const QUrl url(QString::fromStdString(p.request.url), QUrl::StrictMode);
  QNetworkRequest req(url);
  req.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);

  if (p.request.method == "GET") {
    switch (p.request.cache) {
      case CachePolicy::Default:
      case CachePolicy::PreferCache:  // nothing stored (see send): the usual rules
        req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
        break;
      case CachePolicy::Revalidate: {
        // Always ask the server, but conditionally, so that "not modified" answers from the stored copy.
        req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        if (cache_ != nullptr) {
          const QNetworkCacheMetaData meta = cache_->metaData(url);
          if (meta.isValid()) {
            for (const auto& [name, value] : meta.rawHeaders()) {
              // The tag is sent back exactly as stored, quotes included, since the server compares
              // it as opaque text.
              if (name.compare("etag", Qt::CaseInsensitive) == 0) req.setRawHeader("If-None-Match", value);
            }
            if (meta.lastModified().isValid()) {
              // HTTP dates are in GMT, and the format prints those letters as fixed text. Without
              // toUTC a local time would be mislabelled: 14:00 at UTC+2 has to go out as 12:00:00
              // GMT.
              req.setRawHeader(
                  "If-Modified-Since",
                  meta.lastModified().toUTC().toString("ddd, dd MMM yyyy hh:mm:ss 'GMT'").toLatin1());
            }
          }
        }
        break;
      }
    }
  }

  QNetworkReply* reply = nullptr;
  if (p.request.method == "POST") {
    if (!p.request.contentType.empty()) {
      req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray::fromStdString(p.request.contentType));
    }
    reply = manager_->post(req, QByteArray::fromStdString(p.request.body));
  } else {
    reply = manager_->get(req);
  }
  // The handlers compare their reply with this field and ignore the signal when they differ, so it
  // has to be set before any signal can arrive.
  p.reply = reply;
  connect(reply, &QNetworkReply::finished, this, [this, id, reply] { onFinished(id, reply); });
  connect(reply, &QNetworkReply::redirected, this,
          [this, id, reply](const QUrl& to) { onRedirected(id, reply, to); });
}

void QtHttpClient::onRedirected(HttpRequestId id, QNetworkReply* reply, const QUrl& to) {
  auto it = pending_.find(id);
  if (it == pending_.end() || it->second.reply != reply) return;
  // The comparison is with the address first asked, not with the previous hop, so a chain of
  // redirects cannot drift away step by step.
  const QUrl asked(QString::fromStdString(it->second.request.url));
  // A relative target is completed from the current address; an absolute one stays as it is.
  const QUrl target = reply->url().resolved(to);
  const auto origin = [](const QUrl& url) {
    return AddressOrigin{url.scheme().toStdString(), url.host().toStdString(), url.port()};
  };
  if (mayFollowRedirect(origin(asked), origin(target))) {
    Q_EMIT reply->redirectAllowed();
    return;
  }
  // Store the target before aborting: abort leads to onFinished, which reads this text and erases
  // the entry. For the same reason the iterator must not be used after the abort.
  it->second.refusedRedirect = target.toString().toStdString();
  reply->abort();
}

void QtHttpClient::onFinished(HttpRequestId id, QNetworkReply* reply) {
  // Deletion is deferred because this runs inside the reply's own signal. It comes before the
  // check so that an ignored reply is freed too.
  reply->deleteLater();
  auto it = pending_.find(id);
  if (it == pending_.end() || it->second.reply != reply) return;  // cancelled meanwhile
  Pending& p = it->second;

  const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // The request is moved out before its entry is erased, since p refers into the map. From here on
  // cancel no longer finds the id, so it cannot cause a second answer.
  Pending finished = std::move(p);
  pending_.erase(it);

  // Tested before the status, because an aborted reply may already carry the status of the
  // redirect itself.
  if (!finished.refusedRedirect.empty()) {
    deliverLater(
        std::move(finished.done),
        failure(HttpOutcome::NetworkError, "redirected to another address: " + finished.refusedRedirect));
    return;
  }
  // No status means that no HTTP answer came, for instance when the host was not found. A 404 does
  // have one and goes on as Completed, although Qt counts it as an error.
  if (!statusAttr.isValid()) {
    const QString why = reply->errorString();
    deliverLater(std::move(finished.done), failure(HttpOutcome::NetworkError, why.toStdString()));
    return;
  }

  HttpResponse response;
  response.outcome = HttpOutcome::Completed;
  response.status = statusAttr.toInt();
  response.headers = headersOf(reply->rawHeaderPairs());
  response.fromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
  const QByteArray body = reply->readAll();
  response.body.assign(body.constData(), static_cast<std::size_t>(body.size()));

  // The stored copy replaces the whole response, status included, so the caller normally sees the
  // original 200 with its body. If nothing is stored any more, the bare 304 is passed on.
  if (response.status == 304 && finished.request.cache == CachePolicy::Revalidate) {
    // Not modified: answer with the stored copy if Qt did not already.
    if (auto stored = storedCopy(reply->request().url())) response = std::move(*stored);
  }
  deliverLater(std::move(finished.done), std::move(response));
}

std::optional<HttpResponse> QtHttpClient::storedCopy(const QUrl& url) const {
  if (cache_ == nullptr) return std::nullopt;
  const QNetworkCacheMetaData meta = cache_->metaData(url);
  // The cache hands over ownership of the device, so it is held here and closed on each return.
  // Metadata and body must both be present for the copy to count.
  std::unique_ptr<QIODevice> data(cache_->data(url));
  if (!meta.isValid() || !data) return std::nullopt;
  const QVariant status = meta.attributes().value(QNetworkRequest::HttpStatusCodeAttribute);
  HttpResponse response;
  response.outcome = HttpOutcome::Completed;
  // An entry without a recorded status is taken as 200.
  response.status = status.isValid() ? status.toInt() : 200;
  response.headers = headersOf(meta.rawHeaders());
  const QByteArray body = data->readAll();
  response.body.assign(body.constData(), static_cast<std::size_t>(body.size()));
  response.fromCache = true;
  return response;
}

void QtHttpClient::cancel(HttpRequestId id) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  Pending p = std::move(it->second);
  // With the entry gone and the signals disconnected, the abort cannot reach onFinished, so
  // Cancelled is the only answer. A request whose response is already queued is not found above
  // and keeps that response.
  pending_.erase(it);
  if (p.reply != nullptr) {
    p.reply->disconnect(this);
    p.reply->abort();
    p.reply->deleteLater();
  }
  deliverLater(std::move(p.done), failure(HttpOutcome::Cancelled, "cancelled"));
}

void QtHttpClient::deliverLater(std::function<void(const HttpResponse&)> done, HttpResponse response) {
  // Calling an empty std::function would throw, so a request sent without a callback ends silently
  // here.
  if (!done) return;
  // Queued on this object: runs on the event thread after the current call returns, and not at all
  // once the client is gone.
  QMetaObject::invokeMethod(
      this, [done = std::move(done), response = std::move(response)] { done(response); },
      Qt::QueuedConnection);
}

}  // namespace crestova
