/*
 * Tests one track kept as two separate store entries, its text and its name, which must only be
 * read back as a matching pair. The stores live in memory, and some refuse chosen writes or all
 * reads.
 */
#include "prefs/last_track.h"

#include <gtest/gtest.h>

#include "core/prefs/memory_key_value_store.h"

namespace crestova {
namespace {

using testing_support::MemoryKeyValueStore;

const std::string kTextKey(kLastTrackTextKey);
const std::string kNameKey(kLastTrackNameKey);

TEST(LastTrackStore, StoredTrackReadsBack) {
  MemoryKeyValueStore store;
  ASSERT_TRUE(storeLastTrack(store, "<gpx/>", "Tour du Mont Blanc"));
  EXPECT_EQ(readLastTrack(store), (LastTrack{"<gpx/>", "Tour du Mont Blanc"}));
  deleteLastTrack(store);
  EXPECT_FALSE(readLastTrack(store));
  EXPECT_TRUE(store.entries.empty());
}

TEST(LastTrackStore, EitherValueMissingReadsAsNothingAndDeletesNothing) {
  MemoryKeyValueStore textOnly;
  textOnly.entries[kTextKey] = "<gpx/>";
  EXPECT_FALSE(readLastTrack(textOnly));
  EXPECT_EQ(textOnly.entries.count(kTextKey), 1u);

  MemoryKeyValueStore nameOnly;
  nameOnly.entries[kNameKey] = "GR20";
  EXPECT_FALSE(readLastTrack(nameOnly));

  // Both entries are present here, so the empty result comes from the failing reads alone.
  MemoryKeyValueStore unreadable;
  ASSERT_TRUE(storeLastTrack(unreadable, "<gpx/>", "GR20"));
  unreadable.unreadable = true;
  EXPECT_FALSE(readLastTrack(unreadable));
}

TEST(LastTrackStore, ARefusedTextKeepsThePreviousTrack) {
  MemoryKeyValueStore store;
  ASSERT_TRUE(storeLastTrack(store, "<gpx>old</gpx>", "Old"));
  // The whole pair is compared below, so a new name stored ahead of the refused text would show
  // up.
  store.refusedWrites.insert(kTextKey);
  EXPECT_FALSE(storeLastTrack(store, "<gpx>too large</gpx>", "New"));
  EXPECT_EQ(readLastTrack(store), (LastTrack{"<gpx>old</gpx>", "Old"}));
}

TEST(LastTrackStore, ARefusedNameNeverLeavesTheTextUnderAnotherName) {
  MemoryKeyValueStore store;
  ASSERT_TRUE(storeLastTrack(store, "<gpx>old</gpx>", "Old"));
  // Refusal affects set() only; remove() still works for this key, so the old name can be cleared.
  store.refusedWrites.insert(kNameKey);
  EXPECT_FALSE(storeLastTrack(store, "<gpx>new</gpx>", "New"));
  EXPECT_FALSE(readLastTrack(store));
  EXPECT_TRUE(store.entries.empty());
}

}  // namespace
}  // namespace crestova
