#pragma once
// A loaded track's source text, byte for byte as read: the bundle export and the last-track store
// need it whole. A long recording's GPX is mostly markup and is kept compressed, at about a tenth of
// its size.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace crestova {

class TrackText {
 public:
  // Below this a text is kept as it is: compressing it would save too little to be worth the work.
  static constexpr std::size_t kCompressFromBytes = std::size_t{1} << 20;

  // The text to keep: compressed from kCompressFromBytes on (about a second for 200 MB, so off the
  // event thread), as it is below.
  static std::shared_ptr<const TrackText> keep(std::string_view text);

  // The whole text; a compressed one is inflated, which takes about as long as compressing it.
  std::string text() const;
  std::size_t size() const { return size_; }
  bool isCompressed() const { return compressed_; }
  // What the text takes in memory.
  std::size_t storedBytes() const { return stored_.size(); }

 private:
  TrackText(std::string stored, std::size_t size, bool compressed);

  std::string stored_;  // the text, or its gzip stream
  std::size_t size_ = 0;
  bool compressed_ = false;
};

}  // namespace crestova
