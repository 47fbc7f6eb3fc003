/*
 * Turns the start and end events of a KML document into one track and a list of waypoints. As
 * elements open, records for placemarks, geometries and track coordinates are appended to vectors
 * and referred to by index, since growing vectors would invalidate pointers. As elements close,
 * their captured texts are parsed and the records completed. Only finish() decides which placemark
 * becomes the track, because that needs the line lengths of the whole document; it must therefore
 * run after the last end event. Reading texts and emitting points draw on one shared budget, so an
 * oversized document yields shortened output.
 */
#include "track/kml_reader.h"

#include <algorithm>

#include "codec/utf8.h"
#include "track/decimal_number.h"

namespace crestova::detail {
namespace {

// Bit flags kept in Frame::roles, so that end() knows what the closing element was without
// comparing names again. The role also decides which vector Frame::record indexes: coords_,
// placemarks_ or geometries_.
enum Role : std::uint16_t {
  kPlacemark = 1 << 0,
  kMulti = 1 << 1,
  kPointElement = 1 << 2,
  kLineElement = 1 << 3,
  kTrackElement = 1 << 4,
  kPolygonElement = 1 << 5,
  kCoordElement = 1 << 6,
  kWhenElement = 1 << 7,
};

// A tuple of numbers separated by commas (no white space left in it): the first three numbers,
// parts that are not numbers dropped. At least longitude and latitude, else nothing.
std::optional<Position> tuplePosition(std::string_view tuple) {
  double numbers[3];
  std::size_t count = 0;
  std::size_t start = 0;
  while (count < 3) {
    const std::size_t comma = tuple.find(',', start);
    const std::string_view part =
        tuple.substr(start, comma == std::string_view::npos ? tuple.npos : comma - start);
    // A dropped part does not use up a slot, so later numbers move forward: "7.5,x,46.2" gives
    // longitude 7.5 and latitude 46.2. Parts after the third number are never looked at.
    if (const std::optional<double> value = parseLeadingDecimal(part)) numbers[count++] = *value;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (count < 2) return std::nullopt;
  return Position{numbers[0], numbers[1], count > 2 ? plausibleElevation(numbers[2]) : std::nullopt};
}

// A Point's coordinates: all white space removed, then one tuple.
std::optional<Position> pointPosition(std::string_view text) {
  // Removing the white space first lets "7.5, 46.2, 300" count as one position. forEachTuple would
  // split the same text at the blanks into three tuples of one number each and keep none.
  std::string compact;
  compact.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t space = whiteSpaceLengthAt(text, i)) {
      i += space;
    } else {
      compact.push_back(text[i++]);
    }
  }
  return tuplePosition(compact);
}

// A line's coordinates: tuples separated by runs of white space; each kept tuple goes to visit.
template <typename Visit>
void forEachTuple(std::string_view text, Visit&& visit) {
  // Both inner loops step over whole white space characters by their byte length. After trailing
  // white space the first one also asks at text.size(), so whiteSpaceLengthAt must answer 0 there.
  // A visitor that returns false ends the walk early.
  std::size_t i = 0;
  while (i < text.size()) {
    while (std::size_t space = whiteSpaceLengthAt(text, i)) i += space;
    const std::size_t begin = i;
    while (i < text.size() && whiteSpaceLengthAt(text, i) == 0) ++i;
    if (i > begin) {
      if (const std::optional<Position> position = tuplePosition(text.substr(begin, i - begin))) {
        if (!visit(*position)) return;
      }
    }
  }
}

// A gx:coord: longitude, latitude and altitude separated by single spaces.
std::optional<Position> coordPosition(std::string_view text) {
  // Slots are fixed here, unlike in tuplePosition: an unreadable part leaves its own slot empty
  // instead of letting the next number move up. "7.5 x 300" is therefore rejected, and so is a
  // text with two spaces after the longitude, whose second slot is the empty text between them.
  std::optional<double> values[3];
  std::size_t start = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t space = text.find(' ', start);
    values[k] =
        parseLeadingDecimal(text.substr(start, space == std::string_view::npos ? text.npos : space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  // A position without a longitude or latitude is left out rather than drawn nowhere.
  if (!values[0] || !values[1]) return std::nullopt;
  return Position{*values[0], *values[1], plausibleElevation(values[2])};
}

}  // namespace

KmlReader::KmlReader(std::size_t budget) : CapturingReader(budget) {}

bool KmlReader::start(std::string_view name, std::span<const xml::Attribute>) {
  Frame frame;
  // The new frame is not pushed yet, so back() is the parent. Ownership passes only through
  // Placemark and the Multi elements; any other element resets it to kNoIndex. That keeps a
  // LinearRing inside a Polygon from being taken for a line of the placemark.
  const std::uint32_t owner = frames_.empty() ? kNoIndex : frames_.back().geometryOwner;

  int tag = -1;
  if (name == "name")
    tag = kName;
  else if (name == "description")
    tag = kDescription;
  else if (name == "styleUrl")
    tag = kStyleUrl;
  else if (name == "coordinates")
    tag = kCoordinates;
  if (tag >= 0 && waiting(static_cast<std::size_t>(tag))) answer(static_cast<std::size_t>(tag));
  const bool coord = openTracks_ > 0 && xml::localName(name) == "coord";
  const bool when = openTracks_ > 0 && name == "when";
  // Coordinates and times belong to a track by position in coords_ and whens_, not by a link to
  // the parent. Any element opened while a track is open falls within that track's index range,
  // however deep it lies.
  if (coord) {
    ownCapture();
    frame.roles |= kCoordElement;
    frame.record = static_cast<std::uint32_t>(coords_.size());
    coords_.push_back({{}, false, name == "coord"});
  } else if (when) {
    frame.roles |= kWhenElement;
    whens_.push_back(ownCapture());
  }

  if (name == "Placemark") {
    frame.roles |= kPlacemark;
    frame.record = static_cast<std::uint32_t>(placemarks_.size());
    frame.geometryOwner = frame.record;
    placemarks_.push_back({});
    request(kName);
    request(kDescription);
    request(kStyleUrl);
  } else if (owner != kNoIndex) {
    if (name == "MultiGeometry" || name == "MultiTrack" || name == "gx:MultiTrack") {
      frame.roles |= kMulti;
      frame.geometryOwner = owner;
    } else {
      std::uint16_t role = 0;
      Source source = Source::Polygon;
      if (name == "Point")
        role = kPointElement, source = Source::Point;
      else if (name == "LineString" || name == "LinearRing")
        role = kLineElement, source = Source::LineString;
      else if (name == "Track" || name == "gx:Track")
        role = kTrackElement, source = Source::Track;
      else if (name == "Polygon")
        role = kPolygonElement, source = Source::Polygon;
      if (role != 0) {
        frame.roles |= role;
        frame.record = static_cast<std::uint32_t>(geometries_.size());
        Geometry geometry{owner, source};
        if (role & kTrackElement) {
          geometry.coordBegin = static_cast<std::uint32_t>(coords_.size());
          geometry.whenBegin = static_cast<std::uint32_t>(whens_.size());
          ++openTracks_;
        } else if (role & kPolygonElement) {
          // A polygon is never drawn, but it has to count as a geometry: a placemark holding a
          // polygon and a line is a collection, and its line is not used.
          geometry.shape = Shape::Other;
        } else {
          request(kCoordinates);
        }
        geometries_.push_back(geometry);
      }
    }
  }
  frames_.push_back(frame);
  return true;
}

void KmlReader::end() {
  const Frame& frame = frames_.back();

  if (frame.roles & kCoordElement) {
    Coord& coord = coords_[frame.record];
    // The text is complete only when the element closes. An unreadable coord keeps its entry with
    // valid still false, so the indices stored in the tracks stay correct.
    if (const std::optional<Position> position = coordPosition(captures_.read(captured()))) {
      coord.position = *position;
      coord.valid = true;
    }
  }
  if (frame.roles & kPlacemark) {
    Placemark& placemark = placemarks_[frame.record];
    placemark.name = slot(kName);
    placemark.description = slot(kDescription);
    placemark.styleUrl = slot(kStyleUrl);
  } else if (frame.roles & kPointElement) {
    Geometry& geometry = geometries_[frame.record];
    if (const std::optional<Position> position = pointPosition(captures_.read(slot(kCoordinates)))) {
      geometry.point = *position;
      geometry.shape = Shape::Point;
    }
  } else if (frame.roles & kLineElement) {
    Geometry& geometry = geometries_[frame.record];
    geometry.coordinates = slot(kCoordinates);
    // Only the number of positions is kept, not the positions themselves, so memory goes to the
    // one line that wins. finish() parses that text a second time, which is charged to the budget
    // again.
    std::uint64_t count = 0;
    forEachTuple(captures_.read(geometry.coordinates), [&count](const Position&) { return ++count, true; });
    geometry.lineCount = count;
    // With fewer than two positions the shape stays None, and finish() treats the geometry as if
    // it were absent.
    if (count >= 2) geometry.shape = Shape::Line;
  } else if (frame.roles & kTrackElement) {
    Geometry& geometry = geometries_[frame.record];
    geometry.coordEnd = static_cast<std::uint32_t>(coords_.size());
    geometry.whenEnd = static_cast<std::uint32_t>(whens_.size());
    --openTracks_;
  }
  frames_.pop_back();
}

TrackReadResult KmlReader::finish() {
  // Tracks use their coord elements as written when they have any, else those in any namespace.
  // Prefix counts keep this linear however tracks nest.
  const std::size_t n = coords_.size();
  // Entry i counts the matching coords among the first i, hence n + 1 entries. A track over [2, 5)
  // has valid[5] - valid[2] usable coords, with no walk over its range.
  std::vector<std::uint32_t> exact(n + 1, 0), exactValid(n + 1, 0), anyValid(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    exact[i + 1] = exact[i] + (coords_[i].exact ? 1 : 0);
    exactValid[i + 1] = exactValid[i] + (coords_[i].exact && coords_[i].valid ? 1 : 0);
    anyValid[i + 1] = anyValid[i] + (coords_[i].valid ? 1 : 0);
  }
  // Next usable coord at or after i, for each choice.
  std::vector<std::uint32_t> nextExact(n + 1, kNoIndex), nextAny(n + 1, kNoIndex);
  // Filled from the back so each entry can copy its successor. With only coord 1 of 3 valid,
  // nextAny becomes 1, 1, kNoIndex, kNoIndex.
  for (std::size_t i = n; i-- > 0;) {
    nextExact[i] = (coords_[i].exact && coords_[i].valid) ? static_cast<std::uint32_t>(i) : nextExact[i + 1];
    nextAny[i] = coords_[i].valid ? static_cast<std::uint32_t>(i) : nextAny[i + 1];
  }
  // Counts unprefixed coords whether or not they are valid, so even an unreadable one rules out
  // the prefixed ones for that track.
  const auto usesExact = [&](const Geometry& g) { return exact[g.coordEnd] > exact[g.coordBegin]; };
  for (Geometry& geometry : geometries_) {
    if (geometry.source != Source::Track) continue;
    const bool useExact = usesExact(geometry);
    const auto& valid = useExact ? exactValid : anyValid;
    const std::uint32_t count = valid[geometry.coordEnd] - valid[geometry.coordBegin];
    if (count > 2) {
      geometry.shape = Shape::Line;
      geometry.lineCount = count;
    } else if (count > 0) {
      geometry.shape = Shape::Point;
      // The count above is not zero, so the next usable coord after coordBegin is sure to lie
      // before coordEnd and the lookup cannot give kNoIndex.
      geometry.point = coords_[(useExact ? nextExact : nextAny)[geometry.coordBegin]].position;
    }
  }

  // A placemark with exactly one geometry has it; with several, a collection that is never used.
  std::vector<std::uint32_t> count(placemarks_.size(), 0), single(placemarks_.size(), kNoIndex);
  for (std::size_t g = 0; g < geometries_.size(); ++g) {
    const Geometry& geometry = geometries_[g];
    // Skipping shapeless geometries lets a placemark with one good line and one empty one still
    // count as having a single geometry.
    if (geometry.shape == Shape::None) continue;
    if (count[geometry.placemark]++ == 0) single[geometry.placemark] = static_cast<std::uint32_t>(g);
  }
  const auto geometryOf = [&](std::size_t p) -> const Geometry* {
    return count[p] == 1 ? &geometries_[single[p]] : nullptr;
  };

  std::size_t best = kNoIndex;
  std::uint64_t bestCount = 0;
  for (std::size_t p = 0; p < placemarks_.size(); ++p) {
    const Geometry* geometry = geometryOf(p);
    // The strict comparison keeps the earliest placemark when two lines are equally long.
    if (geometry && geometry->shape == Shape::Line && geometry->lineCount > bestCount) {
      best = p;
      bestCount = geometry->lineCount;
    }
  }
  // Thrown before waypoints are gathered, so a document of points alone is an error rather than a
  // result with an empty track.
  if (best == kNoIndex) throw TrackReadError::translated(kNoTrackKey);

  TrackReadResult result;
  const Geometry& line = *geometryOf(best);
  Track& track = result.track;
  if (line.source == Source::LineString) {
    forEachTuple(captures_.read(line.coordinates), [&](const Position& position) {
      // Once the budget is spent the track ends at the last point paid for, and the points already
      // added are kept.
      if (!captures_.charge(kPointCost)) return false;
      track.coordinates.push_back(position);
      return true;
    });
  } else {
    const bool useExact = usesExact(line);
    track.coordinates.reserve(static_cast<std::size_t>(bestCount));
    for (std::uint32_t i = line.coordBegin; i < line.coordEnd; ++i) {
      const Coord& coord = coords_[i];
      // The same test as in the counting above, so exactly bestCount points are added unless the
      // budget runs out first.
      if (!coord.valid || (useExact && !coord.exact)) continue;
      if (!captures_.charge(kPointCost)) break;
      track.coordinates.push_back(coord.position);
    }
    if (line.whenEnd > line.whenBegin) {
      std::vector<std::string> times;
      times.reserve(line.whenEnd - line.whenBegin);
      for (std::uint32_t i = line.whenBegin; i < line.whenEnd; ++i) {
        times.push_back(codec::utf8Lossy(std::string(captures_.read(whens_[i]))));
      }
      track.coordTimes = std::move(times);
    }
  }
  const Placemark& placemark = placemarks_[best];
  track.name = property(placemark.name);
  if (std::optional<std::string> description = property(placemark.description)) {
    track.extraProperties["description"] = *description;
  }
  if (std::optional<std::string> styleUrl = property(placemark.styleUrl)) {
    track.extraProperties["styleUrl"] = *styleUrl;
  }

  // Runs in the order the placemarks opened in the document. The track's points and properties
  // were read first, so when the budget is short it is the waypoint texts that get cut.
  for (std::size_t p = 0; p < placemarks_.size(); ++p) {
    const Geometry* geometry = geometryOf(p);
    if (!geometry || geometry->shape != Shape::Point) continue;
    result.waypoints.push_back(waypoint(geometry->point, placemarks_[p].name, placemarks_[p].description));
  }
  return result;
}

}  // namespace crestova::detail
