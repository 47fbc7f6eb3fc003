/*
 * Builds the popup cards for waypoints, kilometre marks, stages, flags, photos and points of
 * interest from plain records, with translated labels. Each builder fills a fresh card and leaves
 * out rows whose value is missing, so a card can consist of little more than its title.
 * Descriptions pass through the markup converter because the screen shows text as it is. Profile
 * markers are not drawn separately: they are routed to the waypoint or point of interest builder,
 * so both places show the same kind of card.
 */
#include "app/popup_cards.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "codec/markup_text.h"
#include "i18n/formats.h"
#include "i18n/translate.h"
#include "services/poi_kinds.h"

namespace crestova::app {

using i18n::translate;

namespace {

// Rounded to whole metres before formatting, so 1234.6 gives 1235.
std::string metresRow(double elevation) {
  return i18n::fixedNumber(std::round(elevation), 0) + " " + translate("distance.meters");
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Day, short month, hour and minute in the system's regional format.
std::string photoDateText(std::int64_t epochMs) {
  // Milliseconds become the whole seconds that localtime_r takes; 90500 gives 90.
  const std::time_t seconds = static_cast<std::time_t>(epochMs / 1000);
  std::tm local{};
  // A time the system cannot convert yields an empty text, which makes photoCard leave out the
  // date row.
  if (!localtime_r(&seconds, &local)) return {};
  try {
    // std::tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
    const i18n::CalendarDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return i18n::formatStageDate(date) + ", " + twoDigits(local.tm_hour) + ":" + twoDigits(local.tm_min);
  } catch (const std::exception&) {
    // A date that cannot be built or formatted costs the card its date row, not the whole card.
    return {};
  }
}

}  // namespace

std::string stageDurationText(double seconds) {
  // Rounds to whole minutes before splitting off the hours, so the minutes part cannot reach 60:
  // 3599 s is 59.98 minutes, rounds to 60 and splits into 1 and 00. Negative durations count as 0.
  const long long minutes = std::llround(std::max(0.0, seconds) / 60);
  return std::to_string(minutes / 60) + " " + translate("time.hours_short") + " " +
         twoDigits(static_cast<int>(minutes % 60)) + " " + translate("time.minutes_short");
}

PopupCard waypointCard(const std::optional<std::string>& name, std::optional<double> elevation,
                       const std::optional<std::string>& description) {
  PopupCard card;
  card.pictogram = "waypoint-flag";
  card.kindLabel = translate("overlay.waypoints");
  // An empty name is treated like a missing one, so the title is not blank.
  card.title = name && !name->empty() ? *name : translate("overlay.waypoints");
  // NaN and infinite elevations are left out, since they have no sensible figure to print.
  if (elevation && std::isfinite(*elevation)) card.rows.push_back(metresRow(*elevation));
  if (description) card.description = codec::markupToText(*description);
  return card;
}

PopupCard kmCard(double km, const std::optional<TrackStats>& stats) {
  PopupCard card;
  card.pictogram = "km-pin";
  card.kindLabel = translate("overlay.km_markers");
  card.title = i18n::plainNumber(km) + " " + translate("distance.km");
  if (stats) {
    // Metres of the whole track become kilometres before the mark is subtracted: 12500 m at km 5
    // leaves 7.5. The floor of 0 covers a mark at or past the measured end.
    const double remaining = std::max(0.0, stats->distanceMeters / 1000 - km);
    card.rows.push_back(i18n::fixedNumber(remaining, 1) + " " + translate("distance.km") + " \u2192 " +
                        translate("overlay.km_remaining_suffix"));
  }
  return card;
}

PopupCard stageCard(int day, const std::optional<TrackStats>& stats) {
  PopupCard card;
  card.kindLabel = translate("stage.section");
  card.title = translate("stage.day_n", {{"n", std::to_string(day)}});
  // Without stages the card keeps its label and day title and has no rows.
  if (!stats || !stats->stages) return card;
  for (const auto& stage : *stats->stages) {
    // Stages are found by their own number, not by their place in the list, and the first match
    // ends the search.
    if (stage.index != day) continue;
    card.rows.push_back(i18n::fixedNumber(stage.distanceMeters / 1000, 1) + " " + translate("distance.km") +
                        " \u00b7 \u2191 " + i18n::fixedNumber(std::round(stage.gainMeters), 0) + " " +
                        translate("distance.meters"));
    card.rows.push_back(stageDurationText(stage.durationSeconds));
    break;
  }
  return card;
}

PopupCard flagCard(const FlagRecord& flag) {
  PopupCard card;
  card.pictogram = "user-flag";
  card.kindLabel = translate("flags.popup_label");
  card.title = flag.title;
  card.description = codec::markupToText(flag.description);
  // The link is the prefix joined with the id, so id "a1" gives "flag-edit:a1"; whoever handles it
  // must strip the same prefix.
  card.links.push_back({translate("flags.edit"), kFlagEditLinkPrefix + flag.id});
  return card;
}

PopupCard photoCard(const PhotoRecord& photo) {
  PopupCard card;
  card.pictogram = "photo-pin";
  card.kindLabel = translate("photos.show");
  card.hasPhoto = true;
  if (photo.caption && !photo.caption->empty()) card.rows.push_back(*photo.caption);
  if (photo.takenAtMs) {
    const std::string date = photoDateText(*photo.takenAtMs);
    if (!date.empty()) card.rows.push_back(translate("photos.taken_at") + ": " + date);
  }
  card.fileName = photo.filename;
  return card;
}

PopupCard poiCard(const std::string& kind, const std::optional<std::string>& name,
                  std::optional<double> elevation, const std::optional<std::string>& osmId) {
  PopupCard card;
  // A kind missing from the table leaves the pictogram at its default.
  if (const PoiKind* row = findPoiKind(kind)) card.pictogram = row->icon;
  card.kindLabel = poiKindLabel(kind);
  card.title = name && !name->empty() ? *name : card.kindLabel;
  if (elevation && std::isfinite(*elevation)) card.rows.push_back(metresRow(*elevation));
  if (osmId) {
    const auto slash = osmId->find('/');
    // The id must have text on both sides of its first slash to form a link path: "node/123"
    // passes, while "123", "/123" and "node/" give a card without the link.
    if (slash != std::string::npos && slash > 0 && slash + 1 < osmId->size()) {
      card.links.push_back({translate("poi.open_in_osm"), "https://www.openstreetmap.org/" + *osmId});
    }
  }
  return card;
}

PopupCard profileMarkerCard(const ProfileMarker& marker, const std::vector<Waypoint>& waypoints) {
  // This word must match the kind that ProfileMarkers::refreshPois gives to waypoints; any other
  // kind is shown as a point of interest.
  if (marker.kind == "waypoint") {
    const Waypoint* found = nullptr;
    for (const auto& w : waypoints) {
      // The exact name leads back to the file's waypoint; among equal names the first is used.
      // With no match the card is built from the marker alone, without a description.
      if (w.name && *w.name == marker.name) {
        found = &w;
        break;
      }
    }
    std::optional<double> elevation = marker.elevation;
    // The marker's own elevation comes first, then the waypoint's, then the one in its position.
    if (!elevation && found) elevation = found->ele ? found->ele : found->position.ele;
    const std::optional<std::string> name = found && found->name ? found->name : std::optional(marker.name);
    return waypointCard(name, elevation, found ? found->description : std::nullopt);
  }
  return poiCard(marker.kind, marker.name, marker.elevation,
                 marker.osmId.empty() ? std::nullopt : std::optional(marker.osmId));
}

}  // namespace crestova::app
