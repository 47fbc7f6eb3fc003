// The real page in a real browser (offscreen): what it can and cannot reach through the scheme.
#include "map/map_page.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QVariantList>

#include "map/app_scheme.h"
#include "map/app_scheme_handler.h"
#include "platform/fixture_server_support.h"
#include "platform/qt_http_client.h"

namespace crestova {
namespace {

using testing_support::FixtureServer;

constexpr int kLimitMs = 120'000;  // only keeps a broken run from hanging

struct Fetched {
  int status = 0;  // -1: the request failed (refused, not found, blocked)
  int length = 0;
};

class MapPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.isRunning()) << server_.error().toStdString();
    hosts_ = ServiceHosts::underBase(server_.baseUrl().toStdString());
    handler_ = std::make_unique<AppSchemeHandler>(network_, hosts_);
    profile_ = createMapProfile(handler_.get(), nullptr);
    page_ = new MapPage(profile_, nullptr);
    QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
    page_->load(appUrl("/index.html"));
    ASSERT_TRUE(loaded.wait(kLimitMs) || !loaded.isEmpty());
    ASSERT_TRUE(loaded.first().first().toBool());
  }
  void TearDown() override {
    delete page_;
    delete profile_;
  }

  // A synchronous XHR from the page, bytes counted one for one.
  Fetched fetch(const QString& url) {
    const QString script = QString(R"((function (u) {
        try {
          const x = new XMLHttpRequest();
          x.open('GET', u, false);
          x.overrideMimeType('text/plain; charset=x-user-defined');
          x.send();
          return [x.status, x.responseText.length];
        } catch (e) { return [-1, 0]; }
      })(%1))")
                               .arg(jsString(url));
    QVariant result;
    bool done = false;
    page_->runJavaScript(script, [&](const QVariant& v) {
      result = v;
      done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kLimitMs));
    const auto list = result.toList();
    if (list.size() != 2) return {};
    return {list[0].toInt(), list[1].toInt()};
  }

  static QString jsString(const QString& text) {
    QString quoted = text;
    quoted.replace('\\', "\\\\").replace('\'', "\\'");
    return "'" + quoted + "'";
  }

  QString svc(const std::string& address) {
    return "crestova://app/svc?u=" +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(address)));
  }

  FixtureServer server_;
  ServiceHosts hosts_;
  QtHttpClient network_{nullptr, QString()};
  std::unique_ptr<AppSchemeHandler> handler_;
  QWebEngineProfile* profile_ = nullptr;
  MapPage* page_ = nullptr;
};

TEST_F(MapPageTest, ServesEmbeddedFilesAndNothingElseFromDisk) {
  struct Case {
    const char* url;
    bool served;
  };
  const Case cases[] = {
      {"crestova://app/maplibre-gl.css", true},
      {"crestova://app/maplibre-gl.js", true},
      {"crestova://app/qwebchannel.js", true},
      {"bridge.js", true},  // relative to the page
      {"crestova://app/missing.js", false},
      {"crestova://app/%2e%2e/%2e%2e/%2e%2e/etc/passwd", false},
      {"crestova://app/..%2f..%2f..%2fetc%2fpasswd", false},
      {"crestova://app//etc/passwd", false},
      {"crestova://app/crestova/web/index.html", false},
      {"file:///etc/passwd", false},
      {"file:///proc/self/environ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const Fetched f = fetch(c.url);
    if (c.served) {
      EXPECT_EQ(f.status, 200);
      EXPECT_GT(f.length, 1000);
    } else {
      EXPECT_EQ(f.status, -1);
      EXPECT_EQ(f.length, 0);
    }
  }
}

TEST_F(MapPageTest, ReachesOnlyTheMapServicesAndOnlyThroughTheApplication) {
  const std::string tile = "/terrain/terrarium/10/532/364.png";
  const Fetched proxied = fetch(svc(server_.url(tile)));
  EXPECT_EQ(proxied.status, 200);
  EXPECT_GT(proxied.length, 100);
  EXPECT_EQ(server_.hits(tile), 1);

  // Direct network access from the page, other services and escapes from the base all fail
  // without the server ever seeing a request.
  for (const QString& url :
       {QString::fromStdString(server_.url("/test/bytes")), svc(server_.url("/test/bytes")),
        svc(server_.url("/terrain/../test/bytes")), svc(server_.url("/terrain/%2e%2e/test/bytes"))}) {
    SCOPED_TRACE(url.toStdString());
    EXPECT_EQ(fetch(url).status, -1);
  }
  EXPECT_EQ(server_.hits("/test/bytes"), 0);

  // An upstream error is a failed request, not an empty success.
  EXPECT_EQ(fetch(svc(server_.url("/terrain/terrarium/not-a-tile"))).status, -1);
}

}  // namespace
}  // namespace crestova
