#pragma once
// The offline tile cache in front of the application's HTTP requests: a GET for a base-map or
// terrain tile address is answered from "crestova-tiles-v1" when stored there; without a stored
// response, or when the cache fails, the request goes to the network unchanged. When the network
// fails, a map file kept by the offline preparation (style, tile description, sprite, glyphs) answers
// in its place.
// Lookups run on a worker thread so the event thread never waits on the disk.

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "services/http_client.h"
#include "services/service_hosts.h"

class QThread;

namespace crestova {

class TileCacheWorker;

class TileCacheLookup : public QObject, public HttpClient {
  Q_OBJECT
 public:
  // network must outlive this object.
  TileCacheLookup(HttpClient& network, const QString& cachePath, ServiceHosts hosts,
                  QObject* parent = nullptr);
  ~TileCacheLookup() override;

  HttpRequestId send(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override;
  void cancel(HttpRequestId id) override;

  // Under the OpenFreeMap base or the Terrarium base. With CRESTOVA_SERVICES_URL every service
  // shares one host, so the service's base path counts, not only the host name.
  static bool isTileAddress(std::string_view url, const ServiceHosts& hosts);

 private:
  friend class TileCacheWorker;
  struct Pending {
    HttpRequest request;
    std::function<void(const HttpResponse&)> done;
    HttpRequestId networkId = 0;
    bool onNetwork = false;
    std::optional<HttpResponse> networkFailure;  // set while a kept map file is looked for
  };

  void lookedUp(HttpRequestId id, bool found, const HttpResponse& cached);
  void fromNetwork(HttpRequestId id, const HttpResponse& response);
  void toNetwork(HttpRequestId id);
  void finish(HttpRequestId id, const HttpResponse& response);

  HttpClient& network_;
  ServiceHosts hosts_;
  QThread* thread_ = nullptr;
  TileCacheWorker* worker_ = nullptr;
  HttpRequestId nextId_ = 1;
  std::unordered_map<HttpRequestId, Pending> pending_;
};

}  // namespace crestova
