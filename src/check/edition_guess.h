// Which edition of the standard a feed follows. No file says so: the guess
// reads the signals the editions leave (the layout of translations.txt,
// routes_jp.txt, pattern_jp.txt and trips.jp_pattern_id, the columns the
// 4th edition asks for). With no signal it is the 3rd edition, which most
// feeds follow today; with signals that disagree, the newest signalled.
#pragma once

#include "io/feed_source.h"
#include "data/help_table.h"

#include <QString>
#include <QStringList>

namespace check {

struct EditionGuess
{
    Edition edition = Edition::Third;
    // Each signal found, as the user reads it ("translations.txt の形式").
    QStringList signalsFound;
    bool disagree = false;   // signals of more than one edition
};

EditionGuess GuessEdition(const io::FeedSource &source);

// The edition a check uses: the one chosen (1 to 4), else the guess.
// "規格：第3版（推定：translations.txt の形式）", "規格：第2版（指定）".
QString EditionLine(Edition edition, bool chosen, const QStringList &signalsFound);

} // namespace check
