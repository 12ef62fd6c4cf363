// The marks a posted pole timetable gives its departures by where they go.
// A pole of a few kinds of route and headsign marks each kind, as the page
// does; past about twenty a rider cannot tell the marks apart, so the pole
// marks only what its riders must: the destination first, the route (its
// via) only where that keeps the marks few. The commonest is unmarked.
#pragma once

#include "feed/timetable.h"

#include <QString>

#include <unordered_map>
#include <vector>

namespace feed {

struct PoleMarks
{
    struct Mark
    {
        QString symbol;   // empty for the unmarked
        QString text;     // "岡山駅行（1 駅前線）"
        int count = 0;    // departures that carry it
    };
    std::vector<Mark> marks;   // the unmarked first
    // The mark of each trip that leaves here; a trip not in it is unmarked.
    std::unordered_map<int, int> ofTrip;
    int Of(const Reading &reading, const Departure &d) const;
};

// most: the kinds marked at most before the pole marks by destination.
PoleMarks MarksOfPole(const Reading &reading, const StopTimetable &table, int most = 20);

// Where a trip goes as its sign says: its headsign, else its last stop's name.
QString DestinationOf(const Reading &reading, int trip);

// "岡山駅" → "岡山駅行"; a headsign that already says so is kept.
QString Bound(const QString &headsign);

} // namespace feed
