/*
 * Converts between track text and the "g=" fragment of an address. Decoding isolates the fragment,
 * restores standard Base64, decodes it, gunzips it under a size limit and repairs the UTF-8,
 * stopping at the first step that fails with that step's error. Encoding runs gzip and then
 * URL-safe Base64.
 */
#include "track/share_link.h"

#include "codec/base64.h"
#include "codec/gzip.h"
#include "codec/utf8.h"

namespace crestova {
namespace {

// The fragment with its "#", or the text itself when it already is a bare "g=" fragment.
std::optional<std::string_view> fragmentOf(std::string_view text) {
  // The first "#" decides even when the text starts with "g=": "g=a#b" yields "#b", which is then
  // refused.
  const std::size_t hash = text.find('#');
  if (hash != std::string_view::npos) return text.substr(hash);
  if (text.starts_with("g=")) return text;
  return std::nullopt;
}

}  // namespace

ShareLinkResult decodeShareLink(std::string_view addressOrFragment, std::size_t maxTextBytes) {
  const auto fragment = fragmentOf(addressOrFragment);
  if (!fragment) return {};
  std::string_view rest = *fragment;
  if (rest.starts_with('#')) {
    // "#g=" is the shortest fragment that can pass.
    if (rest.size() < 3) return {};
    rest.remove_prefix(1);
  }
  if (!rest.starts_with("g=")) return {};
  rest.remove_prefix(2);

  // Back to the standard alphabet with its padding.
  std::string payload(rest);
  for (char& c : payload) {
    if (c == '-') {
      c = '+';
    } else if (c == '_') {
      c = '/';
    }
  }
  // Six characters get (4 - 2) % 4 = 2 signs. The outer remainder turns 4 into 0 when the length
  // already fits.
  payload.append((4 - payload.size() % 4) % 4, '=');

  const auto bytes = codec::decodeBase64(payload);
  if (!bytes) return {std::nullopt, ShareLinkError::BadBase64};
  codec::GunzipResult inflated = codec::gunzip(*bytes, maxTextBytes);
  if (!inflated.bytes) {
    return {std::nullopt, inflated.error == codec::GunzipError::TooLarge ? ShareLinkError::TooLarge
                                                                         : ShareLinkError::BadGzip};
  }
  // The error has no meaning once there is a text; it merely repeats the default.
  return {codec::utf8FromBytesLossy(std::move(*inflated.bytes)), ShareLinkError::NotAShareLink};
}

std::string encodeShareLinkFragment(std::string_view trackText) {
  return "#g=" + codec::encodeBase64Url(codec::gzip(trackText));
}

std::optional<std::string> readShareLink(std::string_view addressOrFragment) {
  return decodeShareLink(addressOrFragment).text;
}

std::string addressWithoutFragment(std::string_view address) {
  // Without a "#", find gives npos and the whole address is kept.
  return std::string(address.substr(0, address.find('#')));
}

const char* describeShareLinkError(ShareLinkError error) {
  switch (error) {
    case ShareLinkError::NotAShareLink:
      return "not a share link (expected a fragment starting with g=)";
    case ShareLinkError::BadBase64:
      return "the payload is not valid Base64";
    case ShareLinkError::BadGzip:
      return "the payload is not a valid gzip stream";
    case ShareLinkError::TooLarge:
      return "the payload decompresses to more than the allowed size";
  }
  return "unknown error";
}

}  // namespace crestova
