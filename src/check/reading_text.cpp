/*
 * Classifies text by code point ranges and splits a closing bracket off a name. Both functions
 * work on views and copy no characters, so what WithoutQualifier returns lives only as long as the
 * text it was given.
 */
#include "check/reading_text.h"

#include <algorithm>

namespace check {

ReadingScripts ScriptsOf(QStringView text)
{
    ReadingScripts s;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A surrogate pair is counted by its first half; the second half falls in none of the
        // ranges below.
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0xF900 && u <= 0xFAFF) || u == 0x3005
            || c.isHighSurrogate())   // 々, and the kanji beyond the basic plane
            s.kanji = true;
        else if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0xFF41 && u <= 0xFF5A))
            s.latin = true;
        else if ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E)
            s.hiragana = true;
        else if ((u >= 0x30A1 && u <= 0x30FA) || u == 0x30FD || u == 0x30FE || (u >= 0x31F0 && u <= 0x31FF)
                 || (u >= 0xFF66 && u <= 0xFF9D && u != 0xFF70))
            s.katakana = true;
    }
    return s;
}

QStringView WithoutQualifier(QStringView text, bool *had)
{
    *had = false;
    if (text.isEmpty())
        return text;
    if (text.back() != QChar(0xFF09) && text.back() != QLatin1Char(')'))
        return text;
    // Either width may close the other's bracket.
    const qsizetype at = std::max(text.lastIndexOf(QChar(0xFF08)), text.lastIndexOf(QLatin1Char('(')));
    // -1 means no opening bracket, 0 that the bracket begins the text; either way no name stands
    // before it. In "本町（東）" at is 2, which leaves "本町".
    if (at <= 0)
        return text;
    QStringView base = text.first(at);
    while (!base.isEmpty() && (base.back() == QLatin1Char(' ') || base.back() == QChar(0x3000)))
        base.chop(1);
    // Only spaces stood before the bracket, so the whole text is kept and had stays false.
    if (base.isEmpty())
        return text;
    *had = true;
    return base;
}

} // namespace check
