/*
 * Drives the HTTP client against a local fixture server and checks what reaches the callback:
 * outcome, status, body, headers and whether the answer came from the cache. Plain requests go
 * through fetch(), which sends, spins an event loop until the collector holds an answer, then runs
 * more events to catch a second one. Tests about cancelling, refused addresses and destruction use
 * Answers directly, because they look at the time between send() and the callback. The cache tests
 * also compare the server's hit counter, which shows whether a request really left the client.
 */
#include "platform/qt_http_client.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/fixture_server_support.h"

namespace crestova {
namespace {

using testing_support::FixtureServer;

// Only keeps a broken client from hanging the run; nothing is timed.
constexpr int kWaitLimitMs = 60'000;

HttpRequest get(std::string url, CachePolicy cache = CachePolicy::Default) {
  HttpRequest request;
  request.url = std::move(url);
  request.cache = cache;
  return request;
}

// Counts every callback, so that a second call shows.
struct Answers {
  // Grows by one entry for each callback, in order of arrival, so its size is the number of calls.
  std::vector<HttpResponse> responses;

  // The function returned holds a pointer to this object, so the object must stay where it is for
  // as long as the client may still call back.
  std::function<void(const HttpResponse&)> collector() {
    return [this](const HttpResponse& r) { responses.push_back(r); };
  }
  // An answer that is already there returns at once; otherwise the loop runs until poll sees one
  // or guard fires, and the list itself tells which of the two happened.
  bool waitForOne() {
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(kWaitLimitMs);
    // The collector knows nothing of the loop, so a 1 ms timer looks at the list and ends the
    // wait.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (!responses.empty()) loop.quit();
    });
    poll.start(1);
    if (responses.empty()) loop.exec();
    return !responses.empty();
  }
};

// Lets queued work run, so that a stray second callback would arrive.
void drainEvents() {
  // processEvents() returns as soon as nothing is pending, with 50 ms as its upper limit, so these
  // are five passes for events that earlier ones queue, not a fixed wait.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

class QtHttpClientTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    ASSERT_TRUE(cacheDir.isValid());
  }

  // When no answer came, the empty response keeps front() from being called on an empty vector and
  // lets the test go on to report its own checks.
  HttpResponse fetch(const HttpRequest& request) {
    Answers answers;
    client.send(request, answers.collector());
    EXPECT_TRUE(answers.waitForOne()) << request.url;
    drainEvents();
    EXPECT_EQ(answers.responses.size(), 1u) << request.url;
    return answers.responses.empty() ? HttpResponse{} : answers.responses.front();
  }

  // The order of these members matters: the client's path is built from cacheDir, and destruction
  // in reverse ends the client before its folder is deleted and the server goes away.
  FixtureServer server;
  QTemporaryDir cacheDir;
  QtHttpClient client{nullptr, cacheDir.path() + "/http"};
};

// The outcome says that an answer came, the status what it was: 404 is Completed with ok() false,
// 201 is Completed with ok() true.
TEST_F(QtHttpClientTest, AnyStatusIsAnAnswerWithItsBody) {
  for (int status : {200, 201, 404, 418, 500, 503}) {
    const HttpResponse r = fetch(get(server.url("/test/status/" + std::to_string(status))));
    EXPECT_EQ(r.outcome, HttpOutcome::Completed) << status << " " << r.error;
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.body, "status " + std::to_string(status));
    EXPECT_EQ(r.ok(), status < 300);
  }
}

// A tile server that answers with a redirect must not send the application elsewhere: to another
// name of this machine, another port, or any LAN address.
TEST_F(QtHttpClientTest, RedirectsAreFollowedOnlyOnTheHostAndPortAsked) {
  const QUrl base(server.baseUrl());
  // The localhost case below needs the server's address in this spelling, so that it names the
  // same machine differently.
  ASSERT_EQ(base.host(), QStringLiteral("127.0.0.1"));
  const std::string port = std::to_string(base.port());
  const std::string closed = std::to_string(testing_support::closedLoopbackPort());
  // The target travels as a query value, so its reserved characters are escaped: /test/status/201
  // becomes %2Ftest%2Fstatus%2F201.
  const auto redirectTo = [&](const std::string& to) {
    return server.url("/test/redirect?to=" +
                      QUrl::toPercentEncoding(QString::fromStdString(to)).toStdString());
  };
  const struct {
    const char* name;
    std::string to;
    bool follows;
  } cases[] = {
      {"a path on the same server", "/test/status/201", true},
      {"the same host and port in full", "http://127.0.0.1:" + port + "/test/status/201", true},
      {"another name of this machine", "http://localhost:" + port + "/test/status/201", false},
      {"another port", "http://127.0.0.1:" + closed + "/test/status/201", false},
      {"a LAN address", "http://192.168.1.1/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpResponse r = fetch(get(redirectTo(c.to)));
    if (c.follows) {
      EXPECT_EQ(r.outcome, HttpOutcome::Completed) << r.error;
      EXPECT_EQ(r.status, 201);
      EXPECT_EQ(r.body, "status 201");
    } else {
      EXPECT_EQ(r.outcome, HttpOutcome::NetworkError);
      // rfind() from position 0 answers 0 only for a text that starts with the prefix. The wording
      // matters because following the redirect to the closed port would end in a NetworkError too.
      EXPECT_EQ(r.error.rfind("redirected to another address: ", 0), 0u) << r.error;
      EXPECT_EQ(r.body, "");
    }
  }
}

TEST_F(QtHttpClientTest, PostSendsTheBodyAndContentType) {
  HttpRequest request;
  request.method = "POST";
  request.url = server.url("/test/echo");
  request.contentType = "application/x-www-form-urlencoded";
  // Already percent-encoded, with %5B for [ and %3B for ;, so an equal echo shows that the client
  // neither decodes the body nor encodes it again.
  request.body = "data=%5Bout%3Ajson%5D%3Bnode%28around%3A50%29%3B";
  const HttpResponse r = fetch(request);
  ASSERT_TRUE(r.ok()) << r.error;
  const auto echo = nlohmann::json::parse(r.body);
  EXPECT_EQ(echo.at("method"), "POST");
  EXPECT_EQ(echo.at("contentType"), "application/x-www-form-urlencoded");
  EXPECT_EQ(echo.at("body"), request.body);
  EXPECT_EQ(r.headers.count("content-type"), 1u);
}

TEST_F(QtHttpClientTest, BytesArriveUnchanged) {
  const HttpResponse r = fetch(get(server.url("/test/bytes")));
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.body.size(), 256u);
  // The cast is needed where char is signed: byte 200 would otherwise compare as -56.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(static_cast<unsigned char>(r.body[i]), i);
  EXPECT_EQ(r.headers.at("content-type"), "application/octet-stream");
}

TEST_F(QtHttpClientTest, CancellingIsToldApartFromANetworkFailure) {
  Answers answers;
  // No events run between send() and cancel(), and the answer is delayed besides, so the request
  // is still under way when it is cancelled.
  const HttpRequestId id = client.send(get(server.url("/test/delay/5000")), answers.collector());
  client.cancel(id);
  EXPECT_TRUE(answers.responses.empty()) << "the callback must run later, not inside cancel()";
  ASSERT_TRUE(answers.waitForOne());
  client.cancel(id);  // a second cancel is ignored
  drainEvents();
  ASSERT_EQ(answers.responses.size(), 1u);
  EXPECT_EQ(answers.responses[0].outcome, HttpOutcome::Cancelled);
  EXPECT_FALSE(answers.responses[0].ok());
}

TEST_F(QtHttpClientTest, ARefusedConnectionIsANetworkError) {
  const int port = testing_support::closedLoopbackPort();
  ASSERT_GT(port, 0);
  const HttpResponse r = fetch(get("http://127.0.0.1:" + std::to_string(port) + "/anything"));
  EXPECT_EQ(r.outcome, HttpOutcome::NetworkError);
  EXPECT_FALSE(r.error.empty());
  // No HTTP answer arrived, so there is no status to report.
  EXPECT_EQ(r.status, 0);
}

// Qt's network access can read file: and qrc: addresses by itself, so the client has to turn them
// away before handing them on.
TEST_F(QtHttpClientTest, AddressesOtherThanHttpAreRefusedWithoutFetching) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "qrc:/index.html", "/test/bytes",
                          "javascript:alert(1)", "http://", ""}) {
    Answers answers;
    client.send(get(url), answers.collector());
    // A refused address keeps to the same order as a real request: the callback comes from the
    // event loop, not from inside send().
    EXPECT_TRUE(answers.responses.empty()) << url;
    ASSERT_TRUE(answers.waitForOne()) << url;
    EXPECT_EQ(answers.responses[0].outcome, HttpOutcome::NetworkError) << url;
    EXPECT_TRUE(answers.responses[0].body.empty()) << url;
  }
}

TEST_F(QtHttpClientTest, TheCallbackRunsLaterAndOnce) {
  Answers answers;
  const HttpRequestId id = client.send(get(server.url("/test/status/200")), answers.collector());
  EXPECT_TRUE(answers.responses.empty());
  ASSERT_TRUE(answers.waitForOne());
  client.cancel(id);  // finished: nothing more happens
  drainEvents();
  ASSERT_EQ(answers.responses.size(), 1u);
  EXPECT_EQ(answers.responses[0].outcome, HttpOutcome::Completed);
}

TEST_F(QtHttpClientTest, DefaultServesAFreshStoredCopyAndAsksForAStaleOne) {
  const HttpResponse first = fetch(get(server.url("/test/cacheable")));
  const HttpResponse second = fetch(get(server.url("/test/cacheable")));
  // The number in the body tells which answer of the server this is; a second trip would have
  // brought "hit 2".
  EXPECT_EQ(first.body, "hit 1");
  EXPECT_FALSE(first.fromCache);
  EXPECT_EQ(second.body, "hit 1");
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(server.hits("/test/cacheable"), 1);

  // no-cache: asked again each time, the answer is always the full body.
  for (int i = 0; i < 2; ++i) {
    const HttpResponse r = fetch(get(server.url("/test/etag")));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "etag-body");
  }
  EXPECT_EQ(server.hits("/test/etag"), 2);
}

TEST_F(QtHttpClientTest, RevalidateAlwaysAsksAndNotModifiedAnswersTheStoredCopy) {
  const HttpResponse first = fetch(get(server.url("/test/etag"), CachePolicy::Revalidate));
  const HttpResponse second = fetch(get(server.url("/test/etag"), CachePolicy::Revalidate));
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.body, "etag-body");
  // The server's "not modified" does not reach the caller, who gets the stored 200 and its body,
  // marked as coming from the cache.
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(second.body, "etag-body");
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(server.hits("/test/etag"), 2);

  // Even a copy that is still fresh is checked with the server.
  fetch(get(server.url("/test/cacheable")));
  const HttpResponse checked = fetch(get(server.url("/test/cacheable"), CachePolicy::Revalidate));
  EXPECT_EQ(checked.status, 200);
  // The plain fetch made the first hit; the second proves that a fresh copy did not spare the
  // request.
  EXPECT_EQ(server.hits("/test/cacheable"), 2);
}

TEST_F(QtHttpClientTest, PreferCacheTakesAnyStoredCopy) {
  // With nothing stored yet, PreferCache falls back to the network.
  const HttpResponse first = fetch(get(server.url("/test/cacheable"), CachePolicy::PreferCache));
  const HttpResponse second = fetch(get(server.url("/test/cacheable"), CachePolicy::PreferCache));
  EXPECT_EQ(first.body, "hit 1");
  EXPECT_EQ(second.body, "hit 1");
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(server.hits("/test/cacheable"), 1);

  // A stored copy the server wants revalidated is still taken, whatever its age.
  fetch(get(server.url("/test/etag")));
  const HttpResponse stale = fetch(get(server.url("/test/etag"), CachePolicy::PreferCache));
  EXPECT_EQ(stale.status, 200);
  EXPECT_EQ(stale.body, "etag-body");
  EXPECT_TRUE(stale.fromCache);
  EXPECT_EQ(server.hits("/test/etag"), 1);
}

// The cache keeps within the room of its disk and gives its room back when the user's data needs it.
TEST_F(QtHttpClientTest, TheDiskCacheIsBoundedAndGivesItsRoomBack) {
  const qint64 available = QStorageInfo(cacheDir.path()).bytesAvailable();
  EXPECT_GT(client.cacheLimitBytes(), 0);
  // The limit is at most 50 MiB or a quarter of the free space, whichever is smaller: with 100 MiB
  // free, 25 MiB.
  EXPECT_LE(client.cacheLimitBytes(), std::min<qint64>(qint64{50} * 1024 * 1024, available / 4));
  fetch(get(server.url("/test/cacheable")));
  EXPECT_TRUE(fetch(get(server.url("/test/cacheable"), CachePolicy::PreferCache)).fromCache);
  client.clearCache();
  // PreferCache would take a copy of any age, so an answer from the network shows that none was
  // left.
  EXPECT_FALSE(fetch(get(server.url("/test/cacheable"), CachePolicy::PreferCache)).fromCache);
  EXPECT_EQ(server.hits("/test/cacheable"), 2);
}

TEST_F(QtHttpClientTest, DestroyingTheClientDropsPendingCallbacks) {
  // Declared outside the block, so that it outlives the client its collectors were given to.
  Answers answers;
  {
    QtHttpClient shortLived(nullptr, cacheDir.path() + "/other");
    shortLived.send(get(server.url("/test/delay/5000")), answers.collector());
    shortLived.send(get(server.url("/test/status/200")), answers.collector());
  }
  drainEvents();
  EXPECT_TRUE(answers.responses.empty());
}

}  // namespace
}  // namespace crestova
