#pragma once
// The offline section's status box: empties it and draws one state of the tile cache.

#include "app/screen.h"

class QWidget;

namespace crestova::ui {

// "unsupported" and "done" as hints; "preparing" as the counts over a 6 px bar; "idle" as the
// number of cached tiles, 0 included.
void renderOfflineStatus(QWidget* box, const app::OfflineStatus& status);

// The bar's fill in whole per cent: 0 when there is nothing to fetch.
int offlinePercent(std::int64_t fetched, std::int64_t total);

}  // namespace crestova::ui
