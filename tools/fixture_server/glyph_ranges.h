#pragma once
// Glyph ranges in the renderer's PBF format (fontstack name, range, glyphs with SDF bitmaps).

#include <QByteArray>
#include <QList>

namespace crestova::fixture {

struct Glyph {
  quint32 id = 0;     // code point
  QByteArray bitmap;  // (width + 6) x (height + 6) signed-distance bytes, empty for blank glyphs
  quint32 width = 0;
  quint32 height = 0;
  qint32 left = 0;
  qint32 top = 0;  // bitmap top relative to the renderer's 24 px em box
  quint32 advance = 0;
};

// "0-255" style range names: start a multiple of 256, end start + 255, within 0..65535.
bool parseGlyphRange(const QByteArray& text, int& start);

QByteArray encodeGlyphRange(const QByteArray& fontstack, int start, const QList<Glyph>& glyphs);

}  // namespace crestova::fixture
