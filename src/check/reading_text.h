// What a reading (ja-Hrkt) is written in, and a name's bracketed qualifier:
// the checker's tests of the readings an operator typed.
#pragma once

#include <QStringView>

namespace check {

struct ReadingScripts
{
    bool kanji = false;
    bool latin = false;      // A-Z, a-z, half or full width
    bool hiragana = false;
    bool katakana = false;   // full or half width; ー and ・ belong to neither kana
};
ReadingScripts ScriptsOf(QStringView text);

// The text without the bracketed qualifier that ends it, in either width
// ("本町２丁目（東）", "本町２丁目(東)": "本町２丁目"), spaces before it left
// out; text itself, and had false, when nothing stands before such a bracket
// or it does not end the text.
QStringView WithoutQualifier(QStringView text, bool *had);

} // namespace check
