#include "track/track_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "codec/utf8.h"
#include "i18n/translate.h"
#include "track/gpx_reader.h"
#include "track/kml_reader.h"
#include "track/track_reading.h"
#include "track/xml_dom.h"
#include "track/xml_stream.h"

namespace crestova {

TrackReadError TrackReadError::translated(const char* key) { return TrackReadError(i18n::translate(key)); }

namespace {

bool endsWithKml(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view tail = name.substr(name.size() - 4);
  return tail[0] == '.' && (tail[1] | 0x20) == 'k' && (tail[2] | 0x20) == 'm' && (tail[3] | 0x20) == 'l';
}

bool isKmlRootName(std::string_view root) {
  return root.size() == 3 && (root[0] | 0x20) == 'k' && (root[1] | 0x20) == 'm' && (root[2] | 0x20) == 'l';
}

// Output may not outgrow the input by more than this (see TextCaptures).
std::size_t budgetFor(std::string_view text) { return 4 * text.size() + (std::size_t{1} << 20); }

TrackReadResult readDom(std::string_view text, std::string_view name) {
  xml::DomDocument document;
  if (!document.parse(text)) throw TrackReadError::translated(kMalformedXmlKey);
  if (endsWithKml(name) || isKmlRootName(document.rootName())) {
    detail::KmlReader reader(budgetFor(text));
    document.walk(reader);
    return reader.finish();
  }
  detail::GpxReader reader(budgetFor(text), false);
  document.walk(reader);
  return reader.finish();
}

// Text handed in as a string may still hold bytes that are not UTF-8; they would make invalid
// strings further on, so they are replaced as a file's would be.
template <typename Read>
TrackReadResult withValidText(std::string_view text, Read&& read) {
  if (codec::isValidUtf8(text)) return read(text);
  std::string repaired;
  codec::appendUtf8Lossy(repaired, text);
  return read(std::string_view(repaired));
}

}  // namespace

namespace detail {

TrackReadResult readTrackTextWithDom(std::string_view text, std::string_view name) {
  return withValidText(text, [&](std::string_view valid) { return readDom(valid, name); });
}

std::optional<TrackReadResult> readTrackTextStreaming(std::string_view text, std::string_view name) {
  if (!codec::isValidUtf8(text)) return std::nullopt;
  if (endsWithKml(name)) {
    KmlReader reader(budgetFor(text));
    if (xml::streamDocument(text, reader) != xml::StreamOutcome::Complete) return std::nullopt;
    return reader.finish();
  }
  // The reader stops at a <kml> root, and then the text is read again as KML.
  auto gpx = std::make_unique<GpxReader>(budgetFor(text), true);
  const xml::StreamOutcome outcome = xml::streamDocument(text, *gpx);
  if (outcome == xml::StreamOutcome::Complete) return gpx->finish();
  gpx.reset();
  if (outcome == xml::StreamOutcome::Declined) return std::nullopt;
  KmlReader reader(budgetFor(text));
  if (xml::streamDocument(text, reader) != xml::StreamOutcome::Complete) return std::nullopt;
  return reader.finish();
}

}  // namespace detail

TrackReadResult readTrackText(std::string_view text, std::string_view name) {
  return withValidText(text, [&](std::string_view valid) -> TrackReadResult {
    // Large GPX files are read in one pass without a document tree; KML, and any text the pass
    // declines, go through pugixml.
    if (!endsWithKml(name)) {
      auto gpx = std::make_unique<detail::GpxReader>(budgetFor(valid), true);
      if (xml::streamDocument(valid, *gpx) == xml::StreamOutcome::Complete) return gpx->finish();
    }
    return readDom(valid, name);
  });
}

TrackFileResult readTrackFile(const std::filesystem::path& path) {
  const auto fail = [&path](int error) {
    throw TrackReadError("cannot read " + path.filename().string() + ": " + std::strerror(error));
  };
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) fail(errno);
  // The first bytes alone first: the XML reader ends a text at its first NUL, so one before any markup
  // leaves no document. A sparse or zeroed file shows that at once and is refused unread.
  constexpr std::size_t kFirstBytes = std::size_t{1} << 16;
  std::string bytes(kFirstBytes, '\0');
  std::size_t length = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (length < bytes.size() && std::ferror(file.get())) fail(errno ? errno : EIO);
  const std::string_view first(bytes.data(), length);
  if (const std::size_t nul = first.find('\0'); nul != std::string_view::npos && nul < first.find('<')) {
    throw TrackReadError::translated(kMalformedXmlKey);
  }
  // Then the rest straight into the text's own buffer, sized from the file; a file that grows
  // meanwhile is read to its end all the same.
  if (length == bytes.size()) {
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    bytes.resize(std::max(2 * kFirstBytes, sizeError ? std::size_t{0} : static_cast<std::size_t>(size) + 1));
    while (true) {
      length += std::fread(bytes.data() + length, 1, bytes.size() - length, file.get());
      if (length < bytes.size()) {
        if (std::ferror(file.get())) fail(errno ? errno : EIO);
        break;
      }
      bytes.resize(bytes.size() * 2);
    }
  }
  bytes.resize(length);
  file.reset();

  // Decoded as UTF-8 whatever the XML declaration says; in place when the bytes already are.
  std::string text = codec::utf8FromBytesLossy(std::move(bytes));
  TrackReadResult read = readTrackText(text, path.filename().string());
  return {std::move(read.track), std::move(text), std::move(read.waypoints)};
}

}  // namespace crestova
