// Text as a person looks for it: the differences an input method leaves to
// chance are folded away, so that てんまや finds テンマヤ and ﾃﾝﾏﾔ, ゔ finds ヴ,
// and a long vowel written ー, ｰ, － or ― is one mark. For search only: the
// folded text is never shown or written.
#pragma once

#include <QByteArrayView>
#include <QString>

// One character folded: hiragana to katakana, half-width katakana to full
// width (a separate voicing mark stays separate), the long vowel's dashes
// to ー. Every other character as it is.
char16_t FoldKana(char16_t c);

// A text folded for the stop search: FoldKana, and besides full-width
// letters and digits to ASCII, case, and a half-width voiced kana (ｶﾞ) as
// one character (Unicode's NFKC).
QString FoldForSearch(const QString &text);

// UTF-8 bytes folded by FoldKana into out (as many bytes as in: every
// character FoldKana changes is three bytes long, and so is its fold), so
// that a position in the folded text is the same position in the text.
void FoldKanaUtf8(QByteArrayView in, char *out);
// Whether the bytes hold a character FoldKanaUtf8 might change.
bool MayFoldKana(QByteArrayView in);
