#pragma once
// Answers "crestova://app/..." requests: embedded page files, and the map's service requests
// through the HTTP client (which puts the offline tile cache in front of the network).
// Everything is answered asynchronously; the GUI thread never waits for the network.

#include <QWebEngineUrlSchemeHandler>

#include "services/http_client.h"
#include "services/service_hosts.h"

namespace crestova {

class AppSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  // http must outlive this handler.
  AppSchemeHandler(HttpClient& http, ServiceHosts hosts, QObject* parent = nullptr);

  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  void forward(QWebEngineUrlRequestJob* job, const std::string& address);

  HttpClient& http_;
  ServiceHosts hosts_;
};

}  // namespace crestova
