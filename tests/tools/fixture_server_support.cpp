/*
 * Launches the server as a child process, learns its port from the first line it prints, and turns
 * Qt's asynchronous requests into blocking calls. start() has to succeed first, because url()
 * builds every address from the port it stores. get() and post() send through one shared network
 * manager and pass the reply to collect(), which runs a local event loop until it finishes.
 */
#include "tools/fixture_server_support.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace crestova::testing {

// The first match wins; an absent header and an empty one both give an empty array.
QByteArray FetchResult::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

FixtureServerProcess::FixtureServerProcess() = default;

// Asks politely first and kills only after 10 s. The last wait lets a killed child end before
// process_ is destroyed.
FixtureServerProcess::~FixtureServerProcess() {
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(10000);
  }
}

bool FixtureServerProcess::start() {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral(CRESTOVA_FIXTURE_SERVER), {QStringLiteral("--port"), QStringLiteral("0")});
  if (!process_.waitForStarted(30000)) {
    error_ = QStringLiteral("cannot start ") + QStringLiteral(CRESTOVA_FIXTURE_SERVER);
    return false;
  }
  // Output may arrive in pieces, so this waits for a whole line; the 60 s limit applies to each
  // wait, not to the total.
  while (!process_.canReadLine()) {
    if (!process_.waitForReadyRead(60000)) {
      error_ = QStringLiteral("no first line from the server");
      return false;
    }
  }
  const QString line = QString::fromUtf8(process_.readLine()).trimmed();
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^listening on http://127\\.0\\.0\\.1:(\\d+)$")).match(line);
  if (!m.hasMatch()) {
    error_ = QStringLiteral("unexpected first line: ") + line;
    return false;
  }
  port_ = static_cast<quint16>(m.captured(1).toUInt());
  return port_ != 0;
}

QUrl FixtureServerProcess::url(const QString& pathAndQuery) const {
  // The port goes in first, so that a "%2F" inside pathAndQuery is not taken for the second place
  // marker.
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(pathAndQuery));
}

FetchResult collect(QNetworkReply* reply) {
  // A reply that has already finished will not emit the signal again, and the loop would then
  // never quit.
  if (!reply->isFinished()) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  FetchResult result;
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  result.body = reply->readAll();
  result.headers = reply->rawHeaderPairs();
  // collect() disposes of the reply, so callers must not use it afterwards.
  reply->deleteLater();
  return result;
}

FetchResult FixtureServerProcess::get(const QString& pathAndQuery,
                                      const QList<QPair<QByteArray, QByteArray>>& headers) {
  QNetworkRequest request(url(pathAndQuery));
  // Every answer must come from the server itself, not from a cache in between.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  return collect(network_.get(request));
}

FetchResult FixtureServerProcess::post(const QString& path, const QByteArray& contentType,
                                       const QByteArray& body) {
  QNetworkRequest request(url(path));
  request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
  return collect(network_.post(request, body));
}

}  // namespace crestova::testing
