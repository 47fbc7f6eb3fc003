#include "prefs/preferences_store.h"

#include <nlohmann/json.hpp>

#include "codec/json_nesting.h"

namespace crestova {

Preferences readPreferences(KeyValueStore& store, const Preferences& defaults) {
  const auto text = store.get(kPreferencesKey);
  return text ? parsePreferences(*text, defaults) : defaults;
}

bool savePreferences(KeyValueStore& store, const Preferences& prefs) {
  return store.set(kPreferencesKey, writePreferences(prefs));
}

bool migrateLibertyDefault(KeyValueStore& store) {
  if (store.get(kLibertyMigrationKey)) return true;
  if (const auto text = store.get(kPreferencesKey)) {
    // Ordered, so that the fields written back keep their order.
    auto stored = codec::parseJsonWithinLimit<nlohmann::ordered_json>(*text);
    if (stored.is_discarded()) return false;
    if (stored.is_object() && stored.erase("style") > 0) {
      // Parsing accepted only valid UTF-8, so dumping cannot throw.
      if (!store.set(kPreferencesKey, stored.dump())) return false;
    }
  }
  return store.set(kLibertyMigrationKey, "1");
}

}  // namespace crestova
