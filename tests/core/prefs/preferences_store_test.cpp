/*
 * Tests saving and reading preferences as one JSON text under a single key, and a one-time
 * migration that takes the style out of that text. A second key marks the migration as done. It
 * stays unset when the record cannot be parsed or written back, so a later call tries again.
 */
#include "prefs/preferences_store.h"

#include <gtest/gtest.h>

#include "core/prefs/memory_key_value_store.h"

namespace crestova {
namespace {

using testing_support::MemoryKeyValueStore;

const std::string kMigrationKey(kLibertyMigrationKey);
const std::string kPrefsKey(kPreferencesKey);

// Fixed arguments let a test compare a result with a second, separate call.
Preferences testDefaults() { return defaultPreferences("2026-06-16T07:00", "en"); }

TEST(PreferencesStore, SavedPreferencesReadBack) {
  MemoryKeyValueStore store;
  Preferences p = testDefaults();
  p.style = "bright";
  p.visiblePoiKinds = {"peak", "hut"};
  ASSERT_TRUE(savePreferences(store, p));
  EXPECT_EQ(store.entries.at(kPrefsKey), writePreferences(p));
  EXPECT_EQ(readPreferences(store, testDefaults()), p);
}

TEST(PreferencesStore, NothingStoredOrUnreadableGivesTheDefaults) {
  MemoryKeyValueStore store;
  EXPECT_EQ(readPreferences(store, testDefaults()), testDefaults());
  store.entries[kPrefsKey] = R"({"speedKmh":90})";
  // The record exists but get() answers nothing, which must give the same result as having no
  // record.
  store.unreadable = true;
  EXPECT_EQ(readPreferences(store, testDefaults()), testDefaults());
}

TEST(PreferencesStore, ARefusedSaveIsReported) {
  MemoryKeyValueStore store;
  store.refusedWrites.insert(kPrefsKey);
  EXPECT_FALSE(savePreferences(store, testDefaults()));
  EXPECT_EQ(store.entries.count(kPrefsKey), 0u);
}

TEST(LibertyMigration, RemovesTheStoredStyleOnceAndKeepsTheRest) {
  MemoryKeyValueStore store;
  store.entries[kPrefsKey] = R"({"speedKmh":120,"exaggeration":1.6,"style":"dark","pitch":40,"locale":"it"})";
  EXPECT_TRUE(migrateLibertyDefault(store));
  // Compared as exact text: only the style member goes, the order and the 1.6 stay as written, and
  // no defaults are filled in.
  EXPECT_EQ(store.entries.at(kPrefsKey), R"({"speedKmh":120,"exaggeration":1.6,"pitch":40,"locale":"it"})");
  EXPECT_EQ(store.entries.at(kMigrationKey), "1");
  const Preferences p = readPreferences(store, testDefaults());
  EXPECT_EQ(p.style, "liberty");
  EXPECT_EQ(p.speedKmh, 120);

  // A style chosen afterwards survives the next starts.
  Preferences chosen = p;
  chosen.style = "dark";
  ASSERT_TRUE(savePreferences(store, chosen));
  // The store counts each set() call, refused ones included, so an equal count shows that the
  // second run did not even try to write.
  const int writesBefore = store.writes;
  EXPECT_TRUE(migrateLibertyDefault(store));
  EXPECT_EQ(store.writes, writesBefore);
  EXPECT_EQ(readPreferences(store, testDefaults()).style, "dark");
}

TEST(LibertyMigration, MarksItselfDoneWhenThereIsNothingToRemove) {
  // An object without a style, an array and null are all valid JSON with no style to remove, so
  // the record must keep its exact text.
  for (const char* stored : {"", R"({"speedKmh":90})", "[1,2]", "null"}) {
    MemoryKeyValueStore store;
    if (*stored != '\0') store.entries[kPrefsKey] = stored;
    EXPECT_TRUE(migrateLibertyDefault(store)) << stored;
    EXPECT_EQ(store.entries.at(kMigrationKey), "1");
    if (*stored != '\0') {
      EXPECT_EQ(store.entries.at(kPrefsKey), stored);
    }
  }
}

TEST(LibertyMigration, AnyFailureLeavesItForTheNextStart) {
  {
    SCOPED_TRACE("stored text is not JSON");
    MemoryKeyValueStore store;
    // The closing brace is missing, so parsing fails.
    store.entries[kPrefsKey] = R"({"style":"dark")";
    EXPECT_FALSE(migrateLibertyDefault(store));
    EXPECT_EQ(store.entries.count(kMigrationKey), 0u);
    EXPECT_EQ(store.entries.at(kPrefsKey), R"({"style":"dark")");
  }
  {
    SCOPED_TRACE("writing the record back is refused");
    MemoryKeyValueStore store;
    store.entries[kPrefsKey] = R"({"style":"dark"})";
    // Marking the migration as done despite this refusal would leave the dark style in place for
    // good.
    store.refusedWrites.insert(kPrefsKey);
    EXPECT_FALSE(migrateLibertyDefault(store));
    EXPECT_EQ(store.entries.count(kMigrationKey), 0u);
    // Once the store accepts writes again, the next start completes it.
    store.refusedWrites.clear();
    EXPECT_TRUE(migrateLibertyDefault(store));
    EXPECT_EQ(store.entries.at(kPrefsKey), "{}");
    EXPECT_EQ(store.entries.at(kMigrationKey), "1");
  }
  {
    SCOPED_TRACE("setting the migration key is refused");
    MemoryKeyValueStore store;
    // No record is stored here, so the refused key alone makes the result false.
    store.refusedWrites.insert(kMigrationKey);
    EXPECT_FALSE(migrateLibertyDefault(store));
  }
}

}  // namespace
}  // namespace crestova
