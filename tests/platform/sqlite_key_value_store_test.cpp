#include "platform/sqlite_key_value_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace crestova {
namespace {

class SqliteKeyValueStoreTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString file(const QString& name = "store.sqlite") const { return dir.filePath(name); }

  QTemporaryDir dir;
};

TEST_F(SqliteKeyValueStoreTest, SetGetRemove) {
  SqliteKeyValueStore store(file());
  ASSERT_TRUE(store.isOpen());
  EXPECT_FALSE(store.get("crestova:v1:prefs"));

  EXPECT_TRUE(store.set("crestova:v1:prefs", R"({"speedKmh":500})"));
  // An empty optional never equals a string, so this checks presence and content together.
  EXPECT_EQ(store.get("crestova:v1:prefs"), R"({"speedKmh":500})");
  EXPECT_TRUE(store.set("crestova:v1:prefs", "{}"));
  EXPECT_EQ(store.get("crestova:v1:prefs"), "{}");

  EXPECT_TRUE(store.remove("crestova:v1:prefs"));
  EXPECT_FALSE(store.get("crestova:v1:prefs"));
  // Removing a key that is not there counts as success.
  EXPECT_TRUE(store.remove("never-stored"));
}

TEST_F(SqliteKeyValueStoreTest, KeepsExactTextsAcrossRestarts) {
  const std::string empty;
  // The length is needed because construction from the bare literal would stop at the zero byte.
  const std::string withNul("a\0b", 3);
  const std::string utf8 = "Refuge du Go\xC3\xBBter \xE2\x9B\xB0";
  const std::string large(3 * 1024 * 1024, 'x');
  {
    SqliteKeyValueStore store(file());
    ASSERT_TRUE(store.set("empty", empty));
    ASSERT_TRUE(store.set("nul", withNul));
    ASSERT_TRUE(store.set("utf8", utf8));
    ASSERT_TRUE(store.set("crestova:v1:last-gpx", large));
    // This key would break or alter a statement if it were pasted into the SQL text instead of
    // being bound.
    ASSERT_TRUE(store.set("'; DROP TABLE entries; --", "quoted"));
  }
  SqliteKeyValueStore reopened(file());
  // A stored empty text must come back as a present value, not as a missing key.
  EXPECT_EQ(reopened.get("empty"), empty);
  EXPECT_EQ(reopened.get("nul"), withNul);
  EXPECT_EQ(reopened.get("utf8"), utf8);
  EXPECT_EQ(reopened.get("crestova:v1:last-gpx"), large);
  EXPECT_EQ(reopened.get("'; DROP TABLE entries; --"), "quoted");
  EXPECT_TRUE(reopened.setAsidePath().isEmpty());
}

TEST_F(SqliteKeyValueStoreTest, UsesWriteAheadLogging) {
  SqliteKeyValueStore store(file());
  ASSERT_TRUE(store.set("k", "v"));
  // Checked while the store is open, since SQLite normally deletes the -wal file when the last
  // connection closes.
  EXPECT_TRUE(QFile::exists(file() + "-wal"));
}

TEST_F(SqliteKeyValueStoreTest, RefusesWritesBeyondTheQuota) {
  SqliteKeyValueStore store(file(), 100);
  // The quota counts the key as well as the value: 1 + 59 bytes here and 1 + 39 below.
  ASSERT_TRUE(store.set("a", std::string(59, 'x')));  // 60 bytes
  ASSERT_TRUE(store.set("b", std::string(39, 'y')));  // 100: exactly full
  EXPECT_EQ(store.usedBytes(), 100);

  EXPECT_FALSE(store.set("c", ""));                    // one byte too many
  // The new entry would take 61 bytes beside the 40 of "b", which makes 101.
  EXPECT_FALSE(store.set("a", std::string(60, 'z')));  // replacing with a larger value
  EXPECT_EQ(store.get("a"), std::string(59, 'x'));     // a refused write leaves the old value
  EXPECT_FALSE(store.get("c"));
  EXPECT_FALSE(store.set("huge", std::string(1000, 'h')));

  // A replacement counts its own size only, and removing makes room again.
  EXPECT_TRUE(store.set("a", std::string(9, 'x')));
  // "a" now takes 10 bytes and "b" 40, so the 50 of this entry fill the quota exactly. Removing
  // "b" then leaves 60.
  EXPECT_TRUE(store.set("c", std::string(49, 'c')));
  EXPECT_EQ(store.usedBytes(), 100);
  EXPECT_TRUE(store.remove("b"));
  EXPECT_EQ(store.usedBytes(), 60);
}

// Several keys written as one: a part beyond the quota leaves every key as it was.
TEST_F(SqliteKeyValueStoreTest, AWriteOfSeveralKeysIsWholeOrNothing) {
  SqliteKeyValueStore store(file(), 100);
  ASSERT_TRUE(store.set("a", std::string(19, 'a')));  // 20 bytes
  ASSERT_TRUE(store.set("gone", "x"));
  EXPECT_TRUE(store.write({{"b", std::string(29, 'b')}, {"a", std::string(9, 'A')}}, {"gone"}));
  EXPECT_EQ(store.get("a"), std::string(9, 'A'));
  EXPECT_EQ(store.get("b"), std::string(29, 'b'));
  EXPECT_FALSE(store.get("gone"));
  EXPECT_EQ(store.usedBytes(), 40);

  // The second entry overflows: the first, and the removal, are not kept either.
  EXPECT_FALSE(store.write({{"c", std::string(9, 'c')}, {"d", std::string(69, 'd')}}, {"a"}));
  EXPECT_FALSE(store.get("c"));
  EXPECT_FALSE(store.get("d"));
  EXPECT_EQ(store.get("a"), std::string(9, 'A'));
  EXPECT_FALSE(store.write({{"huge", std::string(200, 'h')}}));
  EXPECT_EQ(store.usedBytes(), 40);
}

// One cached Overpass answer filled the shared quota and the next flag was refused: the caches count
// against a quota of their own.
TEST_F(SqliteKeyValueStoreTest, TheCachesHaveAQuotaOfTheirOwn) {
  SqliteKeyValueStore store(file(), 1000, {"cache-a", "cache-b"}, 500);
  ASSERT_TRUE(store.set("cache-a", std::string(293, 'c')));  // 300 bytes
  ASSERT_TRUE(store.set("cache-b", std::string(193, 'c')));  // 500: the caches are full
  EXPECT_FALSE(store.set("cache-b", std::string(194, 'c')));
  EXPECT_FALSE(store.set("cache-a", std::string(600, 'c')));
  EXPECT_TRUE(store.set("crestova:flags:Walk", std::string(981, 'f'))) << "the user's quota is whole";
  EXPECT_FALSE(store.set("crestova:v1:prefs", "{}"));
  EXPECT_EQ(store.usedBytes(), 1500);
  EXPECT_TRUE(store.remove("cache-a"));
  EXPECT_FALSE(store.set("crestova:v1:prefs", "{}")) << "room the caches free is not the user's";
}

// A file at its size limit fails writes as a full disk does: the caches are dropped for the user's
// data, the write goes through and the other room is asked for; a cache on a full disk is refused.
TEST_F(SqliteKeyValueStoreTest, ADiskTooFullForTheUsersDataDropsTheCachesFirst) {
  SqliteKeyValueStore store(file(), 64 * 1024 * 1024, {"cache", "cache-b"}, 64 * 1024 * 1024);
  int madeRoom = 0;
  store.setMakeRoom([&] { ++madeRoom; });
  ASSERT_TRUE(store.set("crestova:flags:Walk", "[]"));
  ASSERT_TRUE(store.set("cache", std::string(1024 * 1024, 'c')));
  ASSERT_TRUE(store.limitFileBytes(1200 * 1024));
  EXPECT_FALSE(store.set("cache-b", std::string(512 * 1024, 'c'))) << "the disk is full";
  EXPECT_EQ(madeRoom, 0) << "a cache's write makes no room for itself";
  EXPECT_TRUE(store.get("cache"));

  const std::string flags(600 * 1024, 'f');
  EXPECT_TRUE(store.set("crestova:flags:Walk", flags));
  EXPECT_EQ(store.get("crestova:flags:Walk"), flags);
  EXPECT_FALSE(store.get("cache")) << "dropped for the user's data";
  EXPECT_EQ(madeRoom, 1);
  // With nothing left to drop, the user's write is refused and the old value stays.
  EXPECT_FALSE(store.set("crestova:v1:last-gpx", std::string(900 * 1024, 'g')));
  EXPECT_EQ(store.get("crestova:flags:Walk"), flags);
}

TEST_F(SqliteKeyValueStoreTest, AFailedReadCountsAsNothingStored) {
  SqliteKeyValueStore store(file());
  ASSERT_TRUE(store.set("crestova:v1:last-name", "GR20"));

  // Another connection takes the table away under the open store.
  sqlite3* other = nullptr;
  // The store keeps its own connection, so it meets the missing table only at its next statement.
  ASSERT_EQ(sqlite3_open(QFile::encodeName(file()).constData(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "DROP TABLE entries", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  EXPECT_FALSE(store.get("crestova:v1:last-name"));
  EXPECT_FALSE(store.set("crestova:v1:last-name", "GR20"));
  // -1 marks a failed count, which 0 would confuse with an empty store.
  EXPECT_EQ(store.usedBytes(), -1);
}

TEST_F(SqliteKeyValueStoreTest, AFileThatCannotBeOpenedHoldsNothingAndRefusesWrites) {
  QFile blocker(file("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The parent of this path is a regular file, so the open fails even for root, whom permissions
  // would not stop.
  SqliteKeyValueStore store(file("not-a-folder") + "/store.sqlite");
  EXPECT_FALSE(store.isOpen());
  EXPECT_FALSE(store.get("k"));
  EXPECT_FALSE(store.set("k", "v"));
  EXPECT_FALSE(store.remove("k"));
}

TEST_F(SqliteKeyValueStoreTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  QByteArray garbage;
  // A fixed formula gives the same bytes on every run, so a failure can be repeated.
  for (int i = 0; i < 8192; ++i) garbage.append(static_cast<char>((i * 7919 + 13) % 251));
  // Sixteen bytes take in the literal's terminating zero, which belongs to the SQLite file
  // signature. This case therefore gets past a check of the signature alone.
  const QByteArray header = QByteArray("SQLite format 3", 16) + garbage;
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {{"garbage", garbage}, {"a valid header before garbage", header}};

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A directory for each case keeps the files set aside from mixing.
    QTemporaryDir caseDir;
    const QString path = caseDir.filePath("store.sqlite");
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(c.bytes);
    damaged.close();

    SqliteKeyValueStore store(path);
    ASSERT_TRUE(store.isOpen());
    EXPECT_FALSE(store.get("crestova:v1:prefs"));
    EXPECT_TRUE(store.set("crestova:v1:prefs", "{}"));
    EXPECT_EQ(store.get("crestova:v1:prefs"), "{}");

    ASSERT_FALSE(store.setAsidePath().isEmpty());
    EXPECT_NE(store.setAsidePath(), path);
    QFile kept(store.setAsidePath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The damaged file must be kept byte for byte, so nothing may be written to it before it is
    // moved.
    EXPECT_EQ(kept.readAll(), c.bytes);
  }
}

TEST_F(SqliteKeyValueStoreTest, ADatabaseDamagedInsideIsKeptAside) {
  {
    SqliteKeyValueStore store(file());
    // About 100 kB of values spread over many pages. Closing the store at the end of the scope
    // brings the log into the main file, which is the one overwritten below.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(store.set("key-" + std::to_string(i), std::string(500, 'v')));
  }
  // Leave the header intact and overwrite pages in the middle.
  QFile db(file());
  ASSERT_TRUE(db.open(QIODevice::ReadWrite));
  ASSERT_GT(db.size(), 40000);
  // The overwritten range runs from 8192 to 24576, well inside the size asserted above, so the
  // file keeps its length and its header.
  db.seek(8192);
  db.write(QByteArray(16384, '\x5A'));
  db.close();

  SqliteKeyValueStore store(file());
  ASSERT_TRUE(store.isOpen());
  EXPECT_FALSE(store.setAsidePath().isEmpty());
  // Nothing is salvaged from the damaged file, not even entries on pages that were left intact.
  EXPECT_FALSE(store.get("key-1"));
  EXPECT_TRUE(store.set("key-1", "fresh"));
  EXPECT_EQ(store.get("key-1"), "fresh");
  EXPECT_TRUE(QFile::exists(store.setAsidePath()));
}

}  // namespace
}  // namespace crestova
