// The stop names of a feed that have no reading, each with the readings
// proposed for it, and what the window needs to write the confirmed ones
// back in the feed's own way: the script, the English style, the layout of
// translations.txt. Worked out on a thread of its own (the dictionary's load
// takes a moment), from the feed as the user has it.
#pragma once

#include "readings/romaji.h"
#include "readings/suggest.h"
#include "readings/translation_rows.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace io {
class FeedSource;
}

namespace readings {

struct MissingReading
{
    QString name;
    int stops = 0;                       // stops of that name
    std::vector<Candidate> candidates;   // up to three, katakana, the likeliest first
    QString english;                     // the feed's English name for it; empty when none
};

struct MissingReadings
{
    std::vector<MissingReading> names;   // in the order of stops.txt
    KanaScript script = KanaScript::Katakana;
    EnglishStyle english;
    QStringList header;        // translations.txt's header; empty when there is none
    QSet<QString> jaNamed;     // names that have a ja row (old layout)
    bool writesJa = false;     // the old layout's file gives names ja rows
    bool writesEnglish = false; // the feed has English stop names

    // The confirmed choices as rows under header (or the edition's header
    // when there is no file): a ja row only where the file writes them and
    // the name has none yet.
    std::vector<std::vector<QByteArray>> Rows(const QStringList &header, const std::vector<ReadingChoice> &choices) const;
};

// Reads stops.txt and translations.txt of source and proposes readings for
// every name without one. False with error (Japanese) when the feed or the
// dictionary cannot be read.
bool ProposeMissingReadings(const io::FeedSource &source, MissingReadings &out, QString &error);

// translations.txt with rows added: existing (bytes kept, a line end added
// where the last line has none, the new lines ending as its lines do), or,
// when there is no file, header and the rows.
QByteArray TranslationsWithRows(const QByteArray *existing, const QStringList &header,
                                const std::vector<std::vector<QByteArray>> &rows);

} // namespace readings
