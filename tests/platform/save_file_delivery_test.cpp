/*
 * Runs deliveries against real folders and a real SQLite store, with a lambda playing the save
 * dialog. Each test sets the answer that the lambda will give, calls deliver, then looks at the
 * outcome, the bytes on disk and the names left in the folder. The failure cases take away write
 * permission or limit the file size for one delivery, and expect the old file to survive
 * untouched. The last folder travels through the store, so openStore can act as a restart on the
 * same database.
 */
#include "platform/save_file_delivery.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <memory>

#include "platform/sqlite_key_value_store.h"

namespace crestova {
namespace {

// The marker keeps a file that cannot be opened apart from one that is empty.
QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Truncates an existing file. The ASSERT leaves only this helper, so a calling test goes on after
// a failure here.
void put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Names in a folder, to see that no temporary file is left behind.
QStringList namesIn(const QString& folder) {
  // Hidden and system entries are included because a temporary file may have a dotted name.
  // Sorting makes the result comparable with a fixed list.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The same user without the powers of root, which would write into any folder.
class AsOrdinaryUser {
 public:
  // Only the effective user id changes; the real one stays root, which lets the destructor switch
  // back. For a run that is not root, both ends do nothing.
  AsOrdinaryUser() : wasRoot_(geteuid() == 0) {
    if (wasRoot_) {
      EXPECT_EQ(seteuid(65534), 0);
    }
  }
  ~AsOrdinaryUser() {
    if (wasRoot_) {
      EXPECT_EQ(seteuid(0), 0);
    }
  }

 private:
  bool wasRoot_;
};

// A process limit on file sizes makes a long write fail part-way, as a full disk does.
class FileSizeLimit {
 public:
  // The default action of SIGXFSZ ends the process; once it is ignored, the write fails with an
  // error instead. Only the soft limit is lowered, so the destructor may raise it again. The
  // signal stays ignored afterwards.
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

class SaveFileDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Reachable by the ordinary user of the read-only case.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
    folder = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    openStore();
  }

  void openStore() {
    // The delivery was built on the store, so it goes first. The old store is also closed before
    // the new one opens, since assigning over it would keep both connections alive for a moment.
    delivery.reset();
    store.reset();
    store = std::make_unique<SqliteKeyValueStore>(dir.filePath(QStringLiteral("store.sqlite")));
    // Answers before returning, so a whole delivery runs without an event loop, and records each
    // request for the tests to inspect.
    delivery = std::make_unique<SaveFileDelivery>(*store, [this](const SaveLocationRequest& request, auto done) {
      requests.push_back(request);
      done(answer);
    });
  }

  host::DeliveryOutcome deliver(const std::string& bytes, const std::string& name) {
    host::DeliveryOutcome outcome;
    // This text stays if the callback never runs, which makes a missing answer visible in a
    // failure.
    outcome.message = "(not answered)";
    delivery->deliver({bytes, name, "application/gpx+xml"}, [&](const host::DeliveryOutcome& o) { outcome = o; });
    return outcome;
  }

  QTemporaryDir dir;
  QString folder;
  std::unique_ptr<SqliteKeyValueStore> store;
  std::unique_ptr<SaveFileDelivery> delivery;
  // Kept in the fixture rather than in the delivery, so requests add up across openStore.
  std::vector<SaveLocationRequest> requests;
  QString answer;  // the user's choice; empty cancels
};

TEST_F(SaveFileDeliveryTest, SavesUnderTheChosenNameAndOffersTheSuggestionSafely) {
  answer = folder + QStringLiteral("/Walk.gpx");
  const auto outcome = deliver("<gpx/>", "../../Walk.gpx");
  EXPECT_EQ(outcome.kind, host::DeliveryOutcome::Kind::Saved);
  EXPECT_EQ(contents(answer), "<gpx/>");
  EXPECT_EQ(namesIn(folder), QStringList{"Walk.gpx"}) << "no temporary file stays";
  ASSERT_EQ(requests.size(), 1u);
  // The result fits slashes turned into dashes, giving "..-..-Walk.gpx", with the leading dots
  // then dropped. No separator is left that could lead out of the folder.
  EXPECT_EQ(requests[0].suggestedName, "-..-Walk.gpx");
  EXPECT_EQ(requests[0].nameFilters, QStringList{"*.gpx"});
  EXPECT_EQ(requests[0].defaultSuffix, "gpx");
}

TEST_F(SaveFileDeliveryTest, ReplacesAnOldFileWhole) {
  answer = folder + QStringLiteral("/Walk.gpx");
  // The old content is much longer than the new five bytes, so an overwrite in place without
  // truncation would leave a tail of it.
  put(answer, QByteArray(10000, 'x'));
  EXPECT_EQ(deliver("short", "Walk.gpx").kind, host::DeliveryOutcome::Kind::Saved);
  EXPECT_EQ(contents(answer), "short");
}

TEST_F(SaveFileDeliveryTest, ACancelledDialogWritesNothing) {
  put(folder + QStringLiteral("/Walk.gpx"), "old");
  answer.clear();
  EXPECT_EQ(deliver("new", "Walk.gpx").kind, host::DeliveryOutcome::Kind::Cancelled);
  EXPECT_EQ(contents(folder + QStringLiteral("/Walk.gpx")), "old");
  EXPECT_EQ(namesIn(folder), QStringList{"Walk.gpx"});
  EXPECT_FALSE(store->get(SaveFileDelivery::kFolderKey)) << "a cancelled dialog remembers no folder";
}

TEST_F(SaveFileDeliveryTest, AReadOnlyFolderFailsWithItsReasonAndKeepsTheOldFile) {
  const QString locked = dir.filePath(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkpath(locked));
  put(locked + QStringLiteral("/Walk.gpx"), "old");
  // Without write permission on the folder no entry can be created or renamed in it, even though
  // the old file itself was made writable.
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
  answer = locked + QStringLiteral("/Walk.gpx");
  host::DeliveryOutcome outcome;
  {
    // The scope restores the user before the checks and the clean-up below.
    AsOrdinaryUser user;
    outcome = deliver("new", "Walk.gpx");
  }
  EXPECT_EQ(outcome.kind, host::DeliveryOutcome::Kind::Failed);
  // Leaving out the first letter accepts both "Permission" and "permission".
  EXPECT_NE(outcome.message.find("ermission"), std::string::npos) << outcome.message;
  EXPECT_EQ(contents(answer), "old");
  EXPECT_EQ(namesIn(locked), QStringList{"Walk.gpx"});
  // The folder must be writable again, or the temporary directory could not delete its content.
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(SaveFileDeliveryTest, AWriteThatStopsPartWayLeavesTheOldFileAndNoPiece) {
  answer = folder + QStringLiteral("/Walk.gpx");
  put(answer, "old");
  host::DeliveryOutcome outcome;
  {
    // The delivery is 1,048,576 bytes, far over the 4096 allowed, so the write cannot finish. The
    // limit covers the whole process and is lifted at the end of the scope.
    FileSizeLimit limit(4096);
    outcome = deliver(std::string(1 << 20, 'x'), "Walk.gpx");
  }
  EXPECT_EQ(outcome.kind, host::DeliveryOutcome::Kind::Failed);
  EXPECT_FALSE(outcome.message.empty());
  EXPECT_EQ(contents(answer), "old");
  EXPECT_EQ(namesIn(folder), QStringList{"Walk.gpx"});
}

TEST_F(SaveFileDeliveryTest, TheNextDialogOpensInTheLastFolderAlsoAfterARestart) {
  // Taken before any delivery, while the store remembers no folder.
  const QString defaultFolder = delivery->startFolder();
  answer = folder + QStringLiteral("/Walk.gpx");
  deliver("<gpx/>", "Walk.gpx");
  // New objects on the same database file: the folder can be known now only if it was stored.
  openStore();
  EXPECT_EQ(delivery->startFolder(), folder);
  deliver("<gpx/>", "Walk.gpx");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].directory, folder);

  ASSERT_TRUE(QDir(folder).removeRecursively());
  EXPECT_EQ(delivery->startFolder(), defaultFolder) << "a folder that is gone is not offered";
}

}  // namespace
}  // namespace crestova
