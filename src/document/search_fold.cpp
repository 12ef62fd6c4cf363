#include "document/search_fold.h"

#include <algorithm>

namespace {

// ｦ (U+FF66) to ﾝ (U+FF9D), then ﾞ and ﾟ, as full-width characters.
constexpr char16_t kHalfWidthKana[] = u"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

} // namespace

char16_t FoldKana(char16_t c)
{
    if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E)
        return char16_t(c + 0x60);   // hiragana to katakana
    if (c >= 0xFF66 && c <= 0xFF9F)
        return kHalfWidthKana[c - 0xFF66];
    if (c == 0xFF0D || c == 0x2015 || c == 0x2014 || c == 0x2500)
        return 0x30FC;               // dashes that stand for the long vowel
    return c;
}

QString FoldForSearch(const QString &text)
{
    QString out = text;
    // The dashes first: the width's fold would make － a hyphen.
    for (QChar &c : out) {
        if (const char16_t u = c.unicode(); u == 0xFF0D || u == 0x2015 || u == 0x2014 || u == 0x2500)
            c = QChar(char16_t(0x30FC));
    }
    out = out.normalized(QString::NormalizationForm_KC).toCaseFolded();
    for (QChar &c : out)
        c = QChar(FoldKana(c.unicode()));
    return out;
}

bool MayFoldKana(QByteArrayView in)
{
    // Every character FoldKana changes starts with E2, E3 or EF.
    return std::any_of(in.begin(), in.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u == 0xE2 || u == 0xE3 || u == 0xEF;
    });
}

void FoldKanaUtf8(QByteArrayView in, char *out)
{
    const qsizetype n = in.size();
    const auto *s = reinterpret_cast<const unsigned char *>(in.data());
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if ((b & 0xF0) == 0xE0 && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
            const char16_t c = char16_t(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
            const char16_t f = FoldKana(c);
            // Every fold is a character of three bytes too.
            out[i] = char(0xE0 | (f >> 12));
            out[i + 1] = char(0x80 | ((f >> 6) & 0x3F));
            out[i + 2] = char(0x80 | (f & 0x3F));
            i += 3;
            continue;
        }
        out[i] = char(b);
        ++i;
    }
}
