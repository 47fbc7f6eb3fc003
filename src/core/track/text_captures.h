#pragma once
// Texts of elements, captured in a single pass over a document.
//
// "The text of the first X element below E" is answered without walking the tree: when E starts it
// asks for X; the next X element to start is E's first X descendant (and that of every other open
// element still asking), so its text is captured once, into one arena, and shared. Requests of an
// element that closes unanswered are withdrawn; they are always the most recent ones.
//
// Reading captured text is charged against a budget proportional to the input. Ordinary documents use
// a fraction of it; documents that nest elements inside the very texts that are read (a waypoint
// inside a name, a segment inside a segment) could otherwise make the output grow with the square of
// the input. Past the budget, texts read as cut short.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "track/xml_events.h"

namespace crestova::detail {

using CaptureId = std::uint32_t;
inline constexpr CaptureId kNoCapture = std::numeric_limits<CaptureId>::max();

class TextCaptures {
 public:
  explicit TextCaptures(std::size_t budget) : budget_(budget) {}

  CaptureId open();
  void close(CaptureId id);
  bool active() const { return open_ > 0; }
  void append(std::string_view text, xml::Form form);

  // The captured text (empty for kNoCapture), charged against the budget.
  std::string_view read(CaptureId id);
  // Charges other output (points) against the same budget; false once it is spent.
  bool charge(std::size_t units);

 private:
  struct Range {
    std::size_t begin;
    std::size_t end;
  };
  std::string arena_;
  std::vector<Range> ranges_;
  std::size_t open_ = 0;
  std::size_t budget_;
};

// Which tags are asked for, by the index of each open element (its depth).
template <std::size_t TagCount>
class PendingLookups {
 public:
  void request(std::size_t tag, std::uint32_t depth) { waiting_[tag].push_back(depth); }
  bool waiting(std::size_t tag) const { return !waiting_[tag].empty(); }
  // Hands the capture to every element waiting for tag.
  template <typename Assign>
  void answer(std::size_t tag, CaptureId capture, Assign&& assign) {
    for (const std::uint32_t depth : waiting_[tag]) assign(depth, capture);
    waiting_[tag].clear();
  }
  void withdraw(std::size_t tag, std::uint32_t depth) {
    auto& list = waiting_[tag];
    if (!list.empty() && list.back() == depth) list.pop_back();
  }

 private:
  std::array<std::vector<std::uint32_t>, TagCount> waiting_;
};

}  // namespace crestova::detail
