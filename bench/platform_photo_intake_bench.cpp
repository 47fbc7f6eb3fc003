// Adding one photo: EXIF read, reduction to 1024 px and the store's write, for a 24- and a
// 12-megapixel JPEG with GPS EXIF. The pictures are noisy gradients, which decode like photos
// (a flat colour would decode much faster).

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <random>

#include "platform/photo_intake.h"
#include "platform/sqlite_photo_store.h"

namespace {

using namespace crestova;

// Makes noisy JPEGs with GPS and capture time in their EXIF, then times the intake of such a photo
// from a file and, separately, its reduction from memory. photoLike encodes the picture with Qt
// first and adds the EXIF through Exiv2 afterwards, because the metadata goes into finished JPEG
// bytes. The picture is made once per benchmark call, outside the timed loop.
QByteArray photoLike(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  std::mt19937 engine(7);
  std::uniform_int_distribution<int> noise(-24, 24);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int n = noise(engine);
      // The same noise goes to all three channels, and clamping keeps the sums in a byte: near the
      // left edge a red of 0 - 24 becomes 0 instead of wrapping round.
      line[x] = qRgb(std::clamp(x * 255 / width + n, 0, 255), std::clamp(y * 255 / height + n, 0, 255),
                     std::clamp(128 + n, 0, 255));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  auto exif = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()),
                                        static_cast<long>(bytes.size()));
  exif->readMetadata();
  Exiv2::ExifData data;
  // EXIF holds degrees, minutes and seconds as fractions: 45 + 54/60 is 45.9 north, and 6 + 51/60
  // is 6.85 east.
  data["Exif.GPSInfo.GPSLatitude"] = "45/1 54/1 0/1";
  data["Exif.GPSInfo.GPSLatitudeRef"] = "N";
  data["Exif.GPSInfo.GPSLongitude"] = "6/1 51/1 0/1";
  data["Exif.GPSInfo.GPSLongitudeRef"] = "E";
  data["Exif.Photo.DateTimeOriginal"] = "2026:07:01 10:00:00";
  exif->setExifData(data);
  exif->writeMetadata();
  Exiv2::BasicIo& io = exif->io();
  // Reading starts at the current position, so it is set back to the beginning to get the whole
  // file.
  io.seek(0, Exiv2::BasicIo::beg);
  const Exiv2::DataBuf out = io.read(static_cast<long>(io.size()));
  // Copies the bytes, since the Exiv2 buffer is freed on return.
  return QByteArray(reinterpret_cast<const char*>(out.pData_), static_cast<int>(out.size_));
}

void BM_IngestPhoto(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  QTemporaryDir dir;
  const QString path = dir.filePath("photo.jpg");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(photoLike(width, height));
  // Closing flushes the data, so the intake finds the complete file under its path.
  file.close();
  SqlitePhotoStore store(dir.filePath("photos.sqlite"));
  int n = 0;
  for (auto _ : state) {
    auto photo = ingestPhoto(path.toStdString(), "trek.gpx", std::nullopt, store, n++);
    if (!photo) state.SkipWithError("not stored");
    benchmark::DoNotOptimize(photo);
  }
  state.counters["megapixels"] = width * height / 1e6;
}
// Wall-clock time also counts waiting for the disk and work on other threads, which the main
// thread's CPU time would miss.
BENCHMARK(BM_IngestPhoto)
    ->Args({6000, 4000})
    ->Args({4000, 3000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Works on bytes already in memory, so the difference from BM_IngestPhoto shows what the rest of
// the intake costs.
void BM_ReducePhoto(benchmark::State& state) {
  const QByteArray bytes = photoLike(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(reducePhoto(bytes));
}
BENCHMARK(BM_ReducePhoto)
    ->Args({6000, 4000})
    ->Args({4000, 3000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the image format plugins
  // Takes the library's own flags out of the arguments before the benchmarks run.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
