/*
 * Builds test data from a round number and recovers that number from what a store hands back. The
 * two parsers read the digits near the front, rebuild the data for that round with the matching
 * builder, and accept only an exact match, so data cut short or mixed from two rounds names none.
 * No state is shared, but a change to a builder also changes what its parser accepts.
 */
#include "platform/store_rounds_support.h"

#include "editor/editor_draft.h"

namespace crestova::testing_support {

std::string roundValue(long round, std::size_t size) {
  std::string value = "n=" + std::to_string(round) + ";";
  const std::string unit = std::to_string(round) + ",";
  while (value.size() < size) value += unit;
  // Cuts the last repeat to length: round 12 with size 9 grows from "n=12;" to "n=12;12,12," and
  // ends as "n=12;12,1".
  value.resize(size);
  return value;
}

std::optional<long> roundOf(std::string_view value, std::size_t size) {
  if (value.size() != size || !value.starts_with("n=")) return std::nullopt;
  const auto end = value.find(';');
  if (end == std::string_view::npos || end > 22) return std::nullopt;
  long round = 0;
  for (char c : value.substr(2, end - 2)) {
    if (c < '0' || c > '9') return std::nullopt;
    round = round * 10 + (c - '0');
  }
  // The rebuild also rejects what the digit loop lets through: "n=;" parses as 0 and "n=07;" as 7,
  // but neither matches the text built for that number.
  if (roundValue(round, size) != value) return std::nullopt;
  return round;
}

std::string tileAddress(int index) {
  return "https://tiles.test/terrarium/12/2170/" + std::to_string(index) + ".png";
}

// The 307200 in the id equals kPhotoBytes, 300 * 1024, but is spelled out, so it does not follow a
// change of that constant.
std::string photoId(int index) {
  return "round-" + std::to_string(index) + ".jpg-307200-" + std::to_string(index);
}

std::string bundleName(long round) { return "Bundle " + std::to_string(round); }

std::string bundleTrackText(long round) {
  return "<gpx><trk><name>" + bundleName(round) +
         "</name><trkseg><trkpt lat=\"45.9\" lon=\"6.8\"/><trkpt lat=\"45.91\" "
         "lon=\"6.81\"/></trkseg></trk></gpx>";
}

std::string bundlePhotoId(int index) {
  return "photo-" + std::to_string(index) + ".jpg-65536-" + std::to_string(index);
}

EditorState draftOfRound(long round) {
  constexpr int kWaypoints = 200;
  constexpr int kPositionsPerSegment = 50;
  // The remainder keeps the shift below 0.01 degrees however large the round is; round 12 shifts
  // by 0.0000012.
  const double shift = static_cast<double>(round % 100'000) * 1e-7;
  EditorState state;
  for (int i = 0; i < kWaypoints; ++i) {
    EditorWaypoint w;
    w.id = "w" + std::to_string(i);
    w.lng = 6.8 + i * 5e-4 + shift;
    w.lat = 45.9 + (i % 7) * 3e-4 - shift;
    w.elev = 1000.0 + static_cast<double>(round % 1000);
    w.name = "Round " + std::to_string(round) + " #" + std::to_string(i);
    state.waypoints.push_back(std::move(w));
  }
  for (int i = 0; i + 1 < kWaypoints; ++i) {
    const EditorWaypoint& a = state.waypoints[i];
    const EditorWaypoint& b = state.waypoints[i + 1];
    EditorSegment s;
    s.fromId = a.id;
    s.toId = b.id;
    for (int j = 0; j < kPositionsPerSegment; ++j) {
      // Dividing by 49 puts j = 0 on a and j = 49 on b, so neighbouring segments meet at their
      // shared waypoint.
      const double t = static_cast<double>(j) / (kPositionsPerSegment - 1);
      s.geometry.push_back(Position{a.lng + (b.lng - a.lng) * t, a.lat + (b.lat - a.lat) * t,
                                    *a.elev + static_cast<double>(j)});
    }
    s.distanceM = static_cast<double>(round) + i;
    s.ascentM = static_cast<double>(i);
    s.descentM = static_cast<double>(round % 1000);
    s.durationS = 60.0 * i;
    s.profile = kDefaultRoutingProfile;
    s.loading = false;
    state.segments.push_back(std::move(s));
  }
  return state;
}

std::optional<long> roundOfDraft(const EditorState& draft) {
  if (draft.waypoints.empty() || !draft.waypoints.front().name) return std::nullopt;
  const std::string& name = *draft.waypoints.front().name;
  const std::string prefix = "Round ";
  const auto end = name.find(' ', prefix.size());
  // At most 18 digits pass, which fit a 64-bit long. In "Round 12 #0" the prefix takes 6
  // characters, end is 8 and the digits are "12".
  if (name.rfind(prefix, 0) != 0 || end == std::string::npos || end - prefix.size() > 18) return std::nullopt;
  long round = 0;
  for (char c : name.substr(prefix.size(), end - prefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    round = round * 10 + (c - '0');
  }
  // Compared with what the draft's own JSON form keeps of that round.
  const auto expected = readEditorDraft(writeEditorDraft(draftOfRound(round)));
  if (!expected || !(*expected == draft)) return std::nullopt;
  return round;
}

}  // namespace crestova::testing_support
