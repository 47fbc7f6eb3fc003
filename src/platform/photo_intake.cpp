/*
 * Batches of photo files become stored photos on a single worker thread. ingestPhoto reads a file
 * once into memory, and both the EXIF reader and the reducer work on those same bytes. The EXIF
 * must be read first: it decides whether the photo has a place at all, and its orientation has to
 * be turned into pixels because the re-encoded JPEG no longer carries it. Unreadable EXIF gives
 * empty facts and an undecodable picture is kept as it came, so with a fallback position neither
 * stops the photo from being stored. Results are queued back to the ingester's thread, one per
 * file, then the end of the batch.
 */
#include "platform/photo_intake.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exiv2/exiv2.hpp>
#include <random>

#include "media/exif_values.h"
#include "media/photo_store.h"

namespace crestova {

namespace {

// Decoding refuses pictures needing more; a file declaring 50,000 x 50,000 pixels is stored as itself.
constexpr int kDecodeLimitMb = 128;

// Strips NUL padding and white space from the end only; leading blanks stay. Text made of nothing
// else comes back empty, which the caption code treats as absent.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\0' || std::isspace(static_cast<unsigned char>(text.back())))) {
    text.pop_back();
  }
  return text;
}

// Adds up degrees, minutes and seconds, with unit going 1, 60, 3600: 48/1, 30/1, 36/1 gives 48 +
// 0.5 + 0.01 = 48.51. A zero denominator makes the whole coordinate absent. The sign comes only
// from the first letter of the reference, in either case; without a reference the value stays
// positive.
std::optional<double> degrees(const Exiv2::ExifData& exif, const char* key, const char* refKey,
                              char negative) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end() || it->count() < 3) return std::nullopt;
  double value = 0;
  double unit = 1;
  for (long i = 0; i < 3; ++i) {
    const Exiv2::Rational r = it->toRational(i);
    if (r.second == 0) return std::nullopt;
    value += static_cast<double>(r.first) / r.second / unit;
    unit *= 60;
  }
  const auto ref = exif.findKey(Exiv2::ExifKey(refKey));
  if (ref != exif.end()) {
    const std::string text = ref->toString();
    if (!text.empty() && std::toupper(static_cast<unsigned char>(text[0])) == negative) value = -value;
  }
  return value;
}

std::optional<std::string> userComment(const Exiv2::ExifData& exif, Exiv2::ByteOrder order) {
  const auto it = exif.findKey(Exiv2::ExifKey("Exif.Photo.UserComment"));
  if (it == exif.end()) return std::nullopt;
  // The raw bytes with their character code: exiv2's own conversion needs iconv and guesses.
  const auto* comment = dynamic_cast<const Exiv2::CommentValue*>(&it->value());
  // A value that is not a CommentValue has no raw bytes to offer, so its printed text is used
  // instead.
  const std::string raw = comment ? comment->value_ : it->toString();
  return exifUserCommentText(
      raw, order == Exiv2::bigEndian ? ExifByteOrder::BigEndian : ExifByteOrder::LittleEndian);
}

// The picture as the EXIF orientation says it is to be seen.
QImage upright(const QImage& image, int orientation) {
  // Positive angles turn clockwise, since y grows downwards in an image. Case 5 shows how the
  // pairs combine: in a picture of height h, pixel (x, y) goes to (h-1-y, x) by the turn and to
  // (y, x) by the mirroring, which is the transpose.
  const auto turned = [&](int degrees) { return image.transformed(QTransform().rotate(degrees)); };
  switch (orientation) {
    case 2:
      return image.mirrored(true, false);
    case 3:
      return image.mirrored(true, true);
    case 4:
      return image.mirrored(false, true);
    case 5:  // transposed
      return turned(90).mirrored(true, false);
    case 6:
      return turned(90);
    case 7:  // transversed
      return turned(90).mirrored(false, true);
    case 8:
      return turned(270);
    default:
      return image;
  }
}

// The log level is global to exiv2, so this is set once, through a function-local static whose
// initialisation C++ guarantees to run a single time even with several threads.
struct QuietExiv2 {
  QuietExiv2() { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); }
};

}  // namespace

PhotoExif readPhotoExif(const QByteArray& bytes) {
  static const QuietExiv2 quiet;
  PhotoExif facts;
  if (bytes.isEmpty()) return facts;
  try {
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()),
                                           static_cast<long>(bytes.size()));
    if (!image.get()) return facts;
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    if (exif.empty()) return facts;
    const auto lat = degrees(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", 'S');
    const auto lng = degrees(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", 'W');
    // A position needs both halves; one coordinate alone is dropped. Note the order: longitude
    // goes first.
    if (lat && lng) facts.position = exifPosition(*lng, *lat);
    const auto taken = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
    if (taken != exif.end()) facts.takenAtMs = exifDateTimeMs(taken->toString());
    const auto description = exif.findKey(Exiv2::ExifKey("Exif.Image.ImageDescription"));
    if (description != exif.end()) {
      std::string text = trimmed(description->toString());
      if (!text.empty()) facts.caption = std::move(text);
    }
    if (!facts.caption) facts.caption = userComment(exif, image->byteOrder());
    const auto orientation = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (orientation != exif.end() && orientation->count() > 0) {
      const long value = orientation->toLong();
      if (value >= 1 && value <= 8) facts.orientation = static_cast<int>(value);
    }
  } catch (const std::exception&) {
    // Facts gathered before the exception are dropped too, so a caller gets either a complete
    // reading or the defaults.
    return PhotoExif{};
  }
  return facts;
}

// Each early return hands back the original bytes, unturned: that file still has its own EXIF to
// tell the orientation. Only a re-encoded picture is turned.
QByteArray reducePhoto(const QByteArray& bytes, int orientation) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return bytes;
  QImageReader reader(&buffer);
  reader.setAllocationLimit(kDecodeLimitMb);
  // The orientation comes from exiv2, applied once below.
  reader.setAutoTransform(false);
  // This is the size as stored, before turning. Quarter turns swap the sides but keep the longest
  // one, so the target can be worked out here and the turning left until the picture is small.
  const QSize natural = reader.size();
  if (!natural.isValid() || natural.isEmpty()) return bytes;
  const int longest = std::max(natural.width(), natural.height());
  if (longest <= kStoredPhotoLongestSide) return bytes;
  const double scale = static_cast<double>(kStoredPhotoLongestSide) / longest;
  // 4000 x 3000 gives a scale of 0.256 and a target of 1024 x 768. The lower bound of 1 matters
  // for very thin pictures: 5000 x 2 would otherwise round to a height of 0.
  const QSize target(std::max(1, static_cast<int>(std::lround(natural.width() * scale))),
                     std::max(1, static_cast<int>(std::lround(natural.height() * scale))));
  if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
    // The JPEG decoder scales by 1/2, 1/4 or 1/8 as it decodes: take the smallest picture it gives
    // exactly that is still at least the target, and smooth the rest of the way.
    int divisor = 1;
    // Largest divisor first, sizes rounded up. For 4000 x 3000, 8 gives 500 x 375 and 4 gives 1000
    // x 750, both below 1024 x 768, so 2 is taken and decoding yields 2000 x 1500.
    for (int d : {8, 4, 2}) {
      const int w = (natural.width() + d - 1) / d, h = (natural.height() + d - 1) / d;
      if (w >= target.width() && h >= target.height()) {
        divisor = d;
        break;
      }
    }
    if (divisor > 1) {
      reader.setScaledSize(
          QSize((natural.width() + divisor - 1) / divisor, (natural.height() + divisor - 1) / divisor));
    }
  }
  QImage image = reader.read();
  if (image.isNull()) return bytes;
  if (image.size() != target) image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  image = upright(image, orientation);
  QByteArray encoded;
  QBuffer out(&encoded);
  if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "JPEG", kStoredPhotoJpegQuality)) return bytes;
  return encoded;
}

std::optional<PhotoRecord> ingestPhoto(const std::filesystem::path& file, const std::string& trackKey,
                                       std::optional<LngLat> fallback, PhotoStore& store, int random) {
  QFile input(QString::fromStdString(file.string()));
  // The size is checked before reading, so an oversized file is never loaded into memory.
  if (!input.open(QIODevice::ReadOnly) || input.size() > static_cast<qint64>(kLargestPhotoBytes))
    return std::nullopt;
  const QByteArray bytes = input.readAll();
  // A read that fails midway still returns the bytes so far; without this check a truncated photo
  // would be stored.
  if (input.error() != QFileDevice::NoError) return std::nullopt;
  const PhotoExif exif = readPhotoExif(bytes);
  const std::optional<LngLat> at = exif.position ? exif.position : fallback;
  // Leaving here, before reducePhoto, spares decoding a picture that could not be placed.
  if (!at) return std::nullopt;
  const QByteArray image = reducePhoto(bytes, exif.orientation);
  const std::string filename = file.filename().string();
  // The id is built from the size of the original file, not of the reduced picture, so it does not
  // depend on the reduction settings.
  PhotoRecord meta{newPhotoId(filename, static_cast<std::uint64_t>(bytes.size()), random),
                   at->lon,
                   at->lat,
                   exif.takenAtMs,
                   filename,
                   exif.caption};
  const PhotoBytes blob(reinterpret_cast<const std::uint8_t*>(image.constData()),
                        reinterpret_cast<const std::uint8_t*>(image.constData()) + image.size());
  if (!store.putPhoto(trackKey, meta, blob)) return std::nullopt;
  return meta;
}

ThreadedPhotoIngester::ThreadedPhotoIngester(PhotoStore& store, QObject* parent)
    : QObject(parent), store_(store) {
  pool_.setMaxThreadCount(1);  // batches one after the other, files in order
}

// Batches not yet started are discarded, and neither of their callbacks runs. The one under way is
// waited for, because it still uses the store; the results it posted are dropped along with this
// object.
ThreadedPhotoIngester::~ThreadedPhotoIngester() {
  pool_.clear();
  pool_.waitForDone();
}

void ThreadedPhotoIngester::ingest(PhotoIngestJob job, std::function<void(std::optional<PhotoRecord>)> onEach,
                                   std::function<void()> onDone) {
  PhotoStore* store = &store_;
  QPointer<ThreadedPhotoIngester> self(this);
  // A file that fails still gets its onEach, with no photo, so a caller can count files. Queued
  // calls to one object arrive in posting order, so onDone comes after the last onEach; an empty
  // batch gets onDone alone.
  pool_.start([self, store, job = std::move(job), onEach = std::move(onEach), onDone = std::move(onDone)] {
    std::mt19937 engine(std::random_device{}());
    std::uniform_int_distribution<int> number(0, 999999);
    for (const auto& file : job.files) {
      auto photo = ingestPhoto(file, job.trackKey, job.fallback, *store, number(engine));
      if (!self) return;
      QMetaObject::invokeMethod(
          self.data(), [onEach, photo = std::move(photo)] { onEach(photo); }, Qt::QueuedConnection);
    }
    if (self)
      QMetaObject::invokeMethod(
          self.data(), [onDone] { onDone(); }, Qt::QueuedConnection);
  });
}

}  // namespace crestova
