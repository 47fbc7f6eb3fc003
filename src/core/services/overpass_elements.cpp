/*
 * Turns the parser's events for an Overpass JSON answer into elements, keeping only the element
 * being read in memory. Scalars and container starts both go through land, where the innermost
 * frame and the last key decide where a value belongs. A container worth reading pushes a frame;
 * any other raises a skip depth until its end. An element is handed out as soon as its object
 * closes, before the rest of the text has been parsed.
 */
#include "services/overpass_elements.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "geo/lookup_box.h"

namespace crestova {
namespace {

using nlohmann::json;

// One value of the answer as the reader sees it where it lands; containers only by their kind.
struct Value {
  enum class Kind { Null, Boolean, Integer, Unsigned, Float, String, Object, Array } kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;
  std::uint64_t unsignedInteger = 0;
  double number = 0.0;
  // Points at the parser's own string, so it holds only during the event; readers may move the
  // text out.
  std::string* text = nullptr;

  bool isNumber() const { return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Float; }
  double asDouble() const {
    if (kind == Kind::Integer) return static_cast<double>(integer);
    if (kind == Kind::Unsigned) return static_cast<double>(unsignedInteger);
    return number;
  }
};

std::optional<double> finiteNumber(const Value& v) {
  if (!v.isNumber() || !std::isfinite(v.asDouble())) return std::nullopt;
  return v.asDouble();
}

// Integers only, as OSM ids are.
std::optional<std::string> idText(const Value& v) {
  if (v.kind == Value::Kind::Unsigned) return std::to_string(v.unsignedInteger);
  if (v.kind == Value::Kind::Integer) return std::to_string(v.integer);
  // Numbers written like 1e3 or too large for 64 bits arrive as floats; 12.0 passes here, 12.5
  // gives none.
  if (v.kind == Value::Kind::Float && std::isfinite(v.number) && std::trunc(v.number) == v.number)
    return shortestNumber(v.number);
  return std::nullopt;
}

// A tag value in the text form a JSON tree would dump it in; none for null and containers.
std::optional<std::string> tagText(const Value& v) {
  switch (v.kind) {
    case Value::Kind::String:
      return std::move(*v.text);
    case Value::Kind::Boolean:
      return v.boolean ? "true" : "false";
    case Value::Kind::Integer:
      return json(v.integer).dump();
    case Value::Kind::Unsigned:
      return json(v.unsignedInteger).dump();
    case Value::Kind::Float:
      // Goes through the JSON writer so that 2.0 stays "2.0" and 1.50 becomes "1.5".
      return json(v.number).dump();
    default:
      return std::nullopt;
  }
}

// The containers that are read, by the role they play; a skipped container never gets a frame.
enum class Frame { Top, Elements, Element, Tags, Geometry, Point };

class ElementsReader : public nlohmann::json_sax<json> {
 public:
  ElementsReader(const std::function<void(OverpassElement&&)>& element, const std::function<void()>& restart)
      : element_(element), restart_(restart) {}

  // A default Value is null, and it lands like any other, so a null after an earlier value of the
  // same name clears it.
  bool null() override { return scalar({}); }
  bool boolean(bool value) override {
    Value v;
    v.kind = Value::Kind::Boolean;
    v.boolean = value;
    return scalar(v);
  }
  bool number_integer(number_integer_t value) override {
    Value v;
    v.kind = Value::Kind::Integer;
    v.integer = value;
    return scalar(v);
  }
  bool number_unsigned(number_unsigned_t value) override {
    Value v;
    v.kind = Value::Kind::Unsigned;
    v.unsignedInteger = value;
    return scalar(v);
  }
  bool number_float(number_float_t value, const string_t&) override {
    Value v;
    v.kind = Value::Kind::Float;
    v.number = value;
    return scalar(v);
  }
  bool string(string_t& value) override {
    Value v;
    v.kind = Value::Kind::String;
    v.text = &value;
    return scalar(v);
  }
  bool binary(binary_t&) override { return scalar({}); }

  bool start_object(std::size_t) override { return open(Value::Kind::Object); }
  bool start_array(std::size_t) override { return open(Value::Kind::Array); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    // Names inside a skipped container must not replace the key of the place being read.
    if (skipDepth_ == 0) key_ = std::move(name);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    // Stops the parse, which then returns false instead of throwing.
    return false;
  }

 private:
  // A value arrives where the last key (or the enclosing array) puts it.
  bool scalar(const Value& v) {
    if (skipDepth_ == 0) land(v);
    return true;
  }

  bool open(Value::Kind kind) {
    if (skipDepth_ > 0) {
      ++skipDepth_;
      return true;
    }
    // For "tags": {"a": {"b": 1}} the outer object enters Tags. The inner one lands as a value
    // without text, which erases "a", and raises skipDepth_ to 1, so "b" is ignored until the
    // matching close.
    if (const auto frame = land(Value{kind})) {
      frames_.push_back(*frame);
      key_.clear();
    } else {
      ++skipDepth_;
    }
    return true;
  }

  bool close() {
    // Skipped containers have no frame, so their ends are counted off before frames_ is touched;
    // past this check frames_ has an entry for the closing container.
    if (skipDepth_ > 0) {
      --skipDepth_;
      return true;
    }
    const Frame done = frames_.back();
    frames_.pop_back();
    if (done == Frame::Element) {
      // Leaves current_ moved from; the next element starts by assigning a fresh one.
      element_(std::move(current_));
    } else if (done == Frame::Point) {
      // A point lacking a coordinate or off the globe is dropped alone, and its neighbours stay in
      // order.
      if (pointLat_ && pointLon_ && onGlobe(*pointLon_, *pointLat_) && current_.geometry)
        current_.geometry->emplace_back(*pointLon_, *pointLat_);
    }
    // Back in an object, the next value comes with its own key.
    key_.clear();
    return true;
  }

  // Applies a value (or the start of a container) to its place; gives the frame to enter for a
  // container that is read further, none for one that is skipped.
  std::optional<Frame> land(const Value& v) {
    const bool object = v.kind == Value::Kind::Object;
    const bool array = v.kind == Value::Kind::Array;
    if (frames_.empty()) {
      // Only an object is entered at the root; an array there is skipped whole and yields no
      // elements, though the text still counts as JSON.
      if (object) return Frame::Top;
      return std::nullopt;
    }
    switch (frames_.back()) {
      case Frame::Top:
        if (key_ != "elements") return std::nullopt;
        // A repeated member replaces the earlier one, as in a JSON tree.
        if (seenElements_) restart_();
        // Set whatever the value's kind, so a second "elements" that is null also restarts and
        // leaves no elements.
        seenElements_ = true;
        if (array) return Frame::Elements;
        return std::nullopt;
      case Frame::Elements:
        if (!object) return std::nullopt;
        current_ = OverpassElement{};
        return Frame::Element;
      case Frame::Element:
        return landInElement(v, object, array);
      case Frame::Tags:
        // The last value of a repeated tag wins, even when it has no text: "a": "x" followed by
        // "a": null leaves no "a".
        if (auto text = tagText(v))
          current_.tags.insert_or_assign(key_, std::move(*text));
        else
          current_.tags.erase(key_);
        return std::nullopt;
      case Frame::Geometry:
        if (!object) return std::nullopt;
        // Without the reset a point with only "lon" would pair it with the previous point's
        // latitude.
        pointLat_.reset();
        pointLon_.reset();
        return Frame::Point;
      case Frame::Point:
        if (key_ == "lat")
          pointLat_ = finiteNumber(v);
        else if (key_ == "lon")
          pointLon_ = finiteNumber(v);
        return std::nullopt;
    }
    return std::nullopt;
  }

  // Each known name overwrites its field even when the value is of the wrong kind: "lat": 47.1
  // followed by "lat": "x" ends with no latitude.
  std::optional<Frame> landInElement(const Value& v, bool object, bool array) {
    if (key_ == "type") {
      current_.type =
          v.kind == Value::Kind::String ? std::optional<std::string>(std::move(*v.text)) : std::nullopt;
    } else if (key_ == "id") {
      current_.id = idText(v);
    } else if (key_ == "lat") {
      current_.lat = finiteNumber(v);
    } else if (key_ == "lon") {
      current_.lon = finiteNumber(v);
    } else if (key_ == "tags") {
      // Cleared first so that a repeated "tags" replaces the earlier one instead of merging with
      // it.
      current_.tags.clear();
      if (object) return Frame::Tags;
    } else if (key_ == "geometry") {
      current_.geometry.reset();
      if (array) {
        // Set before any point arrives, so an empty array gives an empty list rather than none.
        current_.geometry.emplace();
        return Frame::Geometry;
      }
    }
    return std::nullopt;
  }

  // Held by reference, so both callbacks must outlive the reader.
  const std::function<void(OverpassElement&&)>& element_;
  const std::function<void()>& restart_;
  std::vector<Frame> frames_;
  // Open containers being skipped; while above 0, frames_ and key_ stay as they were.
  std::size_t skipDepth_ = 0;
  std::string key_;
  bool seenElements_ = false;
  OverpassElement current_;
  std::optional<double> pointLat_;
  std::optional<double> pointLon_;
};

}  // namespace

bool onGlobe(double lon, double lat) {
  return std::isfinite(lon) && std::isfinite(lat) && std::abs(lon) <= 180.0 && std::abs(lat) <= 90.0;
}

bool readOverpassElements(std::string_view text, const std::function<void(OverpassElement&&)>& element,
                          const std::function<void()>& restart) {
  // Streamed: a value nested however deep is skipped without recursion, so no depth limit is needed.
  ElementsReader reader(element, restart);
  // Text left over after the JSON value also makes this false, by which time elements may already
  // have been given.
  return json::sax_parse(text, &reader);
}

}  // namespace crestova
