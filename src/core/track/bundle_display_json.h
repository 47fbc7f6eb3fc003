#pragma once
// A bundle's display settings as the bundle writes them: only the settings it carries.

#include <nlohmann/json.hpp>

#include "track/bundle.h"

namespace crestova {

nlohmann::ordered_json bundleDisplayJson(const BundleDisplay& display);

}  // namespace crestova
