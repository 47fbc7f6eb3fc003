// The fixture server binary for real, over loopback: its HTTP behaviour and the /test/ endpoints.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <csignal>

#include "tools/fixture_server_support.h"

namespace crestova::testing {
namespace {

// Every test gets a newly started server, so request counts begin at zero. A failed start is fatal
// in SetUp, which keeps the test body from running.
class FixtureServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start()) << server.error().toStdString(); }
  FixtureServerProcess server;
};

// status stays 0 when no complete head arrived; head excludes the blank line that ends it.
struct RawResponse {
  int status = 0;
  QByteArray head;
  QByteArray body;
};

// Reads one response off a raw socket: head, then Content-Length bytes of body.
RawResponse readResponse(QTcpSocket& socket, QByteArray& pending) {
  // pending holds bytes read past the end of one response. Pass the same buffer for each response
  // on a connection, or the start of the next one is lost.
  RawResponse r;
  // Buffered data must be checked first, since waitForReadyRead() waits for new data only. False
  // means a timeout or a closed connection.
  auto fill = [&] { return socket.bytesAvailable() > 0 || socket.waitForReadyRead(30000); };
  qsizetype end = -1;
  // Searches everything gathered so far, because the blank line may itself be split between two
  // reads.
  while ((end = pending.indexOf("\r\n\r\n")) < 0) {
    if (!fill()) return r;
    pending += socket.readAll();
  }
  r.head = pending.left(end);
  pending.remove(0, end + 4);
  // "HTTP/1.1 " takes nine characters, so in "HTTP/1.1 201 Created" the three from index 9 are
  // 201.
  r.status = r.head.mid(9, 3).toInt();
  qsizetype length = 0;
  // Splitting at the line feed leaves a carriage return, which trimmed() removes: "Content-Length:
  // 10\r" yields 10. Without the header, length stays 0 and no body is awaited.
  for (const QByteArray& line : r.head.split('\n')) {
    if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
  }
  while (pending.size() < length) {
    // A body cut short is returned as empty, with status and head already set.
    if (!fill()) return r;
    pending += socket.readAll();
  }
  r.body = pending.left(length);
  pending.remove(0, length);
  return r;
}

bool connectRaw(QTcpSocket& socket, quint16 port) {
  socket.connectToHost(QHostAddress::LocalHost, port);
  return socket.waitForConnected(30000);
}

TEST_F(FixtureServerTest, StatusEndpointAnswersTheAskedStatusWithItsText) {
  for (int code : {200, 201, 400, 404, 429, 500, 503}) {
    const FetchResult r = server.get(QStringLiteral("/test/status/%1").arg(code));
    EXPECT_EQ(r.status, code);
    EXPECT_EQ(r.body, "status " + QByteArray::number(code));
    EXPECT_EQ(r.header("Access-Control-Allow-Origin"), "*");
  }
}

TEST_F(FixtureServerTest, UnknownPathsAndMalformedParametersAnswer404) {
  // Besides unknown paths this covers parameters that are not numbers, are negative or are empty,
  // and 99 and 600, which lie just outside the HTTP status range of 100 to 599.
  for (const char* path : {"/", "/nope", "/test", "/test/status/abc", "/test/status/99", "/test/status/600",
                           "/test/delay/-5", "/test/delay/", "/openfreemap/styles/unknown", "/terrain/x.png",
                           "/../etc/passwd", "/tools/fixture_server/main.cpp"}) {
    const FetchResult r = server.get(QString::fromLatin1(path));
    EXPECT_EQ(r.status, 404) << path;
  }
}

TEST_F(FixtureServerTest, DelayedRequestsRunSideBySide) {
  // Started together, the short delay must come back first: the long one may not hold up the server.
  QList<QByteArray> finished;
  QEventLoop loop;
  // The callback runs after this lambda has returned, so it copies reply and path; path refers to
  // a temporary that is gone by then. finished and loop outlive the callbacks and are taken by
  // reference.
  auto start = [&](const QString& path) {
    QNetworkRequest request(server.url(path));
    QNetworkReply* reply = server.network().get(request);
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, path] {
      finished.append(path.toUtf8() + ' ' + reply->readAll());
      reply->deleteLater();
      if (finished.size() == 2) loop.quit();
    });
  };
  start(QStringLiteral("/test/delay/1500"));
  start(QStringLiteral("/test/delay/100"));
  loop.exec();
  ASSERT_EQ(finished.size(), 2);
  // The 1500 ms request was sent first, so a server handling one request at a time would put it
  // first here.
  EXPECT_EQ(finished[0], "/test/delay/100 delayed");
  EXPECT_EQ(finished[1], "/test/delay/1500 delayed");
}

TEST_F(FixtureServerTest, EtagRevalidationAnswers304OnlyForAMatchingTag) {
  const FetchResult first = server.get(QStringLiteral("/test/etag"));
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.body, "etag-body");
  EXPECT_EQ(first.header("ETag"), "\"v1\"");
  EXPECT_EQ(first.header("Cache-Control"), "no-cache");

  struct Case {
    QByteArray ifNoneMatch;
    int status;
  };
  // If-None-Match compares weakly, so the W/ prefix does not matter. One match in a list is enough
  // and * matches whatever exists, but v1 without quotes is not a valid tag and gets the full
  // answer.
  for (const Case& c : {Case{"\"v1\"", 304}, Case{"W/\"v1\"", 304}, Case{"\"v0\", \"v1\"", 304},
                        Case{"*", 304}, Case{"\"v2\"", 200}, Case{"v1", 200}}) {
    const FetchResult r = server.get(QStringLiteral("/test/etag"), {{"If-None-Match", c.ifNoneMatch}});
    EXPECT_EQ(r.status, c.status) << c.ifNoneMatch.constData();
    EXPECT_EQ(r.body, c.status == 304 ? QByteArray() : QByteArray("etag-body"));
  }
}

TEST_F(FixtureServerTest, CacheableCountsItsRequestsAndHitsReportsPerPath) {
  EXPECT_EQ(server.get(QStringLiteral("/test/hits?path=/test/cacheable")).body, "0");
  // The answer may be cached for an hour, yet every request has to reach the server: one answered
  // by a cache would leave the count behind n.
  for (int n = 1; n <= 3; ++n) {
    const FetchResult r = server.get(QStringLiteral("/test/cacheable"));
    EXPECT_EQ(r.body, "hit " + QByteArray::number(n));
    EXPECT_EQ(r.header("Cache-Control"), "max-age=3600");
  }
  // The query does not make another path; an encoded path parameter is decoded.
  server.get(QStringLiteral("/test/bytes?x=1"));
  EXPECT_EQ(server.get(QStringLiteral("/test/hits?path=/test/cacheable")).body, "3");
  EXPECT_EQ(server.get(QStringLiteral("/test/hits?path=%2Ftest%2Fbytes")).body, "1");
  EXPECT_EQ(server.get(QStringLiteral("/test/hits?path=/never")).body, "0");
}

TEST_F(FixtureServerTest, EchoReturnsMethodContentTypeAndBody) {
  // The accented letters, quotes, backslash and newline all have to survive being packed into a
  // JSON string and decoded again.
  const QByteArray body = "{\"q\":\"été \\\" ok\"}\nline two";
  const FetchResult r = server.post(QStringLiteral("/test/echo"), "application/json; charset=utf-8", body);
  ASSERT_EQ(r.status, 200);
  // This is the type of the answer itself; the type that was sent comes back inside the JSON.
  EXPECT_EQ(r.header("Content-Type"), "application/json");
  const QJsonObject echo = QJsonDocument::fromJson(r.body).object();
  EXPECT_EQ(echo.value("method").toString(), "POST");
  EXPECT_EQ(echo.value("contentType").toString(), "application/json; charset=utf-8");
  EXPECT_EQ(echo.value("body").toString().toUtf8(), body);
}

TEST_F(FixtureServerTest, BytesAreTheValues0To255) {
  const FetchResult r = server.get(QStringLiteral("/test/bytes"));
  EXPECT_EQ(r.header("Content-Type"), "application/octet-stream");
  // Fatal because the loop below indexes all 256 bytes.
  ASSERT_EQ(r.body.size(), 256);
  // char may be signed, in which case byte 200 would read as -56 without the cast.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(static_cast<unsigned char>(r.body[i]), i);
}

TEST_F(FixtureServerTest, OneConnectionCarriesSeveralRequestsAndBodiesArrivingInPieces) {
  QTcpSocket socket;
  ASSERT_TRUE(connectRaw(socket, server.port()));
  // Shared by the three reads below, as they take successive answers off one connection.
  QByteArray pending;
  socket.write("GET /test/status/201 HTTP/1.1\r\nHost: x\r\n\r\n");
  const RawResponse first = readResponse(socket, pending);
  EXPECT_EQ(first.status, 201);
  EXPECT_TRUE(first.head.contains("Connection: keep-alive"));
  EXPECT_EQ(first.body, "status 201");

  // Head and body split across writes, the body in two parts.
  socket.write("POST /test/echo HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\nContent-Le");
  // Flushing hands over each part before the next is written. The cut falls inside the header name
  // Content-Length, and the body of 11 bytes comes as 5 and then 6.
  socket.flush();
  socket.write("ngth: 11\r\n\r\nhello");
  socket.flush();
  socket.write(" world");
  const RawResponse second = readResponse(socket, pending);
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(QJsonDocument::fromJson(second.body).object().value("body").toString(), "hello world");

  socket.write("GET /test/bytes HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  const RawResponse third = readResponse(socket, pending);
  EXPECT_EQ(third.body.size(), 256);
  EXPECT_TRUE(third.head.contains("Connection: close"));
  // The server may already have closed by now, and waitForDisconnected() returns false on an
  // unconnected socket, so the state is checked first.
  EXPECT_TRUE(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(30000));
}

TEST_F(FixtureServerTest, BrokenRequestsAreRefusedAndTheConnectionClosed) {
  struct Case {
    QByteArray request;
    int status;
  };
  // The first four are malformed in the request line, the protocol, a header or the length, and
  // get 400. Chunked encoding is valid HTTP that this server does not take, hence 501.
  for (const Case& c :
       {Case{"NONSENSE\r\n\r\n", 400}, Case{"GET /test/bytes SPDY/3\r\n\r\n", 400},
        Case{"GET /test/bytes HTTP/1.1\r\nno colon here\r\n\r\n", 400},
        Case{"POST /test/echo HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", 400},
        Case{"POST /test/echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 501}}) {
    // A new connection for each case, because the server closes the one it refused.
    QTcpSocket socket;
    ASSERT_TRUE(connectRaw(socket, server.port()));
    QByteArray pending;
    socket.write(c.request);
    const RawResponse r = readResponse(socket, pending);
    EXPECT_EQ(r.status, c.status) << c.request.constData();
    EXPECT_TRUE(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(30000));
  }
  // The server still serves after all that.
  EXPECT_EQ(server.get(QStringLiteral("/test/status/200")).status, 200);
}

TEST_F(FixtureServerTest, NoBodyGoesWithStatusesThatForbidOne) {
  // A body after 204 or 304 would be read as the start of the next answer on the same connection.
  QTcpSocket socket;
  ASSERT_TRUE(connectRaw(socket, server.port()));
  QByteArray pending;
  socket.write("GET /test/status/204 HTTP/1.1\r\nHost: x\r\n\r\n");
  // With no Content-Length, readResponse() takes no body, so stray body bytes would stay in the
  // stream and spoil the checks that follow.
  const RawResponse noContent = readResponse(socket, pending);
  EXPECT_EQ(noContent.status, 204);
  EXPECT_FALSE(noContent.head.toLower().contains("content-length"));
  socket.write("HEAD /test/bytes HTTP/1.1\r\nHost: x\r\n\r\n");
  // readResponse() cannot be used for HEAD: the head announces 256 bytes that never follow, and it
  // would wait for them until its timeout.
  socket.waitForReadyRead(30000);
  pending += socket.readAll();
  EXPECT_TRUE(pending.endsWith("\r\n\r\n"));
  EXPECT_TRUE(pending.contains("Content-Length: 256"));
  // The HEAD answer was only looked at, not consumed. Left in place, it would be parsed again as
  // the answer to the next request.
  pending.clear();
  socket.write("GET /test/status/202 HTTP/1.1\r\nHost: x\r\n\r\n");
  const RawResponse after = readResponse(socket, pending);
  EXPECT_EQ(after.status, 202);
  EXPECT_EQ(after.body, "status 202");
}

// The parameter is the number of the signal to send.
class FixtureServerStopTest : public ::testing::TestWithParam<int> {};

TEST_P(FixtureServerStopTest, StopSignalEndsTheServerWithExitZero) {
  FixtureServerProcess server;
  ASSERT_TRUE(server.start()) << server.error().toStdString();
  // An idle keep-alive connection and a pending delayed answer must not keep it alive.
  QTcpSocket idle;
  ASSERT_TRUE(connectRaw(idle, server.port()));
  QNetworkReply* pending =
      server.network().get(QNetworkRequest(server.url(QStringLiteral("/test/delay/600000"))));
  // Waiting for this answer runs the event loop, which also gives the delayed request a chance to
  // go out before the signal.
  ASSERT_EQ(server.get(QStringLiteral("/test/status/200")).status, 200);
  // Sent with kill() because QProcess::terminate() offers no choice of signal, and SIGINT has to
  // be covered too.
  ASSERT_EQ(::kill(static_cast<pid_t>(server.pid()), GetParam()), 0);
  ASSERT_TRUE(server.process().waitForFinished(60000));
  // A process that dies of the signal itself is reported as CrashExit, so this shows that the
  // server handled it and left on its own.
  EXPECT_EQ(server.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(server.process().exitCode(), 0);
  pending->abort();
  pending->deleteLater();
}

INSTANTIATE_TEST_SUITE_P(Signals, FixtureServerStopTest, ::testing::Values(SIGTERM, SIGINT));

TEST(FixtureServerCommandLine, RefusesAMissingOrBadPort) {
  // Covers no arguments, an option without its value, a port above 65535, a port that is not a
  // number and an unknown option.
  for (const QStringList& args : {QStringList{}, QStringList{"--port"}, QStringList{"--port", "70000"},
                                  QStringList{"--port", "abc"}, QStringList{"--verbose"}}) {
    QProcess process;
    process.start(QStringLiteral(CRESTOVA_FIXTURE_SERVER), args);
    // A server that accepted the arguments and kept serving would run into this timeout and fail.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_NE(process.exitCode(), 0) << args.join(' ').toStdString();
    // Standard output is where start() expects the listening line, so a refusal must print nothing
    // there.
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
  }
}

}  // namespace
}  // namespace crestova::testing
