#pragma once
// One photo file made a stored photo: its EXIF read with exiv2, its picture reduced with Qt, and
// the pair put into the photo store under the track key.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "geo/lng_lat.h"
#include "media/photo_ingester.h"
#include "media/photo_store.h"

namespace crestova {

struct PhotoExif {
  std::optional<LngLat> position;  // GPS, on the globe
  std::optional<std::int64_t> takenAtMs;
  std::optional<std::string> caption;  // ImageDescription, else UserComment
  int orientation = 1;                 // EXIF Orientation, 1 to 8; 1 (upright) when absent or odd
};

// What the file's EXIF says; nothing for a file without EXIF or one exiv2 cannot read.
PhotoExif readPhotoExif(const QByteArray& bytes);

inline constexpr int kStoredPhotoLongestSide = 1024;
inline constexpr int kStoredPhotoJpegQuality = 85;

// The picture to store: the file itself when its longest side is at most 1024 px or it does not
// decode, else a JPEG whose longest side is 1024 px, decoded at reduced size where the format can,
// and turned upright by the EXIF orientation (the new file carries no EXIF to say it).
QByteArray reducePhoto(const QByteArray& bytes, int orientation = 1);

// Places, reduces and stores one file. None when it has neither its own position nor a fallback,
// cannot be read, or cannot be stored.
std::optional<PhotoRecord> ingestPhoto(const std::filesystem::path& file, const std::string& trackKey,
                                       std::optional<LngLat> fallback, PhotoStore& store, int random);

// Runs the intake on a thread of its own, one file after the other; results come back on the
// event thread of the object's thread. Results still on their way when it is destroyed are dropped.
class ThreadedPhotoIngester : public QObject, public PhotoIngester {
  Q_OBJECT
 public:
  // store must be usable from another thread and outlive the ingester.
  explicit ThreadedPhotoIngester(PhotoStore& store, QObject* parent = nullptr);
  ~ThreadedPhotoIngester() override;

  void ingest(PhotoIngestJob job, std::function<void(std::optional<PhotoRecord>)> onEach,
              std::function<void()> onDone) override;

 private:
  PhotoStore& store_;
  QThreadPool pool_;
};

}  // namespace crestova
