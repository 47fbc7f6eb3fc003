/*
 * Compresses and decompresses gzip data held in memory by driving zlib in a loop. Both directions
 * hand zlib the input in slices and collect its output through a 64 KiB stack buffer, with next
 * and remaining marking what has not been handed over yet. Decompression also walks through
 * concatenated members with one reused stream, and it gives up as soon as the total output would
 * pass the caller's limit.
 */
#include "codec/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace crestova::codec {
namespace {

// Adding 16 to the window bits selects the gzip wrapper: inflate then refuses zlib-format data,
// and deflate writes a gzip header and trailer.
constexpr int kGzipOnly = 16 + MAX_WBITS;
constexpr std::size_t kChunk = 64 * 1024;

// zlib counts in uInt: feed big inputs in slices.
uInt sliceSize(std::size_t n) {
  return static_cast<uInt>(std::min<std::size_t>(n, std::numeric_limits<uInt>::max()));
}

// Frees the zlib state on each early return of gunzip. Not copyable, since two owners would end
// the same state twice.
class Inflater {
 public:
  Inflater() {
    if (inflateInit2(&stream_, kGzipOnly) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  z_stream* operator->() { return &stream_; }
  z_stream* get() { return &stream_; }

 private:
  z_stream stream_{};
};

}  // namespace

GunzipResult gunzip(std::string_view compressed, std::size_t maxOutputBytes) {
  const auto* next = reinterpret_cast<const Bytef*>(compressed.data());
  std::size_t remaining = compressed.size();
  if (remaining < 2 || compressed[0] != '\x1f' || compressed[1] != '\x8b') return {};

  Inflater inflater;
  std::string out;
  char chunk[kChunk];
  while (true) {
    // Member by member: a gzip file may hold several.
    int status = Z_OK;
    while (status != Z_STREAM_END) {
      if (inflater->avail_in == 0 && remaining > 0) {
        inflater->next_in = const_cast<Bytef*>(next);
        inflater->avail_in = sliceSize(remaining);
        next += inflater->avail_in;
        remaining -= inflater->avail_in;
      }
      inflater->next_out = reinterpret_cast<Bytef*>(chunk);
      inflater->avail_out = kChunk;
      status = inflate(inflater.get(), Z_NO_FLUSH);
      // Z_BUF_ERROR with room to write means the input ended before the stream did.
      if (status != Z_OK && status != Z_STREAM_END) return {};
      const std::size_t produced = kChunk - inflater->avail_out;
      // Checked before appending, so out never grows past the limit, which covers all members
      // together.
      if (out.size() + produced > maxOutputBytes) return {std::nullopt, GunzipError::TooLarge};
      out.append(chunk, produced);
    }
    const std::size_t left = remaining + inflater->avail_in;
    if (left == 0) return {std::move(out), GunzipError::NotGzip};
    // Another member must start with the gzip magic; anything else is junk after the stream.
    const Bytef* rest = next - inflater->avail_in;
    if (left < 2 || rest[0] != 0x1f || rest[1] != 0x8b) return {std::nullopt, GunzipError::TrailingData};
    // The reset leaves next_in and avail_in alone, so the next member is read on from the bytes
    // already handed over.
    if (inflateReset(inflater.get()) != Z_OK) return {};
  }
}

std::string gzip(std::string_view bytes, GzipLevel level) {
  z_stream stream{};
  const int zlibLevel = level == GzipLevel::Fastest ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION;
  if (deflateInit2(&stream, zlibLevel, Z_DEFLATED, kGzipOnly, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
  std::string out;
  char chunk[kChunk];
  const auto* next = reinterpret_cast<const Bytef*>(bytes.data());
  std::size_t remaining = bytes.size();
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (stream.avail_in == 0 && remaining > 0) {
      stream.next_in = const_cast<Bytef*>(next);
      stream.avail_in = sliceSize(remaining);
      next += stream.avail_in;
      remaining -= stream.avail_in;
    }
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = kChunk;
    // Z_FINISH is due once the last slice is handed over and is repeated until Z_STREAM_END; empty
    // input goes straight to it and still gives a valid member.
    status = deflate(&stream, remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (status == Z_STREAM_ERROR) {
      deflateEnd(&stream);
      throw std::runtime_error("gzip: deflate failed");
    }
    out.append(chunk, kChunk - stream.avail_out);
  }
  deflateEnd(&stream);
  return out;
}

}  // namespace crestova::codec
