/*
 * Fills in a new trip from the trips already in a timetable. MedianRunningTimes takes the gaps
 * between neighbouring stop lines, FilledTimes adds them up from one typed time, and OneTripSheet
 * sets the result out as sheet cells. A value of -1 means "not known" in all three.
 */
#include "feed/sheet_running_times.h"

#include <algorithm>

namespace feed {

std::vector<int> MedianRunningTimes(const Reading &reading, const RouteTimetable &table)
{
    const size_t lines = table.stops.size();
    // The sizes are unsigned, so without the test an empty table would wrap round to a huge
    // length.
    std::vector<int> out(lines > 0 ? lines - 1 : 0, -1);
    std::vector<int> gaps;
    for (size_t s = 0; s + 1 < lines; ++s) {
        gaps.clear();
        for (size_t t = 0; t < table.trips.size(); ++t) {
            const int from = table.CellSeconds(reading, int(t), int(s));
            const int to = table.CellSeconds(reading, int(t), int(s + 1));
            if (from >= 0 && to >= from)
                gaps.push_back(to - from);
        }
        if (gaps.empty())
            continue;
        // The lower of the two middle ones: a time some trip really takes.
        const auto middle = gaps.begin() + std::ptrdiff_t((gaps.size() - 1) / 2);
        // With gaps of 60, 120, 180 and 300 the index is (4 - 1) / 2 = 1, which gives 120.
        std::nth_element(gaps.begin(), middle, gaps.end());
        out[s] = *middle;
    }
    return out;
}

std::vector<int> FilledTimes(const std::vector<int> &runningTimes, int lines, int line, int seconds)
{
    std::vector<int> out(size_t(std::max(lines, 0)), -1);
    if (line < 0 || line >= lines || seconds < 0)
        return out;
    out[size_t(line)] = seconds;
    for (int s = line + 1; s < lines; ++s) {
        const size_t gap = size_t(s - 1);
        if (gap >= runningTimes.size() || runningTimes[gap] < 0)
            break;
        out[size_t(s)] = out[size_t(s - 1)] + runningTimes[gap];
    }
    return out;
}

SheetCells OneTripSheet(const Reading &reading, const RouteTimetable &table, const std::vector<int> &seconds)
{
    SheetCells cells;
    for (size_t s = 0; s < table.stops.size(); ++s) {
        const Stop &stop = reading.stops[size_t(table.stops[s])];
        const int time = s < seconds.size() ? seconds[s] : -1;
        cells.push_back({QStringLiteral("%1(%2)").arg(stop.name, stop.id), time >= 0 ? TimeText(time) : QString()});
    }
    return cells;
}

} // namespace feed
