#pragma once
// What every format reader does with texts: the elements it reads ask for the text of their first
// descendant of some kind (a tag), and those texts are captured once as the document passes.
//
// Reader derives from CapturingReader<Reader, TagCount> and provides start(name, attributes) and end()
// for its own rules; during them it asks for tags (request), answers them (answer) and reads what the
// element was given (slot).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/utf8.h"
#include "track/text_captures.h"
#include "track/track.h"
#include "track/xml_events.h"

namespace crestova::detail {

template <typename Reader, std::size_t TagCount>
class CapturingReader : public xml::Handler {
 public:
  bool startElement(std::string_view name, std::span<const xml::Attribute> attributes) final {
    frames_.emplace_back();
    return static_cast<Reader*>(this)->start(name, attributes);
  }

  void endElement() final {
    Frame& frame = frames_.back();
    if (frame.own != kNoCapture) captures_.close(frame.own);
    const auto depth = static_cast<std::uint32_t>(frames_.size() - 1);
    for (std::size_t tag = 0; tag < TagCount; ++tag) {
      if ((frame.requested & (1u << tag)) && frame.slots[tag] == kNoCapture) lookups_.withdraw(tag, depth);
    }
    static_cast<Reader*>(this)->end();
    frames_.pop_back();
  }

  void text(std::string_view text, xml::Form form) final {
    if (captures_.active()) captures_.append(text, form);
  }

 protected:
  // What one output point costs against the budget (at least the bytes of its shortest element).
  static constexpr std::size_t kPointCost = 16;

  explicit CapturingReader(std::size_t budget) : captures_(budget) {}

  // The element being started asks for the text of its first descendant of this tag.
  void request(std::size_t tag) {
    Frame& frame = frames_.back();
    frame.slots[tag] = kNoCapture;
    frame.requested |= static_cast<std::uint16_t>(1u << tag);
    lookups_.request(tag, static_cast<std::uint32_t>(frames_.size() - 1));
  }

  // Whether an enclosing element waits for an element of this tag.
  bool waiting(std::size_t tag) const { return lookups_.waiting(tag); }

  // The element being started is of this tag: its text answers every enclosing element waiting.
  void answer(std::size_t tag) {
    const CaptureId capture = ownCapture();
    lookups_.answer(tag, capture,
                    [this, tag](std::uint32_t depth, CaptureId id) { frames_[depth].slots[tag] = id; });
  }

  // The text of the element being started, captured for the reader itself.
  CaptureId ownCapture() {
    Frame& frame = frames_.back();
    if (frame.own == kNoCapture) frame.own = captures_.open();
    return frame.own;
  }

  // In end(): the text the element asked for with this tag, or kNoCapture.
  CaptureId slot(std::size_t tag) const {
    const Frame& frame = frames_.back();
    return (frame.requested & (1u << tag)) ? frame.slots[tag] : kNoCapture;
  }

  // In end(): the element's own text, when it was captured.
  CaptureId captured() const { return frames_.back().own; }

  // A captured text as a property: none when empty.
  std::optional<std::string> property(CaptureId capture) {
    const std::string_view text = captures_.read(capture);
    if (text.empty()) return std::nullopt;
    return codec::utf8Lossy(std::string(text));
  }

  // A waypoint as every format gives it: named by captured texts, its elevation its position's.
  crestova::Waypoint waypoint(const Position& position, CaptureId name, CaptureId description,
                              CaptureId sym = kNoCapture) {
    crestova::Waypoint result;
    result.position = position;
    result.ele = position.ele;
    result.name = property(name);
    result.description = property(description);
    result.sym = property(sym);
    return result;
  }

  TextCaptures captures_;

 private:
  static_assert(TagCount <= 16, "requested tags are a 16-bit set");

  struct Frame {
    std::uint16_t requested = 0;  // bit per tag
    CaptureId own = kNoCapture;
    std::array<CaptureId, TagCount> slots;
  };

  PendingLookups<TagCount> lookups_;
  std::vector<Frame> frames_;
};

}  // namespace crestova::detail
