// A stop name cut into the words it is read by: its numbers with their
// counters (read by rule) and the dictionary's words between them.
#pragma once

#include "readings/dictionary.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace readings {

struct NameWord
{
    enum Kind { Number, Known, Unknown, Symbol };
    Kind kind = Known;
    QString surface;
    qsizetype begin = 0;    // in the name
    qsizetype end = 0;
    QStringList readings;   // katakana, the likeliest first; empty for a symbol or an unknown word
    QString withDigits;     // a number's reading with its digits kept ("3チョウメ")
};

std::vector<NameWord> SplitName(QStringView name, const Dictionary &dictionary);

} // namespace readings
