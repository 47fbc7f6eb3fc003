/*
 * Collects a GPX document from one pass of XML events, then builds a single track from it. start()
 * appends a record to a flat list for a line, segment, point or link and pushes a frame; end()
 * completes that record and pops the frame. Nesting is kept as begin and end indexes into those
 * lists, and texts stay as capture ids until they are needed. finish() picks the line with the
 * highest point count and has materialise() turn it into the track, then adds the waypoints and
 * sensor series. It must run after the last end(), because ranges are still open before that.
 */
#include "track/gpx_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "codec/utf8.h"
#include "track/decimal_number.h"

namespace crestova::detail {
namespace {

// Stands for "no value" in plain doubles. It must be tested with isnan, as NaN never equals
// itself; toOptional does this.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Bits rather than plain values, because one element can hold two roles: an unprefixed trkpt is
// both kTrackPoint and kSensorPoint.
enum Role : std::uint16_t {
  kTrk = 1 << 0,
  kRte = 1 << 1,
  kSegment = 1 << 2,
  kTrackPoint = 1 << 3,
  kRoutePoint = 1 << 4,
  kWaypoint = 1 << 5,
  kLink = 1 << 6,
  kSensorPoint = 1 << 7,
};

// The defaults, no role bits and tag -1, mean the name has no meaning to this reader.
struct Meaning {
  std::uint16_t role = 0;
  int tag = -1;
};

// What an element is by its name as written.
Meaning classify(std::string_view name) {
  using T = GpxReader;
  // Switching on the length first leaves only a few comparisons per name. The match is exact, so
  // "TRK" or a prefixed "x:trk" means nothing here.
  switch (name.size()) {
    case 3:
      if (name == "trk") return {kTrk};
      if (name == "rte") return {kRte};
      if (name == "wpt") return {kWaypoint};
      if (name == "ele") return {0, T::kEle};
      if (name == "cmt") return {0, T::kCmt};
      if (name == "sym") return {0, T::kSym};
      break;
    case 4:
      if (name == "time") return {0, T::kTime};
      if (name == "name") return {0, T::kName};
      if (name == "desc") return {0, T::kDesc};
      if (name == "type") return {0, T::kType};
      if (name == "text") return {0, T::kText};
      if (name == "link") return {kLink};
      break;
    case 5:
      if (name == "trkpt") return {kTrackPoint};
      if (name == "rtept") return {kRoutePoint};
      break;
    case 6:
      if (name == "trkseg") return {kSegment};
      break;
    case 8:
      if (name == "keywords") return {0, T::kKeywords};
      break;
    default:
      break;
  }
  return {};
}

// What an element is by its local name, in any namespace (sensor values).
Meaning classifyLocal(std::string_view local) {
  using T = GpxReader;
  switch (local.size()) {
    case 2:
      if (local == "hr") return {0, T::kHr};
      break;
    case 3:
      if (local == "cad") return {0, T::kCad};
      break;
    case 5:
      // A prefixed trkpt matches here but not in classify, so it yields sensor values without
      // adding a track point.
      if (local == "trkpt") return {kSensorPoint};
      if (local == "power") return {0, T::kPower};
      break;
    case 7:
      if (local == "cadence") return {0, T::kCadence};
      break;
    default:
      break;
  }
  return {};
}

bool isKmlRoot(std::string_view name) {
  if (name.size() != 3) return false;
  // Setting bit 0x20 lowers an ASCII letter, so "KML" and "Kml" match as well.
  return (name[0] | 0x20) == 'k' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l';
}

std::optional<double> coordinateAttribute(std::span<const xml::Attribute> attributes, std::string_view name) {
  for (const xml::Attribute& attribute : attributes) {
    // The first attribute with this name decides, even when its value turns out not to be a
    // number.
    if (attribute.name != name) continue;
    // A value already in decoded form is parsed in place; the other forms need a decoded copy
    // first.
    if (attribute.form == xml::Form::Decoded) return parseLeadingDecimal(attribute.value);
    std::string decoded;
    xml::appendDecoded(decoded, attribute.value, attribute.form);
    return parseLeadingDecimal(decoded);
  }
  return std::nullopt;
}

std::optional<double> toOptional(double value) {
  return std::isnan(value) ? std::nullopt : std::optional(value);
}

SensorSeries fitted(const std::vector<double>& values, std::size_t count, std::size_t pointCount) {
  // Entries beyond the last value seen were never appended: they are none as well.
  SensorSeries series(pointCount);
  // With 3 values, a count of 5 and 4 points, 3 entries are copied and the fourth stays none. The
  // result has pointCount entries whatever the inputs are.
  const std::size_t taken = std::min(std::min(values.size(), count), pointCount);
  for (std::size_t i = 0; i < taken; ++i) series[i] = toOptional(values[i]);
  return series;
}

}  // namespace

GpxReader::GpxReader(std::size_t budget, bool stopAtKmlRoot)
    : CapturingReader(budget), stopAtKmlRoot_(stopAtKmlRoot) {}

bool GpxReader::start(std::string_view name, std::span<const xml::Attribute> attributes) {
  // Only the root is tested, which an empty frame stack shows; a kml element further down is
  // treated like any unknown one.
  if (frames_.empty() && stopAtKmlRoot_ && isKmlRoot(name)) return false;

  Frame frame;
  const Meaning exact = classify(name);
  const Meaning local = classifyLocal(xml::localName(name));

  // First answer the lookups of the enclosing elements that this element satisfies.
  const bool answersExact = exact.tag >= 0 && waiting(static_cast<std::size_t>(exact.tag));
  const bool answersLocal = local.tag >= 0 && waiting(static_cast<std::size_t>(local.tag));
  // Answering opens a capture, so an element's text is kept only when an enclosing element asked
  // for it.
  if (answersExact) answer(static_cast<std::size_t>(exact.tag));
  if (answersLocal) answer(static_cast<std::size_t>(local.tag));

  const std::uint16_t role = exact.role | local.role;
  if (role & (kTrk | kRte)) {
    auto& lines = (role & kTrk) ? tracks_ : routes_;
    // Records are referred to by index, not by pointer, because the lists can reallocate while
    // this element is open.
    frame.record = static_cast<std::uint32_t>(lines.size());
    // Whatever is appended before the matching end() belongs to this line. If 3 segments exist now
    // and 5 at the end, the range 3 to 5 holds its two segments.
    const std::size_t begin = (role & kTrk) ? segments_.size() : routePoints_.size();
    // Both range ends are placeholders until end() fills them in. The link range works by position
    // too, so a link inside one of the line's points counts as the line's own.
    Line line{static_cast<std::uint32_t>(begin), 0, static_cast<std::uint32_t>(links_.size()), 0, {}};
    line.properties.fill(kNoCapture);
    lines.push_back(line);
    for (const Tag tag : {kName, kCmt, kDesc, kType, kTime, kKeywords}) request(tag);
    frame.roles |= role & (kTrk | kRte);
  } else if (role & kSegment) {
    frame.record = static_cast<std::uint32_t>(segments_.size());
    const auto begin = static_cast<std::uint32_t>(trackPoints_.size());
    // An empty range until end() sets its real end.
    segments_.push_back({begin, begin});
    frame.roles |= kSegment;
  } else if (role & (kTrackPoint | kRoutePoint | kWaypoint)) {
    const std::optional<double> lon = coordinateAttribute(attributes, "lon");
    const std::optional<double> lat = coordinateAttribute(attributes, "lat");
    // A point lacking a readable lon or lat gets no record and no point role, so end() writes
    // nothing for it.
    if (lon && lat) {
      const Point point{*lon, *lat, kNone, kNoCapture};
      if (role & kTrackPoint) {
        frame.record = static_cast<std::uint32_t>(trackPoints_.size());
        trackPoints_.push_back(point);
        request(kEle);
        request(kTime);
      } else if (role & kRoutePoint) {
        frame.record = static_cast<std::uint32_t>(routePoints_.size());
        routePoints_.push_back(point);
        request(kEle);
      } else {
        frame.record = static_cast<std::uint32_t>(waypoints_.size());
        waypoints_.push_back({point, kNoCapture, kNoCapture, kNoCapture});
        for (const Tag tag : {kEle, kName, kDesc, kSym}) request(tag);
      }
      frame.roles |= role & (kTrackPoint | kRoutePoint | kWaypoint);
    }
  } else if (role & kLink) {
    frame.record = static_cast<std::uint32_t>(links_.size());
    // Recorded wherever it occurs; a link outside every line is simply covered by no range.
    Link link{std::nullopt, kNoCapture, kNoCapture};
    for (const xml::Attribute& attribute : attributes) {
      if (attribute.name != "href") continue;
      std::string href;
      xml::appendDecoded(href, attribute.value, attribute.form);
      link.href = std::move(href);
      break;
    }
    links_.push_back(std::move(link));
    request(kText);
    request(kType);
    frame.roles |= kLink;
  }
  // Tested apart from the chain above, because an unprefixed trkpt needs both its point requests
  // and these sensor requests.
  if (local.role & kSensorPoint) {
    frame.roles |= kSensorPoint;
    for (const Tag tag : {kHr, kCad, kCadence, kPower}) request(tag);
  }

  // Pushed for unknown elements too, since end() pops one frame for every element.
  frames_.push_back(frame);
  return true;
}

namespace {

// No heart, pedal or leg gives a reading outside this; one that does is no reading (1e308 beats a
// minute would be a figure of 300 digits).
constexpr double kLargestSensorValue = 100000.0;

std::optional<double> sensorValue(std::optional<double> value) {
  // Written as a negated range so that NaN would fail as well. Both bounds are accepted, so 0 is a
  // reading.
  if (!value || !(*value >= 0.0 && *value <= kLargestSensorValue)) return std::nullopt;
  return value;
}

}  // namespace

// With whole set, "120 bpm" gives none; without it "312.5 m" gives 312.5. Sensor values are read
// the strict way, elevations the lenient way.
std::optional<double> GpxReader::number(CaptureId capture, bool whole) {
  if (capture == kNoCapture) return std::nullopt;
  const std::string_view text = captures_.read(capture);
  return whole ? parseWholeDecimal(text) : parseLeadingDecimal(text);
}

// A series stays empty until its first value, which is then preceded by index empty entries: a
// first value at index 3 gives three nones and the value. From then on each call adds one entry,
// so the size stays at index + 1. finish() takes an empty series to mean that the document had no
// such reading.
void GpxReader::appendSensor(std::vector<double>& series, std::optional<double> value, std::size_t index) {
  if (!value) {
    if (!series.empty()) series.push_back(kNone);
    return;
  }
  if (series.empty()) series.assign(index, kNone);
  series.push_back(*value);
}

// The base class calls this before it drops its own frame for the element, so slot() still returns
// what start() requested.
void GpxReader::end() {
  const Frame& frame = frames_.back();
  if (frame.roles & (kTrk | kRte)) {
    Line& line = (frame.roles & kTrk) ? tracks_[frame.record] : routes_[frame.record];
    // Closes the range opened in start(): the current list size is one past the last child.
    line.end = static_cast<std::uint32_t>((frame.roles & kTrk) ? segments_.size() : routePoints_.size());
    line.linkEnd = static_cast<std::uint32_t>(links_.size());
    for (const Tag tag : {kName, kCmt, kDesc, kType, kTime, kKeywords}) line.properties[tag] = slot(tag);
  } else if (frame.roles & kSegment) {
    segments_[frame.record].end = static_cast<std::uint32_t>(trackPoints_.size());
  } else if (frame.roles & (kTrackPoint | kRoutePoint | kWaypoint)) {
    Point& point = (frame.roles & kTrackPoint)   ? trackPoints_[frame.record]
                   : (frame.roles & kRoutePoint) ? routePoints_[frame.record]
                                                 : waypoints_[frame.record].point;
    // When no elevation is accepted, point.ele keeps the kNone from start().
    if (const std::optional<double> ele = plausibleElevation(number(slot(kEle), false))) point.ele = *ele;
    if (frame.roles & kTrackPoint) point.time = slot(kTime);
    if (frame.roles & kWaypoint) {
      Waypoint& waypoint = waypoints_[frame.record];
      waypoint.name = slot(kName);
      waypoint.desc = slot(kDesc);
      waypoint.sym = slot(kSym);
    }
  } else if (frame.roles & kLink) {
    links_[frame.record].text = slot(kText);
    links_[frame.record].type = slot(kType);
  }
  if (frame.roles & kSensorPoint) {
    // One index is shared by the three series, so entry i belongs to the same point in each of
    // them.
    const std::size_t index = sensorPoints_++;
    appendSensor(heartRates_, sensorValue(number(slot(kHr), true)), index);
    std::optional<double> cadence = sensorValue(number(slot(kCad), true));
    // The cadence element is consulted only when cad is missing or gives no usable value.
    if (!cadence) cadence = sensorValue(number(slot(kCadence), true));
    appendSensor(cadences_, cadence, index);
    appendSensor(powers_, sensorValue(number(slot(kPower), true)), index);
  }
  frames_.pop_back();
}

// Writes the chosen line into track. Points are charged against the capture budget one at a time,
// and when a charge is refused the points added so far are kept instead of failing the read.
void GpxReader::materialise(const Line& line, bool route, Track& track) {
  std::vector<std::string> times;
  const auto add = [&](const Point& point) {
    // Charged per point written, not per point read, because overlapping segments can write the
    // same point more than once.
    if (!captures_.charge(kPointCost)) return false;
    track.coordinates.push_back({point.lon, point.lat, toOptional(point.ele)});
    if (!route && point.time != kNoCapture) {
      const std::string_view time = captures_.read(point.time);
      // A point without a time adds no entry, so times can be shorter than the coordinates.
      if (!time.empty()) times.push_back(codec::utf8Lossy(std::string(time)));
    }
    return true;
  };
  if (route) {
    for (std::uint32_t i = line.begin; i < line.end; ++i) {
      if (!add(routePoints_[i])) break;
    }
  } else {
    for (std::uint32_t s = line.begin; s < line.end; ++s) {
      const Segment& segment = segments_[s];
      // Must match the rule in finish(), which leaves segments of fewer than two points out of its
      // count.
      if (segment.end - segment.begin < 2) continue;
      bool full = false;
      for (std::uint32_t i = segment.begin; i < segment.end && !full; ++i) full = !add(trackPoints_[i]);
      // Leaves the outer loop too, so no later segment is added after a refused charge.
      if (full) break;
    }
  }
  if (!times.empty()) track.coordTimes = std::move(times);

  track.name = property(line.properties[kName]);
  track.extraProperties["_gpxType"] = route ? "rte" : "trk";
  static constexpr std::pair<Tag, const char*> kProperties[] = {
      {kCmt, "cmt"}, {kDesc, "desc"}, {kType, "type"}, {kTime, "time"}, {kKeywords, "keywords"}};
  for (const auto& [tag, key] : kProperties) {
    // Empty texts come back as none, so their keys are left out altogether.
    if (std::optional<std::string> value = property(line.properties[tag]))
      track.extraProperties[key] = *value;
  }
  // The links key exists only when the line has at least one link; a link without href or texts
  // still adds an empty object.
  if (line.linkEnd > line.linkBegin) {
    nlohmann::ordered_json links = nlohmann::ordered_json::array();
    for (std::uint32_t i = line.linkBegin; i < line.linkEnd; ++i) {
      const Link& link = links_[i];
      nlohmann::ordered_json entry = nlohmann::ordered_json::object();
      if (link.href) entry["href"] = codec::utf8Lossy(std::string(*link.href));
      if (std::optional<std::string> text = property(link.text)) entry["text"] = *text;
      if (std::optional<std::string> type = property(link.type)) entry["type"] = *type;
      links.push_back(std::move(entry));
    }
    track.extraProperties["links"] = std::move(links);
  }
}

TrackReadResult GpxReader::finish() {
  // Points each track keeps: its segments of at least 2 valid points, all together.
  std::vector<std::uint64_t> kept(segments_.size() + 1, 0);
  for (std::size_t s = 0; s < segments_.size(); ++s) {
    const std::uint32_t count = segments_[s].end - segments_[s].begin;
    // Running totals let a track's count be read off with one subtraction. Segments of 3, 1 and 4
    // points give 0, 3, 3, 7, so a track made of the last two keeps 7 - 3 = 4.
    kept[s + 1] = kept[s] + (count >= 2 ? count : 0);
  }
  const Line* best = nullptr;
  bool bestIsRoute = false;
  std::uint64_t bestCount = 0;
  for (const Line& line : tracks_) {
    const std::uint64_t count = kept[line.end] - kept[line.begin];
    // The strict comparison keeps the first of equally long tracks and never picks a track without
    // kept points.
    if (count > bestCount) best = &line, bestCount = count;
  }
  for (const Line& line : routes_) {
    const std::uint64_t count = line.end - line.begin;
    // A route has to beat the best track outright, so a tie goes to the track.
    if (count >= 2 && count > bestCount) best = &line, bestCount = count, bestIsRoute = true;
  }
  // Waypoints alone do not make a readable document: without a line of two points the read fails.
  if (!best) throw TrackReadError::translated(kNoTrackKey);

  TrackReadResult result;
  // Nested segments can repeat points; only the points that exist are reserved up front.
  const std::size_t available = bestIsRoute ? routePoints_.size() : trackPoints_.size();
  // An outer segment and one nested in it that both span the same 4 points count as 8, yet only 4
  // are reserved.
  result.track.coordinates.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(bestCount, available)));
  materialise(*best, bestIsRoute, result.track);

  // Taken after materialise(), which may have stopped early, so that each series is as long as the
  // coordinates.
  const std::size_t pointCount = result.track.coordinates.size();
  if (!heartRates_.empty() || !cadences_.empty() || !powers_.empty()) {
    const auto series = [&](const std::vector<double>& values) -> std::optional<SensorSeries> {
      if (values.empty()) return std::nullopt;
      return fitted(values, sensorPoints_, pointCount);
    };
    result.track.heartRates = series(heartRates_);
    result.track.cadences = series(cadences_);
    result.track.powers = series(powers_);
  }

  result.waypoints.reserve(waypoints_.size());
  // Waypoints are returned whichever line was chosen.
  for (const Waypoint& source : waypoints_) {
    const Position position{source.point.lon, source.point.lat, toOptional(source.point.ele)};
    result.waypoints.push_back(waypoint(position, source.name, source.desc, source.sym));
  }
  return result;
}

}  // namespace crestova::detail
