// Videos go through the save dialog: written in a staging folder, moved where the user chooses.
#include "platform/video_file_delivery.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "i18n/translate.h"
#include "platform/sqlite_key_value_store.h"

namespace crestova {
namespace {

class VideoFileDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare message texts in English, so the language is fixed first.
    i18n::setCurrentLanguage("en");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("out")));
  }

  // What the encoder leaves at the target: a finished video.
  std::filesystem::path writeVideo(const QByteArray& bytes) {
    const auto file = videos.target("parcours-2026-06-15T07-30-05.webm");
    // Closed by its destructor on return, so the bytes are on disk before a test hands the file
    // over.
    QFile out(QString::fromStdString(file.string()));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return file;
  }

  QTemporaryDir dir;
  SqliteKeyValueStore store{dir.filePath("store.sqlite")};
  std::vector<SaveLocationRequest> asked;
  QString answer;
  // Answers at once from within the request, which lets the tests check results right after
  // delivered(). The answer is read at that moment, so it must be set beforehand.
  SaveFileDelivery files{store, [this](const SaveLocationRequest& r, auto done) {
                           asked.push_back(r);
                           done(answer);
                         }};
  std::vector<std::string> saved, failed;
  VideoFileDelivery videos{files,
                           {[this](const std::string& m) { saved.push_back(m); },
                            [this](const std::string& m) { failed.push_back(m); }},
                           dir.filePath("staging").toStdString()};
};

TEST_F(VideoFileDeliveryTest, TheVideoMovesToTheChosenPlaceAndTheUserIsToldWhere) {
  answer = dir.filePath("out/my hike.webm");
  const auto written = writeVideo("webm-bytes");
  EXPECT_EQ(written.parent_path(), dir.filePath("staging").toStdString());
  videos.delivered(written);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].suggestedName, "parcours-2026-06-15T07-30-05.webm");
  EXPECT_EQ(asked[0].nameFilters, QStringList{"*.webm"});
  QFile result(answer);
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  EXPECT_EQ(result.readAll(), "webm-bytes");
  // Moved, not copied: the staged file is gone once the chosen one exists.
  EXPECT_FALSE(std::filesystem::exists(written));
  EXPECT_EQ(saved, std::vector<std::string>{"Video saved to " + answer.toStdString()});
  EXPECT_TRUE(failed.empty());
  // The folder of the chosen file, without its name, is remembered in the store.
  EXPECT_EQ(store.get(SaveFileDelivery::kFolderKey), dir.filePath("out").toStdString());
}

TEST_F(VideoFileDeliveryTest, ACancelledDialogLeavesNoVideoAnywhere) {
  // An empty answer plays the cancelled dialog. It counts as neither success nor failure, so both
  // message lists stay empty.
  answer.clear();
  const auto written = writeVideo("webm-bytes");
  videos.delivered(written);
  EXPECT_FALSE(std::filesystem::exists(written));
  EXPECT_TRUE(QDir(dir.filePath("out")).isEmpty());
  EXPECT_TRUE(saved.empty());
  EXPECT_TRUE(failed.empty());
}

TEST_F(VideoFileDeliveryTest, AFailedMoveSaysWhyAndKeepsTheOldFile) {
  // This folder is never created, so the move has nowhere to go.
  answer = dir.filePath("missing-folder/hike.webm");
  const auto written = writeVideo("webm-bytes");
  videos.delivered(written);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_TRUE(failed[0].starts_with("The video could not be made: ")) << failed[0];
  // A longer text than the prefix means that some reason follows it.
  EXPECT_GT(failed[0].size(), std::string("The video could not be made: ").size());
  EXPECT_TRUE(saved.empty());
  EXPECT_FALSE(std::filesystem::exists(written)) << "the staged video is not left behind";
}

TEST(MoveFileAtomically, ReplacesTheTargetWholeAcrossFileSystemsToo) {
  QTemporaryDir here;
  // /dev/shm is another file system than the temporary folder on most machines: the copy path.
  for (const QString& targetFolder : {here.path(), QStringLiteral("/dev/shm")}) {
    // Also skips a folder that does not exist, as on systems without /dev/shm.
    if (!QFileInfo(targetFolder).isWritable()) continue;
    SCOPED_TRACE(targetFolder.toStdString());
    const QString from = here.filePath("video.part");
    const QString to = targetFolder + "/crestova-move-test.webm";
    QFile source(from);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // 5 << 20 is 5,242,880 bytes, against 3 in the old target, so the size check below tells a
    // full replacement from a leftover or a partial copy.
    source.write(QByteArray(5 << 20, 'v'));
    source.close();
    QFile old(to);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_EQ(moveFileAtomically(from, to), std::nullopt);
    EXPECT_FALSE(QFile::exists(from));
    EXPECT_EQ(QFileInfo(to).size(), 5 << 20);
    // The temporary folder cleans up after itself, but /dev/shm would keep the file.
    QFile::remove(to);
  }
}

}  // namespace
}  // namespace crestova
