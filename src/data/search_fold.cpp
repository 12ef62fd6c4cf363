#include "data/search_fold.h"

QString FoldForSearch(const QString &text)
{
    QString out = text;
    // Dashes that stand for the long vowel, before the width is folded (which
    // would make － a hyphen).
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u == 0xFF0D || u == 0x2015 || u == 0x2500 || u == 0x2014)
            c = QChar(0x30FC);
    }
    // Width: half-width katakana to full, full-width letters and digits to
    // ASCII (NFKC also joins ｶﾞ into ガ).
    out = out.normalized(QString::NormalizationForm_KC).toCaseFolded();
    // Hiragana to katakana: ぁ (U+3041) to ゖ (U+3096), and ゝ ゞ.
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E)
            c = QChar(char16_t(u + 0x60));
    }
    return out;
}
