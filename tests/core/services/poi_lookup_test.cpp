/*
 * Checks how points of interest are fetched from Overpass and cached per padded box and kind. A
 * fetch first takes the kinds held in memory, asks the endpoints in shuffled order for the missing
 * ones, then keeps the result in memory and in one JSON object in the key-value store. A new
 * lookup sees that stored object only after loadDiskCache. The fixture supplies the HTTP client,
 * store, clock and random source, so requests, ages and endpoint order are exact. The second group
 * of tests also holds back the results of reads made on another thread.
 */
#include "services/poi_lookup.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "core/prefs/memory_key_value_store.h"
#include "core/services/fake_http_client.h"
#include "geo/lookup_box.h"
#include "services/disk_cache_object.h"
#include "services/overpass_query.h"

namespace crestova {
namespace {

using nlohmann::json;
using testing_support::FakeHttpClient;
using testing_support::MemoryKeyValueStore;

// In milliseconds, the unit of the clock and of the "at" times in the cache.
constexpr double kDay = 24.0 * 3600 * 1000;
// Longitude comes before latitude in each corner, and the four nodes of the answer below lie
// inside.
const Bounds kBox{6.8, 45.8, 6.9, 45.9};

// One hut, one spring, one water point and one summit, whatever was asked.
const char* kAnswer = R"({"elements":[
  {"type":"node","id":1,"lat":45.85,"lon":6.85,"tags":{"tourism":"alpine_hut","name":"Hut"}},
  {"type":"node","id":2,"lat":45.86,"lon":6.86,"tags":{"natural":"spring"}},
  {"type":"node","id":3,"lat":45.87,"lon":6.87,"tags":{"amenity":"drinking_water"}},
  {"type":"node","id":4,"lat":45.88,"lon":6.88,"tags":{"natural":"peak","name":"Top","ele":"3000"}}]})";

// The lookups take pointers to the client and store and a clock that reads now through this. They
// are locals of the tests, so the fixture outlives them, and a test moves time on by changing now.
struct PoiLookupTest : ::testing::Test {
  FakeHttpClient http;
  MemoryKeyValueStore store;
  double now = 1'700'000'000'000;
  // The random source always draws 0, which makes the shuffle repeatable: the endpoints are then
  // asked in the order b, c, a.
  OutsideDataParts parts() {
    return {&http,
            &store,
            {"http://a/api/interpreter", "http://b/api/interpreter",
             "http://c/osm/tools/overpass/api/interpreter"},
            [this] { return now; },
            [] { return 0u; }};
  }
  // Runs one fetch to its end and returns the records. The outer optional tells a callback that
  // never ran from one that gave an empty list. EXPECT is used because a gtest ASSERT cannot stand
  // in a function that returns a value.
  std::vector<PoiRecord> fetch(PoiLookup& lookup, std::vector<std::string> kinds, const Bounds& box = kBox) {
    std::optional<std::vector<PoiRecord>> result;
    lookup.fetchPois(box, kinds, [&](std::vector<PoiRecord> pois) { result = std::move(pois); });
    http.runPending();
    EXPECT_TRUE(result) << "no answer";
    return result.value_or(std::vector<PoiRecord>{});
  }
  static std::vector<std::string> kindsOf(const std::vector<PoiRecord>& pois) {
    std::vector<std::string> out;
    for (const auto& p : pois) out.push_back(p.kind);
    return out;
  }
  // Throws when nothing has been stored under the key, so calling it also checks that a write took
  // place.
  json disk() { return json::parse(store.entries.at(kPoiCacheKey)); }
};

TEST_F(PoiLookupTest, EmptyKindsMakeNoRequest) {
  PoiLookup lookup(parts());
  bool answered = false;
  // No replies are run here, so the callback has to come before fetchPois returns.
  lookup.fetchPois(kBox, {}, [&](std::vector<PoiRecord> pois) { answered = pois.empty(); });
  EXPECT_TRUE(answered);
  EXPECT_TRUE(http.requests.empty());
}

TEST_F(PoiLookupTest, OnePostForTheMissingKindOnlyAndCachedKindsFirst) {
  http.answer = [](const HttpRequest&) { return FakeHttpClient::ok(kAnswer); };
  PoiLookup lookup(parts());
  // The answer holds four kinds, but only the requested one is returned. The others are not cached
  // either, which is why water needs a second request below.
  EXPECT_EQ(kindsOf(fetch(lookup, {"hut"})), std::vector<std::string>{"hut"});
  ASSERT_EQ(http.requests.size(), 1u);
  EXPECT_EQ(http.requests[0].method, "POST");
  EXPECT_EQ(http.requests[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(http.requests[0].body, overpassFormBody(poiQuery(padBounds(kBox, 2), {"hut"})));

  // The hut comes from the cache and so goes before the newly fetched water, although water was
  // asked for first. Once both are cached, the order asked for is kept.
  EXPECT_EQ(kindsOf(fetch(lookup, {"water", "hut"})), (std::vector<std::string>{"hut", "water"}));
  ASSERT_EQ(http.requests.size(), 2u);
  EXPECT_EQ(http.requests[1].body, overpassFormBody(poiQuery(padBounds(kBox, 2), {"water"})));

  EXPECT_EQ(kindsOf(fetch(lookup, {"water", "hut"})), (std::vector<std::string>{"water", "hut"}));
  EXPECT_EQ(http.requests.size(), 2u);
}

TEST_F(PoiLookupTest, AKindWithoutNodesIsStoredEmptyAndNotAskedAgain) {
  http.answer = [](const HttpRequest&) { return FakeHttpClient::ok(kAnswer); };
  PoiLookup lookup(parts());
  EXPECT_TRUE(fetch(lookup, {"shelter"}).empty());
  // The empty list is stored with its time, so "no shelters here" is remembered like any other
  // answer.
  const json entry = disk()[poiCacheKey(padBounds(kBox, 2), "shelter")];
  EXPECT_EQ(entry["at"], now);
  EXPECT_EQ(entry["pois"], json::array());

  now += 29 * kDay;
  // A new lookup starts with empty memory, so only the stored entry, 29 days old and under the
  // limit of 30, can spare the second request.
  PoiLookup restarted(parts());
  restarted.loadDiskCache();
  EXPECT_TRUE(fetch(restarted, {"shelter"}).empty());
  EXPECT_EQ(http.requests.size(), 1u);
}

// The editor's view keeps what it shows when Overpass fails: the failure is told apart from an
// answer without records, also when the same box is asked again from the memory cache.
TEST_F(PoiLookupTest, AnExplorationTellsAFailureFromAnEmptyAnswer) {
  bool down = true;
  http.answer = [&](const HttpRequest&) {
    return down ? FakeHttpClient::refused() : FakeHttpClient::ok(kAnswer);
  };
  PoiLookup lookup(parts());
  const auto explore = [&](std::vector<std::string> kinds) {
    // The outer optional says whether the callback ran, the inner one whether the exploration
    // succeeded. A failure is therefore an outer value holding an empty inner one.
    std::optional<std::optional<std::vector<PoiRecord>>> result;
    lookup.explorePois(kBox, kinds,
                       [&](std::optional<std::vector<PoiRecord>> pois) { result = std::move(pois); });
    http.runPending();
    EXPECT_TRUE(result) << "no answer";
    return result.value_or(std::nullopt);
  };
  EXPECT_FALSE(explore({"hut"})) << "a failure read as no huts";
  // The second call makes no difference to the outcome: the failed kind is remembered in memory
  // together with the fact that it failed.
  EXPECT_FALSE(explore({"hut"})) << "the failure's empty cache entry read as no huts";
  down = false;
  const auto shelters = explore({"shelter"});
  ASSERT_TRUE(shelters) << "an answer without shelters read as a failure";
  EXPECT_TRUE(shelters->empty());
  // The server answers again by now and shelter is cached, but the remembered failure of hut makes
  // the whole exploration count as failed.
  EXPECT_FALSE(explore({"shelter", "hut"})) << "one kind failed before";
  // The plain lookup still gives what it has.
  EXPECT_TRUE(fetch(lookup, {"hut"}).empty());
}

TEST_F(PoiLookupTest, FallsOverToTheNextEndpointInShuffledOrder) {
  std::vector<std::string> asked;
  // The first endpoint refuses the connection and the second answers with text that is not JSON.
  // Both lead on to the next endpoint, so a successful status alone does not end the search.
  http.answer = [&](const HttpRequest& r) {
    asked.push_back(r.url);
    if (asked.size() == 1) return FakeHttpClient::refused();
    if (asked.size() == 2) return FakeHttpClient::ok("not json");
    return FakeHttpClient::ok(kAnswer);
  };
  PoiLookup lookup(parts());
  EXPECT_EQ(fetch(lookup, {"peak"}).size(), 1u);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked, (std::vector<std::string>{"http://b/api/interpreter",
                                             "http://c/osm/tools/overpass/api/interpreter",
                                             "http://a/api/interpreter"}));
}

TEST_F(PoiLookupTest, ShufflesAfreshForEveryCall) {
  std::uint32_t draw = 0;
  OutsideDataParts p = parts();
  // A counter instead of the constant 0, so that successive shuffles see different draws. An order
  // fixed once would leave a single element in the set, while three endpoints allow six.
  p.random = [&draw] { return draw++; };
  OverpassClient client(http, p.overpass, p.random);
  std::set<std::array<std::string, 3>> orders;
  for (int i = 0; i < 12; ++i) orders.insert(client.shuffledEndpoints());
  EXPECT_GT(orders.size(), 2u);
}

TEST_F(PoiLookupTest, AllEndpointsFailingGiveCachedKindsOnlyAndNoSecondRequest) {
  http.answer = [](const HttpRequest&) { return FakeHttpClient::ok(kAnswer); };
  PoiLookup lookup(parts());
  fetch(lookup, {"hut"});
  // A server error and a refused connection are mixed, and each counts as a failed endpoint.
  http.answer = [](const HttpRequest& r) {
    return r.url.starts_with("http://a") ? FakeHttpClient::status(500) : FakeHttpClient::refused();
  };
  // A failed kind is remembered in memory but not written, so a later lookup reading the store
  // would ask for it again.
  const int writesBefore = store.writes;
  EXPECT_EQ(kindsOf(fetch(lookup, {"hut", "spring"})), std::vector<std::string>{"hut"});
  EXPECT_EQ(http.requests.size(), 4u);  // one call, three endpoints
  EXPECT_EQ(kindsOf(fetch(lookup, {"hut", "spring"})), std::vector<std::string>{"hut"});
  EXPECT_EQ(http.requests.size(), 4u);
  EXPECT_EQ(store.writes, writesBefore);
}

TEST_F(PoiLookupTest, DiskEntriesExpireAtThirtyDays) {
  const Bounds padded = padBounds(kBox, 2);
  const json hut = poiFeature(*poiFromFeature(json{{"geometry", {{"coordinates", {6.85, 45.85}}}},
                                                   {"properties", {{"kind", "hut"}, {"name", "Old"}}}}));
  // The hut is one millisecond short of 30 days and is loaded. The peak is exactly 30 days old and
  // is dropped, as are the member that is no object and the one without a time. That leaves one
  // entry in memory.
  store.entries[kPoiCacheKey] = json{
      {poiCacheKey(padded, "hut"), {{"at", now - 30 * kDay + 1}, {"pois", {hut}}}},
      {poiCacheKey(padded, "peak"), {{"at", now - 30 * kDay}, {"pois", json::array()}}},
      {"junk", 5},
      {"no-at",
       {{"pois", json::array()}}}}.dump();
  http.answer = [](const HttpRequest&) { return FakeHttpClient::ok(kAnswer); };
  PoiLookup lookup(parts());
  lookup.loadDiskCache();
  EXPECT_EQ(lookup.memoryEntries(), 1u);
  const auto huts = fetch(lookup, {"hut"});
  ASSERT_EQ(huts.size(), 1u);
  EXPECT_EQ(huts[0].name, "Old");
  EXPECT_TRUE(http.requests.empty());
  EXPECT_EQ(fetch(lookup, {"peak"}).size(), 1u);
  EXPECT_EQ(http.requests.size(), 1u);
}

TEST_F(PoiLookupTest, TheTwentyFirstEntryDropsTheOldest) {
  json object = json::object();
  // box0 is one second old and box19 twenty, so the entry fetched below is the twenty-first and
  // pushes out box19. Age decides here, not the position in the object.
  for (int i = 0; i < 20; ++i)
    object["box" + std::to_string(i) + "|hut"] = {{"at", now - (i + 1) * 1000.0}, {"pois", json::array()}};
  store.entries[kPoiCacheKey] = object.dump();
  http.answer = [](const HttpRequest&) { return FakeHttpClient::ok(kAnswer); };
  PoiLookup lookup(parts());
  lookup.loadDiskCache();
  fetch(lookup, {"hut"});
  const json written = disk();
  EXPECT_EQ(written.size(), 20u);
  EXPECT_TRUE(written.contains(poiCacheKey(padBounds(kBox, 2), "hut")));
  EXPECT_FALSE(written.contains("box19|hut"));
  EXPECT_TRUE(written.contains("box18|hut"));
}

// One answer with a 10 MB tag is shown but not cached; the entry keeps the newest members that fit
// its size, so the cache never takes the room of the user's data.
TEST_F(PoiLookupTest, TheCacheEntryStaysWithinItsSizeWhateverAnAnswerHolds) {
  const std::string huge(10 * 1024 * 1024, 'x');
  http.answer = [&](const HttpRequest&) {
    return FakeHttpClient::ok(R"({"elements":[{"type":"node","id":1,"lat":45.85,"lon":6.85,"tags":)"
                              R"({"tourism":"alpine_hut","name":"Hut","note":")" +
                              huge + R"("}}]})");
  };
  PoiLookup lookup(parts());
  EXPECT_EQ(kindsOf(fetch(lookup, {"hut"})), std::vector<std::string>{"hut"}) << "shown all the same";
  // The object is still written, only without the member that is too large.
  EXPECT_FALSE(disk().contains(poiCacheKey(padBounds(kBox, 2), "hut")));

  // Older members of 400 KB each: only the newest that fit the entry stay.
  json object = json::object();
  const json pois = json::array({std::string(400 * 1024, 'p')});
  // Twelve members make 4800 KB. Seven take 2800 KB and an eighth would make 3200 KB, so the
  // expected count of 8, with the small new one, holds only for a limit between these two sizes.
  for (int i = 0; i < 12; ++i)
    object["box" + std::to_string(i) + "|hut"] = {{"at", now - (i + 1) * 1000.0}, {"pois", pois}};
  store.entries[kPoiCacheKey] = object.dump();
  http.answer = [](const HttpRequest&) { return FakeHttpClient::ok(kAnswer); };
  // A fresh lookup, so that the members just placed in the store are read and the huge answer in
  // the first one's memory plays no part.
  PoiLookup again(parts());
  again.loadDiskCache();
  fetch(again, {"spring"});
  EXPECT_LE(store.entries.at(kPoiCacheKey).size(), kLargestCacheEntryBytes);
  const json written = disk();
  EXPECT_TRUE(written.contains(poiCacheKey(padBounds(kBox, 2), "spring")));
  EXPECT_TRUE(written.contains("box0|hut"));
  EXPECT_EQ(written.size(), 8u) << "the newest seven older members of 400 KB and the new one";
  EXPECT_FALSE(written.contains("box7|hut"));
}

TEST_F(PoiLookupTest, CorruptedOrRefusedStorageIsIgnored) {
  for (const char* text : {"{not json", "[1,2]", "\"text\"", R"({"a|hut":{"at":"yesterday"}})",
                           R"({"a|hut":{"at":1e300,"pois":[{"geometry":7}]}})"}) {
    store.entries[kPoiCacheKey] = text;
    PoiLookup lookup(parts());
    lookup.loadDiskCache();
    // The last text has a numeric time, so the bound of 1 leaves open whether it is loaded. What
    // matters is that none of the texts makes loading throw.
    EXPECT_LE(lookup.memoryEntries(), 1u) << text;
  }
  // With the store refusing the write, the second fetch can only be served from memory, and the
  // request count stays at 1.
  store.refusedWrites.insert(kPoiCacheKey);
  store.entries.erase(kPoiCacheKey);
  http.answer = [](const HttpRequest&) { return FakeHttpClient::ok(kAnswer); };
  PoiLookup lookup(parts());
  EXPECT_EQ(fetch(lookup, {"spring"}).size(), 1u);
  EXPECT_EQ(fetch(lookup, {"spring"}).size(), 1u);
  EXPECT_EQ(http.requests.size(), 1u);
}

}  // namespace
}  // namespace crestova

namespace crestova {
namespace {

// Answers are read on another thread; the caches change and the caller hears only when the event
// thread takes the result back, and not at all once the lookup is gone.
struct OffThreadReads : PoiLookupTest {
  std::vector<std::function<void()>> returned;  // results waiting for the event thread
  std::thread::id readOn;
  // The worker is joined at once, so the read is complete and readOn can be compared without a
  // race, and work may be captured by reference. The second function is only queued: a test plays
  // the event thread by calling it from returned.
  OutsideDataParts threaded() {
    OutsideDataParts p = parts();
    p.offThread = [this](std::function<void()> work, std::function<void()> done) {
      std::thread worker([&work, this] {
        readOn = std::this_thread::get_id();
        work();
      });
      worker.join();
      returned.push_back(std::move(done));
    };
    return p;
  }
};

TEST_F(OffThreadReads, ResultsApplyOnlyWhenTheEventThreadTakesThemBack) {
  http.answer = [](const HttpRequest&) { return FakeHttpClient::ok(kAnswer); };
  PoiLookup lookup(threaded());
  std::optional<std::vector<PoiRecord>> result;
  lookup.fetchPois(kBox, {"hut", "peak"}, [&](std::vector<PoiRecord> pois) { result = std::move(pois); });
  http.runPending();
  ASSERT_EQ(returned.size(), 1u);
  EXPECT_NE(readOn, std::this_thread::get_id());
  // The answer has been read by now, but neither the caller, the memory nor the store may show it
  // until returned[0] runs.
  EXPECT_FALSE(result);
  EXPECT_EQ(lookup.memoryEntries(), 0u);
  EXPECT_FALSE(store.entries.contains(kPoiCacheKey));
  returned[0]();
  ASSERT_TRUE(result);
  EXPECT_EQ(kindsOf(*result), (std::vector<std::string>{"hut", "peak"}));
  EXPECT_EQ(lookup.memoryEntries(), 2u);
  EXPECT_EQ(disk().size(), 2u);
}

TEST_F(OffThreadReads, AnUnreadableAnswerMovesOnToTheNextEndpointAfterTheRead) {
  http.answer = [this](const HttpRequest&) {
    // The request being answered is already in the list, so a size of 1 means the first endpoint.
    return FakeHttpClient::ok(http.requests.size() == 1 ? "<html>busy</html>" : kAnswer);
  };
  PoiLookup lookup(threaded());
  std::optional<std::vector<PoiRecord>> result;
  lookup.fetchPois(kBox, {"spring"}, [&](std::vector<PoiRecord> pois) { result = std::move(pois); });
  http.runPending();
  ASSERT_EQ(returned.size(), 1u);
  EXPECT_EQ(http.requests.size(), 1u);
  returned[0]();  // not JSON: the next endpoint is asked
  // The next request is made only when the first result is taken back, so the client has to be run
  // a second time.
  http.runPending();
  ASSERT_EQ(returned.size(), 2u);
  EXPECT_EQ(http.requests.size(), 2u);
  returned[1]();
  ASSERT_TRUE(result);
  EXPECT_EQ(kindsOf(*result), std::vector<std::string>{"spring"});
}

TEST_F(OffThreadReads, AResultReturningAfterTheLookupIsGoneIsDropped) {
  http.answer = [](const HttpRequest&) { return FakeHttpClient::ok(kAnswer); };
  bool called = false;
  {
    // The lookup ends with this block, while its queued result lives on in the fixture. Calling
    // that result afterwards must neither reach the lookup nor the caller.
    PoiLookup lookup(threaded());
    lookup.fetchPois(kBox, {"hut"}, [&](std::vector<PoiRecord>) { called = true; });
    http.runPending();
  }
  ASSERT_EQ(returned.size(), 1u);
  returned[0]();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace crestova
