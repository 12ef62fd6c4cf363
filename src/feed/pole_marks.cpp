/*
 * Sorts a pole's departures into kinds by route and destination and gives each kind a mark, the
 * commonest first. Departures are counted per trip, then the trips are grouped twice, with the
 * route and by destination alone. The finer grouping is used when it needs few enough marks;
 * otherwise destinations are used, some split by route while there is room. A departure later
 * finds its mark through its trip.
 */
#include "feed/pole_marks.h"

#include "feed/mark_symbols.h"

#include <algorithm>
#include <map>

namespace feed {

namespace {

QString RouteText(const Reading &reading, int route)
{
    return route >= 0 ? reading.routes[size_t(route)].Label() : QStringLiteral("（系統不明）");
}

} // namespace

// The trip's own headsign, else the name of its last stop, else an empty string when it has no
// rows or the last row has no known stop.
QString DestinationOf(const Reading &reading, int trip)
{
    const Trip &t = reading.trips[size_t(trip)];
    if (!t.headsign.isEmpty())
        return t.headsign;
    const int32_t last = reading.LastRowOfTrip(trip);
    if (last < 0)
        return QString();
    const int stop = reading.stopTimes[size_t(last)].stop;
    return stop >= 0 ? reading.stops[size_t(stop)].name : QString();
}

namespace {

// Trips of one kind with the departures they make here; count is of departures, so it may be
// larger than the number of trips.
struct Kind
{
    QString text;
    int count = 0;
    int first = 0;   // the order it was met in, to keep ties stable
    std::vector<int> trips;
};

} // namespace

// "市役所" becomes "市役所行", while "駅前方面" already says where it goes and stays. An empty headsign stays
// empty.
QString Bound(const QString &headsign)
{
    if (headsign.isEmpty() || headsign.endsWith(u'行') || headsign.endsWith(QStringLiteral("ゆき"))
        || headsign.endsWith(QStringLiteral("方面")))
        return headsign;
    return headsign + u'行';
}

// A trip not found gives 0, the mark without a symbol. MarksOfPole relies on this and stores only
// the other trips.
int PoleMarks::Of(const Reading &reading, const Departure &d) const
{
    const auto it = ofTrip.find(reading.stopTimes[size_t(d.row)].trip);
    return it == ofTrip.end() ? 0 : it->second;
}

PoleMarks MarksOfPole(const Reading &reading, const StopTimetable &table, int most)
{
    // Departures by trip, each row once (a departure may stand in two columns).
    std::map<int, int> departuresOfTrip;
    {
        std::vector<int> rows;
        for (const auto &column : table.columns) {
            for (const auto &hour : column.hours) {
                for (const Departure &d : hour)
                    rows.push_back(d.row);
            }
        }
        std::sort(rows.begin(), rows.end());
        // Sorted first, as unique drops only neighbours. A row standing in two columns then counts
        // once, while a trip that calls here twice has two rows and counts 2.
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (const int row : rows)
            ++departuresOfTrip[reading.stopTimes[size_t(row)].trip];
    }
    // The kinds by route and destination, and by destination alone.
    std::map<std::pair<int, QString>, Kind> byRoute;
    std::map<QString, Kind> byDestination;
    int met = 0;
    for (const auto &[trip, count] : departuresOfTrip) {
        const QString destination = DestinationOf(reading, trip);
        const int route = reading.trips[size_t(trip)].route;
        Kind &r = byRoute[{route, destination}];
        Kind &d = byDestination[destination];
        for (Kind *k : {&r, &d}) {
            // An empty trip list means the kind has just been made. The counter serves both
            // groupings; only its order matters.
            if (k->trips.empty())
                k->first = met++;
            k->count += count;
            k->trips.push_back(trip);
        }
        if (r.text.isEmpty())
            r.text = RouteText(reading, route) + (destination.isEmpty() ? QString() : QStringLiteral("　") + Bound(destination));
        if (d.text.isEmpty())
            d.text = destination.isEmpty() ? QStringLiteral("（行先なし）") : Bound(destination);
    }
    std::vector<Kind> kinds;
    // One more than most, because the commonest kind uses no symbol.
    if (int(byRoute.size()) <= most + 1) {
        for (auto &[key, kind] : byRoute)
            kinds.push_back(std::move(kind));
    } else {
        // By destination; a destination reached by several routes is split
        // by route while the marks stay few.
        std::map<QString, std::vector<const Kind *>> routesOf;
        for (const auto &[key, kind] : byRoute)
            routesOf[key.second].push_back(&kind);
        std::vector<std::pair<QString, Kind>> destinations(byDestination.begin(), byDestination.end());
        // The busiest destinations come first, so they have the first claim on the room left for
        // splitting.
        std::stable_sort(destinations.begin(), destinations.end(),
                         [](const auto &a, const auto &b) { return a.second.count > b.second.count; });
        int total = int(destinations.size());
        for (auto &[name, destination] : destinations) {
            const std::vector<const Kind *> &parts = routesOf[name];
            // Splitting into n routes adds n - 1 kinds. With most 3 and three destinations, one of
            // two routes makes 4 and is split; a second would make 5 and stays whole.
            if (parts.size() > 1 && total + int(parts.size()) - 1 <= most + 1) {
                total += int(parts.size()) - 1;
                for (const Kind *part : parts) {
                    Kind split = *part;
                    // The part before the full-width space is the route's label, so the text reads
                    // as the destination with the route in brackets.
                    split.text = destination.text + QStringLiteral("（") + part->text.section(QStringLiteral("　"), 0, 0)
                                 + QStringLiteral("）");
                    kinds.push_back(std::move(split));
                }
            } else {
                kinds.push_back(std::move(destination));
            }
        }
    }
    // This order decides the symbols. Equal counts fall back on the order met, so the same table
    // gives the same marks each time.
    std::sort(kinds.begin(), kinds.end(), [](const Kind &a, const Kind &b) {
        return a.count != b.count ? a.count > b.count : a.first < b.first;
    });
    PoleMarks out;
    // Both marks and ofTrip stay empty, so Of answers 0 for every departure.
    if (kinds.size() < 2)
        return out;   // one kind: nothing to tell apart
    for (size_t k = 0; k < kinds.size(); ++k) {
        out.marks.push_back({MarkSymbol(MarkKind::Destination, int(k)), kinds[k].text, kinds[k].count});
        // The commonest kind is left out of the map, as a missing trip already reads as 0.
        if (k > 0) {
            for (const int trip : kinds[k].trips)
                out.ofTrip[trip] = int(k);
        }
    }
    return out;
}

} // namespace feed
