// The four base styles and the GeoJSON layers behind them, fetched from the running server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QTcpSocket>

#include "tools/fixture_server_support.h"

namespace crestova::testing {
namespace {

// Each id serves as the last path segment of a style address. StylesLookClearlyDifferent also
// expects exactly 4 distinct colours from this list, so adding or removing an id means changing
// its counts too.
const QStringList kStyleIds = {"liberty", "bright", "positron", "dark"};

// GoogleTest builds a new fixture object for each test, so every test here talks to a server
// process of its own and nothing one test requests can influence the next.
class StyleDocumentsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so a server that did not start
  // gives one clear message and not a row of failed fetches.
  void SetUp() override { ASSERT_TRUE(server.start()) << server.error().toStdString(); }
  // Uses EXPECT because the ASSERT macros need a function returning void. When the fetch or the
  // parse fails, the caller gets an empty object and goes on to its own checks.
  QJsonObject style(const QString& id) {
    const FetchResult r = server.get(QStringLiteral("/openfreemap/styles/") + id);
    EXPECT_EQ(r.status, 200) << id.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << id.toStdString();
    return doc.object();
  }
  FixtureServerProcess server;
};

TEST_F(StyleDocumentsTest, EveryStyleIsVersion8WithSourcesOnThisServer) {
  // Built from the running server's own address, so the prefix holds for whichever port this run
  // uses.
  const QString base = server.url(QStringLiteral("/openfreemap/data/")).toString();
  for (const QString& id : kStyleIds) {
    const QJsonObject s = style(id);
    EXPECT_EQ(s.value("version").toInt(), 8) << id.toStdString();
    EXPECT_FALSE(s.contains("sprite"));
    // Text layers the application adds are refused by the renderer unless the style names glyphs.
    EXPECT_EQ(s.value("glyphs").toString().toStdString(),
              server.url(QStringLiteral("/openfreemap/fonts/")).toString().toStdString() +
                  "{fontstack}/{range}.pbf");
    const QJsonObject sources = s.value("sources").toObject();
    // Fatal, because the loop below would pass on an empty object without having checked a single
    // source.
    ASSERT_FALSE(sources.isEmpty());
    for (const QString& name : sources.keys()) {
      const QJsonObject source = sources.value(name).toObject();
      EXPECT_EQ(source.value("type").toString(), "geojson");
      const QString data = source.value("data").toString();
      EXPECT_TRUE(data.startsWith(base)) << data.toStdString();
    }
    const QJsonArray layers = s.value("layers").toArray();
    ASSERT_GE(layers.size(), 5);
    QSet<QString> ids;
    for (const QJsonValue& v : layers) {
      const QJsonObject layer = v.toObject();
      // The lookup has to come before the insert, or each layer would find its own id. A missing
      // id reads as an empty string, so two layers without one count as duplicates.
      EXPECT_FALSE(ids.contains(layer.value("id").toString())) << "duplicate layer id";
      ids.insert(layer.value("id").toString());
      EXPECT_NE(layer.value("type").toString(), "symbol") << "labels would need glyphs";
      // A background layer fills the whole map and has no source, so it is exempt. Each remaining
      // layer must name a key of the sources object above.
      if (layer.value("type").toString() != "background") {
        EXPECT_TRUE(sources.contains(layer.value("source").toString()))
            << layer.value("id").toString().toStdString();
      }
    }
  }
}

TEST_F(StyleDocumentsTest, StylesLookClearlyDifferent) {
  // A set keeps one copy of equal colours. Four styles with a background each give a size of 4,
  // while two styles sharing a colour would give 3.
  QSet<QString> backgrounds;
  QSet<QString> waters;
  for (const QString& id : kStyleIds) {
    // toArray() returns by value and the loop keeps that array alive, so the temporary style
    // object may vanish before the first pass.
    for (const QJsonValue& v : style(id).value("layers").toArray()) {
      const QJsonObject layer = v.toObject();
      const QJsonObject paint = layer.value("paint").toObject();
      // A colour that is absent or not a plain string reads as an empty string and counts as one
      // value. Two styles like that would merge into one entry and miss the count of 4.
      if (layer.value("type").toString() == "background")
        backgrounds.insert(paint.value("background-color").toString());
      if (layer.value("id").toString() == "water") waters.insert(paint.value("fill-color").toString());
    }
  }
  EXPECT_EQ(backgrounds.size(), 4);
  EXPECT_EQ(waters.size(), 4);
}

// Speaks HTTP over a raw socket in order to choose the Host header freely. The connection goes to
// localhost, yet the source addresses must carry the name and port from that header.
TEST_F(StyleDocumentsTest, SourcesFollowTheHostTheClientUsed) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, server.port());
  ASSERT_TRUE(socket.waitForConnected(30000));
  // HTTP/1.1 keeps connections open by default. Asking for a close lets the read loop below end
  // when the server hangs up and not after the 30 second wait.
  socket.write(
      "GET /openfreemap/styles/bright HTTP/1.1\r\nHost: maps.example.test:8080\r\nConnection: close\r\n\r\n");
  QByteArray answer;
  while (socket.waitForReadyRead(30000)) answer += socket.readAll();
  // Picks up bytes still in the buffer when the last wait returned false.
  answer += socket.readAll();
  // The 4 skips the blank line that ends the headers. Without one, indexOf gives -1 and the body
  // starts at byte 3, which does not parse as JSON, so the sources come out empty and the next
  // check stops the test.
  const QByteArray body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
  const QJsonObject sources = QJsonDocument::fromJson(body).object().value("sources").toObject();
  ASSERT_FALSE(sources.isEmpty());
  for (const QJsonValue& source : sources) {
    EXPECT_TRUE(source.toObject().value("data").toString().startsWith(
        "http://maps.example.test:8080/openfreemap/data/"));
  }
}

TEST_F(StyleDocumentsTest, EverySourceServesAFeatureCollectionOfItsKind) {
  struct Expected {
    QString file;
    QString geometry;
    QSet<QString> classes;
  };
  // Each row names a data file, the one geometry type allowed in it and the full set of classes
  // its features must show.
  for (const Expected& e :
       {Expected{"landcover", "Polygon", {"forest", "meadow", "rock", "glacier"}},
        Expected{"water", "Polygon", {"lake"}}, Expected{"roads", "LineString", {"primary", "path"}}}) {
    const FetchResult r = server.get(QStringLiteral("/openfreemap/data/%1.geojson").arg(e.file));
    ASSERT_EQ(r.status, 200) << e.file.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(r.body).object();
    EXPECT_EQ(doc.value("type").toString(), "FeatureCollection");
    // Collected over the features and compared as a whole at the end, so a missing class fails as
    // surely as an unexpected one, while order and repeats do not matter.
    QSet<QString> classes;
    for (const QJsonValue& v : doc.value("features").toArray()) {
      const QJsonObject geometry = v.toObject().value("geometry").toObject();
      EXPECT_EQ(geometry.value("type").toString(), e.geometry);
      classes.insert(v.toObject().value("properties").toObject().value("class").toString());
      if (e.geometry == "Polygon") {
        for (const QJsonValue& ring : geometry.value("coordinates").toArray()) {
          const QJsonArray points = ring.toArray();
          // The smallest closed ring is a triangle: three corners plus the first one repeated.
          ASSERT_GE(points.size(), 4);
          EXPECT_EQ(points.first(), points.last()) << "rings must be closed";
        }
      }
      // On a line each pass sees one position, so all of them are checked. On a polygon each pass
      // sees a ring and takes its first position.
      for (const QJsonValue& point : geometry.value("coordinates").toArray()) {
        // Lines hold positions, polygons rings of positions: check the first position either way.
        const QJsonArray p =
            point.toArray().first().isArray() ? point.toArray().first().toArray() : point.toArray();
        // Longitude comes first in GeoJSON. The two checks allow 5.85 to 7.85 degrees east and
        // 45.2 to 46.6 degrees north, so swapped coordinates would fail both.
        EXPECT_NEAR(p[0].toDouble(), 6.85, 1.0);
        EXPECT_NEAR(p[1].toDouble(), 45.9, 0.7);
      }
    }
    EXPECT_EQ(classes, e.classes) << e.file.toStdString();
  }
  EXPECT_EQ(server.get(QStringLiteral("/openfreemap/data/other.geojson")).status, 404);
}

TEST_F(StyleDocumentsTest, MapLibreStyleValidatorAcceptsAllFourWithATextLayerAdded) {
  const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
  // The macro has to expand to a string literal, since it is joined to the path beside it at
  // compile time.
  const QString validator =
      QStringLiteral(CRESTOVA_SOURCE_DIR "/node_modules/@maplibre/maplibre-gl-style-spec/dist/index.cjs");
  // Both are optional on a developer's machine, so their absence skips the test and does not fail
  // it.
  if (node.isEmpty() || !QFileInfo::exists(validator))
    GTEST_SKIP() << "node or the style-spec package is missing";
  for (const QString& id : kStyleIds) {
    const FetchResult r = server.get(QStringLiteral("/openfreemap/styles/") + id);
    QProcess process;
    // With -e there is no script path in the arguments, so process.argv[1] is the validator file.
    // The script adds a text layer on the source "roads", which each style must therefore define,
    // and exits with 0 for an empty error list and 1 otherwise.
    process.start(
        node,
        {QStringLiteral("-e"),
         QStringLiteral("const spec = require(process.argv[1]);"
                        "let text = ''; process.stdin.on('data', d => text += d);"
                        "process.stdin.on('end', () => {"
                        "  const style = JSON.parse(text);"
                        "  style.layers.push({id: 'label', type: 'symbol', source: 'roads',"
                        "    layout: {'text-field': ['get', 'class'], 'text-font': ['Noto Sans Regular']}});"
                        "  const errors = spec.validateStyleMin(style);"
                        "  console.log(JSON.stringify(errors)); process.exit(errors.length ? 1 : 0); });"),
         validator});
    ASSERT_TRUE(process.waitForStarted(30000));
    process.write(r.body);
    // The script does its work in the "end" event of its input, which comes once this side is
    // closed. Left open, node would keep waiting until the 60 seconds ran out.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << id.toStdString() << ": "
                                     << process.readAllStandardOutput().toStdString()
                                     << process.readAllStandardError().toStdString();
  }
}

// Reads the one fontstack of a glyph range: its name, its range and its glyphs.
struct GlyphEntry {
  // The character's code point, which the tests below look up. It stays 0 when the field is
  // absent.
  quint64 id = 0;
  // One byte per pixel, row by row, including a 3 pixel border on each side.
  QByteArray bitmap;
  // Width and height leave out the border, so a bitmap row is width + 6 bytes long.
  quint64 width = 0;
  quint64 height = 0;
  quint64 advance = 0;
};

struct GlyphStack {
  QByteArray name;
  QByteArray range;
  QList<GlyphEntry> glyphs;
};

// Protobuf numbers carry seven bits per byte, lowest group first, with the top bit set while more
// follow. The bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300. The position moves past the bytes
// read, and a number cut off by the end of the data returns what was gathered so far.
quint64 readVarint(const QByteArray& data, qsizetype& at) {
  quint64 v = 0;
  for (int shift = 0; at < data.size(); shift += 7) {
    const auto b = static_cast<unsigned char>(data[at++]);
    v |= static_cast<quint64>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) break;
  }
  return v;
}

// Calls onField(field number, varint value, bytes) for each field of a message; false if malformed.
template <typename F>
bool readMessage(const QByteArray& data, F onField) {
  qsizetype at = 0;
  while (at < data.size()) {
    // The low three bits tell how the value is stored and the rest is the field number. A key of
    // 0x1A is 26: 26 >> 3 = 3 and 26 & 7 = 2, so field 3 holds a run of bytes.
    const quint64 key = readVarint(data, at);
    const auto field = static_cast<int>(key >> 3);
    if ((key & 7) == 0) {
      onField(field, readVarint(data, at), QByteArray());
    } else if ((key & 7) == 2) {
      const auto size = static_cast<qsizetype>(readVarint(data, at));
      // Must come before mid(), which would quietly return a shorter array for a message that was
      // cut off.
      if (at + size > data.size()) return false;
      onField(field, 0, data.mid(at, size));
      at += size;
    } else {
      // The length of other storage kinds is not worked out here, so the reader could not find the
      // next field.
      return false;
    }
  }
  return at == data.size();
}

// Unpacks three nested levels with readMessage: the outer message, its single stack, and each
// glyph in that stack. The result is written as fields arrive, so it may be partly filled when
// this returns false.
bool parseGlyphStack(const QByteArray& data, GlyphStack& out) {
  QByteArray stack;
  int stacks = 0;
  if (!readMessage(data,
                   [&](int field, quint64, const QByteArray& bytes) {
                     if (field == 1) ++stacks, stack = bytes;
                   }) ||
      stacks != 1) {
    return false;
  }
  // The callback cannot return a result to readMessage, so a malformed glyph is remembered here
  // and joined to the stack's own result at the end.
  bool glyphsOk = true;
  const bool stackOk = readMessage(stack, [&](int field, quint64, const QByteArray& bytes) {
    if (field == 1) out.name = bytes;
    if (field == 2) out.range = bytes;
    if (field != 3) return;
    GlyphEntry g;
    // Once one glyph has failed, the && skips parsing the later ones; they are still appended,
    // with zero fields.
    glyphsOk = glyphsOk && readMessage(bytes, [&](int f, quint64 v, const QByteArray& b) {
                 if (f == 1) g.id = v;
                 if (f == 2) g.bitmap = b;
                 if (f == 3) g.width = v;
                 if (f == 4) g.height = v;
                 if (f == 7) g.advance = v;
               });
    out.glyphs.append(g);
  });
  return stackOk && glyphsOk;
}

TEST_F(StyleDocumentsTest, GlyphRangesAnswerForTheStylesTemplate) {
  const QString glyphs = style(QStringLiteral("liberty")).value("glyphs").toString();
  const std::pair<const char*, const char*> cases[] = {
      {"Noto Sans Regular", "0-255"},
      {"Noto Sans Bold", "256-511"},
      {"Open Sans Italic,Arial Unicode MS Regular", "65280-65535"}};
  for (const auto& [stack, range] : cases) {
    QString url = glyphs;
    // Encoding turns spaces into %20 and the comma between two font names into %2C, so the whole
    // list stays one path segment.
    url.replace("{fontstack}", QString::fromUtf8(QUrl::toPercentEncoding(stack))).replace("{range}", range);
    // get() receives a path, so the host is dropped. FullyEncoded keeps the escapes made above,
    // which the default format could decode again.
    const FetchResult r = server.get(QUrl(url).path(QUrl::FullyEncoded));
    ASSERT_EQ(r.status, 200) << url.toStdString();
    GlyphStack parsed;
    ASSERT_TRUE(parseGlyphStack(r.body, parsed)) << url.toStdString();
    // The stack must come back as plain text and with the full comma list, not as its first font
    // alone.
    EXPECT_EQ(parsed.name, stack);
    EXPECT_EQ(parsed.range, range);
  }
}

TEST_F(StyleDocumentsTest, GlyphsAreSignedDistanceFieldsOfRealLetters) {
  // Fetches and parses the range anew on each call. An unknown code point gives a default entry
  // with id 0, which is why the loop below checks the id first.
  auto letter = [&](const char* stack, quint64 id) {
    // The name arrives already percent-encoded. A second arg() call on this string would take the
    // %20 for a place marker.
    const FetchResult r = server.get(QStringLiteral("/openfreemap/fonts/%1/0-255.pbf").arg(stack));
    GlyphStack parsed;
    EXPECT_TRUE(parseGlyphStack(r.body, parsed));
    for (const GlyphEntry& g : parsed.glyphs) {
      if (g.id == id) return g;
    }
    return GlyphEntry();
  };
  for (const quint64 id : {quint64{'A'}, quint64{'g'}, quint64{0xE9} /* é */}) {
    const GlyphEntry g = letter("Noto%20Sans%20Regular", id);
    ASSERT_EQ(g.id, id);
    EXPECT_GT(g.advance, 0u);
    ASSERT_EQ(static_cast<quint64>(g.bitmap.size()), (g.width + 6) * (g.height + 6))
        << "3 px border on each side";
    // The border lies outside the outline (below 192), the letter's strokes inside it.
    int inside = 0;
    // Walks the bitmap with its border. For a glyph 10 wide and 12 high that is 16 by 18 bytes,
    // and pixel x = 2, y = 1 is byte 1 * 16 + 2 = 18.
    for (quint64 y = 0; y < g.height + 6; ++y) {
      for (quint64 x = 0; x < g.width + 6; ++x) {
        const auto v = static_cast<unsigned char>(g.bitmap[static_cast<qsizetype>(y * (g.width + 6) + x)]);
        if (x == 0 || y == 0 || x == g.width + 5 || y == g.height + 5) {
          EXPECT_LT(v, 192);
        }
        if (v >= 192) ++inside;
      }
    }
    // Asks for strokes over more than an eighth of the glyph's box, which a blank or nearly blank
    // bitmap cannot reach.
    EXPECT_GT(inside, static_cast<int>(g.width * g.height / 8));
  }
  const GlyphEntry regular = letter("Noto%20Sans%20Regular", 'W');
  const GlyphEntry bold = letter("Noto%20Sans%20Bold", 'W');
  EXPECT_NE(regular.bitmap, bold.bitmap);
  EXPECT_EQ(letter("Noto%20Sans%20Regular", ' ').bitmap, QByteArray())
      << "a space has an advance and no bitmap";
  // A valid range starts at a multiple of 256, spans 256 code points and ends by 65535. The list
  // breaks each of these in turn, then tries a start that is no number, a doubled extension and an
  // empty name.
  for (const char* bad : {"0-256", "1-256", "65536-65791", "x-255", "0-255.png", ""}) {
    EXPECT_EQ(server.get(QStringLiteral("/openfreemap/fonts/Noto%20Sans%20Regular/") + bad + ".pbf").status,
              404)
        << bad;
  }
}

}  // namespace
}  // namespace crestova::testing
