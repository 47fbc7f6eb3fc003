#include "platform/tile_cache_lookup.h"

#include <QThread>
#include <vector>

#include "platform/tile_cache.h"

namespace crestova {

// Lives on the lookup thread and owns that thread's connection to the store.
class TileCacheWorker : public QObject {
 public:
  explicit TileCacheWorker(QString path) : path_(std::move(path)) {}

  // Posts the answer back to the owner's thread; the owner waits for this thread before it goes.
  // `mapFile`: among the kept map files instead of the tiles.
  void lookup(HttpRequestId id, const std::string& url, TileCacheLookup* owner, bool mapFile = false) {
    if (!cache_) cache_ = std::make_unique<TileCache>(path_);
    HttpResponse response;
    bool found = false;
    if (auto hit = mapFile ? cache_->findMapFile(url) : cache_->find(url)) {
      found = true;
      response.outcome = HttpOutcome::Completed;
      response.status = hit->status;
      response.headers = std::move(hit->headers);
      response.body = std::move(hit->body);
      response.fromCache = true;
    }
    QMetaObject::invokeMethod(
        owner, [owner, id, found, response] { owner->lookedUp(id, found, response); }, Qt::QueuedConnection);
  }

 private:
  QString path_;
  std::unique_ptr<TileCache> cache_;
};

TileCacheLookup::TileCacheLookup(HttpClient& network, const QString& cachePath, ServiceHosts hosts,
                                 QObject* parent)
    : QObject(parent), network_(network), hosts_(std::move(hosts)) {
  thread_ = new QThread(this);
  thread_->setObjectName("tile-cache-lookup");
  worker_ = new TileCacheWorker(cachePath);
  worker_->moveToThread(thread_);
  thread_->start();
}

TileCacheLookup::~TileCacheLookup() {
  thread_->quit();
  thread_->wait();
  delete worker_;  // its thread has ended; lookups not yet answered are dropped with it
  std::vector<HttpRequestId> onNetwork;
  for (auto& [id, p] : pending_) {
    if (p.onNetwork) onNetwork.push_back(p.networkId);
  }
  pending_.clear();
  for (HttpRequestId networkId : onNetwork) network_.cancel(networkId);
}

bool TileCacheLookup::isTileAddress(std::string_view url, const ServiceHosts& hosts) {
  auto under = [&](const std::string& base) {
    return !base.empty() && url.size() > base.size() && url.substr(0, base.size()) == base &&
           url[base.size()] == '/';
  };
  return under(hosts.openFreeMap) || under(hosts.terrain);
}

HttpRequestId TileCacheLookup::send(const HttpRequest& request,
                                    std::function<void(const HttpResponse&)> done) {
  HttpRequestId id = nextId_++;
  pending_[id] = Pending{request, std::move(done), 0, false, std::nullopt};
  if (request.method == "GET" && isTileAddress(request.url, hosts_)) {
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, id, url = request.url, self = this] { worker->lookup(id, url, self); },
        Qt::QueuedConnection);
  } else {
    toNetwork(id);
  }
  return id;
}

void TileCacheLookup::lookedUp(HttpRequestId id, bool found, const HttpResponse& cached) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;  // cancelled meanwhile
  if (found) {
    finish(id, cached);
  } else if (it->second.networkFailure) {
    // A copy: finishing erases the entry that holds it.
    const HttpResponse failure = *it->second.networkFailure;
    finish(id, failure);
  } else {
    toNetwork(id);
  }
}

void TileCacheLookup::toNetwork(HttpRequestId id) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  it->second.onNetwork = true;
  QPointer<TileCacheLookup> self(this);
  // The network may answer synchronously only in principle; the interface says later.
  it->second.networkId = network_.send(it->second.request, [self, id](const HttpResponse& response) {
    if (self) self->fromNetwork(id, response);
  });
}

void TileCacheLookup::fromNetwork(HttpRequestId id, const HttpResponse& response) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  const bool unreachable = response.outcome == HttpOutcome::NetworkError ||
                           (response.outcome == HttpOutcome::Completed && response.status >= 500);
  if (!unreachable || !isTileAddress(it->second.request.url, hosts_) || it->second.request.method != "GET") {
    finish(id, response);
    return;
  }
  // Without the network a kept map file answers; without one, the failure stands.
  it->second.onNetwork = false;
  it->second.networkFailure = response;
  QMetaObject::invokeMethod(
      worker_,
      [worker = worker_, id, url = it->second.request.url, self = this] {
        worker->lookup(id, url, self, true);
      },
      Qt::QueuedConnection);
}

void TileCacheLookup::finish(HttpRequestId id, const HttpResponse& response) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  auto done = std::move(it->second.done);
  pending_.erase(it);
  if (done) done(response);
}

void TileCacheLookup::cancel(HttpRequestId id) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  if (it->second.onNetwork) {
    network_.cancel(it->second.networkId);  // answers Cancelled through finish()
    return;
  }
  // Still waiting for the cache: answer now-but-later, and ignore the lookup's result.
  auto done = std::move(it->second.done);
  pending_.erase(it);
  QMetaObject::invokeMethod(
      this,
      [done] {
        HttpResponse cancelled;
        cancelled.outcome = HttpOutcome::Cancelled;
        if (done) done(cancelled);
      },
      Qt::QueuedConnection);
}

}  // namespace crestova
