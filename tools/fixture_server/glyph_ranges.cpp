/*
 * Encodes a set of glyphs as nested protobuf messages and checks the range names that ask for
 * them. Small helpers append keys, varints and length-prefixed bytes to a buffer. The encoder
 * finishes each glyph, then the stack, then the outer message, because a length must be known
 * before its content is written.
 */
#include "fixture_server/glyph_ranges.h"

namespace crestova::fixture {
namespace {

// Writes seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes
// AC 02.
void varint(QByteArray& out, quint64 v) {
  while (v >= 0x80) {
    out.append(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.append(static_cast<char>(v));
}

void key(QByteArray& out, int field, int wireType) {
  varint(out, static_cast<quint64>(field << 3 | wireType));
}

void bytesField(QByteArray& out, int field, const QByteArray& bytes) {
  key(out, field, 2);
  varint(out, static_cast<quint64>(bytes.size()));
  out.append(bytes);
}

void uintField(QByteArray& out, int field, quint32 v) {
  key(out, field, 0);
  varint(out, v);
}

void sintField(QByteArray& out, int field, qint32 v) {
  key(out, field, 0);
  // Small negatives stay short: -3 becomes 5 and 3 becomes 6.
  varint(out, static_cast<quint32>((v << 1) ^ (v >> 31)));  // zigzag
}

}  // namespace

bool parseGlyphRange(const QByteArray& text, int& start) {
  const QList<QByteArray> parts = text.split('-');
  if (parts.size() != 2) return false;
  bool okStart = false;
  bool okEnd = false;
  const int s = parts[0].toInt(&okStart);
  const int e = parts[1].toInt(&okEnd);
  // The multiple-of-256 test comes before s + 255, which then cannot overflow an int.
  if (!okStart || !okEnd || parts[0].startsWith('+') || s < 0 || s % 256 != 0 || e != s + 255 || e > 65535) {
    return false;
  }
  start = s;
  return true;
}

QByteArray encodeGlyphRange(const QByteArray& fontstack, int start, const QList<Glyph>& glyphs) {
  QByteArray stack;
  bytesField(stack, 1, fontstack);
  bytesField(stack, 2, QByteArray::number(start) + '-' + QByteArray::number(start + 255));
  for (const Glyph& g : glyphs) {
    QByteArray glyph;
    uintField(glyph, 1, g.id);
    if (!g.bitmap.isEmpty()) bytesField(glyph, 2, g.bitmap);
    uintField(glyph, 3, g.width);
    uintField(glyph, 4, g.height);
    sintField(glyph, 5, g.left);
    sintField(glyph, 6, g.top);
    uintField(glyph, 7, g.advance);
    bytesField(stack, 3, glyph);
  }
  QByteArray out;
  bytesField(out, 1, stack);
  return out;
}

}  // namespace crestova::fixture
