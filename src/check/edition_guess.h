// Which edition of the standard a feed follows. No file says so: the guess
// reads the signals the editions leave, each one a thing only some editions
// admit: the layout of translations.txt and routes_jp.txt (第2版 or before),
// pattern_jp.txt (第3版 on), and what only the 4th edition admits (stops of
// location_type 2 to 4, a route_type other than 3, the Fares v2, GTFS-Flex,
// pathways and levels files). Fields of GTFS that every edition takes
// (agency_lang, the feed's dates, a location_type column,
// fare_attributes.agency_id) signal nothing. No edition published after the feed's every date is guessed.
// With no signal it is the 3rd edition, which most feeds follow today; with
// signals that disagree, the newest signalled.
#pragma once

#include "io/feed_source.h"
#include "data/help_table.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace check {

struct EditionGuess
{
    Edition edition = Edition::Third;
    // Each signal found, as the user reads it ("translations.txt の形式"),
    // and the feed's last date when it kept the guess from a newer edition
    // ("日付が2025年3月31日まで").
    QStringList signalsFound;
    bool disagree = false;   // signals of editions that cannot both hold
    // The edition a signal spoke for when the feed's every date ends before
    // it was published: the guess is the newest edition published by then.
    std::optional<Edition> beforePublication;
    int lastDate = 0;   // the feed's last date (yyyymmdd); 0 when it has none
};

EditionGuess GuessEdition(const io::FeedSource &source);

// The feed's last date (yyyymmdd) in feed_info.txt, calendar.txt and
// calendar_dates.txt; 0 when they hold none.
int LastDateOfFeed(const io::FeedSource &source);

// The edition a check uses: the one chosen (1 to 4), else the guess.
// "規格：第3版（推定：translations.txt の形式）", "規格：第2版（指定）".
QString EditionLine(Edition edition, bool chosen, const QStringList &signalsFound);

// The info of signals that disagree, as the check says it.
QString DisagreementText(const EditionGuess &guess);

} // namespace check
