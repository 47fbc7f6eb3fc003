#pragma once
// Clicks on the map's markers open their popup card, one at a time; the flag card's edit link
// reopens the flag modal. The photo card shows its picture once it has been read from the store.

#include <functional>
#include <string>

#include "app/screen_events.h"
#include "app/screen_roles.h"
#include "media/photo_store.h"
#include "profile/profile_markers.h"

namespace crestova::app {

struct SessionState;
class FlagCommands;
struct MapClick;

// Runs work later on the event thread.
using RunLater = std::function<void(int delayMs, std::function<void()> work)>;

class MapClicks : public PopupEvents {
 public:
  // photos may be null (no pictures); later may be null (the picture is read at once).
  // openExternal opens a card's web link; without it cards offer none.
  MapClicks(SessionState& state, const ScreenRole<PopupView>& popupView, FlagCommands& flags,
            PhotoStore* photos, RunLater later,
            std::function<void(const std::string& url)> openExternal = {});

  // Registers for the map's clicks; once the map exists.
  void watchMap();
  // While this answers true the map's clicks belong to someone else (the route editor): no card opens.
  void setClicksTaken(std::function<bool()> taken) { taken_ = std::move(taken); }
  void onMapPopupLink(const std::string& target) override;
  void onEscapeKey() override;

  void handleClick(const MapClick& click);
  // The card of a marker of the elevation profile, with the web links the map's cards offer.
  PopupCard profileCard(const ProfileMarker& marker) const;

 private:
  // False when there is no such photo.
  bool showPhoto(const std::string& id, int x, int y);
  void closeCard();
  void offerLinks(PopupCard& card) const;

  SessionState& state_;
  const ScreenRole<PopupView>& popupView_;
  FlagCommands& flags_;
  PhotoStore* photos_;
  RunLater later_;
  std::function<void(const std::string& url)> openExternal_;
  std::function<bool()> taken_;
};

}  // namespace crestova::app
