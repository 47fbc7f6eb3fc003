/*
 * Checks that a track, its photos, flags and display settings survive being written as a JSON
 * bundle and read back, and that bad bundles are refused in fixed words. Fixture supplies one full
 * set of contents, and its input() turns them into the writer's argument, while bundleWith builds
 * small bundles by hand for the reader's side. readFailure turns a refusal into its message, so
 * refusals and successes can sit in one table. Further tests cover reading from disk, a thread
 * with a small stack and the file name made from a track name.
 */
#include "track/bundle.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "track/track_reader.h"
#include "support/scratch_folder.h"

namespace crestova {
namespace {

using Json = nlohmann::ordered_json;

const std::string kGpx =
    "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><name>T</name><trkseg>"
    "<trkpt lat=\"45.1\" lon=\"6.1\"><ele>1000</ele></trkpt><trkpt lat=\"45.2\" "
    "lon=\"6.2\"><ele>1100</ele></trkpt>"
    "</trkseg></trk></gpx>";

// Bytes that are not text, so that any re-encoding would show.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(300, '\x7F');

// Contents that reach the writer's separate branches: one photo with a time and a caption, one
// with neither and an empty media type, and one whose id has no entry in images. Because of that
// third photo, the tests expect two photos back from three.
struct Fixture {
  std::vector<BundlePhoto> photos{
      {"a.jpg-11-5", 6.15, 45.15, 1750000000123, "a.jpg", "Col du Géant"},
      {"b.png-12-6", -0.5, 0.25, std::nullopt, "b.png", std::nullopt},
      {"gone-1-1", 1, 2, std::nullopt, "gone.jpg", std::nullopt},
  };
  std::map<std::string, BundleImage> images{{"a.jpg-11-5", {kJpeg, "image/jpeg"}},
                                            {"b.png-12-6", {"\x89PNG", ""}}};
  // The text "Eau\nchaude" holds a line break, which JSON must escape, so comparing flags after a
  // round trip also covers the escaping.
  std::vector<BundleFlag> flags{
      {"f-1750000000000-48213", 6.12, 45.12, "Refuge", "Eau\nchaude", "2026-06-15T18:04:31.112Z"}};

  // The returned input points at this fixture's photos and flags, and its readImage captures this,
  // so the fixture must outlive it. Fixture{}.input() works as an argument to writeBundle because
  // the temporary lives to the end of the full expression.
  BundleWriteInput input(std::string_view text = kGpx, std::string_view name = "Mont Blanc: jour 1/3") const {
    BundleWriteInput in;
    in.trackText = text;
    in.trackName = name;
    in.photos = &photos;
    in.readImage = [this](const BundlePhoto& photo) -> std::optional<BundleImage> {
      auto it = images.find(photo.id);
      // nullopt stands for an image that is gone; the writer answers it by leaving the photo out
      // instead of failing the whole bundle.
      if (it == images.end()) return std::nullopt;
      return it->second;
    };
    in.flags = &flags;
    in.display = {false, true, true, false, true, false, std::vector<std::string>{"hut", "peak"}};
    in.departure = "2026-06-20T07:30";
    in.speedKmh = 4.5;
    in.createdAtMs = 1781546671112;
    return in;
  }
};

// Gives "(read)" when no error is thrown, a text that none of the expected messages equals. Just
// BundleError is caught, so an exception of another type, say one from the JSON library, escapes
// and fails the test.
std::string readFailure(std::string bytes) {
  try {
    readBundle(std::move(bytes));
  } catch (const BundleError& error) {
    return error.what();
  }
  return "(read)";
}

// A bundle built as a document: the fields given over a valid minimal bundle.
std::string nestedLists(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string bundleWith(const Json& fields) {
  Json bundle = {{"version", 1}, {"gpx", kGpx}};
  // Assigning by key replaces a default in place, so {"version", 2} gives a bundle with version 2
  // and the valid gpx, and other keys are added after these two. A case therefore differs from a
  // readable bundle just in the fields it names.
  for (const auto& [key, value] : fields.items()) bundle[key] = value;
  return bundle.dump();
}

TEST(Bundle, WrittenAndReadBackGivesTheSameContents) {
  const Fixture fixture;
  const BundleContents read = readBundle(writeBundle(fixture.input()));
  EXPECT_EQ(read.trackText, kGpx);
  EXPECT_EQ(read.trackName, "Mont Blanc: jour 1/3");
  ASSERT_EQ(read.photos.size(), 2u) << "the photo whose image is gone is left out";
  EXPECT_EQ(read.photos[0].photo, fixture.photos[0]);
  EXPECT_EQ(read.photos[0].image.bytes, kJpeg);
  EXPECT_EQ(read.photos[0].image.mediaType, "image/jpeg");
  EXPECT_EQ(read.photos[1].photo, fixture.photos[1]);
  // The fixture's empty media type comes back as the general binary type, since the data URL is
  // written with a type even when none is known.
  EXPECT_EQ(read.photos[1].image.mediaType, "application/octet-stream");
  EXPECT_EQ(read.flags, fixture.flags);
  EXPECT_EQ(read.display, fixture.input().display);
  EXPECT_EQ(read.departure, "2026-06-20T07:30");
  EXPECT_EQ(read.speedKmh, 4.5);
}

TEST(Bundle, LayoutIsATwoSpaceDumpWithTheFieldsInOrder) {
  const Fixture fixture;
  const std::string bytes = writeBundle(fixture.input());
  const Json parsed = Json::parse(bytes);
  // Json is the ordered variant, so parsing keeps the order of the keys in the file and dump(2)
  // can reproduce the bytes. With the sorted variant this comparison would fail on order alone.
  EXPECT_EQ(bytes, parsed.dump(2)) << "the piecewise writer matches one whole dump";
  std::vector<std::string> keys;
  for (const auto& item : parsed.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"version", "createdAt", "app", "trackName", "gpx", "photos",
                                            "flags", "display", "departure", "speedKmh"}));
  EXPECT_EQ(parsed["createdAt"], "2026-06-15T18:04:31.112Z");
  EXPECT_EQ(parsed["app"], "Crestova");
  const Json& photo = parsed["photos"][0];
  std::vector<std::string> photoKeys;
  for (const auto& item : photo.items()) photoKeys.push_back(item.key());
  EXPECT_EQ(photoKeys,
            (std::vector<std::string>{"id", "lng", "lat", "filename", "takenAt", "caption", "dataUrl"}));
  EXPECT_EQ(photo["takenAt"], "2025-06-15T15:06:40.123Z");
  // rfind with position 0 can match at the start only, so a result of 0 means the URL begins with
  // this text. The expected prefix ends inside a Base64 group, which keeps the check independent
  // of the bytes that follow.
  EXPECT_EQ(photo["dataUrl"].get<std::string>().rfind("data:image/jpeg;base64,/9j/4AAQSkZJRg", 0), 0u);
  // A missing time and a missing caption are written differently: takenAt stays as null, while
  // caption is left out altogether.
  EXPECT_TRUE(parsed["photos"][1]["takenAt"].is_null());
  EXPECT_FALSE(parsed["photos"][1].contains("caption"));
  std::vector<std::string> displayKeys;
  for (const auto& item : parsed["display"].items()) displayKeys.push_back(item.key());
  EXPECT_EQ(displayKeys,
            (std::vector<std::string>{"showElevation", "showGradient", "showWaypoints", "showKmMarkers",
                                      "showSurface", "showPhotos", "visiblePoiKinds"}));
}

TEST(Bundle, EmptyListsAreWrittenAsADumpWritesThem) {
  Fixture fixture;
  fixture.photos.clear();
  fixture.flags.clear();
  const std::string bytes = writeBundle(fixture.input());
  EXPECT_EQ(bytes, Json::parse(bytes).dump(2));
  // An empty list must close on the same line, as "[]". A writer that emits the brackets and the
  // items in separate steps could easily leave a line break between them.
  EXPECT_NE(bytes.find("\"photos\": [],\n  \"flags\": [],"), std::string::npos);
}

TEST(Bundle, FailureMessages) {
  // The order of the checks shows in the messages: a JSON value without fields counts as empty,
  // then the version is judged, then the gpx text. Length is not counted in bytes: "<a>éé</a>" and
  // "<gpx></gpx>" are both 11 bytes in UTF-8, yet the first, with 9 characters, is refused. The
  // list 127 deep sits in the bundle's object, 128 levels in all, and is still read; as text,
  // nested empty lists give nothing after the colon.
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"not JSON", "{\"version\": 1, \"gpx\": \"<gpx", "Bundle file is not valid JSON"},
      {"empty file", "", "Bundle file is not valid JSON"},
      {"null", "null", "Bundle file is empty"},
      {"number", "42", "Bundle file is empty"},
      {"text", "\"bundle\"", "Bundle file is empty"},
      {"boolean", "true", "Bundle file is empty"},
      {"a list has no fields", "[1, 2]", "Unsupported bundle version: undefined"},
      {"another shape", "{\"type\": \"FeatureCollection\", \"features\": []}",
       "Unsupported bundle version: undefined"},
      {"version 2", bundleWith({{"version", 2}}), "Unsupported bundle version: 2"},
      {"version text 1", bundleWith({{"version", "1"}}), "Unsupported bundle version: 1"},
      {"version null", bundleWith({{"version", nullptr}}), "Unsupported bundle version: null"},
      {"version 1.5", bundleWith({{"version", 1.5}}), "Unsupported bundle version: 1.5"},
      {"version true", bundleWith({{"version", true}}), "Unsupported bundle version: true"},
      {"version huge", bundleWith({{"version", 1e21}}), "Unsupported bundle version: 1e+21"},
      {"no gpx", Json{{"version", 1}}.dump(), "Bundle has no GPX"},
      {"empty gpx element", bundleWith({{"gpx", "<gpx/>"}}), "Bundle has no GPX"},
      {"gpx not a text", bundleWith({{"gpx", 1234567890123}}), "Bundle has no GPX"},
      {"nine letters counted as the format counts", bundleWith({{"gpx", "<a>éé</a>"}}), "Bundle has no GPX"},
      {"ten letters", bundleWith({{"gpx", "<gpx></gpx>"}}), "(read)"},
      {"version 1.0 is the number 1", bundleWith({{"version", 1.0}}), "(read)"},
      {"a version list 30,000 deep", "{\"version\": " + nestedLists(30000) + ", \"gpx\": \"<gpx></gpx>\"}",
       "Bundle file is nested too deeply"},
      {"a photo 30,000 deep",
       bundleWith({{"photos", Json::array()}}).insert(1, "\"x\": " + nestedLists(30000) + ","),
       "Bundle file is nested too deeply"},
      {"a version list as deep as allowed", "{\"version\": " + nestedLists(127) + "}",
       "Unsupported bundle version: "},
  };
  for (const auto& c : cases) EXPECT_EQ(readFailure(c.bytes), c.message) << c.name;
}

// A worker's stack can be far smaller than the main thread's; the refusal must not need more.
TEST(Bundle, ADeepBundleIsRefusedInWordsOnASmallStack) {
  // Holds both what the thread reads and what it writes back, because a pthread start routine
  // takes and returns a single pointer.
  struct Job {
    std::string bytes;
    std::string message;
  } job{"{\"version\": " + nestedLists(30000) + ", \"gpx\": \"<gpx></gpx>\"}", {}};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  // The size is set through pthread attributes because std::thread offers no way to choose it.
  // With 256 KiB, a parser that used a stack frame for each of the 30,000 levels would have under
  // 9 bytes per level.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* argument) -> void* {
                  auto* j = static_cast<Job*>(argument);
                  // readFailure must turn the refusal into text here, since an exception that left
                  // the start routine would end the whole process instead of failing one test.
                  j->message = readFailure(j->bytes);
                  return nullptr;
                },
                &job),
            0);
  // Joining comes before the message is read and before job goes out of scope, as the thread works
  // on this function's local variable.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(job.message, "Bundle file is nested too deeply");
}

TEST(Bundle, ATruncatedBundleIsNotJson) {
  const std::string bytes = writeBundle(Fixture{}.input());
  // The cuts leave just the opening brace, half of the text, and all but the closing brace. The
  // last one shows that a bundle with its fields complete is still refused when its end is
  // missing.
  for (std::size_t cut : {std::size_t{1}, bytes.size() / 2, bytes.size() - 1})
    EXPECT_EQ(readFailure(bytes.substr(0, cut)), "Bundle file is not valid JSON") << cut;
}

TEST(Bundle, FieldsOfTheWrongTypeFallBack) {
  // In these braces {{"a", 1}} becomes an object and {1, 2} a list, so flags and display each get
  // the opposite of the shape they need. Empty texts for trackName and departure are treated like
  // missing ones.
  const BundleContents read = readBundle(bundleWith({{"trackName", ""},
                                                     {"photos", "none"},
                                                     {"flags", {{"a", 1}}},
                                                     {"display", {1, 2}},
                                                     {"departure", ""},
                                                     {"speedKmh", "4"}}));
  EXPECT_EQ(read.trackName, "Imported bundle");
  EXPECT_TRUE(read.photos.empty());
  EXPECT_TRUE(read.flags.empty());
  EXPECT_EQ(read.display, BundleDisplay{});
  EXPECT_FALSE(read.departure);
  EXPECT_FALSE(read.speedKmh);
  EXPECT_EQ(readBundle(bundleWith({})).trackName, "Imported bundle");
  // Fields of display fall back one by one: the text "yes" is not taken for true, but it does not
  // cost the valid showSurface beside it.
  const BundleContents partial = readBundle(bundleWith(
      {{"display", {{"showGradient", "yes"}, {"showSurface", true}, {"visiblePoiKinds", Json::array()}}}}));
  EXPECT_FALSE(partial.display.showGradient);
  EXPECT_EQ(partial.display.showSurface, true);
  EXPECT_EQ(partial.display.visiblePoiKinds, std::vector<std::string>{}) << "an empty list hides every kind";
}

TEST(Bundle, PhotosWhoseImageDoesNotDecodeAreSkipped) {
  const struct {
    const char* name;
    Json entry;
    bool kept;
  } cases[] = {
      {"plain", {{"id", "p"}, {"dataUrl", "data:image/jpeg;base64,AAEC"}}, true},
      {"letter case", {{"id", "p"}, {"dataUrl", "DATA:image/png;BASE64,AAEC"}}, true},
      {"missing padding", {{"id", "p"}, {"dataUrl", "data:image/png;base64,AAE"}}, true},
      {"a parameter", {{"id", "p"}, {"dataUrl", "data:image/jpeg;charset=utf-8;base64,AAEC"}}, false},
      {"no type", {{"id", "p"}, {"dataUrl", "data:;base64,AAEC"}}, false},
      {"broken Base64", {{"id", "p"}, {"dataUrl", "data:image/jpeg;base64,AA*C"}}, false},
      {"no marker", {{"id", "p"}, {"dataUrl", "data:image/jpeg,AAEC"}}, false},
      {"not a data URL", {{"id", "p"}, {"dataUrl", "https://example.org/a.jpg"}}, false},
      {"no dataUrl", {{"id", "p"}}, false},
      {"not an object", "data:image/jpeg;base64,AAEC", false},
  };
  for (const auto& c : cases) {
    const BundleContents read =
        readBundle(bundleWith({{"photos", {c.entry, {{"id", "next"}, {"dataUrl", "data:a/b;base64,"}}}}}));
    ASSERT_EQ(read.photos.size(), c.kept ? 2u : 1u) << c.name;
    EXPECT_EQ(read.photos.back().photo.id, "next") << c.name << ": the rest still loads";
    if (c.kept) {
      // The kept payloads differ in their last letter: "AAEC" ends in C and decodes to the three
      // bytes 0, 1, 2, while the unpadded "AAE" gives just 0 and 1.
      const bool full = c.entry["dataUrl"].get<std::string>().back() == 'C';
      EXPECT_EQ(read.photos[0].image.bytes, std::string("\x00\x01\x02", full ? 3 : 2)) << c.name;
    }
  }
}

TEST(Bundle, PhotosLargerThanTheLargestTakenAreNamedAndNotDecoded) {
  const auto photo = [](const char* name, std::size_t bytes, char letter = 'A') {
    return Json{{"id", name},
                {"filename", name},
                {"dataUrl", "data:image/jpeg;base64," + std::string(bytes / 3 * 4, letter)}};
  };
  // "*" is no Base64: a photo of them that were decoded would be dropped without its name.
  const BundleContents read =
      readBundle(bundleWith({{"photos",
                              {photo("small.jpg", 300), photo("at-the-limit.jpg", 3000),
                               photo("huge.jpg", 3003, '*'), photo("bigger.jpg", 30000)}}}),
                 3000);
  // A photo of exactly 3000 bytes is still taken, so the limit is inclusive; 3003 is the next size
  // this helper can build.
  ASSERT_EQ(read.photos.size(), 2u);
  EXPECT_EQ(read.photos[0].photo.filename, "small.jpg");
  EXPECT_EQ(read.photos[1].image.bytes.size(), 3000u);
  EXPECT_EQ(read.oversizedPhotos, (std::vector<std::string>{"huge.jpg", "bigger.jpg"}));
  EXPECT_TRUE(readBundle(bundleWith({{"photos", {photo("a.jpg", 3000)}}})).oversizedPhotos.empty());
}

TEST(Bundle, PhotoTimesAreReadAsTimes) {
  const BundleContents read = readBundle(
      bundleWith({{"photos",
                   {{{"id", "a"}, {"takenAt", "2026-06-15T18:04:31.112Z"}, {"dataUrl", "data:a/b;base64,"}},
                    {{"id", "b"}, {"takenAt", nullptr}, {"dataUrl", "data:a/b;base64,"}},
                    {{"id", "c"}, {"takenAt", "not a date"}, {"dataUrl", "data:a/b;base64,"}},
                    {{"id", "d"}, {"dataUrl", "data:a/b;base64,"}}}}}));
  ASSERT_EQ(read.photos.size(), 4u);
  EXPECT_EQ(read.photos[0].photo.takenAtMs, 1781546671112);
  // A null, an unreadable and a missing time all leave the photo in place without a time.
  for (std::size_t k = 1; k < 4; ++k) EXPECT_FALSE(read.photos[k].photo.takenAtMs) << read.photos[k].photo.id;
}

TEST(Bundle, AKmlTrackTravelsAsKml) {
  const std::string kml =
      "<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><Placemark><LineString>"
      "<coordinates>6.1,45.1,1000 6.2,45.2,1100</coordinates></LineString></Placemark></Document></kml>";
  // The bundle's gpx field carries the KML text unchanged; no conversion takes place, so the
  // reader must recognise the format again from the text or the name.
  const BundleContents read = readBundle(writeBundle(Fixture{}.input(kml, "walk.kml")));
  EXPECT_EQ(read.trackText, kml);
  EXPECT_EQ(readTrackText(read.trackText, read.trackName).track.coordinates.size(), 2u);
}

TEST(Bundle, AFileReadsWholeAndAMissingOneIsNotJson) {
  const testing_support::ScratchFolder scratch;
  // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
  // before the file is read.
  const auto path = scratch / "walk.csb";
  { std::ofstream(path, std::ios::binary) << writeBundle(Fixture{}.input()); }
  EXPECT_EQ(readBundleFile(path).photos.size(), 2u);
  std::filesystem::remove(path);
  try {
    readBundleFile(path);
    ADD_FAILURE() << "a missing file read";
  } catch (const BundleError& error) {
    EXPECT_STREQ(error.what(), "Bundle file is not valid JSON");
  }
}

TEST(Bundle, FileNames) {
  const struct {
    std::string trackName;
    std::string fileName;
  } cases[] = {
      {"Mont Blanc: jour 1/3", "Mont-Blanc-jour-1-3.csb"},
      {std::string(80, 'a'), std::string(60, 'a') + ".csb"},
      {"walk.gpx", "walk.gpx.csb"},
      {"", "crestova-bundle.csb"},
      {"Étape à Zermatt", "-tape-Zermatt.csb"},
      {"../../etc/passwd", "..-..-etc-passwd.csb"},
      {"a\\b", "a-b.csb"},
  };
  // A run of characters that are not kept becomes one "-": the " à " in the Zermatt name gives a
  // single dash. Dots stay, but slashes and backslashes do not, so the result is one path
  // component. The 60 characters are counted before ".csb" is added.
  for (const auto& c : cases) EXPECT_EQ(bundleFileName(c.trackName), c.fileName) << c.trackName;
}

}  // namespace
}  // namespace crestova
