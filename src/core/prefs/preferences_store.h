#pragma once
// The preferences in the key-value store, and the one-time migration that resets the stored style.

#include <string_view>

#include "prefs/preferences.h"
#include "storage/key_value_store.h"

namespace crestova {

inline constexpr std::string_view kPreferencesKey = "crestova:v1:prefs";
inline constexpr std::string_view kLibertyMigrationKey = "crestova:migration:liberty-default-2026-06-15";

// The stored record over `defaults` (see parsePreferences); nothing stored or unreadable gives the defaults.
Preferences readPreferences(KeyValueStore& store, const Preferences& defaults);
// Overwrites the stored record; false when the store refused it.
bool savePreferences(KeyValueStore& store, const Preferences& prefs);

// Run once at startup before the preferences are read: removes a stored `style` so that users start on
// the default style, then marks the migration done. When any step fails nothing is marked, and the
// next start tries again. True when the migration is done (now or before).
bool migrateLibertyDefault(KeyValueStore& store);

}  // namespace crestova
