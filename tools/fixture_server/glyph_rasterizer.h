#pragma once
// Signed-distance glyphs for the renderer's text, drawn from the system's sans-serif font at the
// renderer's 24 px em. Needs a QGuiApplication (the offscreen platform is enough).

#include <QList>

#include "fixture_server/glyph_ranges.h"

namespace crestova::fixture {

// The glyphs of code points start..start+255 that the font has; blank ones carry only an advance.
QList<Glyph> rasterizeGlyphRange(bool bold, int start);

}  // namespace crestova::fixture
