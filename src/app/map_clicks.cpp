/*
 * Decides what a click on the map opens. One feature is chosen from those under the click, its
 * layer selects the kind of card, and its properties or the session's records fill it; the map
 * then follows the clicked point so the card can move with it. Photos take their own path because
 * their picture is delivered after the card is open. Links pressed in a card come back to
 * onMapPopupLink, which edits a flag or opens a page.
 */
#include "app/map_clicks.h"

#include <cmath>

#include "app/flag_commands.h"
#include "app/popup_cards.h"
#include "app/session_state.h"
#include "scene/marker_layers.h"

namespace crestova::app {

using nlohmann::json;

namespace {

// A property of another type counts as missing.
std::optional<std::string> textProperty(const json& properties, const char* name) {
  const auto it = properties.find(name);
  if (it == properties.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A number, or a text that reads as one (the renderer may hand back either).
std::optional<double> numberProperty(const json& properties, const char* name) {
  // Anything that gives no finite number ends as none, including text on which std::stod throws,
  // such as an empty one.
  const auto it = properties.find(name);
  if (it == properties.end()) return std::nullopt;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    try {
      std::size_t used = 0;
      const std::string text = it->get<std::string>();
      const double value = std::stod(text, &used);
      // std::stod stops at the first character it cannot use, so the whole text must have been
      // consumed: "12.5" gives 12.5, while "12 km" uses 2 of 5 characters and is refused. The
      // finite test is needed because std::stod also accepts "inf" and "nan".
      if (used == text.size() && std::isfinite(value)) return value;
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

// The topmost feature, except that a kilometre pin gives way to the disc of a day beginning under
// it: the pin is drawn above the disc, but the day is the more specific marker of that spot.
const ClickedFeature& chosenFeature(const std::vector<ClickedFeature>& features) {
  // The list must not be empty; handleClick deals with that case before calling. The result refers
  // into the caller's list.
  const ClickedFeature& top = features.front();
  if (top.layer != scene::kKmLayer) return top;
  // The disc wins from any depth: with pin, flag and disc under the click, the disc is chosen
  // although the flag lies above it.
  for (const ClickedFeature& feature : features) {
    if (feature.layer == scene::kStageCircleLayer) return feature;
  }
  return top;
}

}  // namespace

MapClicks::MapClicks(SessionState& state, const ScreenRole<PopupView>& popupView, FlagCommands& flags,
                     PhotoStore* photos, RunLater later,
                     std::function<void(const std::string& url)> openExternal)
    : state_(state),
      popupView_(popupView),
      flags_(flags),
      photos_(photos),
      later_(std::move(later)),
      openExternal_(std::move(openExternal)) {}

void MapClicks::watchMap() {
  state_.map->onFeatureClick([this](const MapClick& click) { handleClick(click); });
  // The open card stays on its marker while the camera moves.
  state_.map->onFollowedPointMoved([this](int x, int y) { popupView_->moveMapPopup(x, y); });
}

void MapClicks::closeCard() {
  state_.map->followPoint(std::nullopt);
  popupView_->closeMapPopup();
}

void MapClicks::handleClick(const MapClick& click) {
  // Asked before anything else, so a click taken elsewhere does not even close the open card.
  if (taken_ && taken_()) return;
  // A click beside the markers closes the open card, as a map popup does.
  if (click.features.empty()) {
    closeCard();
    return;
  }
  const ClickedFeature& feature = chosenFeature(click.features);
  const json& p = feature.properties;
  std::optional<PopupCard> card;
  if (feature.layer == scene::kWaypointLayer) {
    card = waypointCard(textProperty(p, "name"), numberProperty(p, "ele"), textProperty(p, "description"));
  } else if (feature.layer == scene::kKmLayer) {
    // Without a readable number no card is made.
    if (const auto km = numberProperty(p, "km")) card = kmCard(*km, state_.current->stats);
  } else if (feature.layer == scene::kStageCircleLayer) {
    if (const auto day = numberProperty(p, "day"))
      card = stageCard(static_cast<int>(*day), state_.current->stats);
  } else if (feature.layer == scene::kFlagLayer) {
    if (const auto id = textProperty(p, "id")) {
      for (const auto& flag : state_.flags) {
        if (flag.id == *id) card = flagCard(flag);
      }
    }
  } else if (feature.layer == scene::kPhotoLayer) {
    if (const auto id = textProperty(p, "id")) {
      // The point is followed only when a card was really opened; an unknown photo leaves the map
      // as it was.
      if (showPhoto(*id, click.x, click.y)) state_.map->followPoint(click.at);
    }
    return;
  } else if (feature.layer == scene::kPoiLayer) {
    if (const auto kind = textProperty(p, "kind")) {
      card = poiCard(*kind, textProperty(p, "name"), numberProperty(p, "ele"), textProperty(p, "osmId"));
    }
  }
  // A marker that gives no card leaves an already open one in place.
  if (!card) return;
  offerLinks(*card);
  popupView_->showMapPopup(click.x, click.y, *card);
  state_.map->followPoint(click.at);
}

PopupCard MapClicks::profileCard(const ProfileMarker& marker) const {
  PopupCard card = profileMarkerCard(marker, state_.current->waypoints);
  offerLinks(card);
  return card;
}

void MapClicks::offerLinks(PopupCard& card) const {
  // With no way to open a page, https links are removed from the card; others, such as a flag's
  // edit link, stay.
  if (openExternal_) return;
  std::erase_if(card.links,
                [](const PopupCard::Link& link) { return link.target.rfind("https://", 0) == 0; });
}

bool MapClicks::showPhoto(const std::string& id, int x, int y) {
  const PhotoRecord* photo = nullptr;
  for (const auto& p : state_.photos.records()) {
    if (p.id == id) photo = &p;
  }
  if (!photo || !state_.current->name) return false;
  // The token ties the picture read later to this card and not to one opened after it.
  const int token = popupView_->showMapPopup(x, y, photoCard(*photo));
  if (!photos_) return true;
  // Read after the card is open; a card closed meanwhile ignores the picture.
  auto read = [this, token, key = *state_.current->name, id] {
    if (const auto bytes = photos_->getPhotoBlob(key, id)) popupView_->setMapPopupImage(token, *bytes);
  };
  if (later_) {
    // Even with no delay the read is handed on, so this click finishes first; without a scheduler
    // it happens at once.
    later_(0, std::move(read));
  } else {
    read();
  }
  return true;
}

void MapClicks::onMapPopupLink(const std::string& target) {
  const std::string prefix = kFlagEditLinkPrefix;
  // rfind from position 0 tests only the start of the text; what follows the prefix is the flag's
  // id. A target that is neither this nor https is ignored.
  if (target.rfind(prefix, 0) == 0) {
    flags_.editFlag(target.substr(prefix.size()));
  } else if (openExternal_ && (target.rfind("https://", 0) == 0)) {
    openExternal_(target);
  }
}

void MapClicks::onEscapeKey() { closeCard(); }

}  // namespace crestova::app
