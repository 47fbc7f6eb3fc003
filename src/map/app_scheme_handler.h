#pragma once
// Answers "crestova://app/..." requests: embedded page files, and the map's service requests
// through the HTTP client (which puts the offline tile cache in front of the network).
// Everything is answered asynchronously; the GUI thread never waits for the network.

#include <QByteArray>
#include <QString>
#include <QWebEngineUrlSchemeHandler>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "services/http_client.h"
#include "services/service_hosts.h"

namespace crestova {

class AppSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  // http must outlive this handler.
  AppSchemeHandler(HttpClient& http, ServiceHosts hosts, QObject* parent = nullptr);

  void requestStarted(QWebEngineUrlRequestJob* job) override;
  // Bytes the page fetches once at `path` (a big line's coordinates); handed over and forgotten
  // then. Only the latest few wait: a page that never asks cannot make them pile up.
  void publish(const QString& path, QByteArray bytes);
  // The same for bytes that stay shared: served as they are, without a copy of tens of megabytes on
  // the event thread.
  void publish(const QString& path, std::shared_ptr<const std::string> bytes);

 private:
  void forward(QWebEngineUrlRequestJob* job, const std::string& address);

  HttpClient& http_;
  ServiceHosts hosts_;
  struct Published {
    QString path;
    QByteArray bytes;
    std::shared_ptr<const std::string> shared;  // when set, the bytes
  };
  std::deque<Published> published_;
};

}  // namespace crestova
