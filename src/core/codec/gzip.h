#pragma once
// gzip streams (RFC 1952) through zlib.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace crestova::codec {

// Enough for any real track; beyond it the stream is taken for a decompression bomb.
inline constexpr std::size_t kDefaultMaxInflatedBytes = std::size_t{256} * 1024 * 1024;

enum class GunzipError {
  NotGzip,   // no gzip header, or a corrupt or truncated stream
  TooLarge,  // the output would exceed the limit
  TrailingData,
};

struct GunzipResult {
  std::optional<std::string> bytes;
  GunzipError error = GunzipError::NotGzip;  // meaningful only without bytes
};

// Decompresses one gzip stream or several concatenated members. Fails on anything left after them.
GunzipResult gunzip(std::string_view compressed, std::size_t maxOutputBytes = kDefaultMaxInflatedBytes);

enum class GzipLevel {
  Default,
  Fastest,  // about a third less time than Default for a few percent more bytes
};

// One gzip member.
std::string gzip(std::string_view bytes, GzipLevel level = GzipLevel::Default);

}  // namespace crestova::codec
