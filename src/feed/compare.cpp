// Comparing two readings: each kind of thing by its id, the departures by
// stop and service as sorted lists of times, so two million-line feeds are
// compared in a few passes over arrays.
#include "feed/compare.h"

#include "feed/compare_rides.h"
#include "feed/compare_summary.h"

#include "feed/day_columns.h"
#include "feed/service_days.h"
#include "feed/timetable.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <cmath>
#include <future>
#include <map>
#include <numbers>
#include <set>

namespace feed {

namespace {

// Hours are not wrapped at midnight, because a service day runs past it: 90000 seconds give 25:00.
// Seconds within the minute are dropped, and a negative value, the mark of a missing time, gives a
// dash.
QString Hm(int seconds)
{
    return seconds < 0 ? QStringLiteral("—") : QStringLiteral("%1:%2").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}

// Six decimals are about 0.1 m of latitude, so two places a metre apart still differ in the text.
QString Place(const Stop &s)
{
    return QStringLiteral("%1,%2").arg(s.lat, 0, 'f', 6).arg(s.lon, 0, 'f', 6);
}

QString KindName(const Stop &s)
{
    return s.locationType == 0 ? QStringLiteral("標柱") : s.locationType == 1 ? QStringLiteral("停留所") : QStringLiteral("location_type %1").arg(s.locationType);
}

// At most ten items, then how many more.
QString Few(const QStringList &items)
{
    QString text = items.mid(0, 10).join(QLatin1Char(' '));
    if (items.size() > 10)
        text += QStringLiteral(" ほか%1").arg(items.size() - 10);
    return text;
}

// The first ten times, then how many more: only those are written.
QString FewTimes(const std::vector<int32_t> &seconds)
{
    QStringList items;
    for (size_t i = 0; i < seconds.size() && i < 10; ++i)
        items << Hm(seconds[i]);
    QString text = items.join(QLatin1Char(' '));
    if (seconds.size() > 10)
        text += QStringLiteral(" ほか%1").arg(seconds.size() - 10);
    return text;
}

// Prices that both read as plain numbers are compared by value, so two spellings of one amount are
// no change. If either does not, the texts must match exactly.
bool SamePrice(const QString &a, const QString &b)
{
    double x = 0, y = 0;
    if (PlainPrice(a, x) && PlainPrice(b, y))
        return x == y;
    return a == b;
}

// Collects the changes into out, one method per subject. MatchServices must run before MatchTrips,
// which puts the matched service into its keys, and both before Trips, StopDepartures and
// ServiceDaysChanged, which read the maps. Only references are held, so both readings and the list
// must outlive the builder.
struct Builder
{
    const Reading &before;
    const Reading &after;
    std::vector<Change> &out;
    // The feed before's services and trips as the feed after numbers them:
    // the same id, else the one matched to it when ids were renumbered; -1
    // for none. tripOf is the other way round.
    std::vector<int32_t> serviceMap;
    // One entry per trip of the feed before, holding a trip number of the feed after. Empty until
    // MatchTrips sizes it, so it must not be indexed earlier.
    std::vector<int32_t> tripMap;
    std::vector<int32_t> tripOf;

    // The reference returned points into out and holds only until the next Add, which may move the
    // list's storage; callers fill in idBefore, route, from or to at once. An empty file with
    // record 0 means that the change points at no line.
    Change &Add(ChangeGroup group, const char *kind, const QString &id, const QString &detail, const char *file = "", int record = 0)
    {
        out.push_back({group, QString::fromLatin1(kind), id, detail, QString::fromLatin1(file), record});
        return out.back();
    }

    // Walks the feed after for stops added or changed, then the feed before for those gone. The
    // checks are independent, so a stop renamed and moved gives two changes, while one with a new
    // id is an addition and a removal.
    void Stops()
    {
        for (const Stop &s : after.stops) {
            const int old = before.StopIndex(s.id.toUtf8());
            if (old < 0) {
                Add(ChangeGroup::Stops, "stop_added", s.id, s.name, "stops.txt", s.record);
                continue;
            }
            const Stop &o = before.stops[size_t(old)];
            if (o.name != s.name)
                Add(ChangeGroup::Stops, "stop_renamed", s.id, QStringLiteral("%1 → %2").arg(o.name, s.name), "stops.txt", s.record);
            // The distance is worked out only when both positions exist; a position on one side
            // alone is a change of its own, and none on either side is no change.
            if (o.hasPosition && s.hasPosition) {
                const double m = Metres(o.lat, o.lon, s.lat, s.lon);
                // A shift of exactly kMovedMetres is still no move. The text rounds to whole
                // metres, but the test uses the unrounded distance.
                if (m > kMovedMetres)
                    Add(ChangeGroup::Stops, "stop_moved", s.id,
                        QStringLiteral("%1 m（%2 → %3）").arg(std::lround(m)).arg(Place(o), Place(s)), "stops.txt", s.record);
            } else if (o.hasPosition != s.hasPosition) {
                // A position lost (empty, or not a number) or gained.
                const QString none = QStringLiteral("位置なし");
                Add(ChangeGroup::Stops, "stop_changed", s.id,
                    QStringLiteral("位置 %1 → %2").arg(o.hasPosition ? Place(o) : none, s.hasPosition ? Place(s) : none), "stops.txt",
                    s.record);
            }
            // Parents are numbers into each reading's own stop list, so they can only be compared
            // by id. No parent becomes an empty id, which makes a parent gained or lost a
            // difference too.
            const QString oldParent = o.parent >= 0 ? before.stops[size_t(o.parent)].id : QString();
            const QString newParent = s.parent >= 0 ? after.stops[size_t(s.parent)].id : QString();
            // A change of kind takes precedence: when the parent differs as well, only the kind is
            // listed.
            if (o.locationType != s.locationType)
                Add(ChangeGroup::Stops, "stop_changed", s.id, QStringLiteral("%1 → %2").arg(KindName(o), KindName(s)), "stops.txt", s.record);
            else if (oldParent != newParent)
                Add(ChangeGroup::Stops, "stop_changed", s.id,
                    QStringLiteral("親 %1 → %2").arg(oldParent.isEmpty() ? QStringLiteral("なし") : oldParent,
                                                   newParent.isEmpty() ? QStringLiteral("なし") : newParent),
                    "stops.txt", s.record);
        }
        // Removed stops carry no file or record, since the feed after has no line to show for
        // them.
        for (const Stop &o : before.stops) {
            if (after.StopIndex(o.id.toUtf8()) < 0)
                Add(ChangeGroup::Stops, "stop_removed", o.id, o.name);
        }
    }

    // Same two walks as for the stops. Label and colour are tested separately, so one route can
    // give two changes.
    void Routes()
    {
        for (const Route &r : after.routes) {
            const int old = before.RouteIndex(r.id.toUtf8());
            if (old < 0) {
                Add(ChangeGroup::Routes, "route_added", r.id, r.Label(), "routes.txt", r.record);
                continue;
            }
            const Route &o = before.routes[size_t(old)];
            if (o.Label() != r.Label())
                Add(ChangeGroup::Routes, "route_renamed", r.id, QStringLiteral("%1 → %2").arg(o.Label(), r.Label()), "routes.txt", r.record);
            // Colours are hexadecimal digits, so case does not count: 00ff00 and 00FF00 are one
            // colour. A colour against an empty field is a change.
            if (o.color.compare(r.color, Qt::CaseInsensitive) != 0)
                Add(ChangeGroup::Routes, "route_color_changed", r.id,
                    QStringLiteral("%1 → %2").arg(o.color.isEmpty() ? QStringLiteral("なし") : o.color,
                                                 r.color.isEmpty() ? QStringLiteral("なし") : r.color),
                    "routes.txt", r.record);
        }
        for (const Route &o : before.routes) {
            if (after.RouteIndex(o.id.toUtf8()) < 0)
                Add(ChangeGroup::Routes, "route_removed", o.id, o.Label());
        }
    }

    static QString RouteIdOf(const Reading &r, const Trip &t) { return t.route >= 0 ? r.routes[size_t(t.route)].id : QString(); }
    static QString ServiceIdOf(const Reading &r, const Trip &t) { return t.service >= 0 ? r.services[size_t(t.service)] : QString(); }
    // An old trip's service by the new feed's id where it was renumbered.
    QString OldServiceIdOf(const Trip &t) const
    {
        if (t.service < 0)
            return QString();
        // An unmatched service keeps its old id. Trips counts old trips under this id, so that a
        // service merely renumbered falls under the same key in both feeds.
        const int mapped = serviceMap[size_t(t.service)];
        return mapped >= 0 ? after.services[size_t(mapped)] : before.services[size_t(t.service)];
    }

    // Services only one feed has are matched by their day type, the pair of
    // most days in common first: a renumbering, one line a pair.
    void MatchServices()
    {
        serviceMap.assign(before.services.size(), -1);
        std::vector<char> taken(after.services.size(), 0);
        for (size_t s = 0; s < before.services.size(); ++s) {
            // An equal id settles the match whatever days the service runs; days that differ are
            // left for ServiceDaysChanged to report. Services settled here are marked taken and
            // stay out of the pairing below.
            serviceMap[s] = after.ServiceIndex(before.services[s].toUtf8());
            if (serviceMap[s] >= 0)
                taken[size_t(serviceMap[s])] = 1;
        }
        // Every pair of one day type, the most days in common first; ties by
        // the ids, so that the feeds swapped pair the same services.
        struct Pair
        {
            size_t common;
            // The two ids in text order, not in feed order, so that swapping the feeds leaves the
            // sort keys as they are.
            QString low, high;
            int old, now;
        };
        std::vector<Pair> pairs;
        // Filled only for services still free. The entries of taken ones stay empty, so the loops
        // below test taken before they read them.
        std::vector<std::vector<QDate>> newDays(after.services.size());
        std::vector<QString> newTypes(after.services.size());
        for (size_t n = 0; n < after.services.size(); ++n) {
            if (!taken[n]) {
                newDays[n] = ServiceDays(after, int(n));
                newTypes[n] = DayTypeOf(after, int(n));
            }
        }
        for (size_t o = 0; o < before.services.size(); ++o) {
            if (serviceMap[o] >= 0)
                continue;
            const QString type = DayTypeOf(before, int(o));
            const std::vector<QDate> days = ServiceDays(before, int(o));
            for (size_t n = 0; n < after.services.size(); ++n) {
                if (taken[n] || newTypes[n] != type)
                    continue;
                std::vector<QDate> common;
                // set_intersection needs both lists in ascending order, so this relies on
                // ServiceDays returning its dates sorted.
                std::set_intersection(days.begin(), days.end(), newDays[n].begin(), newDays[n].end(), std::back_inserter(common));
                const QString &x = before.services[o], &y = after.services[n];
                // A pair with no day in common is kept too and sorts last. Feeds for two
                // successive periods may share no date at all, and their services can then still
                // be matched by day type.
                pairs.push_back({common.size(), std::min(x, y), std::max(x, y), int(o), int(n)});
            }
        }
        std::sort(pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) {
            return a.common != b.common ? a.common > b.common : a.low != b.low ? a.low < b.low : a.high < b.high;
        });
        // Greedy: the best pair left wins and rules out the others that name either service. With
        // A–X sharing 20 days, B–X 18 and B–Y 5, A takes X, B–X is skipped and B takes Y.
        for (const Pair &pair : pairs) {
            if (serviceMap[size_t(pair.old)] >= 0 || taken[size_t(pair.now)])
                continue;
            serviceMap[size_t(pair.old)] = int32_t(pair.now);
            taken[size_t(pair.now)] = 1;
            const size_t n = size_t(pair.now);
            const ServiceCalendar &c = after.calendars[n];
            // The change points at the service's line in calendar.txt when it has one, else at its
            // first exception in calendar_dates.txt. With neither it points nowhere, and front()
            // is not called on an empty list.
            const bool listed = c.record <= 0 && !c.exceptions.empty();
            Add(ChangeGroup::ServiceDays, "service_renumbered", after.services[n],
                QStringLiteral("番号の付け替え %1 → %2（%3）").arg(before.services[size_t(pair.old)], after.services[n], newTypes[n]),
                c.record > 0 ? "calendar.txt" : listed ? "calendar_dates.txt" : "", c.record > 0 ? c.record : listed ? c.exceptions.front().record : 0)
                .idBefore = before.services[size_t(pair.old)];
        }
    }

    // A trip as the same trip of the other feed would be: its route, its
    // service (by the new feed's number), its first departure and its stops.
    QString TripKey(const Reading &r, int trip, int service) const
    {
        const Trip &t = r.trips[size_t(trip)];
        // The separator is a control character that ids do not normally hold. Without it, route 1
        // with service 23 and route 12 with service 3 would run together into the same text.
        QString key = RouteIdOf(r, t) + QLatin1Char('\x1f') + QString::number(service);
        bool first = true;
        for (const int32_t i : r.TripRows(trip)) {
            const StopTime &row = r.stopTimes[size_t(i)];
            // Only the first row's time enters the key, the arrival standing in for a missing
            // departure. A renumbered trip whose later times moved therefore still finds its
            // partner, and Trips then reports the times.
            if (first) {
                key += QLatin1Char('\x1f') + QString::number(row.departure >= 0 ? row.departure : row.arrival);
                first = false;
            }
            key += QLatin1Char('\x1f') + (row.stop >= 0 ? r.stops[size_t(row.stop)].id : QString());
        }
        return key;
    }

    // Trips by id; those only one feed has by route, matched service, first
    // departure and stops: a renumbering, one line a pair.
    void MatchTrips()
    {
        tripMap.assign(before.trips.size(), -1);
        tripOf.assign(after.trips.size(), -1);
        for (size_t t = 0; t < after.trips.size(); ++t) {
            // The id is tried first and wins even if route, service or times differ; those are
            // changes of the same trip. Only trips left without a partner go on to the matching by
            // key.
            const int old = before.tripIds.Find(after.trips[t].id.toUtf8());
            if (old >= 0) {
                tripMap[size_t(old)] = int32_t(t);
                tripOf[t] = old;
            }
        }
        // Trips alike pair in file order: the k-th of one feed with the k-th
        // of the other, whichever feed is the older. A service the feed after
        // lacks is a number no trip of it has (-1 is a trip without one), so
        // that the feeds swapped pair the same trips.
        QHash<QString, std::deque<int>> unmatched;
        for (size_t o = 0; o < before.trips.size(); ++o) {
            if (tripMap[o] >= 0)
                continue;
            const int service = before.trips[o].service;
            // An unmatched service 0 becomes -2 and service 3 becomes -5. These cannot equal the
            // -1 or the numbers from 0 up that trips of the feed after carry, and two different
            // unmatched services stay apart.
            const int mapped = service < 0 ? -1 : serviceMap[size_t(service)] >= 0 ? serviceMap[size_t(service)] : -2 - service;
            unmatched[TripKey(before, int(o), mapped)].push_back(int(o));
        }
        // When every old trip was matched by id there is nothing to pair, so the keys of the trips
        // after, long strings to build, are not made at all.
        if (unmatched.isEmpty())
            return;
        for (size_t t = 0; t < after.trips.size(); ++t) {
            if (tripOf[t] >= 0)
                continue;
            const auto it = unmatched.find(TripKey(after, int(t), after.trips[t].service));
            // A queue stays in the hash after its last trip is taken, so it has to be tested
            // before front(), which is undefined on an empty deque. With two old trips and three
            // new ones of one key, the third new trip finds it empty and counts as added.
            if (it == unmatched.end() || it->empty())
                continue;
            const int old = it->front();
            it->pop_front();
            tripMap[size_t(old)] = int32_t(t);
            tripOf[t] = old;
            Change &c = Add(ChangeGroup::Trips, "trip_renumbered", after.trips[t].id,
                            QStringLiteral("番号の付け替え %1 → %2（%3）").arg(before.trips[size_t(old)].id, after.trips[t].id, TripText(after, int(t))),
                            "trips.txt", after.trips[t].record);
            c.idBefore = before.trips[size_t(old)].id;
            c.route = RouteIdOf(after, after.trips[t]);
        }
    }

    QString TripText(const Reading &r, int trip) const
    {
        const Trip &t = r.trips[size_t(trip)];
        const std::vector<int32_t> rows = r.TripRows(trip);
        // Unlike the key, the text takes the first row that has any time, passing over rows left
        // blank. If none has one, first stays negative and Hm writes a dash.
        int first = -1;
        for (const int32_t i : rows) {
            const StopTime &row = r.stopTimes[size_t(i)];
            first = row.departure >= 0 ? row.departure : row.arrival;
            if (first >= 0)
                break;
        }
        return QStringLiteral("%1　%2　%3発").arg(t.route >= 0 ? r.routes[size_t(t.route)].Label() : RouteIdOf(r, t), ServiceIdOf(r, t), Hm(first));
    }

    void Trips()
    {
        // How many trips each route runs on each service, before and after.
        std::map<std::pair<QString, QString>, std::pair<int, int>> counts;
        // A key not yet in the map starts at 0 and 0, so a route and service that only one feed
        // has still gets both counts, such as 0便 → 5便.
        for (const Trip &t : before.trips)
            ++counts[{RouteIdOf(before, t), OldServiceIdOf(t)}].first;
        for (const Trip &t : after.trips)
            ++counts[{RouteIdOf(after, t), ServiceIdOf(after, t)}].second;
        // The map is ordered by route id, then service id, so these lines come out in the same
        // order on each run. They come before the changes of single trips, which follow the file.
        for (const auto &[key, n] : counts) {
            if (n.first != n.second) {
                Change &c = Add(ChangeGroup::Trips, "trip_count_changed", key.first + QLatin1Char(' ') + key.second,
                                QStringLiteral("%1便 → %2便").arg(n.first).arg(n.second));
                c.route = key.first;
                c.from = n.first;
                c.to = n.second;
            }
        }
        for (size_t t = 0; t < after.trips.size(); ++t) {
            const Trip &trip = after.trips[t];
            const int old = tripOf[t];
            if (old < 0) {
                Add(ChangeGroup::Trips, "trip_added", trip.id, TripText(after, int(t)), "trips.txt", trip.record).route = RouteIdOf(after, trip);
                continue;
            }
            const std::vector<int32_t> a = before.TripRows(old), b = after.TripRows(int(t));
            // Only the first difference of a trip is reported, and each branch that reports one
            // breaks off. Running to the longer length catches a trip that was only extended: with
            // 10 stops before, 12 after and the first 10 alike, k reaches 10 and the counts are
            // given.
            for (size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
                if (k >= a.size() || k >= b.size()) {
                    Add(ChangeGroup::Trips, "trip_times_changed", trip.id,
                        QStringLiteral("停車が%1から%2に変わりました").arg(a.size()).arg(b.size()), "trips.txt", trip.record).route = RouteIdOf(after, trip);
                    break;
                }
                const StopTime &x = before.stopTimes[size_t(a[k])], &y = after.stopTimes[size_t(b[k])];
                // The two readings number their stops separately, so ids are compared here, not
                // indices. A row without a known stop counts as an empty id.
                const QString xs = x.stop >= 0 ? before.stops[size_t(x.stop)].id : QString();
                const QString ys = y.stop >= 0 ? after.stops[size_t(y.stop)].id : QString();
                const QString name = y.stop >= 0 ? after.stops[size_t(y.stop)].name : ys;
                if (xs != ys) {
                    Add(ChangeGroup::Trips, "trip_times_changed", trip.id,
                        QStringLiteral("停車する停留所が違います（最初の違い：%1番目 %2 → %3）").arg(k + 1).arg(xs, ys), "trips.txt", trip.record).route = RouteIdOf(after, trip);
                    break;
                }
                if (x.arrival != y.arrival || x.departure != y.departure) {
                    const int from = x.departure >= 0 ? x.departure : x.arrival, to = y.departure >= 0 ? y.departure : y.arrival;
                    // The difference is rounded to the nearest minute and its sign picks the
                    // words: 8:00 to 8:03 is 180 seconds, so 3分遅く, and -300 seconds gives 5分早く. A
                    // shift of 20 seconds rounds to 0 and is called less than a minute.
                    const int minutes = from >= 0 && to >= 0 ? int(std::lround((to - from) / 60.0)) : 0;
                    const QString shift = minutes > 0   ? QStringLiteral("%1分遅く").arg(minutes)
                                          : minutes < 0 ? QStringLiteral("%1分早く").arg(-minutes)
                                                        : QStringLiteral("1分未満の違い");
                    Add(ChangeGroup::Trips, "trip_times_changed", trip.id,
                        QStringLiteral("%1（最初の違い：%2 %3 → %4）").arg(shift, name, Hm(from), Hm(to)), "trips.txt", trip.record).route = RouteIdOf(after, trip);
                    break;
                }
            }
        }
        for (size_t o = 0; o < before.trips.size(); ++o) {
            if (tripMap[o] < 0)
                Add(ChangeGroup::Trips, "trip_removed", before.trips[o].id, TripText(before, int(o))).route = RouteIdOf(before, before.trips[o]);
        }
    }

    // A stop's departures as (service, minute) pairs, sorted; services
    // numbered as the feed after numbers them (-1 for one it has not got).
    static std::vector<std::pair<int32_t, int32_t>> DeparturesAt(const Reading &r, int stop, const std::vector<int32_t> &serviceMap,
                                                                 const std::vector<uint8_t> &lastOfTrip)
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        // StopIndex gives a negative number for a stop the feed lacks; such a stop has no
        // departures, so those of the other feed all count as added or removed.
        if (stop < 0)
            return out;
        for (const int32_t i : r.StopRows(stop)) {
            const StopTime &row = r.stopTimes[size_t(i)];
            // The last row of a trip is an arrival with nothing leaving, and a pickup_type of 1
            // means that no one can board there, so neither is a departure to a rider.
            if (row.trip < 0 || lastOfTrip[size_t(i)] || row.pickupType == 1)
                continue;
            const int service = r.trips[size_t(row.trip)].service;
            const int seconds = row.departure >= 0 ? row.departure : row.arrival;
            if (service < 0 || serviceMap[size_t(service)] < 0 || seconds < 0)
                continue;
            // Times are cut to the whole minute, as timetables show them: 8:00:59 is 28859 seconds
            // and becomes 28800. A shift within the minute is therefore no changed departure,
            // although Trips still lists it.
            out.emplace_back(serviceMap[size_t(service)], seconds / 60 * 60);
        }
        // Sorted by service, then time, which the merge in StopDepartures depends on. Equal pairs
        // are kept, so two buses leaving in the same minute count as two.
        std::sort(out.begin(), out.end());
        return out;
    }

    // The stops of the feed after that a trip passes which is not the same
    // in both feeds (added, removed, another service, stop, time or pickup):
    // only there can the departures differ.
    std::vector<uint8_t> TouchedStops(const std::vector<int32_t> &oldServices) const
    {
        // Old stop numbers translated once into those of the feed after, to spare an id lookup for
        // each row. A stop that is gone gets a negative number and is not marked; StopDepartures
        // adds such stops separately.
        std::vector<int32_t> oldStops(before.stops.size());
        for (size_t s = 0; s < before.stops.size(); ++s)
            oldStops[s] = after.StopIndex(before.stops[s].id.toUtf8());
        std::vector<uint8_t> touched(after.stops.size(), 0);
        // Marks each stop that the rows pass. Rows of the feed before need old set, because their
        // stop numbers have to go through oldStops before they can index touched.
        const auto mark = [&](const Reading &r, const std::vector<int32_t> &rows, bool old) {
            for (const int32_t i : rows) {
                const int s = r.stopTimes[size_t(i)].stop;
                const int at = s < 0 ? -1 : old ? oldStops[size_t(s)] : s;
                if (at >= 0)
                    touched[size_t(at)] = 1;
            }
        };
        // Set for each old trip that a trip of the feed after stands for. Those left at 0 were
        // removed, and the last loop marks the stops they used to serve.
        std::vector<uint8_t> kept(before.trips.size(), 0);
        for (size_t t = 0; t < after.trips.size(); ++t) {
            const std::vector<int32_t> b = after.TripRows(int(t));
            const int old = tripOf[t];
            if (old < 0) {
                mark(after, b, false);
                continue;
            }
            kept[size_t(old)] = 1;
            const std::vector<int32_t> a = before.TripRows(old);
            const int oldService = before.trips[size_t(old)].service;
            // A service the feed after lacks is no match for a trip without one.
            const int newService = after.trips[t].service;
            const bool sameService = oldService < 0 ? newService < 0 : oldServices[size_t(oldService)] >= 0 && oldServices[size_t(oldService)] == newService;
            bool same = a.size() == b.size() && sameService;
            for (size_t k = 0; same && k < a.size(); ++k) {
                const StopTime &x = before.stopTimes[size_t(a[k])], &y = after.stopTimes[size_t(b[k])];
                // Times are compared to the second, finer than the departures themselves. A stop
                // marked needlessly only costs a comparison that finds nothing, while one missed
                // would hide a change.
                same = (x.stop < 0 ? -1 : oldStops[size_t(x.stop)]) == y.stop && x.arrival == y.arrival && x.departure == y.departure
                       && x.pickupType == y.pickupType;
            }
            if (!same) {
                // Both sides are marked, since a trip sent another way takes departures from its
                // old stops and gives them to its new ones.
                mark(before, a, true);
                mark(after, b, false);
            }
        }
        for (size_t t = 0; t < before.trips.size(); ++t) {
            if (!kept[t])
                mark(before, before.TripRows(int(t)), true);
        }
        return touched;
    }

    static std::vector<uint8_t> LastOfTrip(const Reading &r)
    {
        // One flag per row of stopTimes, so that DeparturesAt can ask about a row without finding
        // its trip's other rows. A trip without rows flags nothing.
        std::vector<uint8_t> last(r.stopTimes.size(), 0);
        for (size_t t = 0; t < r.trips.size(); ++t) {
            const std::vector<int32_t> rows = r.TripRows(int(t));
            if (!rows.empty())
                last[size_t(rows.back())] = 1;
        }
        return last;
    }

    void StopDepartures()
    {
        // Services numbered as the feed after numbers them, those only the
        // feed before has after them: departures of a service gone are
        // departures removed, not departures unseen.
        std::vector<int32_t> oldServices(before.services.size()), newServices(after.services.size());
        std::vector<QString> serviceNames(after.services.begin(), after.services.end());
        // Two numberings are kept. sameService leaves a service without a match negative, which
        // TouchedStops reads as no match. oldServices gives it a number past the end: if the feed
        // after has 3 services, the first one gone becomes 3, and serviceNames[3] holds its old
        // id.
        std::vector<int32_t> sameService(before.services.size());
        for (size_t s = 0; s < before.services.size(); ++s) {
            sameService[s] = serviceMap[s];
            oldServices[s] = sameService[s];
            if (oldServices[s] < 0) {
                oldServices[s] = int32_t(serviceNames.size());
                serviceNames.push_back(before.services[s]);
            }
        }
        for (size_t s = 0; s < after.services.size(); ++s)
            newServices[s] = int32_t(s);
        const std::vector<uint8_t> oldLast = LastOfTrip(before), newLast = LastOfTrip(after);
        const std::vector<uint8_t> touched = TouchedStops(sameService);
        // Stop by stop of the feed after, where a trip that passes it changed.
        // Stops only the feed before has come after, their departures all
        // removed; they point at no line, as a stop removed does.
        std::vector<int32_t> goneStops;
        for (size_t s = 0; s < before.stops.size(); ++s) {
            if (after.StopIndex(before.stops[s].id.toUtf8()) < 0)
                goneStops.push_back(int32_t(s));
        }
        // One loop runs over both lists: with 100 stops after and 2 gone, k from 0 to 99 is a stop
        // of the feed after, and 100 and 101 are goneStops[0] and [1].
        for (size_t k = 0; k < after.stops.size() + goneStops.size(); ++k) {
            const bool gone = k >= after.stops.size();
            // The 0 for a stop that is gone is only a filler. Each use of stop below sits behind a
            // test of gone, and has to stay there, since after.stops may even be empty.
            const size_t stop = gone ? 0 : k;
            if (!gone && !touched[stop])
                continue;
            // A stop only the feed after has: its departures are all added.
            const int old = gone ? goneStops[k - after.stops.size()] : before.StopIndex(after.stops[stop].id.toUtf8());
            const auto a = DeparturesAt(before, old, oldServices, oldLast);
            const auto b = gone ? std::vector<std::pair<int32_t, int32_t>>() : DeparturesAt(after, int(stop), newServices, newLast);
            // A touched stop can still have the same departures, for instance when a trip moved by
            // a few seconds or changed only at its other stops.
            if (a == b)
                continue;
            size_t i = 0, j = 0;
            while (i < a.size() || j < b.size()) {
                // The smaller of the two heads decides which service comes next. Pairs compare by
                // service first, so neither list can have passed over rows of a lower one.
                const int32_t service = (j >= b.size() || (i < a.size() && a[i] < b[j])) ? a[i].first : b[j].first;
                std::vector<int32_t> added, removed;
                // Merges the two runs of one service. Every pass moves at least one index on, so
                // the loop ends when both lists have left the service.
                while ((i < a.size() && a[i].first == service) || (j < b.size() && b[j].first == service)) {
                    const bool ai = i < a.size() && a[i].first == service, bj = j < b.size() && b[j].first == service;
                    // Equal minutes cancel one for one. With 8:00 8:00 before and 8:00 after, one
                    // pair cancels and the other 8:00 counts as removed. With 8:00 9:00 before and
                    // 8:00 8:30 9:00 after, only 8:30 is left, as added.
                    if (ai && bj && a[i].second == b[j].second) {
                        ++i;
                        ++j;
                    } else if (ai && (!bj || a[i].second < b[j].second)) {
                        removed.push_back(a[i++].second);
                    } else {
                        added.push_back(b[j++].second);
                    }
                }
                // The stop changed, but perhaps only on another service; this one gets no line.
                if (added.empty() && removed.empty())
                    continue;
                QStringList parts;
                if (!added.empty())
                    parts << QStringLiteral("追加 %1").arg(FewTimes(added));
                if (!removed.empty())
                    parts << QStringLiteral("削除 %1").arg(FewTimes(removed));
                const Stop &s = gone ? before.stops[size_t(old)] : after.stops[stop];
                Add(ChangeGroup::Departures, "departures_changed", s.id,
                    QStringLiteral("%1（%2）%3").arg(s.name, serviceNames[size_t(service)], parts.join(QStringLiteral("・"))),
                    gone ? "" : "stops.txt", gone ? 0 : s.record);
            }
        }
    }

    void ServiceDaysChanged()
    {
        // x is a service of the feed before and y one of the feed after, -1 standing for none; at
        // least one must be given. A missing side has no days, so a new service shows all its days
        // as added and one that is gone all as removed.
        const auto compare = [&](int x, int y) {
            const QString id = y >= 0 ? after.services[size_t(y)] : before.services[size_t(x)];
            const std::vector<QDate> a = x >= 0 ? ServiceDays(before, x) : std::vector<QDate>(), b = y >= 0 ? ServiceDays(after, y) : std::vector<QDate>();
            QStringList added, removed;
            std::vector<QDate> diff;
            // Like the intersection in MatchServices, set_difference is only right on sorted
            // lists. It gives the days b has and a lacks; the second call takes the two the other
            // way round.
            std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(diff));
            for (const QDate &d : diff)
                added << JapaneseDate(d);
            // back_inserter appends, so without this the days added would be listed as removed
            // too.
            diff.clear();
            std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(diff));
            for (const QDate &d : diff)
                removed << JapaneseDate(d);
            if (added.isEmpty() && removed.isEmpty())
                return;
            QStringList parts;
            if (!added.isEmpty())
                parts << QStringLiteral("追加 %1日（%2）").arg(added.size()).arg(Few(added));
            if (!removed.isEmpty())
                parts << QStringLiteral("削除 %1日（%2）").arg(removed.size()).arg(Few(removed));
            // Its line in calendar.txt, else its first in calendar_dates.txt,
            // else the first trip that names it; none when the feed after
            // has none of these.
            const char *file = "";
            int record = 0;
            if (y >= 0 && after.calendars[size_t(y)].record > 0) {
                file = "calendar.txt";
                record = after.calendars[size_t(y)].record;
            } else if (y >= 0 && !after.calendars[size_t(y)].exceptions.empty()) {
                file = "calendar_dates.txt";
                record = after.calendars[size_t(y)].exceptions.front().record;
            } else if (y >= 0) {
                for (const Trip &t : after.trips) {
                    if (t.service == y) {
                        file = "trips.txt";
                        record = t.record;
                        break;
                    }
                }
            }
            Add(ChangeGroup::ServiceDays, "service_days_changed", id, parts.join(QStringLiteral("・")), file, record);
        };
        // Each service of the feed after with the one before it stands for
        // (the same id, or the one renumbered to it), then those gone.
        std::vector<int> standsFor(after.services.size(), -1);
        for (size_t o = 0; o < before.services.size(); ++o) {
            if (serviceMap[o] >= 0)
                standsFor[size_t(serviceMap[o])] = int(o);
        }
        // A service without a partner is compared with -1, so all its days are new. Only numbers
        // below calendarServices are walked; the loop after this one deals with partners past that
        // limit.
        for (int s = 0; s < after.calendarServices; ++s)
            compare(standsFor[size_t(s)], s);
        // A service whose partner lies below the limit was compared above, and doing it again
        // would list it twice. What is left are services that are gone and those whose partner the
        // first loop did not reach.
        for (int s = 0; s < before.calendarServices; ++s) {
            const int mapped = serviceMap[size_t(s)];
            if (mapped < 0)
                compare(s, -1);
            else if (mapped >= after.calendarServices)
                compare(s, mapped);
        }
    }

    void Fares()
    {
        // A fare of one id in both feeds whose price changed; the others by
        // what they cost, not by their id: a price the fares only one feed
        // names (renumbered, added or removed) hold more or fewer times.
        QHash<QString, int> oldFares;
        for (size_t f = 0; f < before.fares.size(); ++f)
            oldFares.insert(before.fares[f].id, int(f));
        QSet<QString> newIds;
        for (const Fare &f : after.fares)
            newIds.insert(f.id);
        // Fares whose id only one feed has, by price and currency: first holds those of the feed
        // before, second those of the feed after. The pointers reach into the readings' own lists,
        // which stay unchanged throughout.
        std::map<std::pair<QString, QString>, std::pair<std::vector<const Fare *>, std::vector<const Fare *>>> byPrice;
        const auto priceKey = [](const Fare &f) {
            double v = 0;
            // A plain number is rewritten with two decimals, so that different spellings of one
            // price share a key: 210 becomes 210.00. Any other text is its own key.
            return std::make_pair(PlainPrice(f.price, v) ? QString::number(v, 'f', 2) : f.price, f.currency);
        };
        const auto yen = [](const Fare &f) { return FarePrice(f); };
        for (const Fare &f : after.fares) {
            const auto it = oldFares.find(f.id);
            if (it == oldFares.end()) {
                byPrice[priceKey(f)].second.push_back(&f);
                continue;
            }
            const Fare &o = before.fares[size_t(*it)];
            if (!SamePrice(o.price, f.price) || o.currency != f.currency)
                Add(ChangeGroup::Fares, "fare_changed", f.id, QStringLiteral("運賃 %1 → %2").arg(yen(o), yen(f)), "fare_attributes.txt", f.record);
        }
        for (const Fare &o : before.fares) {
            if (!newIds.contains(o.id))
                byPrice[priceKey(o)].first.push_back(&o);
        }
        for (const auto &[key, fares] : byPrice) {
            const auto &[was, now] = fares;
            // As many fares at this price as before means that they were at most renumbered, which
            // costs a rider nothing, so nothing is said.
            if (was.size() == now.size())
                continue;
            const bool more = now.size() > was.size();
            // The longer of two lists of unequal length has at least one fare, so front() below is
            // valid. When fares became fewer, the ids named are old ones, and the change points at
            // no line.
            const std::vector<const Fare *> &named = more ? now : was;
            QStringList ids;
            for (const Fare *f : named)
                ids << f->id;
            Add(ChangeGroup::Fares, "fare_changed", ids.join(QLatin1Char(' ')),
                QStringLiteral("%1の運賃 %2件 → %3件").arg(yen(*named.front())).arg(was.size()).arg(now.size()),
                more ? "fare_attributes.txt" : "", more ? named.front()->record : 0);
        }
        // Rides by what a rider pays, grouped by route.
        AppendRideChanges(before, after, out);
    }

    void FeedInfo()
    {
        // Its row in the feed after, when it has one.
        const char *file = after.feedInfoRecord > 0 ? "feed_info.txt" : "";
        const int record = after.feedInfoRecord;
        // The version and the period are two separate changes, told apart by the names put in
        // place of an id.
        if (before.feedVersion != after.feedVersion)
            Add(ChangeGroup::FeedInfo, "feed_info_changed", QStringLiteral("feed_version"),
                QStringLiteral("%1 → %2").arg(before.feedVersion, after.feedVersion), file, record);
        // Start and end are compared as the texts the readings hold, and either one differing
        // gives a single change that shows the whole period on both sides.
        if (before.feedStartDate != after.feedStartDate || before.feedEndDate != after.feedEndDate)
            Add(ChangeGroup::FeedInfo, "feed_info_changed", QStringLiteral("feed_period"),
                QStringLiteral("%1〜%2 → %3〜%4").arg(before.feedStartDate, before.feedEndDate, after.feedStartDate, after.feedEndDate),
                file, record);
    }
};

// The words of the summary for each kind.
QString KindLabel(const QString &kind)
{
    // Short words, since Summary puts the group's name in front of them. The table is built once,
    // on the first call, and a kind it lacks is returned as it is, so a new kind needs an entry
    // here and in KindTitle.
    static const QHash<QString, QString> labels{
        {QStringLiteral("stop_added"), QStringLiteral("追加")},          {QStringLiteral("stop_removed"), QStringLiteral("削除")},
        {QStringLiteral("stop_moved"), QStringLiteral("移動")},          {QStringLiteral("stop_renamed"), QStringLiteral("名称変更")},
        {QStringLiteral("stop_changed"), QStringLiteral("種別・親変更")}, {QStringLiteral("route_added"), QStringLiteral("追加")},
        {QStringLiteral("route_removed"), QStringLiteral("削除")},       {QStringLiteral("route_renamed"), QStringLiteral("名称変更")},
        {QStringLiteral("route_color_changed"), QStringLiteral("色変更")}, {QStringLiteral("trip_added"), QStringLiteral("追加")},
        {QStringLiteral("trip_removed"), QStringLiteral("削除")},        {QStringLiteral("trip_times_changed"), QStringLiteral("時刻変更")},
        {QStringLiteral("trip_count_changed"), QStringLiteral("便数変更")}, {QStringLiteral("departures_changed"), QStringLiteral("停留所")},
        {QStringLiteral("service_days_changed"), QStringLiteral("変更")},  {QStringLiteral("fare_changed"), QStringLiteral("変更")},
        {QStringLiteral("feed_info_changed"), QStringLiteral("変更")},     {QStringLiteral("service_renumbered"), QStringLiteral("番号の付け替え")},
        {QStringLiteral("trip_renumbered"), QStringLiteral("番号の付け替え")}, {QStringLiteral("fare_ride_changed"), QStringLiteral("区間の運賃変更")},
    };
    return labels.value(kind, kind);
}

} // namespace

QString KindTitle(const QString &kind)
{
    // Full wording for places where the kind stands without its group, as in the rows of the HTML
    // page.
    static const QHash<QString, QString> titles{
        {QStringLiteral("stop_added"), QStringLiteral("停留所の追加")},
        {QStringLiteral("stop_removed"), QStringLiteral("停留所の削除")},
        {QStringLiteral("stop_moved"), QStringLiteral("停留所の移動")},
        {QStringLiteral("stop_renamed"), QStringLiteral("停留所の名称変更")},
        {QStringLiteral("stop_changed"), QStringLiteral("停留所の種別・位置・親の変更")},
        {QStringLiteral("route_added"), QStringLiteral("系統の追加")},
        {QStringLiteral("route_removed"), QStringLiteral("系統の削除")},
        {QStringLiteral("route_renamed"), QStringLiteral("系統の名称変更")},
        {QStringLiteral("route_color_changed"), QStringLiteral("系統の色の変更")},
        {QStringLiteral("trip_added"), QStringLiteral("便の追加")},
        {QStringLiteral("trip_removed"), QStringLiteral("便の削除")},
        {QStringLiteral("trip_times_changed"), QStringLiteral("便の時刻変更")},
        {QStringLiteral("trip_count_changed"), QStringLiteral("便数の変更")},
        {QStringLiteral("trip_renumbered"), QStringLiteral("便の番号の付け替え")},
        {QStringLiteral("departures_changed"), QStringLiteral("発車時刻の変更")},
        {QStringLiteral("service_days_changed"), QStringLiteral("運行日の変更")},
        {QStringLiteral("service_renumbered"), QStringLiteral("運行日の番号の付け替え")},
        {QStringLiteral("fare_changed"), QStringLiteral("運賃の変更")},
        {QStringLiteral("fare_ride_changed"), QStringLiteral("区間の運賃の変更")},
        {QStringLiteral("feed_info_changed"), QStringLiteral("フィード情報の変更")},
    };
    return titles.value(kind, kind);
}

QString GroupName(ChangeGroup group)
{
    // With no default case the compiler can warn when a group is added but not named here. The
    // return below serves values outside the enumeration.
    switch (group) {
    case ChangeGroup::Stops: return QStringLiteral("停留所");
    case ChangeGroup::Routes: return QStringLiteral("系統");
    case ChangeGroup::Trips: return QStringLiteral("便");
    case ChangeGroup::Departures: return QStringLiteral("発車時刻");
    case ChangeGroup::ServiceDays: return QStringLiteral("運行日");
    case ChangeGroup::Fares: return QStringLiteral("運賃");
    case ChangeGroup::FeedInfo: return QStringLiteral("フィード情報");
    }
    return QString();
}

double Metres(double lat1, double lon1, double lat2, double lon2)
{
    // The haversine formula on a sphere of radius r in metres, which keeps its precision for
    // points close together. A difference of 0.001 degrees of latitude comes to about 111.2 m.
    const double r = 6371008.8;
    const double p1 = lat1 * std::numbers::pi / 180, p2 = lat2 * std::numbers::pi / 180;
    const double dp = p2 - p1, dl = (lon2 - lon1) * std::numbers::pi / 180;
    const double a = std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    // For points on opposite sides of the globe rounding can push the root just above 1, where
    // asin would give NaN; the cap prevents that.
    return 2 * r * std::asin(std::min(1.0, std::sqrt(a)));
}

Comparison CompareFeeds(const Reading &before, const Reading &after)
{
    Comparison c;
    // The three maps start empty and are filled by the two matching calls, which is why those come
    // first. The changes go straight into c.changes.
    Builder b{before, after, c.changes, {}, {}, {}};
    b.MatchServices();
    b.MatchTrips();
    b.Stops();
    b.Routes();
    b.Trips();
    b.StopDepartures();
    b.ServiceDaysChanged();
    b.Fares();
    b.FeedInfo();
    // By group, each in the order it was found (a pass a group, not a sort:
    // the rides of big fare tables are many).
    const auto byGroup = [](const Change &x, const Change &y) { return x.group < y.group; };
    // Renumberings are found before the stops are compared, so the list can be out of group order.
    // When it is already in order, the copying is saved.
    if (!std::is_sorted(c.changes.begin(), c.changes.end(), byGroup)) {
        std::vector<Change> sorted;
        sorted.reserve(c.changes.size());
        // FeedInfo has to stay the last group: changes of a group numbered after it would match no
        // pass and be lost from the list. Each change matches one pass at most, so none is moved
        // twice.
        for (int g = 0; g <= int(ChangeGroup::FeedInfo); ++g) {
            for (Change &change : c.changes) {
                if (int(change.group) == g)
                    sorted.push_back(std::move(change));
            }
        }
        c.changes = std::move(sorted);
    }
    const auto info = [](const Reading &r) {
        QStringList parts;
        if (!r.publisherName.isEmpty())
            parts << r.publisherName;
        if (!r.feedVersion.isEmpty())
            parts << QStringLiteral("版 ") + r.feedVersion;
        if (const QString validity = ValidityText(r); !validity.isEmpty())
            parts << QStringLiteral("有効期間 ") + validity;
        return parts.isEmpty() ? QStringLiteral("feed_info.txt なし") : parts.join(QStringLiteral("　"));
    };
    // A route numbered as riders call it ("2系統"), then its long name.
    const auto riderName = [](const Route &route) {
        const QString &n = route.shortName;
        // Numbered means one to six ASCII letters, digits or hyphens: 2 becomes 2系統, with the long
        // name after it if there is one. A longer name, or one with Japanese in it, would read
        // oddly with the suffix, so the usual label is used.
        const bool numbered = !n.isEmpty() && n.size() <= 6 && std::all_of(n.begin(), n.end(), [](QChar ch) {
            return ch.unicode() < 0x80 && (ch.isLetterOrNumber() || ch == QLatin1Char('-'));
        });
        if (!numbered)
            return route.Label();
        return route.longName.isEmpty() ? n + QStringLiteral("系統") : n + QStringLiteral("系統 ") + route.longName;
    };
    // The feed after comes second, so its name replaces the older one where both have the route,
    // while a removed route keeps the name it had.
    for (const Reading *r : {&before, &after}) {
        for (const Route &route : r->routes)
            c.routeNames.insert(route.id, riderName(route));
    }
    c.infoBefore = info(before);
    c.infoAfter = info(after);
    return c;
}

bool ReadBoth(const QString &beforePath, const QString &afterPath, Reading &before, Reading &after, QString &error)
{
    QString errorBefore, errorAfter;
    // The feed before is read on a second thread while this one reads the feed after. Each side
    // writes only its own reading and its own error text, so nothing is shared between them.
    auto reading = std::async(std::launch::async, [&] { return ReadFeedAsItStands(beforePath, before, errorBefore); });
    const bool readAfter = ReadFeed(afterPath, {}, after, errorAfter);
    // Waits for the second thread even when the feed after failed, since that thread still writes
    // to before and to a local of this function. An exception thrown there comes out here.
    const bool readBefore = reading.get();
    if (readBefore && readAfter)
        return true;
    // If both fail, only the feed before is reported. A reader that left no message gets a general
    // one with the path.
    error = !readBefore ? (errorBefore.isEmpty() ? QStringLiteral("×%1 を読めません。").arg(beforePath) : errorBefore)
                        : (errorAfter.isEmpty() ? QStringLiteral("×%1 を読めません。").arg(afterPath) : errorAfter);
    return false;
}

QString Comparison::Summary() const
{
    if (changes.empty())
        return QStringLiteral("変更はありません");
    QStringList groups;
    for (int g = 0; g <= int(ChangeGroup::FeedInfo); ++g) {
        // Counts by kind, in the order the kinds first come.
        QStringList order;
        // The hash has no order of its own, so order remembers when each kind first came. The
        // result reads like 停留所 追加2・削除1、便 時刻変更5, and groups without changes are left out.
        QHash<QString, int> count;
        for (const Change &ch : changes) {
            if (int(ch.group) != g)
                continue;
            if (!count.contains(ch.kind))
                order << ch.kind;
            ++count[ch.kind];
        }
        if (order.isEmpty())
            continue;
        QStringList parts;
        for (const QString &kind : order)
            parts << KindLabel(kind) + QString::number(count[kind]);
        groups << GroupName(ChangeGroup(g)) + QLatin1Char(' ') + parts.join(QStringLiteral("・"));
    }
    return groups.join(QStringLiteral("、"));
}

QString ComparisonText(const Comparison &comparison)
{
    QString out;
    for (const Change &c : comparison.changes)
        out += c.kind + QLatin1Char('\t') + c.id + QLatin1Char('\t') + c.detail + QLatin1Char('\n');
    return out;
}

QByteArray ComparisonCsv(const Comparison &comparison)
{
    std::vector<QStringList> cells{{QStringLiteral("区分"), QStringLiteral("種類"), QStringLiteral("ID"), QStringLiteral("内容"),
                                    QStringLiteral("ファイル"), QStringLiteral("行")}};
    for (const Change &c : comparison.changes)
        cells.push_back({GroupName(c.group), c.kind, c.id, c.detail, c.file, c.record > 0 ? QString::number(c.record + 1) : QString()});
    return CsvOf(cells);
}

QByteArray ComparisonHtml(const Comparison &comparison, const QString &before, const QString &after)
{
    // Names, ids and details come out of the feeds and may hold < or &, so they pass through here
    // before they join the markup.
    const auto esc = [](const QString &s) { return s.toHtmlEscaped(); };
    // The five texts go in through a single arg call, which replaces all markers in one pass. With
    // chained calls, a file name containing %2 would itself be filled in by the next one. Markers
    // go by number, so %3 may stand before %1.
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>新旧比較</title>\n"
                       "<style>body{font-family:sans-serif;margin:1.5em}h1{font-size:1.4em}table{border-collapse:collapse}"
                       "td,th{border:1px solid #bbb;padding:2px 6px;text-align:left}th{background:#eee}"
                       "h2{font-size:1.15em;margin:1em 0 .2em}summary{cursor:pointer;margin-top:.3em}.rest{color:#666}</style></head><body>\n"
                       "<h1>新旧比較</h1>\n<p><b>%3</b></p>\n"
                       "<table><tr><th></th><th>フィード</th><th>フィード情報</th></tr>\n"
                       "<tr><td>旧</td><td>%1</td><td>%4</td></tr>\n<tr><td>新</td><td>%2</td><td>%5</td></tr></table>\n")
                       .arg(esc(before), esc(after), esc(comparison.Summary()), esc(comparison.infoBefore), esc(comparison.infoAfter));
    // Each group under its heading, its summary lines closed, each opening
    // to its first kLinesShown lines (those alike one) and the count of the rest.
    const std::vector<SummaryLine> summary = SummaryLines(comparison);
    // No group has this number, so the first line opens a heading. A heading is written whenever
    // the group changes, so each group gets one only if its summary lines stand together.
    int group = -1;
    for (const SummaryLine &line : summary) {
        if (int(line.group) != group) {
            group = int(line.group);
            // Counts the single changes of the group, not the summary lines, several of which may
            // stand under one heading.
            const auto n = std::count_if(comparison.changes.begin(), comparison.changes.end(), [&](const Change &c) { return int(c.group) == group; });
            html += QStringLiteral("<h2>%1（%2件）</h2>\n").arg(esc(GroupName(line.group))).arg(n);
        }
        QString rows;
        // alike.first is an index into comparison.changes, so the summary must have been made from
        // this same comparison with its changes still in the same order.
        for (size_t i = 0; i < line.lines.size() && i < size_t(kLinesShown); ++i) {
            const AlikeLines &alike = line.lines[i];
            rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
                        .arg(esc(KindTitle(comparison.changes[size_t(alike.first)].kind)), esc(alike.ids), esc(alike.detail));
        }
        // The test also guards the subtraction, which is unsigned and would wrap round to a huge
        // count if there were fewer lines than the limit.
        if (line.lines.size() > size_t(kLinesShown))
            rows += QStringLiteral("<tr><td colspan=\"3\" class=\"rest\">ほか %1件（すべてはCSVに書き出せます）</td></tr>\n")
                        .arg(line.lines.size() - size_t(kLinesShown));
        // A details element starts closed, which keeps a long comparison short on opening. The
        // rows are already escaped markup and go in together with the text in one arg call, so a
        // percent sign and digit in a stop's name are left alone.
        html += QStringLiteral("<details><summary>%1</summary>\n<table><tr><th>種類</th><th>ID</th><th>内容</th></tr>\n%2</table></details>\n")
                    .arg(esc(line.text), rows);
    }
    html += QStringLiteral("</body></html>\n");
    return html.toUtf8();
}

} // namespace feed
