/*
 * Keeps captured texts as ranges of one growing string, so captures open at the same time share
 * their bytes. A capture is opened, appended to, closed and then read within the budget.
 */
#include "track/text_captures.h"

#include <algorithm>

namespace crestova::detail {

CaptureId TextCaptures::open() {
  ranges_.push_back({arena_.size(), arena_.size()});
  ++open_;
  return static_cast<CaptureId>(ranges_.size() - 1);
}

void TextCaptures::close(CaptureId id) {
  ranges_[id].end = arena_.size();
  --open_;
}

void TextCaptures::append(std::string_view text, xml::Form form) { xml::appendDecoded(arena_, text, form); }

std::string_view TextCaptures::read(CaptureId id) {
  if (id == kNoCapture) return {};
  const Range range = ranges_[id];
  const std::size_t length = std::min(range.end - range.begin, budget_);
  budget_ -= length;
  // The view points into arena_, so a later append can invalidate it.
  return std::string_view(arena_).substr(range.begin, length);
}

bool TextCaptures::charge(std::size_t units) {
  if (units > budget_) {
    // Zeroed so that no smaller charge succeeds after a refused one.
    budget_ = 0;
    return false;
  }
  budget_ -= units;
  return true;
}

}  // namespace crestova::detail
