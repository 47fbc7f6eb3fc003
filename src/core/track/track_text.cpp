#include "track/track_text.h"

#include <stdexcept>
#include <utility>

#include "codec/gzip.h"

namespace crestova {

TrackText::TrackText(std::string stored, std::size_t size, bool compressed)
    : stored_(std::move(stored)), size_(size), compressed_(compressed) {
  stored_.shrink_to_fit();
}

std::shared_ptr<const TrackText> TrackText::keep(std::string_view text) {
  if (text.size() < kCompressFromBytes) {
    return std::shared_ptr<const TrackText>(new TrackText(std::string(text), text.size(), false));
  }
  // The fastest level: the few percent more bytes cost nothing next to the text itself.
  return std::shared_ptr<const TrackText>(
      new TrackText(codec::gzip(text, codec::GzipLevel::Fastest), text.size(), true));
}

std::string TrackText::text() const {
  if (!compressed_) return stored_;
  codec::GunzipResult inflated = codec::gunzip(stored_, size_);
  // Our own stream of a known size: anything else is memory gone bad, not a file to report.
  if (!inflated.bytes || inflated.bytes->size() != size_) throw std::runtime_error("track text: stream damaged");
  return std::move(*inflated.bytes);
}

}  // namespace crestova
