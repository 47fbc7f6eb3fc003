#pragma once
// GPX to track and waypoints, from the events of one pass over the document.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "track/capturing_reader.h"
#include "track/text_captures.h"
#include "track/track_reader.h"
#include "track/xml_events.h"

namespace crestova::detail {

namespace gpx {

// The texts a GPX element can ask for among its descendants.
enum Tag : std::uint8_t {
  kName,
  kCmt,
  kDesc,
  kType,
  kTime,
  kKeywords,
  kText,
  kSym,
  kEle,
  kHr,
  kCad,
  kCadence,
  kPower,
  kTagCount
};

}  // namespace gpx

class GpxReader final : public CapturingReader<GpxReader, gpx::kTagCount> {
 public:
  using Tag = gpx::Tag;
  using enum gpx::Tag;

  // stopAtKmlRoot: stop at once when the root element turns out to be <kml>.
  GpxReader(std::size_t budget, bool stopAtKmlRoot);

  // The longest line and the waypoints; throws TrackReadError when the document holds no line.
  TrackReadResult finish();

 private:
  friend CapturingReader<GpxReader, gpx::kTagCount>;

  struct Frame {
    std::uint16_t roles = 0;
    std::uint32_t record = 0;
  };
  struct Point {
    double lon;
    double lat;
    double ele;  // NaN: none
    CaptureId time;
  };
  struct Waypoint {
    Point point;
    CaptureId name;
    CaptureId desc;
    CaptureId sym;
  };
  struct Segment {  // valid track points [begin, end)
    std::uint32_t begin;
    std::uint32_t end;
  };
  struct Line {  // a trk (over segments) or a rte (over route points), and its links
    std::uint32_t begin;
    std::uint32_t end;
    std::uint32_t linkBegin;
    std::uint32_t linkEnd;
    std::array<CaptureId, 6> properties;  // name, cmt, desc, type, time, keywords
  };
  struct Link {
    std::optional<std::string> href;
    CaptureId text;
    CaptureId type;
  };

  bool start(std::string_view name, std::span<const xml::Attribute> attributes);
  void end();
  std::optional<double> number(CaptureId capture, bool whole);
  void appendSensor(std::vector<double>& series, std::optional<double> value, std::size_t index);
  void materialise(const Line& line, bool route, Track& track);

  std::vector<Frame> frames_;
  bool stopAtKmlRoot_;

  std::vector<Line> tracks_;
  std::vector<Line> routes_;
  std::vector<Segment> segments_;
  std::vector<Point> trackPoints_;
  std::vector<Point> routePoints_;
  std::vector<Waypoint> waypoints_;
  std::vector<Link> links_;
  // Sensor values by trkpt element (any namespace); NaN for none; empty until a first value appears.
  std::size_t sensorPoints_ = 0;
  std::vector<double> heartRates_;
  std::vector<double> cadences_;
  std::vector<double> powers_;
};

}  // namespace crestova::detail
