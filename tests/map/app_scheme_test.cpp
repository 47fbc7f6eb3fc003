// What the application's scheme serves: the embedded files by exact name, and service requests
// only under the map's service bases.
#include "map/app_scheme.h"

#include <gtest/gtest.h>

#include <QFile>

namespace crestova {
namespace {

// Each address goes through QUrl and then resolveAppResource, which either names one embedded file
// or returns no value. The rows hold the rule that a name must match exactly: an address that
// would only reach a served file after tidying up is refused, not repaired.
TEST(AppScheme, ServesOnlyTheEmbeddedFilesByExactName) {
  // The resource doubles as the expected verdict, so a refused address needs no separate flag.
  struct Case {
    const char* url;
    const char* resource;  // nullptr: not served
  };
  // The first five rows are the served files. Most of the others bend such an address in one way:
  // dot segments, backslashes, doubled or trailing slashes, letter case, a query, host, port, user
  // or scheme. In the encoded rows %2e is a dot, %2f a slash, %5c a backslash and %00 a NUL, so
  // "%2e%2e%2f%2e%2e%2fetc%2fpasswd" decodes to "../../etc/passwd".
  const Case cases[] = {
      {"crestova://app/index.html", ":/crestova/web/index.html"},
      {"crestova://app/bridge.js", ":/crestova/web/bridge.js"},
      {"crestova://app/maplibre-gl.js", ":/crestova/web/maplibre-gl.js"},
      {"crestova://app/maplibre-gl.css", ":/crestova/web/maplibre-gl.css"},
      {"crestova://app/qwebchannel.js", ":/qtwebchannel/qwebchannel.js"},
      {"crestova://app/../index.html", nullptr},
      {"crestova://app/%2e%2e/index.html", nullptr},
      {"crestova://app/%2E%2E/%2E%2E/etc/passwd", nullptr},
      {"crestova://app/web/../index.html", nullptr},
      {"crestova://app/./index.html", nullptr},
      {"crestova://app/%2e/index.html", nullptr},
      {"crestova://app//etc/passwd", nullptr},
      {"crestova://app/etc/passwd", nullptr},
      {"crestova://app/%2fetc%2fpasswd", nullptr},
      {"crestova://app/..%5cindex.html", nullptr},
      {"crestova://app/index.html/", nullptr},
      {"crestova://app/index.html%00", nullptr},
      {"crestova://app/index.html%00.png", nullptr},
      {"crestova://app/%00/index.html", nullptr},
      {"crestova://app/\\index.html", nullptr},
      {"crestova://app/.\\index.html", nullptr},
      {"crestova://app/%5cindex.html", nullptr},
      {"crestova://app///index.html", nullptr},
      {"crestova://app/web//index.html", nullptr},
      {"crestova://app/%2e%2e%2f%2e%2e%2fetc%2fpasswd", nullptr},
      {"crestova://app/.%2e/index.html", nullptr},
      {"crestova://app/INDEX.HTML", nullptr},
      {"crestova://app/index.html?x=1", nullptr},
      {"crestova://app/", nullptr},
      {"crestova://app/crestova/web/index.html", nullptr},
      {"crestova://other/index.html", nullptr},
      {"crestova://app:81/index.html", nullptr},
      {"crestova://user@app/index.html", nullptr},
      {"file:///etc/passwd", nullptr},
      {"qrc:/crestova/web/index.html", nullptr},
  };
  for (const auto& c : cases) {
    // All rows share the same assertions, so the trace is what tells which address failed.
    SCOPED_TRACE(c.url);
    const auto resource = resolveAppResource(QUrl(c.url));
    if (c.resource == nullptr) {
      EXPECT_FALSE(resource.has_value());
      continue;
    }
    // The lines below dereference the result, so a missing one has to end the test here.
    ASSERT_TRUE(resource.has_value());
    EXPECT_EQ(resource->resourcePath, c.resource);
    // A matching path alone would not show that the file was really built into the Qt resources.
    EXPECT_TRUE(QFile::exists(resource->resourcePath));  // embedded in the executable
  }
  // These results are dereferenced unchecked: the loop above has already ended the test if one of
  // these addresses did not resolve.
  EXPECT_EQ(resolveAppResource(QUrl("crestova://app/index.html"))->mimeType, "text/html");
  EXPECT_EQ(resolveAppResource(QUrl("crestova://app/maplibre-gl.js"))->mimeType, "text/javascript");
  EXPECT_EQ(resolveAppResource(QUrl("crestova://app/maplibre-gl.css"))->mimeType, "text/css");
}

// Encodes the whole address, so that its own colons, slashes and percent signs stay inside the
// single u value. An address holding "%20" travels as "%2520", and one decoding gives "%20" back.
QUrl svc(const QString& address) {
  return QUrl("crestova://app/svc?u=" + QString::fromLatin1(QUrl::toPercentEncoding(address)));
}

TEST(AppScheme, ForwardsOnlyToTheMapServices) {
  // Puts the services under one local origin. The style, font and terrain paths are accepted while
  // /overpass1 and /test on the same host and port are not, so a matching origin is not enough.
  const auto hosts = ServiceHosts::underBase("http://127.0.0.1:8765");
  struct Case {
    QUrl url;
    bool forwarded;
  };
  // Several rows begin with the permitted /terrain/ and then climb out: "/terrain/../test/bytes"
  // really means "/test/bytes". The port, https and user rows each change one part of an accepted
  // origin. The last four skip svc() to vary the outer address: no u, two of them, a slash after
  // svc, another host.
  const Case cases[] = {
      {svc("http://127.0.0.1:8765/openfreemap/styles/liberty"), true},
      {svc("http://127.0.0.1:8765/openfreemap/fonts/Noto%20Sans%20Regular/0-255.pbf"), true},
      {svc("http://127.0.0.1:8765/terrain/terrarium/12/2125/1458.png"), true},
      {svc("http://127.0.0.1:8765/overpass1/api/interpreter"), false},
      {svc("http://127.0.0.1:8765/test/bytes"), false},
      {svc("http://127.0.0.1:8765/terrain/../test/bytes"), false},
      {svc("http://127.0.0.1:8765/terrain/%2e%2e/test/bytes"), false},
      {svc("http://127.0.0.1:8765/terrain"), false},
      {svc("http://127.0.0.1:8765/terrain/.%2e/test/bytes"), false},
      {svc("http://127.0.0.1:8765/terrain/..%2ftest/bytes"), false},
      {svc("http://127.0.0.1:8765/terrain/..\\test/bytes"), false},
      {svc("http://127.0.0.1:8765/terrain/..%5ctest/bytes"), false},
      {svc("http://127.0.0.1:8765//terrain/terrarium/1/0/0.png"), false},
      {svc("http://127.0.0.1:8765/terrain//../test/bytes"), false},
      {svc(QString("http://127.0.0.1:8765/terrain/a%00/../../test/bytes")), false},
      {svc(QString("http://127.0.0.1:8765/terrain/") + QChar(0) + "/../../test/bytes"), false},
      {svc("http://127.0.0.1:8766/terrain/terrarium/1/0/0.png"), false},
      {svc("https://127.0.0.1:8765/terrain/terrarium/1/0/0.png"), false},
      {svc("http://user:pw@127.0.0.1:8765/terrain/terrarium/1/0/0.png"), false},
      {svc("http://example.com/terrain/terrarium/1/0/0.png"), false},
      {svc("file:///etc/passwd"), false},
      {svc("/terrain/terrarium/1/0/0.png"), false},
      {QUrl("crestova://app/svc"), false},
      {QUrl("crestova://app/svc?u=http%3A%2F%2F127.0.0.1%3A8765%2Fterrain%2Fa&u=http%3A%2F%2Fevil"), false},
      {QUrl("crestova://app/svc/?u=http%3A%2F%2F127.0.0.1%3A8765%2Fterrain%2Fa"), false},
      {QUrl("crestova://other/svc?u=http%3A%2F%2F127.0.0.1%3A8765%2Fterrain%2Fa"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toString().toStdString());
    // Only the verdict is compared here; the forwarded text is checked below.
    EXPECT_EQ(serviceTarget(c.url, hosts).has_value(), c.forwarded);
  }
  // The address is forwarded exactly as the map asked for it: it is also the tile cache's key.
  const std::string glyphs = "http://127.0.0.1:8765/openfreemap/fonts/Noto%20Sans%20Regular/0-255.pbf";
  // The optional is compared with the string directly, so a refusal fails as well as a changed
  // address.
  EXPECT_EQ(serviceTarget(svc(QString::fromStdString(glyphs)), hosts), glyphs);
  // The renderer fills font stacks in with their spaces: sent (and kept offline) percent-encoded.
  EXPECT_EQ(serviceTarget(svc("http://127.0.0.1:8765/openfreemap/fonts/Noto Sans Regular/0-255.pbf"), hosts), glyphs);

  const auto pub = ServiceHosts::publicDefaults();
  EXPECT_TRUE(serviceTarget(svc("https://tiles.openfreemap.org/styles/bright"), pub).has_value());
  // This host serves many buckets, so the bucket's path has to be part of the permitted base; the
  // next check asks the same host for another bucket and is refused.
  EXPECT_TRUE(serviceTarget(svc("https://s3.amazonaws.com/elevation-tiles-prod/terrarium/3/4/2.png"), pub)
                  .has_value());
  EXPECT_FALSE(serviceTarget(svc("https://s3.amazonaws.com/another-bucket/x.png"), pub).has_value());
  EXPECT_FALSE(serviceTarget(svc("http://tiles.openfreemap.org/styles/bright"), pub).has_value());
}

}  // namespace
}  // namespace crestova
