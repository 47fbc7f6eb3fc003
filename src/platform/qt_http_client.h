#pragma once
// HttpClient on QNetworkAccessManager, with a disk cache for the per-request cache policies.
// Only http and https addresses are fetched; a redirect is followed only on the host and port that
// were asked (mayFollowRedirect), else the request fails with a network error naming the address.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "services/http_client.h"

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;
class QUrl;

namespace crestova {

class QtHttpClient : public QObject, public HttpClient {
  Q_OBJECT

 public:
  // cacheDir: folder of the disk cache (created when missing); empty runs without a cache, and then
  // Revalidate and PreferCache behave like Default.
  QtHttpClient(QObject* parent, QString cacheDir);
  // Pending requests are aborted; their callbacks no longer run.
  ~QtHttpClient() override;

  // The callback runs exactly once, later, on this object's thread: Completed with any status,
  // NetworkError with a message, or Cancelled after cancel().
  HttpRequestId send(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override;
  // Ends the request with Cancelled; unknown or finished ids are ignored.
  void cancel(HttpRequestId id) override;

  // Empties the disk cache: room for the user's data on a full disk.
  void clearCache();
  // The disk cache's size: 50 MB, or a quarter of the room left on its disk when that is less.
  qint64 cacheLimitBytes() const;

  // Where the application keeps the cache: the user's cache folder plus "/http".
  static QString defaultCacheDir();

 private:
  struct Pending {
    HttpRequest request;
    std::function<void(const HttpResponse&)> done;
    QNetworkReply* reply = nullptr;
    std::string refusedRedirect;  // where a refused redirect pointed
  };

  void start(HttpRequestId id);
  void onFinished(HttpRequestId id, QNetworkReply* reply);
  void onRedirected(HttpRequestId id, QNetworkReply* reply, const QUrl& to);
  std::optional<HttpResponse> storedCopy(const QUrl& url) const;
  void deliverLater(std::function<void(const HttpResponse&)> done, HttpResponse response);

  QNetworkAccessManager* manager_ = nullptr;
  QNetworkDiskCache* cache_ = nullptr;
  HttpRequestId nextId_ = 1;
  std::unordered_map<HttpRequestId, Pending> pending_;
};

}  // namespace crestova
