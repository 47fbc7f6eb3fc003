/*
 * Runs a server program as a child process and questions it over HTTP, so that tests can talk to a
 * real local server. Construction blocks until the child prints its address line, and that address
 * is the base of every later request. Stopping the child leaves the address in place, which is
 * what lets a restart ask for the same port. The request helpers build a network manager per call
 * and spin a local event loop, so they look synchronous to the caller. A separate function hands
 * out a loopback port that refuses connections.
 */
#include "platform/fixture_server_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <vector>

namespace crestova::testing_support {

namespace {

// Limits that only keep a broken server from hanging the tests; nothing is timed.
constexpr int kStartLimitMs = 60'000;
constexpr int kRequestLimitMs = 60'000;
constexpr int kStopLimitMs = 10'000;

}  // namespace

FixtureServer::FixtureServer() { start("0"); }

bool FixtureServer::startAgain() {
  if (baseUrl_.isEmpty()) return false;
  stop();
  const QString port = QUrl(baseUrl_).port() > 0 ? QString::number(QUrl(baseUrl_).port()) : QString();
  const QString before = baseUrl_;
  // start() sets the address only on success, so a stale one would make a failed restart look like
  // a running server.
  baseUrl_.clear();
  error_.clear();
  start(port);
  if (!baseUrl_.isEmpty() && baseUrl_ != before) error_ = "started again on another address: " + baseUrl_;
  return baseUrl_ == before;
}

void FixtureServer::start(const QString& port) {
  process_.setProgram(QStringLiteral(CRESTOVA_FIXTURE_SERVER));
  process_.setArguments({"--port", port});
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.setReadChannel(QProcess::StandardOutput);
  process_.start();
  if (!process_.waitForStarted(kStartLimitMs)) {
    error_ = "could not start " + process_.program() + ": " + process_.errorString();
    return;
  }
  // Output may arrive in pieces, so this waits for a whole line. The limit applies to each wait,
  // not to their sum; a child that exits early also ends the wait, and its stderr becomes the
  // error text.
  while (!process_.canReadLine()) {
    if (!process_.waitForReadyRead(kStartLimitMs)) {
      error_ = "no address line from the fixture server: " +
               QString::fromLocal8Bit(process_.readAllStandardError());
      return;
    }
  }
  const QString line = QString::fromUtf8(process_.readLine()).trimmed();
  const QString prefix = "listening on ";
  if (!line.startsWith(prefix)) {
    error_ = "unexpected first line: " + line;
    return;
  }
  baseUrl_ = line.mid(prefix.size());
  while (baseUrl_.endsWith('/')) baseUrl_.chop(1);
}

FixtureServer::~FixtureServer() { stop(); }

void FixtureServer::stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(kStopLimitMs)) {
    process_.kill();
    process_.waitForFinished(kStopLimitMs);
  }
}

std::string FixtureServer::url(std::string_view path) const {
  return baseUrl_.toStdString() + std::string(path);
}

namespace {

// A GET past every cache, waited for at most kRequestLimitMs; the reply may be unfinished.
QNetworkReply* getFresh(QNetworkAccessManager& manager, const QUrl& address) {
  QNetworkRequest request(address);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // With the loop as context, the timer is dropped when the reply finishes first and the loop goes
  // out of scope.
  QTimer::singleShot(kRequestLimitMs, &loop, &QEventLoop::quit);
  loop.exec();
  return reply;
}

}  // namespace

int FixtureServer::hits(std::string_view path) const {
  QNetworkAccessManager manager;  // no cache: always the server's current count
  QUrl address(baseUrl_ + "/test/hits");
  QUrlQuery query;
  query.addQueryItem("path", QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
  address.setQuery(query);
  QNetworkReply* reply = getFresh(manager, address);
  bool ok = false;
  // An unfinished reply still reports NoError, so isFinished() has to be asked too. A body that is
  // not a number leaves ok false and gives -1.
  const int count = reply->isFinished() && reply->error() == QNetworkReply::NoError
                        ? QString::fromUtf8(reply->readAll()).trimmed().toInt(&ok)
                        : -1;
  reply->deleteLater();
  return ok ? count : -1;
}

int FixtureServer::status(std::string_view pathAndQuery) const {
  QNetworkAccessManager manager;
  QNetworkReply* reply = getFresh(
      manager,
      QUrl(baseUrl_ + QString::fromUtf8(pathAndQuery.data(), static_cast<qsizetype>(pathAndQuery.size()))));
  // The reply's error is not consulted, so a 404 comes back as 404; a refused connection has no
  // status attribute, which converts to 0.
  const int code =
      reply->isFinished() ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
  reply->deleteLater();
  return code;
}

int closedLoopbackPort() {
  // Bound and never listened on: connections are refused, and while this process holds the port no
  // other program (another run's fixture server, say) is given it. A port merely closed again could be.
  static std::vector<int> held;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Port 0 in the zeroed address lets the kernel choose a free one; getsockname() then writes the
  // choice back in network byte order.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  held.push_back(fd);
  return ntohs(address.sin_port);
}

}  // namespace crestova::testing_support
