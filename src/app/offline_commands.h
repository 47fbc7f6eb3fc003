#pragma once
// Offline maps: planning the tiles around the track, confirming the download with its estimate,
// keeping the style's own files and then the tiles with progress in the settings sheet, clearing the
// cache and showing its count.

#include <functional>
#include <memory>
#include <string>

#include "app/lifetime.h"
#include "app/screen_events.h"
#include "app/screen_roles.h"
#include "services/offline_map_files.h"
#include "services/offline_tiles.h"

namespace crestova::app {

struct SessionState;

struct OfflineParts {
  HttpClient* http = nullptr;
  OfflineTileStore* store = nullptr;  // none: the platform has no response cache
  // The base style's address for a style id.
  std::function<std::string(const std::string& style)> styleUrl;
  std::string terrainTemplate;  // Terrarium tiles, with "{z}", "{x}", "{y}"
  // Asks the user (title, message); the answer comes later, true for OK.
  std::function<void(const std::string& title, const std::string& message, std::function<void(bool)> answer)>
      confirm;
  std::function<void(std::function<void()>)> later;
};

class OfflineCommands : public OfflineEvents {
 public:
  OfflineCommands(SessionState& state, const ScreenRole<OfflineView>& offlineView, OfflineParts parts);
  ~OfflineCommands() override;

  void onPrepareOffline() override;
  void onClearOffline() override;
  // Stops the planning, the question or the download under way; the status then shows the count.
  void onCancelOffline() override;
  // Shows the number of cached tiles, or "unsupported" when the cache cannot answer.
  void refreshStatus();

  bool preparing() const { return busy_; }

 private:
  void download(const OfflinePlan& plan, const std::string& styleUrl);
  void downloadTiles(const OfflinePlan& plan);
  void finish();

  SessionState& state_;
  const ScreenRole<OfflineView>& offlineView_;
  OfflineParts parts_;
  bool busy_ = false;  // from planning to the end of the download
  bool cancelled_ = false;
  std::unique_ptr<OfflineMapFiles> files_;
  std::unique_ptr<OfflineDownload> download_;
  Lifetime lifetime_;
};

}  // namespace crestova::app
