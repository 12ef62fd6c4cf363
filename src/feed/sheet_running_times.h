// A trip typed into a route's sheet by its first departure only: the times at
// the stops after it come from the pattern's running times, the median of the
// trips already on the sheet, so that one odd trip does not set them. Needs
// no widget.
#pragma once

#include "feed/timetable.h"
#include "feed/timetable_sheet.h"

#include <vector>

namespace feed {

// The running time from each stop line of the sheet to the next, in seconds:
// the median over the trips shown that stop at both lines; -1 where none does.
std::vector<int> MedianRunningTimes(const Reading &reading, const RouteTimetable &table);

// The times of a trip typed at one line: -1 above it, from it down each the
// time before plus the running time, and -1 from the first line whose running
// time is not known.
std::vector<int> FilledTimes(const std::vector<int> &runningTimes, int lines, int line, int seconds);

// A sheet of one trip: each stop line named with its pole's id in brackets
// ("駅前(ST_1)"), the time beside it where it has one. What ReadTimetableSheet
// reads as that trip of the route, with the id, headsign and pattern it gives
// every trip it reads.
SheetCells OneTripSheet(const Reading &reading, const RouteTimetable &table, const std::vector<int> &seconds);

} // namespace feed
