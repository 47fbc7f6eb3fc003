/*
 * Creates, edits and deletes the flags held in the session state. A context request on the map is
 * resolved to coordinates for the menu, the modal opens empty or filled with an existing flag, and
 * its save comes back to onFlagSave. A change is made in memory first, then written under the
 * track's name, then shown by refreshing the markers; saving and deleting do nothing while the
 * track has no name.
 */
#include "app/flag_commands.h"

#include <algorithm>

#include "app/map_markers.h"
#include "app/session_state.h"
#include "i18n/translate.h"
#include "media/flag_store.h"
#include "track/iso_time.h"

namespace crestova::app {

using i18n::translate;

namespace {

// Always with milliseconds, as a flag's creation time is written.
std::string createdAtText(std::int64_t epochMs) {
  std::string text = formatIsoTimeUtc(epochMs);
  // A text without a fraction gets one before its final Z: 08:30:00Z becomes 08:30:00.000Z. A text
  // that already has a point, or does not end in Z, is left alone.
  if (text.find('.') == std::string::npos && !text.empty() && text.back() == 'Z')
    text.insert(text.size() - 1, ".000");
  return text;
}

}  // namespace

FlagCommands::FlagCommands(SessionState& state, const ScreenRole<FlagView>& flagView,
                           const ScreenRole<PopupView>& popupView, const ScreenRole<NoticeView>& noticeView,
                           KeyValueStore& store, MapMarkers& markers, WallClock now, RandomNumber random)
    : state_(state),
      flagView_(flagView),
      popupView_(popupView),
      noticeView_(noticeView),
      store_(store),
      markers_(markers),
      now_(std::move(now)),
      random_(std::move(random)) {}

void FlagCommands::onMapContextRequest(int x, int y) {
  if (!state_.mapCreated) return;
  PopupView* popups = popupView_.get();
  state_.map->positionAt(x, y, [popups, x, y](std::optional<LngLat> at) {
    // A screen point that yields no map position opens no menu.
    if (at) popups->showMapContextMenu(x, y, at->lon, at->lat);
  });
}

void FlagCommands::onAddFlag(double lng, double lat) { flagView_->openFlagModal(lng, lat, std::nullopt); }

void FlagCommands::onFlagSave(const FlagSaveRecord& record) {
  if (!state_.current->name) return;
  markers_.listTrackData();
  const std::string& key = *state_.current->name;
  if (record.existingId) {
    auto it = std::find_if(state_.flags.begin(), state_.flags.end(),
                           [&](const FlagRecord& f) { return f.id == *record.existingId; });
    // An edit keeps the flag's id and creation time. An id that is no longer held falls through,
    // and the record is added as a new flag.
    if (it != state_.flags.end()) {
      it->title = record.title;
      it->description = record.description;
      it->lng = record.lng;
      it->lat = record.lat;
      saveFlags(key);
      markers_.refreshFlags();
      return;
    }
  }
  // Read once, so that the id and the creation time come from the same moment.
  const std::int64_t now = now_();
  FlagRecord flag{newFlagId(now, random_()), record.lng,        record.lat, record.title,
                  record.description,        createdAtText(now)};
  state_.flags.push_back(std::move(flag));
  saveFlags(key);
  markers_.refreshFlags();
}

void FlagCommands::onFlagDelete(const std::string& id) {
  if (!state_.current->name) return;
  markers_.listTrackData();
  // An unknown id removes nothing; the list is still written and redrawn.
  std::erase_if(state_.flags, [&id](const FlagRecord& flag) { return flag.id == id; });
  saveFlags(*state_.current->name);
  markers_.refreshFlags();
}

// The store's function has the same name as this method, so the call inside must name its
// namespace: unqualified, lookup would stop at the member.
void FlagCommands::saveFlags(const std::string& trackKey) {
  // The flags held are the truth: one the store refused stays, and the next change writes it again.
  if (!crestova::saveFlags(store_, trackKey, state_.flags))
    noticeView_->showError(translate("error.flags_not_saved"));
}

void FlagCommands::editFlag(const std::string& id) {
  for (const auto& flag : state_.flags) {
    if (flag.id != id) continue;
    // The map stops following the card's point before the card closes and the modal takes over.
    state_.map->followPoint(std::nullopt);
    popupView_->closeMapPopup();
    flagView_->openFlagModal(flag.lng, flag.lat, FlagEditRequest{flag.id, flag.title, flag.description});
    return;
  }
}

}  // namespace crestova::app
