/*
 * Checks flags and photos saved through the bundle stores on a real SQLite file in a temporary
 * folder, reading flags back from the underlying store and photos through the stores themselves.
 */
#include "platform/key_value_bundle_stores.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "platform/sqlite_key_value_store.h"

namespace crestova {
namespace {

TEST(KeyValueBundleStores, FlagsAreWrittenAsAWholeUnderTheTrackKey) {
  QTemporaryDir dir;
  SqliteKeyValueStore store(dir.filePath("store.sqlite"));
  KeyValueBundleStores stores(store);
  stores.saveFlags("Trip", {{"f-1-1", 6.5, 45.25, "Col", "Vent", "2026-06-15T10:00:00.000Z"}});
  // The second save replaces the first list, so f-1-1 must be gone.
  stores.saveFlags("Trip", {{"f-2-2", 7, 46, "Lac", "", "2026-06-15T11:00:00.000Z"}});
  const auto text = store.get("crestova:flags:Trip");
  ASSERT_TRUE(text);
  // Comparing parsed JSON ignores key order and treats 7 and 7.0 as equal.
  EXPECT_EQ(nlohmann::json::parse(*text),
            nlohmann::json::parse(R"([{"id":"f-2-2","lng":7,"lat":46,"title":"Lac","description":"",)"
                                  R"("createdAt":"2026-06-15T11:00:00.000Z"}])"));
}

TEST(KeyValueBundleStores, APhotoStoredGivesItsImageBackUnderItsKeyOnly) {
  QTemporaryDir dir;
  SqliteKeyValueStore store(dir.filePath("store.sqlite"));
  KeyValueBundleStores stores(store);
  const BundlePhoto photo{"p", 1, 2, "p.jpg", std::nullopt, std::nullopt};
  // These bytes are not valid UTF-8, so the image has to survive as raw binary.
  EXPECT_EQ(stores.putPhotoFromBundle("Trip", photo, {"\xFF\xD8", "image/jpeg"}), photo);
  ASSERT_TRUE(stores.photoImage("Trip", "p"));
  EXPECT_EQ(stores.photoImage("Trip", "p")->bytes, "\xFF\xD8");
  EXPECT_FALSE(stores.photoImage("Other", "p"));
}

}  // namespace
}  // namespace crestova
