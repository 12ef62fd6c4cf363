// The parts of names a feed has already read: each read name cut into its
// words, the words matched to the feed's reading, and every run of words
// kept with its part of the reading ("天満屋前" テンマヤマエ gives 天満屋
// テンマヤ, 前 マエ, 天満屋前 テンマヤマエ). Runs whose ends the match
// cannot place (two words in a row the dictionary reads otherwise) are left
// out.
#pragma once

#include "readings/dictionary.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace readings {

struct LearnedReading
{
    QString reading;                 // katakana
    QString split;                   // its words' readings, "テンマ＋ヤ"
    std::map<QString, int> sources;  // the names it was learned from, and how often
    int count = 0;
};

class PartTable
{
public:
    // Learns the parts of name from its reading (either kana); false when
    // the reading is no kana reading of it.
    bool Learn(const QString &name, const QString &reading, const Dictionary &dictionary);

    // The readings learned for a part, or nullptr.
    const std::vector<LearnedReading> *Find(QStringView part) const;
    qsizetype LongestPart() const { return m_longest; }
    bool Empty() const { return m_parts.isEmpty(); }

    // Of the read names that hold a number (3丁目), how many readings kept
    // its digits and how many wrote it in kana.
    int digitsKept = 0;
    int digitsRead = 0;

private:
    QHash<QString, std::vector<LearnedReading>> m_parts;
    qsizetype m_longest = 0;
};

// A reading as a part table and the suggestions hold it: NFKC, katakana,
// without spaces and ・.
QString PlainReading(QStringView reading);

} // namespace readings
