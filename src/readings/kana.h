// Kana as readings are written: hiragana and katakana one into the other,
// and which of them a feed writes its readings in.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace readings {

// Hiragana made katakana (ゔ ヴ, half-width katakana made full width);
// anything else as it is.
QString ToKatakana(QStringView text);
// Katakana made hiragana where hiragana has the letter (ヴ stays).
QString ToHiragana(QStringView text);
// Every character is kana, ー or ・ (and there is one).
bool IsKanaText(QStringView text);

enum class KanaScript { Katakana, Hiragana };
// The script most of readings are written in; katakana when none is kana.
KanaScript ScriptOfReadings(const QStringList &readings);
QString InScript(QStringView katakana, KanaScript script);

// A reading as readings are compared: NFKC, katakana, the bracketed
// qualifier and a のりば ending ("1番のりば", "のりば1") left out, spaces and
// ・ dropped.
QString ComparableReading(QStringView reading);

} // namespace readings
