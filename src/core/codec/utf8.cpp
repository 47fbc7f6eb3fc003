#include "codec/utf8.h"

#include "track/utf8.h"

namespace crestova::codec {

std::string utf8FromBytesLossy(std::string_view bytes) {
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  std::string out;
  out.reserve(bytes.size());
  utf8::appendLossy(out, bytes);
  return out;
}

}  // namespace crestova::codec
