// The stores after the application is killed in the middle of writing, and after their file is damaged:
// every key holds a whole value from a committed write (or the write under way), and the store opens.
#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <random>
#include <string>

#include "editor/editor_draft.h"
#include "media/flag_store.h"
#include "platform/sqlite_key_value_store.h"
#include "platform/sqlite_photo_store.h"
#include "platform/store_rounds_support.h"
#include "platform/stored_bundle_stores.h"
#include "platform/tile_cache.h"
#include "prefs/last_track.h"
#include "prefs/preferences_store.h"

namespace crestova {
namespace {

using namespace testing_support;

using Rounds = std::map<std::string, long>;

// Runs the writer child on path from round `first`, kills it with SIGKILL delayMs after its first
// committed write and answers the last round it reported as committed, per key.
Rounds writeAndKill(const char* kind, const QString& path, long first, int delayMs) {
  QProcess child;
  child.start(CRESTOVA_STORE_WRITER, {kind, path, QString::number(first)});
  EXPECT_TRUE(child.waitForStarted(10'000));
  QByteArray out;
  while (out.isEmpty() && child.state() == QProcess::Running && child.waitForReadyRead(10'000))
    out += child.readAllStandardOutput();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < delayMs && child.state() == QProcess::Running) {
    child.waitForReadyRead(5);
    out += child.readAllStandardOutput();
  }
  EXPECT_EQ(child.state(), QProcess::Running)
      << "the writer stopped by itself: " << child.readAllStandardError().data();
  ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
  child.waitForFinished(10'000);
  out += child.readAllStandardOutput();

  Rounds last;
  for (const QByteArray& line : out.split('\n')) {
    const auto fields = line.split(' ');
    if (fields.size() == 2) last[fields[0].toStdString()] = fields[1].toLong();
  }
  return last;
}

// The round a key may hold after the kill: the last reported, the one under way, or, when the child
// reported nothing for it, what it held before or the child's first.
void expectCommittedRound(const std::string& key, std::optional<long> held, const Rounds& reported,
                          long before, long first) {
  SCOPED_TRACE(key);
  ASSERT_TRUE(held.has_value()) << "missing or torn value";
  const auto it = reported.find(key);
  if (it != reported.end()) {
    EXPECT_TRUE(*held == it->second || *held == it->second + 1) << *held << " after " << it->second;
  } else {
    EXPECT_TRUE(*held == before || *held == first) << *held << " before " << before;
  }
}

// Kill moments spread over half a second, where a write is under way most of the time.
int killDelayMs(int round) { return (round * 97) % 480; }
constexpr int kRounds = 12;

TEST(StoreCrash, TheKeyValueStoreHoldsWholeCommittedValuesAfterEveryKill) {
  QTemporaryDir dir;
  const QString path = dir.filePath("crestova-store.sqlite");
  const std::vector<std::string> keys = {std::string(kPreferencesKey), std::string(kFlagsKey),
                                         std::string(kLargeKey)};
  std::map<std::string, long> held;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const long first = 1'000L * (round + 1);
    const Rounds reported = writeAndKill("kv", path, first, killDelayMs(round));
    ASSERT_FALSE(reported.empty()) << "the writer committed nothing";

    SqliteKeyValueStore store(path, 64 * 1024 * 1024);
    ASSERT_TRUE(store.isOpen());
    EXPECT_TRUE(store.setAsidePath().isEmpty()) << "a kill must not damage the file";
    std::map<std::string, std::optional<long>> now;
    // The application's own reading of its preferences, as at startup.
    const auto stored = store.get(kPreferencesKey);
    const Preferences prefs = readPreferences(store, Preferences{});
    if (stored) now[keys[0]] = std::lround(prefs.progress * 1e6);
    now[keys[1]] = store.get(kFlagsKey) ? roundOf(*store.get(kFlagsKey), kFlagsBytes) : std::nullopt;
    now[keys[2]] = store.get(kLargeKey) ? roundOf(*store.get(kLargeKey), kLargeBytes) : std::nullopt;
    for (const auto& key : keys) {
      if (!reported.contains(key) && !held.contains(key) && !now[key]) continue;  // never written yet
      expectCommittedRound(key, now[key], reported, held.contains(key) ? held[key] : first, first);
      if (now[key]) held[key] = *now[key];
    }
    EXPECT_TRUE(store.set("crestova:v1:after-kill", "writable"));
  }
}

TEST(StoreCrash, TheTileCacheHoldsWholeCommittedResponsesAfterEveryKill) {
  QTemporaryDir dir;
  const QString path = dir.filePath("crestova-tiles-v1.sqlite");
  std::map<std::string, long> held;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const long first = 1'000L * (round + 1);
    const Rounds reported = writeAndKill("tiles", path, first, killDelayMs(round));
    ASSERT_FALSE(reported.empty()) << "the writer committed nothing";

    TileCache cache(path);
    ASSERT_TRUE(cache.isOpen());
    EXPECT_TRUE(cache.setAsidePath().isEmpty()) << "a kill must not damage the file";
    for (int index = 0; index < kTileAddresses; ++index) {
      const std::string address = tileAddress(index);
      const auto response = cache.find(address);
      if (!response && !reported.contains(address) && !held.contains(address)) continue;  // never written yet
      ASSERT_TRUE(response.has_value()) << address;
      EXPECT_EQ(response->status, 200);
      // Each address is written every kTileAddresses rounds, so "the one under way" is that far on.
      const auto round_ = roundOf(response->body, kTileBytes);
      ASSERT_TRUE(round_.has_value()) << address << ": torn body";
      const auto it = reported.find(address);
      if (it != reported.end()) {
        EXPECT_TRUE(*round_ == it->second || *round_ == it->second + kTileAddresses) << address;
      } else {
        EXPECT_TRUE(!held.contains(address) || *round_ == held[address] || *round_ >= first) << address;
      }
      held[address] = *round_;
    }
  }
}

TEST(StoreCrash, ThePhotoStoreHoldsWholePhotosAfterEveryKill) {
  QTemporaryDir dir;
  const QString path = dir.filePath("crestova-photos.sqlite");
  std::map<std::string, long> held;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const long first = 1'000L * (round + 1);
    const Rounds reported = writeAndKill("photos", path, first, killDelayMs(round));
    ASSERT_FALSE(reported.empty()) << "the writer committed nothing";

    SqlitePhotoStore store(path);
    EXPECT_TRUE(store.setAsidePath().isEmpty()) << "a kill must not damage the file";
    std::map<std::string, PhotoRecord> listed;
    for (const PhotoRecord& photo : store.listPhotos(kPhotoTrackKey)) listed[photo.id] = photo;
    for (int index = 0; index < kPhotoIds; ++index) {
      const std::string id = photoId(index);
      SCOPED_TRACE(id);
      if (!listed.contains(id) && !reported.contains(id) && !held.contains(id))
        continue;  // never written yet
      ASSERT_TRUE(listed.contains(id)) << "a committed photo is gone";
      const auto blob = store.getPhotoBlob(kPhotoTrackKey, id);
      ASSERT_TRUE(blob.has_value());
      const auto pictureRound =
          roundOf(std::string_view(reinterpret_cast<const char*>(blob->data()), blob->size()), kPhotoBytes);
      ASSERT_TRUE(pictureRound.has_value()) << "torn picture";
      // The record and its picture come from the same write.
      EXPECT_EQ(listed[id].caption, std::to_string(*pictureRound));
      EXPECT_EQ(listed[id].takenAtMs, *pictureRound);
      const auto it = reported.find(id);
      if (it != reported.end()) {
        EXPECT_TRUE(*pictureRound == it->second || *pictureRound == it->second + kPhotoIds) << *pictureRound;
      } else {
        EXPECT_TRUE(!held.contains(id) || *pictureRound == held[id] || *pictureRound >= first)
            << *pictureRound;
      }
      held[id] = *pictureRound;
    }
    const std::string picture = "after the kill";
    EXPECT_TRUE(store.putPhoto(kPhotoTrackKey, PhotoRecord{"after-kill", 6.5, 45.9, {}, "a.jpg", {}},
                               PhotoBytes(picture.begin(), picture.end())));
  }
}

// An editing session killed at random moments while it writes its draft after each change: the draft
// the application reads at the next start is a whole one, the last committed or the one under way.
TEST(StoreCrash, TheEditorDraftReadsBackWholeAfterEveryKill) {
  QTemporaryDir dir;
  const QString path = dir.filePath("crestova-store.sqlite");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMs(0, 480);
  // What a torn write would leave, read leniently, must not pass for a whole draft.
  EditorState partial = draftOfRound(7);
  partial.waypoints.pop_back();
  partial.segments.pop_back();
  ASSERT_EQ(roundOfDraft(*readEditorDraft(writeEditorDraft(draftOfRound(7)))), 7);
  ASSERT_FALSE(roundOfDraft(*readEditorDraft(writeEditorDraft(partial))).has_value());
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const long first = 1'000L * (round + 1);
    const Rounds reported = writeAndKill("draft", path, first, delayMs(random));
    ASSERT_TRUE(reported.contains(kEditorDraftKey)) << "the writer committed no draft";
    const long last = reported.at(kEditorDraftKey);

    SqliteKeyValueStore store(path, 64 * 1024 * 1024);
    ASSERT_TRUE(store.isOpen());
    EXPECT_TRUE(store.setAsidePath().isEmpty()) << "a kill must not damage the file";
    const auto draft = loadEditorDraft(store);
    ASSERT_TRUE(draft.has_value()) << "no draft after the kill";
    const auto held = roundOfDraft(*draft);
    ASSERT_TRUE(held.has_value()) << "a torn draft: " << draft->waypoints.size() << " waypoints, "
                                  << draft->segments.size() << " segments";
    EXPECT_TRUE(*held == last || *held == last + 1) << *held << " after " << last;
  }
}

// What a restart finds of bundle round n: every photo whole and of that round and every flag of it, or
// none of either. Answers true for whole, false for none, and fails the test for anything between.
bool bundleFoundWhole(SqlitePhotoStore& photos, SqliteKeyValueStore& store, long round) {
  const std::string key = bundleName(round);
  SCOPED_TRACE(key);
  const auto listed = photos.listPhotos(key);
  const auto flagsText = store.get(flagsStorageKey(key));
  if (listed.empty() && !flagsText) return false;
  EXPECT_EQ(listed.size(), static_cast<std::size_t>(kBundlePhotos)) << "some photos without the others";
  for (const PhotoRecord& photo : listed) {
    const auto blob = photos.getPhotoBlob(key, photo.id);
    EXPECT_TRUE(blob && roundOf(std::string_view(reinterpret_cast<const char*>(blob->data()), blob->size()),
                                kBundlePhotoBytes) == round)
        << photo.id << ": torn or another round's picture";
    EXPECT_EQ(photo.caption, std::to_string(round));
  }
  EXPECT_TRUE(flagsText.has_value()) << "photos without their flags";
  const auto flags = loadFlags(store, key);
  EXPECT_EQ(flags.size(), static_cast<std::size_t>(kBundleFlags));
  for (const FlagRecord& flag : flags) EXPECT_EQ(flag.title, std::to_string(round));
  return true;
}

// An import of a bundle of 50 photos and 5 flags killed at random moments: after each restart every
// bundle begun is there whole with its track, or not at all.
TEST(StoreCrash, ABundleImportIsFoundWholeOrNotAtAllAfterEveryKill) {
  QTemporaryDir dir;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMs(0, 480);
  int cutBeforeCommit = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const long first = 1'000L * (round + 1);
    const Rounds reported = writeAndKill("bundle", dir.path(), first, delayMs(random));
    ASSERT_TRUE(reported.contains("begin")) << "the writer began no import";
    const long lastBegun = reported.at("begin");

    // The restart, in the application's order.
    SqliteKeyValueStore store(dir.filePath(SqliteKeyValueStore::kFileName), 64 * 1024 * 1024);
    SqlitePhotoStore photos(dir.filePath(SqlitePhotoStore::kFileName));
    ASSERT_TRUE(store.isOpen());
    StoredBundleStores(store, photos).finishInterruptedImport();
    EXPECT_FALSE(store.get(kPendingImportKey)) << "the interrupted import is finished at the start";

    // The last track names the last import committed in this run, if any.
    const auto last = readLastTrack(store);
    std::optional<long> lastCommitted;
    for (long r = first; r <= lastBegun; ++r) {
      if (last && last->name == bundleName(r)) lastCommitted = r;
    }
    if (lastCommitted) {
      EXPECT_EQ(last->text, bundleTrackText(*lastCommitted));
    }
    if (reported.contains("import")) {
      ASSERT_TRUE(lastCommitted) << "an import that ended is not the last track";
      EXPECT_TRUE(*lastCommitted == reported.at("import") || *lastCommitted == reported.at("import") + 1);
    }
    for (long r = first; r <= lastBegun; ++r) {
      const bool whole = bundleFoundWhole(photos, store, r);
      const bool committed = lastCommitted && r <= *lastCommitted;
      EXPECT_EQ(whole, committed) << bundleName(r)
                                  << (committed ? " is the last track but missing"
                                                : " is there without its track");
      if (!whole && r == lastBegun) ++cutBeforeCommit;
    }
  }
  // The kills landed inside imports, not only between them.
  EXPECT_GT(cutBeforeCommit, 0);
}

// Damage that a kill cannot cause but a disk or another program can: the store is set aside and the
// application starts empty.
TEST(StoreCrash, ATruncatedOrOverwrittenStoreIsSetAsideAndStartsEmpty) {
  const struct {
    const char* what;
    void (*damage)(QFile&);
  } damages[] = {
      {"truncated to a third", [](QFile& f) { f.resize(f.size() / 3); }},
      {"overwritten with garbage",
       [](QFile& f) {
         QByteArray garbage;
         for (int i = 0; i < 65536; ++i) garbage.append(static_cast<char>((i * 7919 + 13) % 251));
         f.open(QIODevice::WriteOnly | QIODevice::Truncate);
         f.write(garbage);
         f.close();
       }},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    QTemporaryDir dir;
    const QString kvPath = dir.filePath("crestova-store.sqlite");
    const QString tilesPath = dir.filePath("crestova-tiles-v1.sqlite");
    const QString photosPath = dir.filePath("crestova-photos.sqlite");
    const std::string picture(8000, 'p');
    {
      SqlitePhotoStore photos(photosPath);
      for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(photos.putPhoto(kPhotoTrackKey, PhotoRecord{photoId(i), 6.5, 45.9, {}, "a.jpg", {}},
                                    PhotoBytes(picture.begin(), picture.end())));
      }
      SqliteKeyValueStore store(kvPath);
      for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(store.set("key-" + std::to_string(i), std::string(2000, 'v')));
      TileCache cache(tilesPath);
      for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(cache.store(tileAddress(i), CachedResponse{200, {}, std::string(8000, 't')}));
    }
    for (const QString& path : {kvPath, tilesPath, photosPath}) {
      QFile file(path);
      d.damage(file);
    }

    SqliteKeyValueStore store(kvPath);
    ASSERT_TRUE(store.isOpen());
    EXPECT_FALSE(store.setAsidePath().isEmpty());
    EXPECT_FALSE(store.get("key-1"));
    EXPECT_TRUE(store.set("key-1", "fresh"));

    TileCache cache(tilesPath);
    ASSERT_TRUE(cache.isOpen());
    EXPECT_FALSE(cache.setAsidePath().isEmpty());
    EXPECT_TRUE(QFile::exists(cache.setAsidePath()));
    EXPECT_EQ(cache.count(), 0);
    EXPECT_TRUE(cache.store(tileAddress(1), CachedResponse{200, {}, "fresh"}));

    SqlitePhotoStore photos(photosPath);
    EXPECT_FALSE(photos.setAsidePath().isEmpty());
    EXPECT_TRUE(QFile::exists(photos.setAsidePath()));
    EXPECT_TRUE(photos.listPhotos(kPhotoTrackKey).empty());
    EXPECT_TRUE(photos.putPhoto(kPhotoTrackKey, PhotoRecord{"fresh", 6.5, 45.9, {}, "a.jpg", {}},
                                PhotoBytes(picture.begin(), picture.end())));
    EXPECT_EQ(photos.listPhotos(kPhotoTrackKey).size(), 1u);
  }
}

}  // namespace
}  // namespace crestova
