/*
 * Answers GET requests for the application's scheme from one of three sources, tried in this
 * order: bytes published for a single fetch, the embedded files, and a service address forwarded
 * over HTTP. A request that fits none fails as not found. Published entries wait in a queue that
 * publish fills and requestStarted empties. A forwarded request links the page's job with the HTTP
 * request, so that either may end first.
 */
#include "map/app_scheme_handler.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QWebEngineUrlRequestJob>

#include "map/app_scheme.h"

namespace crestova {

namespace {

// With four entries waiting, a fifth pushes out the oldest.
constexpr std::size_t kMaxWaiting = 4;

void replyWith(QWebEngineUrlRequestJob* job, const QByteArray& mimeType, const QByteArray& body) {
  // The job reads the buffer after this function has returned; as the job's child, the buffer
  // lives until then and is freed with it.
  auto* buffer = new QBuffer(job);
  // QBuffer takes new data only while closed, so this comes before open.
  buffer->setData(body);
  buffer->open(QIODevice::ReadOnly);
  job->reply(mimeType, buffer);
}

// Only the page itself may use the service forwarding.
bool fromAppPage(const QWebEngineUrlRequestJob* job) {
  const QUrl initiator = job->initiator();
  return initiator.scheme() == kAppScheme && initiator.host() == kAppHost;
}

}  // namespace

AppSchemeHandler::AppSchemeHandler(HttpClient& http, ServiceHosts hosts, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), http_(http), hosts_(std::move(hosts)) {}

void AppSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  if (job->requestMethod() != "GET") {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  for (auto it = published_.begin(); it != published_.end(); ++it) {
    // A request from elsewhere leaves the entry waiting for the page.
    if (it->path != url.path() || !fromAppPage(job)) continue;
    // Moved out before the erase destroys the element; both paths below return, so the loop never
    // uses the dead iterator.
    const Published published = std::move(*it);
    published_.erase(it);
    if (!published.shared) {
      replyWith(job, "application/octet-stream", published.bytes);
      return;
    }
    const std::shared_ptr<const std::string>& shared = published.shared;
    auto* buffer = new QBuffer(job);
    buffer->setData(QByteArray::fromRawData(shared->data(), static_cast<qsizetype>(shared->size())));
    // The buffer reads the shared bytes in place: they live as long as the buffer.
    connect(buffer, &QObject::destroyed, buffer, [keep = shared] { (void)keep; });
    buffer->open(QIODevice::ReadOnly);
    job->reply("application/octet-stream", buffer);
    return;
  }
  if (auto resource = resolveAppResource(url)) {
    QFile file(resource->resourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    replyWith(job, resource->mimeType, file.readAll());
    return;
  }
  if (auto address = serviceTarget(url, hosts_); address && fromAppPage(job)) {
    forward(job, *address);
    return;
  }
  job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

void AppSchemeHandler::publish(const QString& path, QByteArray bytes) {
  published_.push_back(Published{path, std::move(bytes), nullptr});
  while (published_.size() > kMaxWaiting) published_.pop_front();
}

void AppSchemeHandler::publish(const QString& path, std::shared_ptr<const std::string> bytes) {
  // A null pointer must not be queued: requestStarted takes a null shared to mean that the bytes
  // are in the other field, and would answer with an empty body.
  if (!bytes) return;
  published_.push_back(Published{path, QByteArray(), std::move(bytes)});
  while (published_.size() > kMaxWaiting) published_.pop_front();
}

void AppSchemeHandler::forward(QWebEngineUrlRequestJob* job, const std::string& address) {
  HttpRequest request;
  request.url = address;
  // The job can be deleted while the download runs; the QPointer then turns null and the answer is
  // dropped.
  QPointer<QWebEngineUrlRequestJob> alive(job);
  const HttpRequestId id = http_.send(request, [alive](const HttpResponse& response) {
    if (!alive) return;
    if (!response.ok()) {
      alive->fail(QWebEngineUrlRequestJob::RequestFailed);
      return;
    }
    auto type = response.headers.find("content-type");
    const QByteArray mimeType =
        type != response.headers.end() ? QByteArray::fromStdString(type->second) : "application/octet-stream";
    replyWith(alive, mimeType, QByteArray::fromStdString(response.body));
  });
  // The page dropped the request (tile out of view, style switched): stop the download too.
  connect(job, &QObject::destroyed, this, [this, id] { http_.cancel(id); });
}

}  // namespace crestova
