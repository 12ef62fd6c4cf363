#include "feed/timetable.h"

#include "feed/mark_symbol.h"

#include "data/day_type.h"
#include "document/search_fold.h"

#include <QDate>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace feed {

namespace {

// A row's time as a departure: its departure_time, else its arrival_time.
int DepartureSeconds(const StopTime &row)
{
    return row.departure >= 0 ? row.departure : row.arrival;
}

// A row's time at the end of its trip: its arrival_time, else its departure_time.
int ArrivalSeconds(const StopTime &row)
{
    return row.arrival >= 0 ? row.arrival : row.departure;
}

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A のりば as a mark: ① to ⑳ for the numbers a pole sign shows, else in brackets.
QString PoleMark(const QString &platform)
{
    bool number = false;
    const int n = platform.toInt(&number);
    if (number && n >= 1 && n <= 20)
        return QString(QChar(0x2460 + n - 1));
    return QStringLiteral("[%1]").arg(platform);
}

QString RouteName(const Reading &reading, int route)
{
    return route >= 0 ? reading.routes[size_t(route)].Label() : QStringLiteral("（系統不明）");
}

} // namespace

namespace {

// The stop and, for a station, its poles.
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

// columnOfService: the column each service's departures go to, -1 for none.
StopTimetable Build(const Reading &reading, const std::vector<int> &stops, const std::vector<DayColumn> &given,
                    const std::vector<int> &columnOfService)
{
    StopTimetable table;
    if (stops.empty())
        return table;
    table.stop = stops.front();
    table.stops = stops;

    std::vector<Departure> all;
    std::vector<std::pair<int, QString>> pairs;   // (route, headsign) of each departure
    for (size_t p = 0; p < table.stops.size(); ++p) {
        const int s = table.stops[p];
        for (const int32_t i : reading.StopRows(s)) {
            const StopTime &row = reading.stopTimes[size_t(i)];
            if (row.trip < 0 || row.pickupType == 1)
                continue;
            const Trip &trip = reading.trips[size_t(row.trip)];
            if (trip.service < 0)
                continue;
            if (reading.LastRowOfTrip(row.trip) == i)
                continue;   // the trip ends here
            const int seconds = DepartureSeconds(row);
            if (seconds < 0)
                continue;
            Departure departure{seconds, int(i), -1};
            departure.pole = int(p);
            if (!trip.descSymbol.isEmpty()) {
                const auto known = std::find_if(table.symbols.begin(), table.symbols.end(),
                                                [&](const StopTimetable::Symbol &y) { return y.symbol == trip.descSymbol; });
                departure.symbol = int(known - table.symbols.begin());
                if (known == table.symbols.end())
                    table.symbols.push_back({trip.descSymbol, trip.desc});
                else if (known->desc.isEmpty())
                    known->desc = trip.desc;
            }
            all.push_back(departure);
            pairs.emplace_back(trip.route, trip.headsign);
        }
    }

    // Marks where the stop has more than one route and headsign: the
    // commonest first, without a mark.
    std::map<std::pair<int, QString>, int> count;
    for (const auto &p : pairs)
        ++count[p];
    if (count.size() > 1) {
        std::vector<std::pair<std::pair<int, QString>, int>> order(count.begin(), count.end());
        std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        std::map<std::pair<int, QString>, int> markOf;
        for (size_t m = 0; m < order.size(); ++m) {
            StopTimetable::Mark mark;
            mark.mark = m == 0 ? QString() : MarkSymbol(int(m) - 1);
            mark.route = order[m].first.first;
            mark.headsign = order[m].first.second;
            mark.count = order[m].second;
            markOf[order[m].first] = int(m);
            table.marks.push_back(mark);
        }
        for (size_t i = 0; i < all.size(); ++i)
            all[i].mark = markOf[pairs[i]] == 0 ? -1 : markOf[pairs[i]];
    }

    // The columns given that have a departure here, in their order.
    std::vector<int> columnOf(given.size(), -1);
    std::vector<int> services;   // of each departure
    for (const Departure &d : all)
        services.push_back(reading.trips[size_t(reading.stopTimes[size_t(d.row)].trip)].service);
    std::vector<char> used(given.size(), 0);
    for (const int service : services) {
        const int c = columnOfService[size_t(service)];
        if (c >= 0)
            used[size_t(c)] = 1;
    }
    for (size_t c = 0; c < given.size(); ++c) {
        if (!used[c])
            continue;
        columnOf[c] = int(table.columns.size());
        StopTimetable::Column column;
        column.title = given[c].title;
        column.services = given[c].services;
        column.service = column.services.empty() ? -1 : column.services.front();
        table.columns.push_back(std::move(column));
    }
    int firstHour = 1 << 30, lastHour = -1;
    for (size_t i = 0; i < all.size(); ++i) {
        const int given = columnOfService[size_t(services[i])];
        if (given < 0)
            continue;
        auto &hours = table.columns[size_t(columnOf[size_t(given)])].hours;
        const int hour = all[i].seconds / 3600;
        if (hours.size() <= size_t(hour))
            hours.resize(size_t(hour) + 1);
        hours[size_t(hour)].push_back(all[i]);
        firstHour = std::min(firstHour, hour);
        lastHour = std::max(lastHour, hour);
    }
    for (auto &column : table.columns) {
        for (auto &hour : column.hours) {
            std::stable_sort(hour.begin(), hour.end(), [](const Departure &a, const Departure &b) { return a.seconds < b.seconds; });
        }
    }
    table.firstHour = lastHour < 0 ? 0 : firstHour;
    table.lastHour = lastHour;
    return table;
}

} // namespace

StopTimetable BuildStopTimetable(const Reading &reading, int stop)
{
    return BuildStopTimetable(reading, StopAndPoles(reading, stop));
}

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

StopTimetable BuildStopTimetable(const Reading &reading, int stop, const std::vector<DayColumn> &columns)
{
    return BuildStopTimetable(reading, StopAndPoles(reading, stop), columns);
}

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

QString StopTimetableText(const Reading &reading, const StopTimetable &table, bool byService)
{
    QString out;
    if (!byService) {
        // One line per day type and hour: the services of a day type merged,
        // in the order the day types first come.
        QStringList types;
        std::map<QString, std::map<size_t, std::vector<int>>> minutes;
        for (const auto &column : table.columns) {
            const QString type = DayTypeOf(reading, column.service);
            if (!types.contains(type))
                types << type;
            for (size_t hour = 0; hour < column.hours.size(); ++hour) {
                for (const Departure &d : column.hours[hour])
                    minutes[type][hour].push_back(d.seconds / 60 % 60);
            }
        }
        for (const QString &type : types) {
            for (auto &[hour, list] : minutes[type]) {
                std::sort(list.begin(), list.end());
                QStringList shown;
                for (const int m : list)
                    shown << TwoDigits(m);
                out += type + QLatin1Char('\t') + TwoDigits(int(hour)) + QLatin1Char('\t') + shown.join(QLatin1Char(' '))
                       + QLatin1Char('\n');
            }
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
            out += reading.services[size_t(column.service)] + QLatin1Char('\t') + TwoDigits(int(hour)) + QLatin1Char('\t')
                   + minutes.join(QLatin1Char(' ')) + QLatin1Char('\n');
        }
    }
    return out;
}

QStringList MarkLegend(const Reading &reading, const StopTimetable &table)
{
    QStringList lines;
    for (const auto &mark : table.marks) {
        lines << QStringLiteral("%1：%2%3")
                     .arg(mark.mark.isEmpty() ? QStringLiteral("無印") : mark.mark, RouteName(reading, mark.route),
                          mark.headsign.isEmpty() ? QString() : QStringLiteral("　") + mark.headsign + QStringLiteral("行"));
    }
    for (const auto &symbol : table.symbols)
        lines << QStringLiteral("%1：%2").arg(symbol.symbol, symbol.desc.isEmpty() ? QStringLiteral("（説明なし）") : symbol.desc);
    if (table.poleMarks) {
        for (size_t p = 0; p < table.stops.size(); ++p) {
            const QString platform = PlatformOf(reading, table.stops, p);
            lines << QStringLiteral("%1：%2番のりば（%3）").arg(PoleMark(platform), platform, reading.stops[size_t(table.stops[p])].id);
        }
    }
    return lines;
}

QString DepartureText(const StopTimetable &table, const Departure &d)
{
    QString text = TwoDigits(d.seconds / 60 % 60);
    if (d.mark >= 0)
        text += table.marks[size_t(d.mark)].mark;
    if (d.symbol >= 0)
        text += table.symbols[size_t(d.symbol)].symbol;
    return text;
}

QString DepartureText(const Reading &reading, const StopTimetable &table, const Departure &d)
{
    QString text = DepartureText(table, d);
    if (table.poleMarks)
        text += PoleMark(PlatformOf(reading, table.stops, size_t(d.pole)));
    return text;
}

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
    for (int hour = table.firstHour; hour <= table.lastHour; ++hour) {
        QStringList line{QString::number(hour)};
        for (const auto &column : table.columns) {
            QStringList minutes;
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
    std::sort(out.begin(), out.end());
    return out;
}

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
    std::vector<char> shown(reading.services.size(), 0);
    for (const int s : column.services) {
        if (s >= 0 && size_t(s) < shown.size())
            shown[size_t(s)] = 1;
    }
    table.backwards.assign(reading.stopTimes.size(), 0);
    // Each trip's stops as keys: the stop and how often the trip passed it before.
    struct TripStops
    {
        int trip;
        std::vector<int32_t> rows;
        std::vector<std::pair<int, int>> keys;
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
    std::stable_sort(byLength.begin(), byLength.end(),
                     [&](size_t a, size_t b) { return trips[a].keys.size() > trips[b].keys.size(); });
    // The order as a list linked by node, each key's node found by a hash:
    // a trip that passes one stop a million times is merged in one pass.
    const auto hash = [](const std::pair<int, int> &k) { return std::hash<quint64>()((quint64(quint32(k.first)) << 32) | quint32(k.second)); };
    std::unordered_map<std::pair<int, int>, int32_t, decltype(hash)> nodeOf(16, hash);
    std::vector<std::pair<int, int>> nodeKey;
    std::vector<int32_t> next;
    int32_t head = -1;
    for (const size_t i : byLength) {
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
                next.push_back(next[size_t(at)]);
                next[size_t(at)] = node;
            }
            nodeOf.emplace(key, node);
            at = node;
        }
    }
    std::vector<int32_t> position(nodeKey.size(), -1);
    for (int32_t node = head; node >= 0; node = next[size_t(node)]) {
        position[size_t(node)] = int32_t(table.stops.size());
        table.stops.push_back(nodeKey[size_t(node)].first);
    }
    std::stable_sort(trips.begin(), trips.end(), [](const TripStops &a, const TripStops &b) { return a.first < b.first; });
    for (const TripStops &ts : trips) {
        table.trips.push_back(ts.trip);
        std::vector<int32_t> column(table.stops.size(), -1);
        for (size_t k = 0; k < ts.keys.size(); ++k)
            column[size_t(position[size_t(nodeOf.find(ts.keys[k])->second)])] = ts.rows[k];
        table.cells.push_back(std::move(column));
    }
    return table;
}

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
            line << (seconds < 0 ? QString() : QStringLiteral("%1:%2").arg(seconds / 3600).arg(TwoDigits(seconds / 60 % 60)));
        }
        cells.push_back(line);
    }
    return cells;
}

QByteArray CsvOf(const std::vector<QStringList> &cells)
{
    QByteArray out = "\xEF\xBB\xBF";
    for (const QStringList &line : cells) {
        QStringList quoted;
        for (QString cell : line) {
            if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n'))
                || cell.contains(QLatin1Char('\r'))) {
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
    if (const int s = reading.StopIndex(wanted.toUtf8()); s >= 0)
        return {s};
    // By name or reading as a person types them (hiragana or katakana, any
    // width).
    const QString folded = FoldForSearch(wanted);
    for (size_t s = 0; s < reading.stops.size(); ++s) {
        const Stop &stop = reading.stops[s];
        if (FoldForSearch(stop.name) == folded || (!stop.reading.isEmpty() && FoldForSearch(stop.reading) == folded))
            out.push_back(int(s));
    }
    std::stable_partition(out.begin(), out.end(), [&](int s) { return reading.stops[size_t(s)].locationType == 1; });
    return out;
}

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
    const QDate from = QDate::fromString(reading.feedStartDate, QStringLiteral("yyyyMMdd"));
    const QDate to = QDate::fromString(reading.feedEndDate, QStringLiteral("yyyyMMdd"));
    if (!from.isValid() && !to.isValid())
        return QString();
    return (from.isValid() ? JapaneseDate(from) : QString()) + QStringLiteral("〜") + (to.isValid() ? JapaneseDate(to) : QString());
}

} // namespace feed
