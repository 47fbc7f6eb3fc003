// The child of the crash test: writes to a real store in a loop until it is killed, and prints
// "<key> <round>" after each write the store has committed.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/editor_draft.h"
#include "media/flag_store.h"
#include "platform/sqlite_key_value_store.h"
#include "platform/sqlite_photo_store.h"
#include "platform/store_rounds_support.h"
#include "platform/stored_bundle_stores.h"
#include "platform/tile_cache.h"
#include "prefs/preferences_store.h"

using namespace crestova;
using namespace crestova::testing_support;

namespace {

void committed(std::string_view key, long round) {
  std::printf("%.*s %ld\n", static_cast<int>(key.size()), key.data(), round);
  std::fflush(stdout);
}

int writeKeyValueStore(const QString& path, long first) {
  SqliteKeyValueStore store(path, 64 * 1024 * 1024);
  if (!store.isOpen()) return 3;
  Preferences prefs;
  for (long round = first;; ++round) {
    prefs.progress = static_cast<double>(round) / 1e6;
    if (!savePreferences(store, prefs)) return 4;
    committed(kPreferencesKey, round);
    if (!store.set(kFlagsKey, roundValue(round, kFlagsBytes))) return 4;
    committed(kFlagsKey, round);
    if (!store.set(kLargeKey, roundValue(round, kLargeBytes))) return 4;
    committed(kLargeKey, round);
  }
}

int writeTileCache(const QString& path, long first) {
  TileCache cache(path);
  if (!cache.isOpen()) return 3;
  for (long round = first;; ++round) {
    const std::string address = tileAddress(static_cast<int>(round % kTileAddresses));
    if (!cache.store(address,
                     CachedResponse{200, {{"content-type", "image/png"}}, roundValue(round, kTileBytes)}))
      return 4;
    committed(address, round);
  }
}

// Each photo's caption names the round of its picture, so a row torn between the two shows.
int writePhotoStore(const QString& path, long first) {
  SqlitePhotoStore store(path);
  for (long round = first;; ++round) {
    const std::string id = photoId(static_cast<int>(round % kPhotoIds));
    const std::string picture = roundValue(round, kPhotoBytes);
    PhotoRecord meta{id, 6.5, 45.9, round, "round.jpg", std::to_string(round)};
    if (!store.putPhoto(kPhotoTrackKey, meta, PhotoBytes(picture.begin(), picture.end()))) return 4;
    committed(id, round);
  }
}

// The editor writes its draft after every change; the draft store ignores failures, so a failed
// write shows in the test as an older round.
int writeEditorDrafts(const QString& path, long first) {
  SqliteKeyValueStore store(path, 64 * 1024 * 1024);
  if (!store.isOpen()) return 3;
  for (long round = first;; ++round) {
    saveEditorDraft(store, draftOfRound(round));
    committed(kEditorDraftKey, round);
  }
}

// The bundle import's steps on the stores, in the application's order; prints "begin <round>" when an
// import starts and "import <round>" when it has ended.
int importBundles(const QString& folder, long first) {
  SqliteKeyValueStore store(folder + "/" + SqliteKeyValueStore::kFileName, 64 * 1024 * 1024);
  SqlitePhotoStore photos(folder + "/" + SqlitePhotoStore::kFileName);
  if (!store.isOpen()) return 3;
  StoredBundleStores stores(store, photos);
  for (long round = first;; ++round) {
    const std::string key = bundleName(round);
    const std::string id = stores.beginImport();
    committed("begin", round);
    const std::string picture = roundValue(round, kBundlePhotoBytes);
    const BundleImage image{picture, "image/jpeg"};
    for (int index = 0; index < kBundlePhotos; ++index) {
      const PhotoRecord photo{bundlePhotoId(index), 6.5, 45.9, round, "photo.jpg", std::to_string(round)};
      if (!stores.stagePhotoFromBundle(id, photo, image)) return 4;
    }
    std::vector<FlagRecord> flags;
    for (int index = 0; index < kBundleFlags; ++index)
      flags.push_back(
          {"f-" + std::to_string(index), 6.5, 45.9, std::to_string(round), "", "2026-06-15T10:00:00.000Z"});
    if (!stores.commitImport(id, key, bundleTrackText(round), flags)) return 4;
    if (!stores.commitImportPhotos(id, key)) return 4;
    stores.endImport(id);
    committed("import", round);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s kv|tiles|photos|draft|bundle PATH FIRST-ROUND\n", argv[0]);
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[2]);
  const long first = std::strtol(argv[3], nullptr, 10);
  if (std::strcmp(argv[1], "kv") == 0) return writeKeyValueStore(path, first);
  if (std::strcmp(argv[1], "tiles") == 0) return writeTileCache(path, first);
  if (std::strcmp(argv[1], "photos") == 0) return writePhotoStore(path, first);
  if (std::strcmp(argv[1], "draft") == 0) return writeEditorDrafts(path, first);
  if (std::strcmp(argv[1], "bundle") == 0) return importBundles(path, first);
  return 2;
}
