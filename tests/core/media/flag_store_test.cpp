/*
 * Tests the reading and writing of flag lists as JSON text, and their storage in a key-value store
 * under one key per track. Adding and removing work on what the store holds, so these tests seed
 * it with saveFlags, make a change, and check the returned list. The in-memory store exposes its
 * entries and can refuse writes or reads, which lets the tests look at the raw text and at
 * failures.
 */
#include "media/flag_store.h"

#include <gtest/gtest.h>

#include "core/prefs/memory_key_value_store.h"

namespace crestova {
namespace {

using testing_support::MemoryKeyValueStore;

FlagRecord flag(const std::string& id, const std::string& title) {
  return FlagRecord{id, 6.5, 45.5, title, "notes", "2026-06-01T10:00:00.000Z"};
}

TEST(FlagRecords, WrongEntriesAreDroppedOnReading) {
  // Only the first and last entries pass: the second has no title, the third a text lng, the
  // fourth a numeric id, and the fifth is no object. The last shows that whole-number coordinates
  // are accepted and that description and createdAt may be absent.
  const char* stored = R"([
    {"id":"f-1-1","lng":6.1,"lat":45.1,"title":"Hut","description":"call","createdAt":"2026-01-01T00:00:00.000Z"},
    {"id":"f-1-2","lng":6.1,"lat":45.1},
    {"id":"f-1-3","lng":"6.1","lat":45.1,"title":"Text lng"},
    {"id":4,"lng":6.1,"lat":45.1,"title":"Number id"},
    "not an object",
    {"id":"f-1-5","lng":7,"lat":46,"title":"Bare"}
  ])";
  const auto flags = readFlagRecords(stored);
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[0], (FlagRecord{"f-1-1", 6.1, 45.1, "Hut", "call", "2026-01-01T00:00:00.000Z"}));
  EXPECT_EQ(flags[1].title, "Bare");
  EXPECT_EQ(flags[1].description, "");
}

TEST(FlagRecords, UnreadableTextGivesNothing) {
  // Covers empty text, truncated JSON, and valid JSON whose top level is an object or null rather
  // than an array.
  for (const char* text : {"", "{", "{\"id\":\"f\"}", "null", "[1,2"})
    EXPECT_TRUE(readFlagRecords(text).empty()) << text;
}

TEST(FlagRecords, RoundTrip) {
  // Markup characters, quotes and non-ASCII letters must come back unchanged.
  const std::vector<FlagRecord> flags{flag("f-1-1", "<b>Hut</b> & \"co\""), flag("f-2-2", "Zweite Hütte")};
  EXPECT_EQ(readFlagRecords(writeFlagRecords(flags)), flags);
}

TEST(FlagStore, FiledUnderTheTrackKey) {
  MemoryKeyValueStore store;
  saveFlags(store, "walk.gpx", {flag("f-1-1", "A")});
  EXPECT_EQ(store.entries.count("crestova:flags:walk.gpx"), 1u);
  EXPECT_EQ(loadFlags(store, "walk.gpx").size(), 1u);
  EXPECT_TRUE(loadFlags(store, "other.gpx").empty());
}

TEST(FlagStore, AddAppendsToWhatIsStoredNotToAStaleList) {
  MemoryKeyValueStore store;
  saveFlags(store, "t", {flag("f-1-1", "A")});
  addFlag(store, "t", flag("f-2-2", "B"));  // another copy of the list, out of date
  const auto flags = addFlag(store, "t", flag("f-3-3", "C"));
  ASSERT_EQ(flags.size(), 3u);
  EXPECT_EQ(flags[2].id, "f-3-3");
  EXPECT_EQ(loadFlags(store, "t"), flags);
}

TEST(FlagStore, RemoveDropsEveryMatchAndKeepsTheRest) {
  MemoryKeyValueStore store;
  saveFlags(store, "t", {flag("f-1", "A"), flag("f-2", "B"), flag("f-1", "A again")});
  const std::string before = store.entries["crestova:flags:t"];
  // An unknown id returns all three flags and leaves the stored text exactly as it was.
  EXPECT_EQ(removeFlag(store, "t", "f-9").size(), 3u);
  EXPECT_EQ(store.entries["crestova:flags:t"], before);
  // Ids are not forced to be unique in storage, so one removal takes out both copies of f-1.
  const auto left = removeFlag(store, "t", "f-1");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].id, "f-2");
}

TEST(FlagStore, FailuresCountAsNothingStored) {
  MemoryKeyValueStore store;
  store.refusedWrites.insert("crestova:flags:t");
  const auto flags = addFlag(store, "t", flag("f-1", "A"));
  EXPECT_EQ(flags.size(), 1u);  // the caller keeps the change
  EXPECT_TRUE(loadFlags(store, "t").empty());
  store.unreadable = true;
  EXPECT_TRUE(loadFlags(store, "t").empty());
}

TEST(FlagIds, TimeAndNumber) { EXPECT_EQ(newFlagId(1750000000000, 48213), "f-1750000000000-48213"); }

TEST(FlagFeatures, OnePointPerFlag) {
  const auto features = flagFeatures({flag("f-1", "A")})["features"];
  ASSERT_EQ(features.size(), 1u);
  EXPECT_EQ(features[0]["properties"]["id"], "f-1");
  // Longitude comes first, then latitude, as GeoJSON requires.
  EXPECT_EQ(features[0]["geometry"]["coordinates"], nlohmann::json::array({6.5, 45.5}));
}

}  // namespace
}  // namespace crestova
