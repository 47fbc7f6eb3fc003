#pragma once
// Starts the real fixture server binary on a free loopback port and fetches from it with Qt's network stack.

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QUrl>

namespace crestova::testing {

struct FetchResult {
  int status = 0;  // 0 when no HTTP answer came
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray header(const QByteArray& name) const;
};

class FixtureServerProcess {
 public:
  FixtureServerProcess();
  ~FixtureServerProcess();

  // Starts the server and reads its first line; false (with a message in error()) if that fails.
  bool start();
  bool running() const { return process_.state() == QProcess::Running; }
  qint64 pid() const { return process_.processId(); }
  QProcess& process() { return process_; }
  quint16 port() const { return port_; }
  QString error() const { return error_; }

  QUrl url(const QString& pathAndQuery) const;
  FetchResult get(const QString& pathAndQuery, const QList<QPair<QByteArray, QByteArray>>& headers = {});
  FetchResult post(const QString& path, const QByteArray& contentType, const QByteArray& body);

  QNetworkAccessManager& network() { return network_; }

 private:
  QProcess process_;
  QNetworkAccessManager network_;
  quint16 port_ = 0;
  QString error_;
};

// Waits for a reply and collects it.
FetchResult collect(class QNetworkReply* reply);

}  // namespace crestova::testing
