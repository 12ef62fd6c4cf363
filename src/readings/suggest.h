// Readings proposed for stop names: the parts the feed has already read
// first (longest first), the dictionary for the rest, numbers by rule; up to
// a few candidates each, the likeliest first, with the parts each came from.
#pragma once

#include "readings/dictionary.h"
#include "readings/kana.h"
#include "readings/part_table.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace readings {

// A piece of a candidate and where its reading came from.
struct CandidatePart
{
    enum Source { Feed, Dictionary, Rule, Unread };
    QString surface;
    QString reading;
    QString split;        // for Feed, the words' readings ("テンマ＋ヤ")
    Source source = Dictionary;
    QStringList examples; // for Feed, names of the feed that hold the part
};

struct Candidate
{
    QString reading;   // katakana
    std::vector<CandidatePart> parts;
    bool learned = false;   // a part of it comes from the feed
    // Why, one line per part from the feed: 「天満屋：テンマ＋ヤ（このフィードの「天満屋前」から）」.
    QString Reason() const;
};

class Suggester
{
public:
    explicit Suggester(const Dictionary &dictionary) : m_dictionary(dictionary) {}

    // Learns from a name the feed has read (qualifier and all).
    void Learn(const QString &name, const QString &reading);
    // Up to count candidates for name, none of it learned from a name
    // equal to it (a name suggested as if it had no reading).
    std::vector<Candidate> Suggest(const QString &name, int count = 3) const;

    // Keep digits in readings as most of the feed does ("3チョウメ").
    bool KeepsDigits() const { return m_parts.digitsKept > m_parts.digitsRead; }
    // The script of the feed's readings (hiragana, katakana).
    KanaScript Script() const { return ScriptOfReadings(m_readings); }

private:
    std::vector<Candidate> SuggestPlain(const QString &name, int count) const;

    const Dictionary &m_dictionary;
    PartTable m_parts;
    QStringList m_readings;
};

} // namespace readings
