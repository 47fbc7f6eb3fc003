/*
 * Drives HikeLibrary with fakes for both of its sources, library files and HTTP. The fakes hold
 * their answers until runAll or runPending is called, so a test can start several loads and then
 * look at the order and number of reads. The manifest is kept once it has been read well and is
 * shared by later callers. Tracks come from a file or from the trail API, depending on the hike's
 * source, and failures arrive as error text in the outcome.
 */
#include "services/hike_library.h"

#include <gtest/gtest.h>

#include "core/services/service_fakes.h"
#include "i18n/translate.h"

namespace crestova {
namespace {

using testing_support::FakeHttpClient;
using testing_support::QueuedLibraryFiles;

const char* kManifest = R"({"countries": [], "difficulties": {}, "hikes": [
  {"id": "a", "name": "A", "country": "FR", "source": "local", "file": "library/dir/a.gpx"}]})";

// files and http are declared before library because members are built in that order and library
// is given both. Outcomes are collected in the order the callbacks run, so an index in the tests
// is also a claim about order.
class HikeLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { i18n::setCurrentLanguage("en"); }
  QueuedLibraryFiles files;
  FakeHttpClient http;
  HikeLibrary library{files, http, "http://te.test"};
  std::vector<ManifestOutcome> manifests;
  std::vector<GpxOutcome> gpx;
  void loadManifest() {
    library.loadLibraryManifest([this](const ManifestOutcome& o) { manifests.push_back(o); });
  }
  void loadHike(const HikeEntry& hike) {
    library.loadLibraryHikeGpx(hike, [this](const GpxOutcome& o) { gpx.push_back(o); });
  }
};

TEST_F(HikeLibraryTest, OverlappingCallsShareOneRead) {
  files.files["manifest.json"] = kManifest;
  loadManifest();
  loadManifest();
  EXPECT_TRUE(manifests.empty());  // never inside the call
  files.runAll();
  ASSERT_EQ(manifests.size(), 2u);
  EXPECT_EQ(files.reads.size(), 1u);
  EXPECT_TRUE(manifests[0].ok());
  EXPECT_EQ(manifests[0].value, manifests[1].value);
  // Held: later calls read nothing.
  loadManifest();
  files.runAll();
  EXPECT_EQ(files.reads.size(), 1u);
  ASSERT_EQ(manifests.size(), 3u);
  EXPECT_EQ(manifests[2].value->hikes.size(), 1u);
}

// Three attempts and three reads: a missing file, a file that does not parse, and a good one. A
// kept failure would make the third attempt fail too.
TEST_F(HikeLibraryTest, AFailedReadIsNotKept) {
  loadManifest();
  files.runAll();
  ASSERT_EQ(manifests.size(), 1u);
  EXPECT_EQ(manifests[0].error, "Library unavailable (HTTP 404)");
  files.files["manifest.json"] = "not json";
  loadManifest();
  files.runAll();
  ASSERT_EQ(manifests.size(), 2u);
  EXPECT_FALSE(manifests[1].ok());
  EXPECT_NE(manifests[1].error.find("parse error"), std::string::npos);  // the parser's message
  files.files["manifest.json"] = kManifest;
  loadManifest();
  files.runAll();
  EXPECT_TRUE(manifests[2].ok());
  EXPECT_EQ(files.reads.size(), 3u);
}

TEST_F(HikeLibraryTest, LocalHikesReadTheirFileInsideTheFolder) {
  files.files["dir/a.gpx"] = "<gpx/>";
  HikeEntry hike;
  hike.name = "A";
  hike.source = "local";
  // The path in the manifest begins with "library/", but files are looked up relative to that
  // folder, so this reads "dir/a.gpx".
  hike.file = "library/dir/a.gpx";
  loadHike(hike);
  // The same object is changed before the queue runs, so a load has to take what it needs from the
  // hike during the call.
  hike.file = "library/dir/missing.gpx";
  loadHike(hike);
  hike.file = "";
  loadHike(hike);
  hike.file.reset();
  loadHike(hike);
  files.runAll();
  ASSERT_EQ(gpx.size(), 4u);
  EXPECT_EQ(*gpx[0].value, "<gpx/>");
  EXPECT_EQ(gpx[1].error, "Download failed (HTTP 404)");
  EXPECT_EQ(gpx[2].error, "Local track without file");
  EXPECT_EQ(gpx[3].error, "Local track without file");
}

TEST_F(HikeLibraryTest, TraileasyHikesComeFromTheTrailApi) {
  http.answers["http://te.test/functions/v1/trails/embed/ok"] =
      FakeHttpClient::ok(R"({"route": {"coordinates": [[6, 45], [6.01, 45]]}})");
  http.answers["http://te.test/functions/v1/trails/embed/down"] = FakeHttpClient::status(500);
  http.answers["http://te.test/functions/v1/trails/embed/empty"] = FakeHttpClient::ok(R"({"route": {}})");
  HikeEntry hike;
  hike.name = "Trail & Co";
  hike.source = "traileasy";
  for (const char* slug : {"ok", "down", "empty"}) {
    hike.slug = slug;
    loadHike(hike);
  }
  // This load and the next send no request, which is why five loads make three requests. Their
  // errors still arrive after the three HTTP answers.
  hike.slug.reset();
  loadHike(hike);
  hike.source = "ftp";
  loadHike(hike);
  http.runPending();
  files.runAll();
  ASSERT_EQ(gpx.size(), 5u);
  ASSERT_TRUE(gpx[0].ok());
  // The name goes into XML, so the & has to be escaped or the GPX would not be well formed.
  EXPECT_NE(gpx[0].value->find("<name>Trail &amp; Co</name>"), std::string::npos);
  EXPECT_EQ(gpx[1].error, "Traileasy returned HTTP 500");
  EXPECT_EQ(gpx[2].error, "Traileasy returned an empty track");
  EXPECT_EQ(gpx[3].error, "Traileasy track without slug");
  EXPECT_EQ(gpx[4].error, "Unknown track source: ftp");
  ASSERT_EQ(http.requests.size(), 3u);
  EXPECT_EQ(http.requests[0].cache, CachePolicy::PreferCache);
  EXPECT_TRUE(http.requests[0].contentType.empty());
}

}  // namespace
}  // namespace crestova
