#pragma once
// KML to track and waypoints, from the events of one pass over the document.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "track/capturing_reader.h"
#include "track/text_captures.h"
#include "track/track.h"
#include "track/track_reader.h"
#include "track/xml_events.h"

namespace crestova::detail {

namespace kml {

// The texts a KML element can ask for among its descendants.
enum Tag : std::uint8_t { kName, kDescription, kStyleUrl, kCoordinates, kTagCount };

}  // namespace kml

class KmlReader final : public CapturingReader<KmlReader, kml::kTagCount> {
 public:
  using Tag = kml::Tag;
  using enum kml::Tag;

  explicit KmlReader(std::size_t budget);

  // The longest line and the waypoints; throws TrackReadError when the document holds no line.
  TrackReadResult finish();

 private:
  friend CapturingReader<KmlReader, kml::kTagCount>;

  static constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;

  struct Frame {
    std::uint16_t roles = 0;
    std::uint32_t record = 0;
    std::uint32_t geometryOwner = kNoIndex;  // placemark whose geometries this element's children may be
  };
  struct Placemark {
    CaptureId name = kNoCapture;
    CaptureId description = kNoCapture;
    CaptureId styleUrl = kNoCapture;
  };
  enum class Source : std::uint8_t { Point, LineString, Track, Polygon };
  enum class Shape : std::uint8_t { None, Point, Line, Other };
  struct Geometry {
    std::uint32_t placemark;
    Source source;
    Shape shape = Shape::None;
    Position point{};  // a Point element's position
    CaptureId coordinates = kNoCapture;
    std::uint64_t lineCount = 0;  // positions of a line
    std::uint32_t coordBegin = 0, coordEnd = 0, whenBegin = 0, whenEnd = 0;
  };
  struct Coord {
    Position position;
    bool valid;
    bool exact;  // named "coord" as written, rather than in some namespace
  };

  bool start(std::string_view name, std::span<const xml::Attribute> attributes);
  void end();

  std::vector<Frame> frames_;
  std::uint32_t openTracks_ = 0;

  std::vector<Placemark> placemarks_;
  std::vector<Geometry> geometries_;
  std::vector<Coord> coords_;
  std::vector<CaptureId> whens_;
};

}  // namespace crestova::detail
