// The font of every printout.
#pragma once

#include <QFont>

namespace feed {

// The PDF writer names each glyph by one character of the font's map; fonts
// that give the Kangxi radicals the glyphs of 西, 大… (Noto Sans CJK,
// IPAexGothic) make the text come out as ⻄⼤. VL PGothic has no radicals, so
// its text searches and copies as written; the others stand in without it.
QFont PrintFont(double points, bool bold = false);

} // namespace feed
