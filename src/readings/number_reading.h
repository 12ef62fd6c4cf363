// Numbers in stop names and the counters after them (3丁目, 一丁目, 北8条,
// 3線16号, 第2, 1番のりば): read by rule, since the dictionary reads digits
// one by one or not at all and misses the sound changes (イッチョウメ,
// ハッセン). Kanji numerals are read only after 第 or before a counter (一宮
// and 八幡 are names).
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace readings {

struct NumberPiece
{
    qsizetype begin = 0;   // in the text given
    qsizetype end = 0;
    QStringList readings;  // katakana, the likeliest first
    QString withDigits;    // as a feed that keeps digits writes it: "3チョウメ"; empty for kanji numerals
};

// The numbers of text with their counters, and its runs of up to four
// capitals (spelled out), in order.
std::vector<NumberPiece> FindNumberPieces(QStringView text);

// Capital letters spelled out: NHK エヌエイチケー.
QString LetterReading(QStringView letters);

// A number as it is read alone: 3 サン, 10 ジュウ, 300 サンビャク.
QString CardinalReading(long long value);

} // namespace readings
