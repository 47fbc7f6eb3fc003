/*
 * Checks how a photo file becomes a stored record: the picture is shrunk and turned upright, its
 * EXIF tags give position, date and caption, and a fallback position steps in where the file has
 * none. The pictures are built in memory, with tags or false sizes added where a case needs them.
 * The first tests hand such bytes straight to reducePhoto and readPhotoExif. The fixture tests
 * write them to a temporary folder and go through ingestPhoto into a SQLite store there, at the
 * end by way of a background ingester whose callbacks arrive while the test processes events.
 */
#include "platform/photo_intake.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThread>
#include <exiv2/exiv2.hpp>

#include "platform/sqlite_photo_store.h"

namespace crestova {
namespace {

QByteArray jpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(40, 120, 200));
  QByteArray bytes;
  // The buffer writes into bytes itself, so the encoded file is there as soon as save returns.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

QByteArray png(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The picture with EXIF tags written by exiv2: key -> value as exiv2 reads it from text.
QByteArray withExif(const QByteArray& picture, const std::vector<std::pair<std::string, std::string>>& tags) {
  auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(picture.constData()),
                                         static_cast<long>(picture.size()));
  image->readMetadata();
  // Starts from an empty set, so the result carries the tags given here and none that the picture
  // had before.
  Exiv2::ExifData exif;
  for (const auto& [key, value] : tags) exif[key] = value;
  image->setExifData(exif);
  image->writeMetadata();
  Exiv2::BasicIo& io = image->io();
  // The rewritten file lives in the image's own io object, and reading goes on from the current
  // position. Without the step back to the start the copy could miss the front of the file.
  io.seek(0, Exiv2::BasicIo::beg);
  const Exiv2::DataBuf data = io.read(static_cast<long>(io.size()));
  return QByteArray(reinterpret_cast<const char*>(data.pData_), static_cast<int>(data.size_));
}

// Latitude and longitude are three fractions for degrees, minutes and seconds: "33/1 51/1
// 3000/100" is 33 degrees, 51 minutes and 30 seconds. The fractions carry no sign; the references
// N or S and E or W decide it.
QByteArray gpsJpeg(int width, int height, const char* lat, const char* latRef, const char* lng,
                   const char* lngRef) {
  return withExif(jpeg(width, height), {{"Exif.GPSInfo.GPSLatitude", lat},
                                        {"Exif.GPSInfo.GPSLatitudeRef", latRef},
                                        {"Exif.GPSInfo.GPSLongitude", lng},
                                        {"Exif.GPSInfo.GPSLongitudeRef", lngRef}});
}

// Takes the size from the header without decoding the pixels, so it also works on files that
// declare far more pixels than they hold.
QSize sizeOf(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return QImageReader(&buffer).size();
}

// There is no file name to go by, so the format is told from the bytes themselves.
QByteArray formatOf(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return QImageReader(&buffer).format();
}

// Appends one PNG chunk: length, four-letter type, data and checksum, with both numbers in
// big-endian order. The length counts the data alone, while the checksum covers type and data: for
// the 13 bytes of an IHDR the length says 13 and the checksum runs over 17.
void appendChunk(QByteArray& png, const char* type, const QByteArray& data) {
  const auto be32 = [&png](quint32 v) {
    for (int shift : {24, 16, 8, 0}) png.append(static_cast<char>((v >> shift) & 0xff));
  };
  be32(static_cast<quint32>(data.size()));
  const QByteArray body = QByteArray(type, 4) + data;
  png.append(body);
  be32(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), body.size())));
}

// A tiny file whose header declares 50,000 x 50,000 pixels.
QByteArray pngBomb() {
  QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
  QByteArray header;
  // Width, then height, highest byte first: 50000 is 0xC350, so each becomes 00 00 C3 50. At three
  // bytes a pixel the full picture would need 7.5 GB.
  for (quint32 v : {50000u, 50000u}) {
    for (int shift : {24, 16, 8, 0}) header.append(static_cast<char>((v >> shift) & 0xff));
  }
  // The length is passed because the text contains zero bytes; read as a plain C string it would
  // end after the second byte.
  header.append(QByteArray("\x08\x02\x00\x00\x00", 5));  // 8-bit RGB
  appendChunk(bytes, "IHDR", header);
  appendChunk(bytes, "IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  appendChunk(bytes, "IEND", {});
  return bytes;
}

// A real JPEG whose frame header is changed to declare 50,000 x 50,000 pixels.
QByteArray jpegBomb() {
  QByteArray bytes = jpeg(64, 64);
  // FF C0 starts the baseline frame header. Two marker bytes, two length bytes and one precision
  // byte come before the height at +5 and the width at +7, each 16 bits with the high byte first.
  // 50000 fits, as the limit is 65535, and is written as C3 50.
  const int sof = bytes.indexOf(QByteArray("\xff\xc0", 2));
  for (int at : {sof + 5, sof + 7}) {
    bytes[at] = static_cast<char>(50000 >> 8);
    bytes[at + 1] = static_cast<char>(50000 & 0xff);
  }
  return bytes;
}

TEST(ReducePhoto, LongestSideAtMost1024) {
  struct Case {
    const char* name;
    QByteArray file;
    QSize stored;
    bool unchanged;
  };
  // The longer side becomes 1024 and the other follows: 4000 x 3000 is scaled by 0.256, which
  // gives 768, and 999 * 1024 / 2000 = 511.49 is stored as 511. A side of exactly 1024 still
  // counts as small enough, and such a file must come back byte for byte. The PNG shows that a
  // reduced picture is a JPEG whatever it was before.
  const Case cases[] = {
      {"4000 x 3000 JPEG", jpeg(4000, 3000), {1024, 768}, false},
      {"3000 x 4000 JPEG", jpeg(3000, 4000), {768, 1024}, false},
      {"800 x 600 JPEG", jpeg(800, 600), {800, 600}, true},
      {"1024 x 1024 JPEG", jpeg(1024, 1024), {1024, 1024}, true},
      {"2000 x 999 PNG", png(2000, 999), {1024, 511}, false},
  };
  for (const auto& c : cases) {
    const QByteArray stored = reducePhoto(c.file);
    EXPECT_EQ(sizeOf(stored), c.stored) << c.name;
    EXPECT_EQ(stored == c.file, c.unchanged) << c.name;
    if (!c.unchanged) {
      EXPECT_EQ(formatOf(stored), "jpeg") << c.name;
    }
  }
}

// 2048 x 1024 as the camera stored it: a red block in the top left corner, a green one in the top
// right, the rest blue.
QByteArray cornersJpeg() {
  // Unequal sides make a quarter turn visible in the size. The width is twice the limit, so the
  // reduced picture is half as large and the 256 pixel blocks become 128.
  QImage image(2048, 1024, QImage::Format_RGB32);
  image.fill(Qt::blue);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      image.setPixel(x, y, qRgb(255, 0, 0));
      // Mirrors the column: x = 0 lands on 2047 and x = 255 on 1792.
      image.setPixel(2047 - x, y, qRgb(0, 255, 0));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

enum Corner { TopLeft, TopRight, BottomRight, BottomLeft };

// Samples 20 pixels in from both edges, well inside the 128 pixel block and clear of its border,
// where scaling and JPEG mix the colours. The far side mirrors this: with a width of 1024, x is
// 1003, which is 20 short of the last column.
QRgb colourNear(const QImage& image, Corner corner) {
  const int x = corner == TopLeft || corner == BottomLeft ? 20 : image.width() - 21;
  const int y = corner == TopLeft || corner == TopRight ? 20 : image.height() - 21;
  return image.pixel(x, y);
}

// JPEG does not keep colours exactly, so a range is tested instead of pure red or green.
bool isRed(QRgb c) { return qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80; }
bool isGreen(QRgb c) { return qGreen(c) > 180 && qRed(c) < 80 && qBlue(c) < 80; }

// The stored picture is seen as the camera meant it: where the stored corners land for each EXIF
// orientation, and the sides swapped for the four that turn it by a quarter.
TEST(ReducePhoto, TurnsThePictureUprightByItsExifOrientation) {
  struct Case {
    int orientation;
    Corner red, green;
  };
  // Two marked corners are needed to tell the eight apart: red stays at the top left for both 1
  // and 5, and green then lies at the top right or the bottom left. For 6, a quarter turn
  // clockwise, red moves from top left to top right and green from top right to bottom right.
  const Case cases[] = {{1, TopLeft, TopRight},       {2, TopRight, TopLeft},   {3, BottomRight, BottomLeft},
                        {4, BottomLeft, BottomRight}, {5, TopLeft, BottomLeft}, {6, TopRight, BottomRight},
                        {7, BottomRight, TopRight},   {8, BottomLeft, TopLeft}};
  const QByteArray plain = cornersJpeg();
  for (const Case& c : cases) {
    const QByteArray file = withExif(plain, {{"Exif.Image.Orientation", std::to_string(c.orientation)}});
    const PhotoExif exif = readPhotoExif(file);
    EXPECT_EQ(exif.orientation, c.orientation);
    QBuffer buffer;
    buffer.setData(reducePhoto(file, exif.orientation));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The stored pixels themselves have to be upright. A reader that applied an orientation tag
    // could hide a missing turn or add a second one.
    reader.setAutoTransform(false);
    const QImage stored = reader.read();
    ASSERT_FALSE(stored.isNull()) << c.orientation;
    EXPECT_EQ(stored.size(), c.orientation <= 4 ? QSize(1024, 512) : QSize(512, 1024)) << c.orientation;
    EXPECT_TRUE(isRed(colourNear(stored, c.red))) << c.orientation;
    EXPECT_TRUE(isGreen(colourNear(stored, c.green))) << c.orientation;
  }
  // A missing tag and a value outside 1 to 8 both count as 1, the picture as it lies.
  EXPECT_EQ(readPhotoExif(plain).orientation, 1);
  EXPECT_EQ(readPhotoExif(withExif(plain, {{"Exif.Image.Orientation", "9"}})).orientation, 1);
}

TEST(ReducePhoto, WhatDoesNotDecodeIsStoredAsItself) {
  const QByteArray truncated = jpeg(4000, 3000).left(5000);
  const std::pair<const char*, QByteArray> cases[] = {
      {"zero bytes", QByteArray()},
      {"text named .jpg", QByteArray("just some words, not a picture")},
      {"HEIC without a decoder", QByteArray("\0\0\0\x18"
                                            "ftypheic\0\0\0\0mif1heic",
                                            24) +
                                     QByteArray(400, '\x11')},
      {"PNG bomb", pngBomb()},
      {"JPEG bomb", jpegBomb()},
  };
  // The bombs really declare their size.
  EXPECT_EQ(sizeOf(pngBomb()), QSize(50000, 50000));
  EXPECT_EQ(sizeOf(jpegBomb()), QSize(50000, 50000));
  // The whole file is compared, so the input has to come back byte for byte, and empty input stays
  // empty.
  for (const auto& [name, file] : cases) EXPECT_EQ(reducePhoto(file), file) << name;
  // A cut-off JPEG decodes partly (grey below the cut) or not at all; either way something is stored.
  EXPECT_FALSE(reducePhoto(truncated).isEmpty());
}

TEST(PhotoExifTest, PositionDateAndCaption) {
  const QByteArray south = gpsJpeg(64, 48, "33/1 51/1 3000/100", "S", "151/1 12/1 0/1", "E");
  const PhotoExif facts = readPhotoExif(south);
  ASSERT_TRUE(facts.position);
  // South makes the value negative: 33 + 0.85 + 0.00833 gives -33.85833. The longitude is 151 + 12
  // / 60 = 151.2 and stays positive for east.
  EXPECT_NEAR(facts.position->lat, -(33 + 51 / 60.0 + 30 / 3600.0), 1e-9);
  EXPECT_NEAR(facts.position->lon, 151.2, 1e-9);

  const QByteArray west = gpsJpeg(64, 48, "45/1 0/1 0/1", "N", "73/1 30/1 0/1", "W");
  EXPECT_NEAR(readPhotoExif(west).position->lon, -73.5, 1e-9);

  // Out of range: no position of its own.
  EXPECT_FALSE(readPhotoExif(gpsJpeg(64, 48, "95/1 0/1 0/1", "N", "6/1 0/1 0/1", "E")).position);
  // A zero denominator in the longitude leaves no position at all, although the latitude is good.
  EXPECT_FALSE(readPhotoExif(gpsJpeg(64, 48, "45/1 0/1 0/1", "N", "6/0 0/1 0/1", "E")).position);

  // The "charset=Ascii" in front is how exiv2 takes the encoding of a comment from text; it must
  // not show up in the caption.
  const QByteArray tagged =
      withExif(jpeg(64, 48), {{"Exif.Photo.DateTimeOriginal", "2026:07:01 10:00:00"},
                              {"Exif.Photo.UserComment", "charset=Ascii From the col"}});
  const PhotoExif more = readPhotoExif(tagged);
  EXPECT_TRUE(more.takenAtMs);
  EXPECT_EQ(more.caption, "From the col");
  // The description wins over the user comment, and its markup is kept as plain characters. The
  // 30th of February does not exist, so the date is left out while the caption is still read.
  const QByteArray described =
      withExif(jpeg(64, 48), {{"Exif.Image.ImageDescription", "<b>Lake</b>"},
                              {"Exif.Photo.UserComment", "charset=Ascii ignored"},
                              {"Exif.Photo.DateTimeOriginal", "2026:02:30 10:00:00"}});
  EXPECT_EQ(readPhotoExif(described).caption, "<b>Lake</b>");
  EXPECT_FALSE(readPhotoExif(described).takenAtMs);

  for (const QByteArray& plain : {jpeg(64, 48), QByteArray(), QByteArray("not a picture"), pngBomb()}) {
    const PhotoExif none = readPhotoExif(plain);
    EXPECT_FALSE(none.position || none.takenAtMs || none.caption);
  }
}

class PhotoIntakeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // The file is closed when the function returns, so its bytes are on disk before a caller opens
  // the path.
  std::filesystem::path write(const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return dir.filePath(name).toStdString();
  }
  QTemporaryDir dir;
  // Declared after dir because its path comes from there. Members are destroyed in reverse order,
  // so the store also goes before the folder is deleted.
  SqlitePhotoStore store{dir.filePath("photos.sqlite")};
};

TEST_F(PhotoIntakeTest, OwnPositionWinsOverTheFallback) {
  const auto gps = write("gps.jpg", gpsJpeg(4000, 3000, "45/1 54/1 0/1", "N", "6/1 51/1 0/1", "E"));
  const auto plain = write("plain.jpg", jpeg(800, 600));
  const LngLat fallback{7.0, 46.0};

  const auto own = ingestPhoto(gps, "trek.gpx", fallback, store, 7);
  ASSERT_TRUE(own);
  // 54 / 60 gives 45.9 and 51 / 60 gives 6.85, both away from the fallback of 46 and 7.
  EXPECT_NEAR(own->lat, 45.9, 1e-9);
  EXPECT_NEAR(own->lng, 6.85, 1e-9);
  EXPECT_EQ(own->filename, "gps.jpg");
  // The id joins the file name, the size of the original file on disk and the number passed last.
  // The size is not that of the reduced picture that gets stored.
  EXPECT_EQ(own->id, "gps.jpg-" + std::to_string(QFileInfo(dir.filePath("gps.jpg")).size()) + "-7");
  const auto blob = store.getPhotoBlob("trek.gpx", own->id);
  ASSERT_TRUE(blob);
  EXPECT_EQ(sizeOf(QByteArray(reinterpret_cast<const char*>(blob->data()), static_cast<int>(blob->size()))),
            QSize(1024, 768));

  const auto placed = ingestPhoto(plain, "trek.gpx", fallback, store, 8);
  ASSERT_TRUE(placed);
  EXPECT_EQ((LngLat{placed->lng, placed->lat}), fallback);
  // Without a position of its own or a fallback there is nowhere to place the photo, so no record
  // is made. A file that cannot be opened ends the same way, and the list below stays at two.
  EXPECT_FALSE(ingestPhoto(plain, "trek.gpx", std::nullopt, store, 9));
  EXPECT_FALSE(ingestPhoto(dir.filePath("missing.jpg").toStdString(), "trek.gpx", fallback, store, 9));
  EXPECT_EQ(store.listPhotos("trek.gpx").size(), 2u);
}

TEST_F(PhotoIntakeTest, SameNameAndSizeGetTwoIdsAndOtherKeysStayApart) {
  const auto file = write("same.jpg", jpeg(320, 240));
  // Name and size are equal here, so the last argument, 1 or 2, is all that separates the two ids.
  const auto a = ingestPhoto(file, "trek.gpx", LngLat{6, 45}, store, 1);
  const auto b = ingestPhoto(file, "trek.gpx", LngLat{6, 45}, store, 2);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->id, b->id);
  ingestPhoto(file, "other.gpx", LngLat{6, 45}, store, 3);
  const auto listed = store.listPhotos("trek.gpx");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], *a);
  EXPECT_EQ(listed[1], *b);
  EXPECT_TRUE(store.listPhotos("none.gpx").empty());
  // Removal goes by key and id together: one of the two trek photos is left, and the one under the
  // other key stays.
  store.removePhoto("trek.gpx", a->id);
  EXPECT_EQ(store.listPhotos("trek.gpx").size(), 1u);
  EXPECT_EQ(store.listPhotos("other.gpx").size(), 1u);
}

TEST_F(PhotoIntakeTest, BadFilesAreStoredAsThemselvesOrSkippedNeverLost) {
  const std::pair<QString, QByteArray> files[] = {{"empty.jpg", QByteArray()},
                                                  {"words.jpg", QByteArray("hello")},
                                                  {"bomb.png", pngBomb()},
                                                  {"bomb.jpg", jpegBomb()},
                                                  {"cut.jpg", jpeg(4000, 3000).left(3000)}};
  for (const auto& [name, bytes] : files) {
    // None of these files brings a position, so the fallback is what lets them in. The id includes
    // the name, which keeps the five apart although the last argument is 1 for all.
    const auto photo = ingestPhoto(write(name, bytes), "t", LngLat{6, 45}, store, 1);
    ASSERT_TRUE(photo) << name.toStdString();
    EXPECT_TRUE(store.getPhotoBlob("t", photo->id)) << name.toStdString();
  }
  EXPECT_EQ(store.listPhotos("t").size(), 5u);
}

TEST_F(PhotoIntakeTest, RecordsAndImagesRoundTrip) {
  PhotoRecord photo{"a.jpg-1-1", 6.85, 45.9, 1782892800000, "a.jpg", "<i>caption</i>"};
  ASSERT_TRUE(store.putPhoto("trek.gpx", photo, {0xff, 0xd8, 0}));
  PhotoRecord bare{"b.jpg-1-1", -1, 2, std::nullopt, "b.jpg", std::nullopt};
  ASSERT_TRUE(store.putPhoto("trek.gpx", bare, {}));
  EXPECT_EQ(store.listPhotos("trek.gpx"), (std::vector<PhotoRecord>{photo, bare}));
  EXPECT_EQ(store.getPhotoBlob("trek.gpx", "a.jpg-1-1"), (PhotoBytes{0xff, 0xd8, 0}));
  // A stored image of zero bytes comes back as an empty value, while an unknown id gives nullopt.
  EXPECT_EQ(store.getPhotoBlob("trek.gpx", "b.jpg-1-1"), PhotoBytes{});
  EXPECT_EQ(store.getPhotoBlob("trek.gpx", "c"), std::nullopt);
  // The same key pair replaces.
  photo.caption.reset();
  ASSERT_TRUE(store.putPhoto("trek.gpx", photo, {1}));
  // The second write clears the caption as well, and the replaced record is still first in the
  // list.
  EXPECT_EQ(store.listPhotos("trek.gpx").front(), photo);
}

TEST_F(PhotoIntakeTest, AnUnavailableStoreGivesNothing) {
  SqlitePhotoStore broken(dir.path());  // a folder, not a file
  EXPECT_TRUE(broken.listPhotos("t").empty());
  EXPECT_FALSE(broken.getPhotoBlob("t", "x"));
  EXPECT_FALSE(broken.putPhoto("t", PhotoRecord{"x", 1, 2, std::nullopt, "x", std::nullopt}, {1}));
  const auto file = write("a.jpg", jpeg(64, 64));
  // The file is readable and has a fallback position, so the store's refusal alone makes the
  // intake fail.
  EXPECT_FALSE(ingestPhoto(file, "t", LngLat{6, 45}, broken, 1));
}

TEST_F(PhotoIntakeTest, ThreadedIntakeAnswersOnTheEventThreadInOrder) {
  ThreadedPhotoIngester ingester(store);
  const auto a = write("a.jpg", jpeg(2000, 1500));
  const auto b = write("b.txt.jpg", QByteArray("x"));
  // The callbacks run on the thread that processes events below, so the list and the flag need no
  // lock.
  std::vector<std::string> results;
  bool done = false;
  ingester.ingest(
      PhotoIngestJob{{a, b}, "trek.gpx", std::nullopt},
      [&](std::optional<PhotoRecord> photo) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        results.push_back(photo ? photo->filename : "-");
      },
      [&] { done = true; });
  // Started once, so both waits share the same 30 seconds.
  QElapsedTimer waited;
  waited.start();
  while (!done && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_TRUE(done);
  // Neither has a position of its own and there is no fallback: both skipped, in order.
  EXPECT_EQ(results, (std::vector<std::string>{"-", "-"}));
  // The flag is used the other way round this time: it is still true from the first job, and the
  // end of the second one clears it. The results are added to the same list, after the two skipped
  // entries.
  ingester.ingest(
      PhotoIngestJob{{a, b}, "trek.gpx", LngLat{6, 45}},
      [&](std::optional<PhotoRecord> photo) { results.push_back(photo ? photo->filename : "-"); },
      [&] { done = false; });
  while (done && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(results, (std::vector<std::string>{"-", "-", "a.jpg", "b.txt.jpg"}));
}

}  // namespace
}  // namespace crestova
