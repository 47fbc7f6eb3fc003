/*
 * Checks that an editor state survives being written as JSON text and read back, and that damaged
 * text is either refused or repaired. Reading refuses text without the two arrays it needs, but
 * drops single bad waypoints and rebuilds the segments between those that remain. The last test
 * runs the same path through a key-value store, where a failed write or unreadable text must not
 * disturb the caller.
 */
#include "editor/editor_draft.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor_test_support.h"

namespace crestova {
namespace {

using testing::countingIds;

// Builds a state that uses the optional and unusual values together: elevations present and
// absent, routed, straight and loading segments, and a description with a line break. Each call
// starts a new id counter, so two calls give equal states and can be compared.
EditorState sample() {
  auto ids = countingIds();
  EditorState s;
  s = appendWaypoint(s, 6.8652, 45.8326, 1035.5, ids).state;
  s = appendWaypoint(s, 6.9, 45.85, std::nullopt, ids).state;
  s = appendWaypoint(s, 6.95, 45.86, std::nullopt, ids).state;
  s = applyRoute(s, 0, {{{6.8652, 45.8326, 1035.5}, {6.88, 45.84, {}}, {6.9, 45.85, 1200.25}}, 2500.5, 180, 15.5, 3600},
                 SegmentRouting::Auto).state;
  s = applyRoute(s, 1, straightSegment({6.9, 45.85, {}}, {6.95, 45.86, {}}), SegmentRouting::Straight).state;
  s = setWaypointDetails(s, "w2", "Refuge « Durier »", "eau\nrobinet").state;
  // The profile is set before the last waypoint is added, so the loading segment which that
  // waypoint creates carries trekking-mtb.
  s = setProfile(s, "trekking-mtb").state;
  s = appendWaypoint(s, 7.0, 45.9, std::nullopt, ids).state;  // a loading segment
  return s;
}

TEST(EditorDraft, RoundTripKeepsEveryField) {
  const EditorState state = sample();
  const auto read = readEditorDraft(writeEditorDraft(state));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, state);
  // An empty state is still a draft: it must read back as a state and not as an absent one.
  EXPECT_EQ(readEditorDraft(writeEditorDraft(EditorState{})), EditorState{});
}

TEST(EditorDraft, WrittenMembers) {
  const auto json = nlohmann::json::parse(writeEditorDraft(sample()));
  EXPECT_EQ(json["profile"], "trekking-mtb");
  EXPECT_EQ(json["waypoints"][0]["elev"], 1035.5);
  EXPECT_FALSE(json["waypoints"][1].contains("elev"));
  EXPECT_FALSE(json["waypoints"][0].contains("name"));
  // The middle position has no elevation, so its array holds two numbers, longitude and latitude,
  // with no placeholder for the third.
  EXPECT_EQ(json["segments"][0]["geometry"][1].size(), 2u);
  EXPECT_EQ(json["segments"][1]["routing"], "straight");
  EXPECT_EQ(json["segments"][2]["loading"], true);
  EXPECT_EQ(json["segments"][2]["profile"], "trekking-mtb");
}

TEST(EditorDraft, TreatedAsAbsent) {
  // Both members must be there and both must be arrays; one valid array does not make up for the
  // other.
  for (const char* text : {"", "not json", "[]", "null", "{\"waypoints\":[]}", "{\"segments\":[]}",
                           "{\"waypoints\":{},\"segments\":[]}", "{\"waypoints\":[],\"segments\":3}"}) {
    EXPECT_FALSE(readEditorDraft(text)) << text;
  }
}

TEST(EditorDraft, HeldTogetherWhateverWasStored) {
  // A broken waypoint, a duplicate id, a missing segment and one with a broken geometry.
  const char* text = R"({"waypoints":[
      {"id":"a","lng":6,"lat":45},
      {"id":"b","lng":"x","lat":45},
      {"id":"c","lng":6.1,"lat":45,"name":""},
      {"id":"a","lng":7,"lat":46},
      {"id":"d","lng":6.2,"lat":95},
      {"id":"e","lng":6.3,"lat":45.1}],
    "segments":[
      {"fromId":"a","toId":"c","geometry":[[6,45],[6.1,45]],"distanceM":100,"loading":false,"profile":"hiking-fast"},
      {"fromId":"c","toId":"e","geometry":[[6.1,45],"bad"],"loading":false}],
    "profile":"walking-fast"})";
  const auto read = readEditorDraft(text);
  ASSERT_TRUE(read);
  // b goes for its text longitude, the second a for its repeated id and d for a latitude beyond
  // 90, which leaves a, c and e.
  ASSERT_EQ(read->waypoints.size(), 3u);
  EXPECT_EQ(read->waypoints[1].id, "c");
  EXPECT_FALSE(read->waypoints[1].name);
  EXPECT_EQ(read->waypoints[2].id, "e");
  // Three waypoints need two segments. The stored a to c is kept with its own profile, while c to
  // e has a bad position and is replaced by an empty one with the draft's profile.
  ASSERT_EQ(read->segments.size(), 2u);
  EXPECT_FALSE(read->segments[0].loading);
  EXPECT_EQ(read->segments[0].distanceM, 100);
  EXPECT_EQ(read->segments[0].profile, "hiking-fast");
  EXPECT_TRUE(read->segments[1].loading);  // rebuilt: routed again when opened
  EXPECT_EQ(read->segments[1].profile, "walking-fast");
  EXPECT_TRUE(read->segments[1].geometry.empty());
}

TEST(EditorDraft, StoreFailuresAreIgnored) {
  testing::MemoryStore store;
  saveEditorDraft(store, sample());
  EXPECT_EQ(loadEditorDraft(store), sample());
  store.refuseWrites = true;
  // The refused write reports nothing and leaves the earlier draft in place, so the load below
  // still finds the sample.
  saveEditorDraft(store, EditorState{});
  EXPECT_EQ(loadEditorDraft(store), sample());
  deleteEditorDraft(store);
  EXPECT_FALSE(loadEditorDraft(store));
  store.entries[kEditorDraftKey] = "{broken";
  EXPECT_FALSE(loadEditorDraft(store));
}

}  // namespace
}  // namespace crestova
