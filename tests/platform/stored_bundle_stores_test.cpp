// The bundle import's staging and commit on the real stores: staged photos stay unseen until the
// commit, and a start finishes an import that was committed but not moved, or drops one that was not.
#include "platform/stored_bundle_stores.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "media/flag_store.h"
#include "prefs/last_track.h"

namespace crestova {
namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own directory and new
// store files. The members depend on their order: dir comes first because the store paths are
// taken from it, and it is destroyed last, after the stores that use its files.
class StoredBundleStoresTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  // A failed ASSERT here returns from this helper only; the calling test is marked as failed but
  // runs on.
  void stage(const std::string& id, const std::string& photoId, const std::string& bytes) {
    ASSERT_TRUE(
        stores.stagePhotoFromBundle(id, {photoId, 6.5, 45.9, {}, "p.jpg", "new"}, {bytes, "image/jpeg"}));
  }
  std::vector<std::string> listed(const std::string& key) {
    std::vector<std::string> ids;
    for (const PhotoRecord& photo : photos.listPhotos(key)) ids.push_back(photo.id);
    return ids;
  }
  // "(none)" stands for a missing picture, which keeps it apart from a stored but empty one,
  // returned as "".
  std::string image(const std::string& key, const std::string& id) {
    const auto blob = photos.getPhotoBlob(key, id);
    return blob ? std::string(blob->begin(), blob->end()) : "(none)";
  }

  QTemporaryDir dir;
  SqliteKeyValueStore store{dir.filePath("store.sqlite")};
  SqlitePhotoStore photos{dir.filePath("photos.sqlite")};
  StoredBundleStores stores{store, photos};
  const std::vector<FlagRecord> flags{{"f-1", 6.5, 45.9, "Col", "", "2026-06-15T10:00:00.000Z"}};
};

TEST_F(StoredBundleStoresTest, StagedPhotosAreSeenOnlyOnceTheImportIsCommitted) {
  const std::string picture = "old";
  ASSERT_TRUE(
      photos.putPhoto("Trip", {"a", 1, 2, {}, "a.jpg", "old"}, PhotoBytes(picture.begin(), picture.end())));
  const std::string id = stores.beginImport();
  // Takes the id of the photo already stored under "Trip", so the checks below can tell whether
  // staging touches the visible picture.
  stage(id, "a", "new a");
  stage(id, "b", "new b");
  EXPECT_EQ(listed("Trip"), std::vector<std::string>{"a"});
  EXPECT_EQ(image("Trip", "a"), "old");

  ASSERT_TRUE(stores.commitImport(id, "Trip", "<gpx>trip</gpx>", flags));
  // The extra parentheses are needed: the preprocessor would otherwise split the macro's arguments
  // at the comma inside the braces.
  EXPECT_EQ(readLastTrack(store), (LastTrack{"<gpx>trip</gpx>", "Trip"}));
  EXPECT_EQ(loadFlags(store, "Trip"), flags);
  ASSERT_TRUE(stores.commitImportPhotos(id, "Trip"));
  stores.endImport(id);
  EXPECT_EQ(listed("Trip"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(image("Trip", "a"), "new a") << "a bundle's photo replaces the one with its id";
  EXPECT_FALSE(store.get(kPendingImportKey));

  // Without flags the stored ones stay.
  const std::string again = stores.beginImport();
  ASSERT_TRUE(stores.commitImport(again, "Trip", "<gpx>trip</gpx>", std::nullopt));
  EXPECT_EQ(loadFlags(store, "Trip"), flags);
}

TEST_F(StoredBundleStoresTest, AStartFinishesACommittedImportAndDropsAnUncommittedOne) {
  const std::string committed = stores.beginImport();
  stage(committed, "a", "a");
  ASSERT_TRUE(stores.commitImport(committed, "Trip", "<gpx>trip</gpx>", flags));
  // Killed here: the photos were not moved yet.
  {
    // A second object over the same stores plays the restarted process: it is not given the
    // import's id, so it has to work from what the first one left in the stores.
    StoredBundleStores restarted(store, photos);
    restarted.finishInterruptedImport();
  }
  EXPECT_EQ(listed("Trip"), std::vector<std::string>{"a"});
  EXPECT_FALSE(store.get(kPendingImportKey));

  const std::string abandoned = stores.beginImport();
  stage(abandoned, "b", "b");
  {
    StoredBundleStores restarted(store, photos);
    restarted.finishInterruptedImport();
  }
  // A later commit under that id finds nothing staged any more.
  ASSERT_TRUE(stores.commitImport(abandoned, "Other", "<gpx>other</gpx>", std::nullopt));
  // Staged photos do not show in a listing, so the test commits under the dropped id to prove they
  // are gone. Moving nothing still counts as success.
  ASSERT_TRUE(stores.commitImportPhotos(abandoned, "Other"));
  EXPECT_TRUE(listed("Other").empty());
  EXPECT_EQ(listed("Trip"), std::vector<std::string>{"a"});
}

TEST_F(StoredBundleStoresTest, ACommitTheStoreRefusesKeepsNothing) {
  // The limit of 1000 leaves room for the short track stored first but not for the 2000 characters
  // committed below, which makes commitImport fail.
  SqliteKeyValueStore small(dir.filePath("small.sqlite"), 1000);
  StoredBundleStores tight(small, photos);
  ASSERT_TRUE(storeLastTrack(small, "<gpx>before</gpx>", "Before"));
  const std::string id = tight.beginImport();
  // Staging succeeds despite the tight limit because the photo store is the fixture's own,
  // separate from small; listed() therefore sees this import's photos too.
  ASSERT_TRUE(tight.stagePhotoFromBundle(id, {"a", 6.5, 45.9, {}, "p.jpg", {}}, {"a", "image/jpeg"}));
  EXPECT_FALSE(tight.commitImport(id, "Trip", std::string(2000, 'g'), flags));
  EXPECT_EQ(readLastTrack(small), (LastTrack{"<gpx>before</gpx>", "Before"}));
  EXPECT_TRUE(loadFlags(small, "Trip").empty());
  EXPECT_FALSE(small.get(kPendingImportKey));
  // With no pending key left by the refused commit, the recovery step must not move the staged
  // photo to "Trip".
  tight.finishInterruptedImport();
  EXPECT_TRUE(listed("Trip").empty());
}

}  // namespace
}  // namespace crestova
