#pragma once
// The user's flags: the map's context menu, the flag modal's save and delete, and the edit link of
// a flag's card. Flags are filed under the track key; without a track nothing is saved.

#include <cstdint>
#include <functional>
#include <string>

#include "app/screen_events.h"
#include "app/screen_roles.h"
#include "app/wall_clock.h"
#include "storage/key_value_store.h"

namespace crestova::app {

struct SessionState;
class MapMarkers;

// A whole number from 0 to 999999.
using RandomNumber = std::function<int()>;

class FlagCommands : public FlagEvents {
 public:
  FlagCommands(SessionState& state, const ScreenRole<FlagView>& flagView,
               const ScreenRole<PopupView>& popupView, const ScreenRole<NoticeView>& noticeView,
               KeyValueStore& store, MapMarkers& markers, WallClock now, RandomNumber random);

  void onMapContextRequest(int x, int y) override;
  void onAddFlag(double lng, double lat) override;
  void onFlagSave(const FlagSaveRecord& flag) override;
  void onFlagDelete(const std::string& id) override;

  // The card's edit link: opens the modal on the flag, when it is one of the track's.
  void editFlag(const std::string& id);

 private:
  // Writes the flags held under the track key; a refusal is told.
  void saveFlags(const std::string& trackKey);

  SessionState& state_;
  const ScreenRole<FlagView>& flagView_;
  const ScreenRole<PopupView>& popupView_;
  const ScreenRole<NoticeView>& noticeView_;
  KeyValueStore& store_;
  MapMarkers& markers_;
  WallClock now_;
  RandomNumber random_;
};

}  // namespace crestova::app
