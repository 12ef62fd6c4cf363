/*
 * Turns the rows of a transit feed into two kinds of timetable: the departures at a stop and its
 * poles by day column and hour, and a route's trips against its stops. For a stop, departures are
 * first collected with their marks, then put into columns given by the caller, by service, or
 * planned from the days of a period, and sorted within the hour last. Entries refer to one another
 * by index: a departure holds its feed row and positions in the table's stops, marks, symbols and
 * day marks, so those lists may grow but not be reordered. The Reading is passed in again for
 * output, and must be the one the table was built from. Text, legend, cell and CSV functions work
 * on a finished table. Stop lookup and the list of stops to choose from are at the end.
 */
#include "feed/timetable.h"


#include "data/day_type.h"
#include "document/search_fold.h"
#include "feed/day_set_text.h"

#include <QDate>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace feed {

namespace {

// A row's time as a departure: its departure_time, else its arrival_time.
int DepartureSeconds(const StopTime &row)
{
    // A negative value stands for a missing time. If both are missing the result is negative too,
    // which callers test for.
    return row.departure >= 0 ? row.departure : row.arrival;
}

// A row's time at the end of its trip: its arrival_time, else its departure_time.
int ArrivalSeconds(const StopTime &row)
{
    return row.arrival >= 0 ? row.arrival : row.departure;
}

// Pads with a zero to two digits, so 5 gives 05; a longer number is kept whole.
QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A negative route gets a fixed text instead of being used as an index; other values must be valid
// route indexes.
QString RouteName(const Reading &reading, int route)
{
    return route >= 0 ? reading.routes[size_t(route)].Label() : QStringLiteral("（系統不明）");
}

} // namespace

// The stop asked for comes first and its poles follow. Builders take the front as the table's
// stop, and a departure's pole is a position in this list, so the order matters. An index out of
// range gives an empty list, from which the builders return an empty table.
std::vector<int> StopAndPoles(const Reading &reading, int stop)
{
    std::vector<int> stops;
    if (stop < 0 || size_t(stop) >= reading.stops.size())
        return stops;
    stops.push_back(stop);
    for (const int32_t pole : reading.Poles(stop))
        stops.push_back(pole);
    return stops;
}

namespace {

// The departures of the table's stops whose service keep takes, with the
// table's destination marks and symbols.
template<class Keep>
std::vector<Departure> Collect(const Reading &reading, StopTimetable &table, const Keep &keep)
{
    // Reads table.stops, so the caller must fill it first. It appends to table.symbols and
    // table.marks, and the departures returned hold indexes into both.
    std::vector<Departure> all;
    std::vector<std::pair<int, QString>> pairs;   // (route, headsign) of each departure
    for (size_t p = 0; p < table.stops.size(); ++p) {
        const int s = table.stops[p];
        for (const int32_t i : reading.StopRows(s)) {
            const StopTime &row = reading.stopTimes[size_t(i)];
            // Leaves out rows tied to no trip and rows with pickup_type 1, where nobody may board.
            if (row.trip < 0 || row.pickupType == 1)
                continue;
            const Trip &trip = reading.trips[size_t(row.trip)];
            // The service is tested before keep sees it, because the callers' keep functions use
            // it as an index.
            if (trip.service < 0 || !keep(trip.service))
                continue;
            // Compares rows rather than stops, so a loop trip that ends where it began still has
            // its first departure here.
            if (reading.LastRowOfTrip(row.trip) == i)
                continue;   // the trip ends here
            const int seconds = DepartureSeconds(row);
            // Without either time there is no hour to put the row under; Place relies on seconds
            // not being negative.
            if (seconds < 0)
                continue;
            Departure departure{seconds, int(i), -1};
            // A position in table.stops, not a stop index of the feed.
            departure.pole = int(p);
            if (!trip.descSymbol.isEmpty()) {
                const auto known = std::find_if(table.symbols.begin(), table.symbols.end(),
                                                [&](const StopTimetable::Symbol &y) { return y.symbol == trip.descSymbol; });
                // Taken before the push_back below, which can invalidate the iterator. For a new
                // symbol the distance equals the list's size, which is the index it is about to
                // get: with two symbols known, a third gets 2.
                departure.symbol = int(known - table.symbols.begin());
                if (known == table.symbols.end())
                    table.symbols.push_back({trip.descSymbol, trip.desc});
                else if (known->desc.isEmpty())
                    known->desc = trip.desc;
            }
            all.push_back(departure);
            // Kept parallel to all, entry for entry, so the marks can be assigned once the counts
            // are known.
            pairs.emplace_back(trip.route, trip.headsign);
        }
    }

    // Marks where the stop has more than one route and headsign: the
    // commonest first, without a mark.
    std::map<std::pair<int, QString>, int> count;
    for (const auto &p : pairs)
        ++count[p];
    // With a single route and headsign there is nothing to tell apart, and table.marks stays
    // empty.
    if (count.size() > 1) {
        std::vector<std::pair<std::pair<int, QString>, int>> order(count.begin(), count.end());
        // Stable, so equal counts stay in the map's order, by route and then headsign, and the
        // marks come out the same on each build. Counts of 12, 30 and 5 become 30, 12, 5 and get
        // the numbers 0, 1 and 2.
        std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        std::map<std::pair<int, QString>, int> markOf;
        for (size_t m = 0; m < order.size(); ++m) {
            StopTimetable::Mark mark;
            // Number 0, the commonest, is listed too, so that the legend can name it although its
            // departures carry -1.
            mark.mark = MarkSymbol(MarkKind::Destination, int(m));
            mark.route = order[m].first.first;
            mark.headsign = order[m].first.second;
            mark.count = order[m].second;
            markOf[order[m].first] = int(m);
            table.marks.push_back(mark);
        }
        for (size_t i = 0; i < all.size(); ++i)
            all[i].mark = markOf[pairs[i]] == 0 ? -1 : markOf[pairs[i]];
    }
    return all;
}

// Goes from the departure's row to its trip. Collect has already dropped rows without a trip or
// service, so both indexes hold.
int ServiceOf(const Reading &reading, const Departure &d)
{
    return reading.trips[size_t(reading.stopTimes[size_t(d.row)].trip)].service;
}

// Each column's hours in time order, and the hours any column has.
void SortHours(StopTimetable &table)
{
    // Starts above any real hour so that the first hour found replaces it; a lastHour still at -1
    // afterwards means no column has a departure.
    int firstHour = 1 << 30, lastHour = -1;
    for (auto &column : table.columns) {
        for (size_t hour = 0; hour < column.hours.size(); ++hour) {
            auto &list = column.hours[hour];
            if (list.empty())
                continue;
            // Stable, so departures at the same second stay in the order they were placed.
            std::stable_sort(list.begin(), list.end(), [](const Departure &a, const Departure &b) { return a.seconds < b.seconds; });
            firstHour = std::min(firstHour, int(hour));
            lastHour = std::max(lastHour, int(hour));
        }
    }
    // An empty table gets 0 and -1, which makes a loop from firstHour to lastHour run zero times.
    table.firstHour = lastHour < 0 ? 0 : firstHour;
    table.lastHour = lastHour;
}

// Hours count on past midnight within the service day: 25:10 is 90600 seconds and goes to hour 25,
// not 1. Growing the list leaves empty hours in between, which readers of the column have to skip.
void Place(StopTimetable::Column &column, const Departure &d)
{
    const size_t hour = size_t(d.seconds / 3600);
    if (column.hours.size() <= hour)
        column.hours.resize(hour + 1);
    column.hours[hour].push_back(d);
}

// columnOfService: the column each service's departures go to, -1 for none.
StopTimetable Build(const Reading &reading, const std::vector<int> &stops, const std::vector<DayColumn> &given,
                    const std::vector<int> &columnOfService)
{
    // columnOfService needs an entry for each service of the feed, since it is indexed without a
    // check. Departures are collected before the columns are made, because only then is it known
    // which columns are used.
    StopTimetable table;
    if (stops.empty())
        return table;
    table.stop = stops.front();
    table.stops = stops;
    const std::vector<Departure> all =
        Collect(reading, table, [&](int service) { return columnOfService[size_t(service)] >= 0; });

    // The columns given that have a departure here, in their order.
    std::vector<int> columnOf(given.size(), -1);
    // Marks the given columns that receive at least one departure.
    std::vector<char> used(given.size(), 0);
    for (const Departure &d : all)
        used[size_t(columnOfService[size_t(ServiceOf(reading, d))])] = 1;
    for (size_t c = 0; c < given.size(); ++c) {
        if (!used[c])
            continue;
        // Dropping unused columns shifts the later ones, so this maps a given column to its place
        // in the table. If the second of three is unused, columnOf is 0, -1, 1.
        columnOf[c] = int(table.columns.size());
        StopTimetable::Column column;
        column.title = given[c].title;
        column.services = given[c].services;
        column.service = column.services.empty() ? -1 : column.services.front();
        table.columns.push_back(std::move(column));
    }
    // Follows departure to service to given column to table column. None of the steps can give -1,
    // as Collect kept just the services with a column and those columns were marked used.
    for (const Departure &d : all)
        Place(table.columns[size_t(columnOf[size_t(columnOfService[size_t(ServiceOf(reading, d))])])], d);
    SortHours(table);
    return table;
}

// The set holds day numbers within the period; the dates come out in the order ForEach visits
// them.
std::vector<QDate> DatesOf(const PeriodDays &days, const DaySet &set)
{
    std::vector<QDate> dates;
    set.ForEach([&](int d) { dates.push_back(days.Date(d)); });
    return dates;
}

// Works in four steps: collect the departures, join those a rider can't tell apart into units with
// a set of days, let PlanColumns choose columns from those sets, then place each unit in the
// columns whose days it shares. Needs a valid period, which the public overload checks.
StopTimetable BuildByDays(const Reading &reading, const std::vector<int> &stops, const PeriodDays &days)
{
    StopTimetable table;
    if (stops.empty())
        return table;
    table.stop = stops.front();
    table.stops = stops;
    // A service beyond the period's list, or one with no day in it, is dropped here, so later code
    // can index days.services by service without a check.
    const auto runs = [&](int service) { return size_t(service) < days.services.size() && !days.services[size_t(service)].Empty(); };
    const std::vector<Departure> all = Collect(reading, table, runs);

    // One departure as a rider sees it: the pole, the minute, the route,
    // headsign and symbol; the trips of several services that leave alike
    // are one, the first, second, ... of them on each day apart.
    std::vector<const Trip *> trips(all.size());
    // Like trips, parallel to all, so an index into all also finds the trip and its service.
    std::vector<int> services(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        trips[i] = &reading.trips[size_t(reading.stopTimes[size_t(all[i].row)].trip)];
        services[i] = trips[i]->service;
    }
    // Times are compared by whole minutes: 8:05:10 and 8:05:40 are both minute 485 and count as
    // alike.
    const auto sameKey = [&](size_t a, size_t b) {
        return all[a].pole == all[b].pole && all[a].seconds / 60 == all[b].seconds / 60 && trips[a]->route == trips[b]->route
               && all[a].symbol == all[b].symbol && trips[a]->headsign == trips[b]->headsign;
    };
    std::vector<size_t> order(all.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Compares the same fields as sameKey before anything else, so that departures which are alike
    // end up side by side; the grouping loop looks at neighbours only. A field added to one must
    // be added to the other.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Departure &x = all[a], &y = all[b];
        if (x.pole != y.pole)
            return x.pole < y.pole;
        if (x.seconds / 60 != y.seconds / 60)
            return x.seconds / 60 < y.seconds / 60;
        if (trips[a]->route != trips[b]->route)
            return trips[a]->route < trips[b]->route;
        if (x.symbol != y.symbol)
            return x.symbol < y.symbol;
        if (const int c = trips[a]->headsign.compare(trips[b]->headsign); c != 0)
            return c < 0;
        // Seconds and then the row settle what is left, so the order, and with it which trip comes
        // first in a unit, doesn't depend on the sort's choices.
        return x.seconds != y.seconds ? x.seconds < y.seconds : x.row < y.row;
    });
    // The days of a unit, each set once: a service's own, or a layer of several.
    std::vector<DaySet> pool;
    std::unordered_map<DaySet, int, DaySetHash> poolOf;
    std::vector<int> poolOfService(days.services.size(), -1);
    // Gives equal sets of days one number, so that the planning and marking below handle a set
    // once however many units share it. The size passed to try_emplace is the index the set gets
    // if it is new.
    const auto intern = [&](const DaySet &set) {
        const auto [it, added] = poolOf.try_emplace(set, int(pool.size()));
        if (added)
            pool.push_back(set);
        return it->second;
    };
    // One line of the timetable as a rider sees it, with the days it runs and the trips that can
    // stand for it.
    struct Unit
    {
        int days = -1;                    // into pool
        std::vector<size_t> departures;   // whose service runs on one of its days
    };
    std::vector<Unit> units;
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        while (j < order.size() && sameKey(order[j], order[i]))
            ++j;
        if (j == i + 1) {
            // Remembers the number found for a service, so its set is hashed once and not again
            // for each of its departures.
            int &id = poolOfService[size_t(services[order[i]])];
            if (id < 0)
                id = intern(days.services[size_t(services[order[i]])]);
            units.push_back({id, {order[i]}});
            i = j;
            continue;
        }
        // Layer k holds the days on which k+1 or more of them run.
        std::vector<DaySet> layers;
        // Parallel to layers: the departures that added days to each layer.
        std::vector<std::vector<size_t>> members;
        for (size_t k = i; k < j; ++k) {
            // carry is the part of this trip's days still to be placed. Say one trip runs Monday
            // to Friday and a like one Friday and Saturday. Layer 0 becomes Monday to Saturday and
            // Friday is carried into layer 1, so Friday shows two departures and the other days
            // one.
            DaySet carry = days.services[size_t(services[order[k]])];
            for (size_t layer = 0; !carry.Empty(); ++layer) {
                if (layer == layers.size()) {
                    layers.emplace_back(days.count);
                    members.emplace_back();
                }
                // Must be taken before the layer is widened; afterwards the layer would contain
                // the whole of carry, and all of it would be passed on.
                const DaySet both = layers[layer] & carry;
                layers[layer] |= carry;
                members[layer].push_back(order[k]);
                carry = both;
            }
        }
        // A layer is made just when there are days to put in it, so no unit has an empty set.
        for (size_t layer = 0; layer < layers.size(); ++layer)
            units.push_back({intern(layers[layer]), std::move(members[layer])});
        i = j;
    }
    // Groups and pool share their indexes: group g has the days of pool[g].
    std::vector<DayGroup> groups(pool.size());
    for (size_t g = 0; g < pool.size(); ++g)
        groups[g].days = pool[g];
    for (size_t u = 0; u < units.size(); ++u) {
        // Adds up a hash of the unit numbers, so a group carries a fingerprint of which units it
        // has besides how many.
        groups[size_t(units[u].days)].hash += DayGroup::UnitHash(u);
        ++groups[size_t(units[u].days)].units;
    }

    // Declared outside the column loop, so the same set of running days gets the same mark in
    // different columns.
    std::unordered_map<DaySet, int, DaySetHash> markOf;
    for (const PlannedColumn &planned : PlanColumns(days, groups)) {
        StopTimetable::Column column;
        column.title = planned.title;
        column.dates = DatesOf(days, planned.days);
        column.notes = planned.notes;
        // Per set of days: whether it runs here, on all days, and its mark.
        std::vector<int> markOfPool(pool.size(), -2);   // -2: not here, -1: every day
        for (size_t g = 0; g < pool.size(); ++g) {
            if (!pool[g].Intersects(planned.days))
                continue;
            // Running on the whole of the column's days needs no mark. Days outside the column
            // don't matter here.
            if (pool[g].Contains(planned.days)) {
                markOfPool[g] = -1;
                continue;
            }
            // Cut down to the column: a set of Wednesdays and Sundays in a column of weekdays
            // counts as Wednesdays, and shares its mark with other sets that come to the same
            // days.
            const DaySet runs = pool[g] & planned.days;
            const auto [it, added] = markOf.try_emplace(runs, int(table.dayMarks.size()));
            if (added) {
                StopTimetable::DayMark mark;
                // The number was the size of dayMarks before this push, so it is both the index of
                // the mark and the number of its symbol.
                mark.mark = MarkSymbol(MarkKind::Days, it->second);
                mark.text = RunningDaysText(days, runs, planned.days);
                mark.dates = DatesOf(days, runs);
                table.dayMarks.push_back(std::move(mark));
            }
            markOfPool[g] = it->second;
        }
        std::vector<char> serviceHere(days.services.size(), -1);
        const auto here = [&](int service) {
            char &known = serviceHere[size_t(service)];
            if (known < 0)
                known = days.services[size_t(service)].Intersects(planned.days) ? 1 : 0;
            return known == 1;
        };
        // Units come in order of pole and minute, and the later sort is stable, so departures at
        // the same second stay in pole order.
        for (const Unit &unit : units) {
            const int mark = markOfPool[size_t(unit.days)];
            if (mark == -2)
                continue;
            // The first trip of the unit that runs on a day of the column.
            size_t shown = unit.departures.front();
            // The trips of a unit look alike but may belong to different services. Taking one that
            // runs within the column keeps the row shown, and the service listed for the column,
            // true to its days.
            for (const size_t i : unit.departures) {
                if (here(services[i])) {
                    shown = i;
                    break;
                }
            }
            // A copy, since one departure can stand in several columns with a different day mark
            // in each.
            Departure d = all[shown];
            d.days = mark;
            Place(column, d);
        }
        // Collects the services that the search above found running, in ascending order, so
        // column.service is the lowest of them. The search stops at the first hit in a unit, so a
        // service merged behind another is not listed on that unit's account.
        for (size_t s = 0; s < serviceHere.size(); ++s) {
            if (serviceHere[s] == 1)
                column.services.push_back(int(s));
        }
        column.service = column.services.empty() ? -1 : column.services.front();
        table.columns.push_back(std::move(column));
    }
    // Has to come after the last Place. It also settles the order inside a minute, where the trip
    // shown may have other seconds than the one its unit was sorted by.
    SortHours(table);
    return table;
}

} // namespace

StopTimetable BuildStopTimetable(const Reading &reading, int stop)
{
    return BuildStopTimetable(reading, StopAndPoles(reading, stop));
}

// Makes one column for each service, titled with the service's own name; Build then leaves out
// those without a departure here.
StopTimetable BuildStopTimetable(const Reading &reading, const std::vector<int> &stops)
{
    std::vector<DayColumn> columns(reading.services.size());
    std::vector<int> columnOf(reading.services.size());
    for (size_t s = 0; s < reading.services.size(); ++s) {
        columns[s].title = reading.services[s];
        columns[s].services = {int(s)};
        columnOf[s] = int(s);
    }
    return Build(reading, stops, columns, columnOf);
}

StopTimetable BuildStopTimetable(const Reading &reading, int stop, const PeriodDays &days)
{
    return BuildStopTimetable(reading, StopAndPoles(reading, stop), days);
}

StopTimetable BuildStopTimetable(const Reading &reading, const std::vector<int> &stops, const PeriodDays &days)
{
    // Without a usable period there are no days to plan by, so the table falls back to a column
    // for each service.
    if (!days.Valid())
        return BuildStopTimetable(reading, stops);
    return BuildByDays(reading, stops, days);
}

StopTimetable BuildStopTimetable(const Reading &reading, int stop, const std::vector<DayColumn> &columns)
{
    return BuildStopTimetable(reading, StopAndPoles(reading, stop), columns);
}

// A service listed in several columns goes to the first: listed in columns 0 and 2, its departures
// are in 0 only. Services in no column keep -1 and are left out, and indexes outside the feed are
// ignored.
StopTimetable BuildStopTimetable(const Reading &reading, const std::vector<int> &stops, const std::vector<DayColumn> &columns)
{
    std::vector<int> columnOf(reading.services.size(), -1);
    for (size_t c = 0; c < columns.size(); ++c) {
        for (const int s : columns[c].services) {
            if (s >= 0 && size_t(s) < columnOf.size() && columnOf[size_t(s)] < 0)
                columnOf[size_t(s)] = int(c);
        }
    }
    return Build(reading, stops, columns, columnOf);
}

// Writes tab-separated lines, one for each column and hour that has departures. With byService the
// lines hold the service name and bare minutes; otherwise the column title and marked minutes,
// followed by the dates of the columns and marks.
QString StopTimetableText(const Reading &reading, const StopTimetable &table, bool byService)
{
    QString out;
    if (!byService) {
        for (const auto &column : table.columns) {
            for (size_t hour = 0; hour < column.hours.size(); ++hour) {
                if (column.hours[hour].empty())
                    continue;
                QStringList minutes;
                for (const Departure &d : column.hours[hour])
                    minutes << DepartureText(reading, table, d);
                out += column.title + QLatin1Char('\t') + TwoDigits(int(hour)) + QLatin1Char('\t') + minutes.join(QLatin1Char(' '))
                       + QLatin1Char('\n');
            }
        }
        const auto dates = [](const std::vector<QDate> &days) {
            QStringList list;
            for (const QDate &d : days)
                list << d.toString(QStringLiteral("yyyyMMdd"));
            return list.join(QLatin1Char(' '));
        };
        // Columns made from services carry no dates, so they add no line here.
        for (const auto &column : table.columns) {
            if (!column.dates.empty())
                out += QStringLiteral("列\t") + column.title + QLatin1Char('\t') + dates(column.dates) + QLatin1Char('\n');
        }
        // Asks for dates, which the lines print. Notes and entries without a symbol are passed
        // over, as there is no sign in the table to look up.
        for (const LegendLine &line : LegendLines(reading, table, true)) {
            if (line.kind == MarkKind::Note || line.symbol.isEmpty())
                continue;
            out += QStringLiteral("記号\t") + line.symbol + QLatin1Char('\t') + line.text + QLatin1Char('\t') + dates(line.dates)
                   + QLatin1Char('\n');
        }
        return out;
    }
    for (const auto &column : table.columns) {
        for (size_t hour = 0; hour < column.hours.size(); ++hour) {
            if (column.hours[hour].empty())
                continue;
            QStringList minutes;
            for (const Departure &d : column.hours[hour])
                minutes << TwoDigits(d.seconds / 60 % 60);
            // Names the line by the column's first service, so a column that joins several appears
            // under that one.
            out += reading.services[size_t(column.service)] + QLatin1Char('\t') + TwoDigits(int(hour)) + QLatin1Char('\t')
                   + minutes.join(QLatin1Char(' ')) + QLatin1Char('\n');
        }
    }
    return out;
}

// Lines come in a fixed order: destinations, symbols, poles, day marks, then the columns' notes.
// The number in each is an index into the table's list of that kind, or the column for a note.
std::vector<LegendLine> LegendLines(const Reading &reading, const StopTimetable &table, bool withDates)
{
    std::vector<LegendLine> lines;
    // The days each kind's departures run: a day-marked one on its mark's
    // days, another on its column's; each (column, day mark) taken once.
    std::vector<std::set<std::pair<size_t, int>>> markUses(table.marks.size()), symbolUses(table.symbols.size()),
        poleUses(table.stops.size());
    // Without dates the loop doesn't run; the use sets stay empty and so do the date lists made
    // from them.
    for (size_t c = 0; c < table.columns.size() && withDates; ++c) {
        for (const auto &hour : table.columns[c].hours) {
            for (const Departure &d : hour) {
                if (d.mark >= 0)
                    markUses[size_t(d.mark)].emplace(c, d.days);
                if (d.symbol >= 0)
                    symbolUses[size_t(d.symbol)].emplace(c, d.days);
                // No check for -1, unlike the two above, because Collect gives each departure a
                // pole.
                poleUses[size_t(d.pole)].emplace(c, d.days);
            }
        }
    }
    // Joins the dates of the uses gathered above. The set drops dates shared by several uses and
    // puts the rest in order.
    const auto daysOf = [&](const std::set<std::pair<size_t, int>> &uses) {
        std::set<QDate> days;
        for (const auto &[c, mark] : uses) {
            const std::vector<QDate> &list = mark >= 0 ? table.dayMarks[size_t(mark)].dates : table.columns[c].dates;
            days.insert(list.begin(), list.end());
        }
        return days;
    };
    std::vector<std::set<QDate>> markDays, symbolDays, poleDays;
    for (const auto &u : markUses)
        markDays.push_back(daysOf(u));
    for (const auto &u : symbolUses)
        symbolDays.push_back(daysOf(u));
    for (const auto &u : poleUses)
        poleDays.push_back(daysOf(u));
    const auto list = [](const std::set<QDate> &days) { return std::vector<QDate>(days.begin(), days.end()); };
    for (size_t m = 0; m < table.marks.size(); ++m) {
        const auto &mark = table.marks[m];
        // The headsign is added after the route's name when there is one; otherwise the name
        // stands alone.
        lines.push_back({MarkKind::Destination, int(m), mark.mark,
                         RouteName(reading, mark.route)
                             + (mark.headsign.isEmpty() ? QString() : QStringLiteral("　") + mark.headsign + QStringLiteral("行")),
                         list(markDays[m])});
    }
    for (size_t y = 0; y < table.symbols.size(); ++y) {
        const auto &symbol = table.symbols[y];
        lines.push_back({MarkKind::Symbol, int(y), symbol.symbol, symbol.desc.isEmpty() ? QStringLiteral("（説明なし）") : symbol.desc,
                         list(symbolDays[y])});
    }
    // The builders above don't touch poleMarks, so pole lines depend on whoever holds the table
    // setting it. DepartureText follows the same flag, which keeps the legend and the signs in
    // step.
    if (table.poleMarks) {
        for (size_t p = 0; p < table.stops.size(); ++p) {
            const QString platform = PlatformOf(reading, table.stops, p);
            lines.push_back({MarkKind::Pole, int(p), PoleSymbol(platform),
                             QStringLiteral("%1番のりば（%2）").arg(platform, reading.stops[size_t(table.stops[p])].id), list(poleDays[p])});
        }
    }
    for (size_t m = 0; m < table.dayMarks.size(); ++m) {
        const auto &mark = table.dayMarks[m];
        lines.push_back({MarkKind::Days, int(m), mark.mark, mark.text, withDates ? mark.dates : std::vector<QDate>{}});
    }
    for (size_t c = 0; c < table.columns.size(); ++c) {
        for (const QString &note : table.columns[c].notes)
            lines.push_back({MarkKind::Note, int(c), QString(), note, {}});
    }
    return lines;
}

// A note is given as its text alone. Other lines join symbol and text, with 無印 in place of an
// empty symbol.
QStringList MarkLegend(const Reading &reading, const StopTimetable &table)
{
    QStringList lines;
    for (const LegendLine &line : LegendLines(reading, table)) {
        if (line.kind == MarkKind::Note)
            lines << line.text;
        else
            lines << (line.symbol.isEmpty() ? QStringLiteral("無印") : line.symbol) + QStringLiteral("：") + line.text;
    }
    return lines;
}

// Gives the minute within the hour, then the destination, symbol and day signs in that order; an
// index of -1 adds nothing. A departure at 90600 seconds starts with 10.
QString DepartureText(const StopTimetable &table, const Departure &d)
{
    QString text = TwoDigits(d.seconds / 60 % 60);
    if (d.mark >= 0)
        text += table.marks[size_t(d.mark)].mark;
    if (d.symbol >= 0)
        text += table.symbols[size_t(d.symbol)].symbol;
    if (d.days >= 0)
        text += table.dayMarks[size_t(d.days)].mark;
    return text;
}

// Adds the pole's sign last. This needs the feed for the platform code, which the table doesn't
// hold.
QString DepartureText(const Reading &reading, const StopTimetable &table, const Departure &d)
{
    QString text = DepartureText(table, d);
    if (table.poleMarks)
        text += PoleSymbol(PlatformOf(reading, table.stops, size_t(d.pole)));
    return text;
}

// The first row is the heading and the optional second lists each column's services; rows of hours
// follow. All have one cell for the label and one for each column.
std::vector<QStringList> StopTimetableCells(const Reading &reading, const StopTimetable &table, bool withServices)
{
    std::vector<QStringList> cells;
    QStringList head{QStringLiteral("時")};
    for (const auto &column : table.columns)
        head << column.title;
    cells.push_back(head);
    if (withServices) {
        QStringList ids{QStringLiteral("service_id")};
        for (const auto &column : table.columns) {
            QStringList names;
            for (const int s : column.services)
                names << reading.services[size_t(s)];
            ids << names.join(QLatin1Char(' '));
        }
        cells.push_back(ids);
    }
    // Hours without departures between the first and last still get a row, with blank cells, so
    // the grid has no gaps. StopTimetableText leaves such hours out.
    for (int hour = table.firstHour; hour <= table.lastHour; ++hour) {
        QStringList line{QString::number(hour)};
        for (const auto &column : table.columns) {
            QStringList minutes;
            // A column's list ends at its own last hour, which can be earlier than the table's.
            if (size_t(hour) < column.hours.size()) {
                for (const Departure &d : column.hours[size_t(hour)])
                    minutes << DepartureText(reading, table, d);
            }
            line << minutes.join(QLatin1Char(' '));
        }
        cells.push_back(line);
    }
    return cells;
}

// ---- a route's timetable -------------------------------------------------

std::vector<int> DirectionsOf(const Reading &reading, int route)
{
    // Lists each direction once, in ascending order, and is empty for a route without trips.
    std::vector<int> out;
    for (const Trip &t : reading.trips) {
        if (t.route == route && std::find(out.begin(), out.end(), t.direction) == out.end())
            out.push_back(t.direction);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<int> ServicesOf(const Reading &reading, int route, int direction)
{
    std::vector<int> out;
    for (const Trip &t : reading.trips) {
        if (t.route == route && t.direction == direction && t.service >= 0
            && std::find(out.begin(), out.end(), t.service) == out.end())
            out.push_back(t.service);
    }
    // The ascending order is more than looks: DayColumnsOfRoute runs a binary search on this list.
    std::sort(out.begin(), out.end());
    return out;
}

// Keeps a column if the route runs on at least one of its services. The column is copied whole,
// including services the route doesn't run on.
std::vector<DayColumn> DayColumnsOfRoute(const Reading &reading, const std::vector<DayColumn> &columns, int route, int direction)
{
    const std::vector<int> services = ServicesOf(reading, route, direction);
    std::vector<DayColumn> out;
    for (const DayColumn &column : columns) {
        const bool runs = std::any_of(column.services.begin(), column.services.end(), [&](int s) {
            return std::binary_search(services.begin(), services.end(), s);
        });
        if (runs)
            out.push_back(column);
    }
    return out;
}

// Takes the trip first and the stop second, as cells is laid out. The end of the trip shows its
// arrival and other stops the departure. The result is negative if the trip doesn't stop there or
// its row has no time.
int RouteTimetable::CellSeconds(const Reading &reading, int t, int s) const
{
    const int32_t row = cells[size_t(t)][size_t(s)];
    if (row < 0)
        return -1;
    const StopTime &r = reading.stopTimes[size_t(row)];
    return reading.LastRowOfTrip(r.trip) == row ? ArrivalSeconds(r) : DepartureSeconds(r);
}

RouteTimetable BuildRouteTimetable(const Reading &reading, int route, int direction, int service)
{
    // A service out of range leaves the column empty, which gives a table without trips.
    DayColumn column;
    if (service >= 0 && size_t(service) < reading.services.size()) {
        column.title = reading.services[size_t(service)];
        column.services = {service};
    }
    return BuildRouteTimetable(reading, route, direction, column);
}

RouteTimetable BuildRouteTimetable(const Reading &reading, int route, int direction, const DayColumn &column)
{
    RouteTimetable table;
    table.route = route;
    table.direction = direction;
    table.service = column.services.empty() ? -1 : column.services.front();
    table.services = column.services;
    table.title = column.title;
    // One flag for each service, so testing a trip costs one lookup; indexes outside the feed are
    // ignored.
    std::vector<char> shown(reading.services.size(), 0);
    for (const int s : column.services) {
        if (s >= 0 && size_t(s) < shown.size())
            shown[size_t(s)] = 1;
    }
    // Indexed by feed row and not by cell, so it covers the whole feed and rows outside this table
    // stay 0.
    table.backwards.assign(reading.stopTimes.size(), 0);
    // Each trip's stops as keys: the stop and how often the trip passed it before.
    struct TripStops
    {
        int trip;
        std::vector<int32_t> rows;
        // Parallel to rows. A trip through stops 7, 9 and 7 has the keys (7,0), (9,0) and (7,1),
        // so the second call gets a row of its own instead of overwriting the first.
        std::vector<std::pair<int, int>> keys;
        // The starting value is later than real times, so a trip without times sorts to the end.
        int first = 1 << 30;
    };
    std::vector<TripStops> trips;
    for (size_t t = 0; t < reading.trips.size(); ++t) {
        const Trip &trip = reading.trips[t];
        if (trip.route != route || trip.direction != direction || trip.service < 0 || !shown[size_t(trip.service)])
            continue;
        TripStops ts;
        ts.trip = int(t);
        std::unordered_map<int, int> seen;
        int last = -1;
        for (const int32_t i : reading.TripRows(int(t))) {
            const StopTime &row = reading.stopTimes[size_t(i)];
            // Skipped before either list is touched, which keeps rows and keys in step.
            if (row.stop < 0)
                continue;
            ts.rows.push_back(i);
            ts.keys.emplace_back(row.stop, seen[row.stop]++);
            const int seconds = DepartureSeconds(row);
            const int time = ArrivalSeconds(row);
            if (ts.first == 1 << 30 && seconds >= 0)
                ts.first = seconds;
            // Earlier than the trip's time before it (an arrival before the
            // departure before it, or a departure before its own arrival).
            if ((time >= 0 && last >= 0 && time < last) || (row.arrival >= 0 && row.departure >= 0 && row.departure < row.arrival))
                table.backwards[size_t(i)] = 1;
            // A row without a time leaves last as it was, so the next timed row is compared with
            // the last time known.
            if (seconds >= 0)
                last = seconds;
        }
        // A trip that stops nowhere has no column.
        if (!ts.rows.empty())
            trips.push_back(std::move(ts));
    }
    // The longest trip's order, the others merged in.
    std::vector<size_t> byLength(trips.size());
    for (size_t i = 0; i < trips.size(); ++i)
        byLength[i] = i;
    // Sorts indexes, not the trips, and is stable, so among trips of equal length the feed's order
    // decides which one sets the pattern.
    std::stable_sort(byLength.begin(), byLength.end(),
                     [&](size_t a, size_t b) { return trips[a].keys.size() > trips[b].keys.size(); });
    // The order as a list linked by node, each key's node found by a hash:
    // a trip that passes one stop a million times is merged in one pass.
    const auto hash = [](const std::pair<int, int> &k) { return std::hash<quint64>()((quint64(quint32(k.first)) << 32) | quint32(k.second)); };
    std::unordered_map<std::pair<int, int>, int32_t, decltype(hash)> nodeOf(16, hash);
    // nodeKey and next are both indexed by node, and head is the first node in table order.
    std::vector<std::pair<int, int>> nodeKey;
    std::vector<int32_t> next;
    int32_t head = -1;
    for (const size_t i : byLength) {
        // Example: the list is A, B, D and a trip runs A, C, D. A is found, C is new and goes
        // right after A, and D is found, which gives A, C, B, D. Stops already listed keep their
        // order even if this trip takes them the other way round.
        int32_t at = -1;   // the node the next new key goes after; -1: the front
        for (const auto &key : trips[i].keys) {
            if (const auto found = nodeOf.find(key); found != nodeOf.end()) {
                at = found->second;
                continue;
            }
            const int32_t node = int32_t(nodeKey.size());
            nodeKey.push_back(key);
            if (at < 0) {
                next.push_back(head);
                head = node;
            } else {
                // The new node takes over the successor first and only then is linked in; the
                // other way round the rest of the list would be lost.
                next.push_back(next[size_t(at)]);
                next[size_t(at)] = node;
            }
            nodeOf.emplace(key, node);
            // The next new stop follows this one, which keeps a run of new stops in the trip's own
            // order.
            at = node;
        }
    }
    // Turns the finished list into row numbers. This has to wait until the last trip is merged,
    // since an insertion moves the stops behind it.
    std::vector<int32_t> position(nodeKey.size(), -1);
    for (int32_t node = head; node >= 0; node = next[size_t(node)]) {
        position[size_t(node)] = int32_t(table.stops.size());
        table.stops.push_back(nodeKey[size_t(node)].first);
    }
    // Orders the columns by each trip's first known time. byLength holds indexes into trips, so
    // this can't be moved before the merge.
    std::stable_sort(trips.begin(), trips.end(), [](const TripStops &a, const TripStops &b) { return a.first < b.first; });
    for (const TripStops &ts : trips) {
        table.trips.push_back(ts.trip);
        // One cell for each stop of the table, with -1 where the trip doesn't call. The merge gave
        // every key a node, so the find below succeeds.
        std::vector<int32_t> column(table.stops.size(), -1);
        for (size_t k = 0; k < ts.keys.size(); ++k)
            column[size_t(position[size_t(nodeOf.find(ts.keys[k])->second)])] = ts.rows[k];
        table.cells.push_back(std::move(column));
    }
    return table;
}

// Two heading rows, trip ids and headsigns, then a row for each stop with one time for each trip.
std::vector<QStringList> RouteTimetableCells(const Reading &reading, const RouteTimetable &table)
{
    std::vector<QStringList> cells;
    QStringList head{QStringLiteral("便")};
    QStringList heads{QStringLiteral("行先")};
    for (const int t : table.trips) {
        head << reading.trips[size_t(t)].id;
        heads << reading.trips[size_t(t)].headsign;
    }
    cells.push_back(head);
    cells.push_back(heads);
    for (size_t s = 0; s < table.stops.size(); ++s) {
        QStringList line{reading.stops[size_t(table.stops[s])].name};
        for (size_t t = 0; t < table.trips.size(); ++t) {
            const int seconds = table.CellSeconds(reading, int(t), int(s));
            // Hours run on past 23, so 90600 seconds is shown as 25:10. Seconds are cut off, and a
            // missing time leaves the cell blank.
            line << (seconds < 0 ? QString() : QStringLiteral("%1:%2").arg(seconds / 3600).arg(TwoDigits(seconds / 60 % 60)));
        }
        cells.push_back(line);
    }
    return cells;
}

QByteArray CsvOf(const std::vector<QStringList> &cells)
{
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding of the Japanese
    // text.
    QByteArray out = "\xEF\xBB\xBF";
    for (const QStringList &line : cells) {
        QStringList quoted;
        for (QString cell : line) {
            if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n'))
                || cell.contains(QLatin1Char('\r'))) {
                // Quotes inside the cell are doubled before the outer ones are added, which would
                // otherwise be doubled as well: a"b becomes "a""b".
                cell.replace(QLatin1String("\""), QLatin1String("\"\""));
                cell = QLatin1Char('"') + cell + QLatin1Char('"');
            }
            quoted << cell;
        }
        out += quoted.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return out;
}

std::vector<int> StopsNamed(const Reading &reading, const QString &text)
{
    const QString wanted = text.trimmed();
    std::vector<int> out;
    if (wanted.isEmpty())
        return out;
    // An exact stop id wins and gives that stop alone, without looking at names.
    if (const int s = reading.StopIndex(wanted.toUtf8()); s >= 0)
        return {s};
    // By name or reading as a person types them (hiragana or katakana, any
    // width).
    const QString folded = FoldForSearch(wanted);
    // The whole folded text has to match; a part of a name finds nothing. Several stops can share
    // a name, so the result may hold more than one.
    for (size_t s = 0; s < reading.stops.size(); ++s) {
        const Stop &stop = reading.stops[s];
        if (FoldForSearch(stop.name) == folded || (!stop.reading.isEmpty() && FoldForSearch(stop.reading) == folded))
            out.push_back(int(s));
    }
    // Moves stations, location_type 1, to the front and keeps the feed's order within both parts.
    std::stable_partition(out.begin(), out.end(), [&](int s) { return reading.stops[size_t(s)].locationType == 1; });
    return out;
}

// A pole without a platform code is numbered by its place in the list, counted from 1: index 2
// gives 3. The list must therefore be the table's own stops for the numbers to agree between cells
// and legend.
QString PlatformOf(const Reading &reading, const std::vector<int> &poles, size_t index)
{
    const QString &code = reading.stops[size_t(poles[index])].platform;
    return code.isEmpty() ? QString::number(index + 1) : code;
}

std::vector<StopEntry> StopEntries(const Reading &reading)
{
    // Departures at each stop: rows that are not the last of their trip and
    // take passengers on.
    std::vector<int> departures(reading.stops.size(), 0);
    for (size_t t = 0; t < reading.trips.size(); ++t) {
        const std::vector<int32_t> rows = reading.TripRows(int(t));
        // Written as k + 1 < size so that an empty trip doesn't wrap round; it leaves out the
        // trip's last row, where nobody boards.
        for (size_t k = 0; k + 1 < rows.size(); ++k) {
            const StopTime &row = reading.stopTimes[size_t(rows[k])];
            if (row.stop >= 0 && row.pickupType != 1 && reading.trips[t].service >= 0)
                ++departures[size_t(row.stop)];
        }
    }
    std::vector<StopEntry> entries;
    // Stations first, with their poles' departures.
    for (size_t s = 0; s < reading.stops.size(); ++s) {
        if (reading.stops[s].locationType != 1)
            continue;
        // A station's count includes rows at the station itself as well as those at its poles. A
        // station without departures gets no entry.
        int count = departures[s];
        for (const int32_t pole : reading.Poles(int(s)))
            count += departures[size_t(pole)];
        if (count > 0)
            entries.push_back({reading.stops[s].name, {int(s)}, count, true});
    }
    // Poles of a station stand on their own; poles of one name without one
    // are one entry.
    std::map<QString, size_t> byName;
    for (size_t s = 0; s < reading.stops.size(); ++s) {
        const Stop &stop = reading.stops[s];
        if (stop.locationType == 1 || departures[s] == 0)
            continue;
        // Such a pole is counted in its station's entry too, so the entries' counts can't be added
        // up to a total.
        if (stop.parent >= 0) {
            entries.push_back({stop.name, {int(s)}, departures[s], false});
            continue;
        }
        const auto [it, added] = byName.emplace(stop.name, entries.size());
        if (added)
            entries.push_back({stop.name, {}, 0, false});
        entries[it->second].stops.push_back(int(s));
        entries[it->second].departures += departures[s];
    }
    return entries;
}

// Needs at least one stop, which StopEntries provides. Several poles are shown by their number; a
// single stop shows its id, which tells apart entries of the same name.
QString StopEntry::Text(const Reading &reading) const
{
    const Stop &first = reading.stops[size_t(stops.front())];
    QString text = name;
    if (!first.reading.isEmpty())
        text += QStringLiteral("（%1）").arg(first.reading);
    if (stops.size() > 1)
        text += QStringLiteral("（%1のりば）").arg(stops.size());
    else
        text += QStringLiteral("　") + first.id;
    return text;
}

QString ValidityText(const Reading &reading)
{
    // Text that isn't a date in this form gives an invalid date, which is treated as an open end:
    // with only a start, the result ends in 〜. With neither date the result is empty.
    const QDate from = QDate::fromString(reading.feedStartDate, QStringLiteral("yyyyMMdd"));
    const QDate to = QDate::fromString(reading.feedEndDate, QStringLiteral("yyyyMMdd"));
    if (!from.isValid() && !to.isValid())
        return QString();
    return (from.isValid() ? JapaneseDate(from) : QString()) + QStringLiteral("〜") + (to.isValid() ? JapaneseDate(to) : QString());
}

} // namespace feed
