// Trips and their stop times, shapes and frequencies. stop_times.txt is the
// feed's big file: it is read once, each row kept as a few numbers, and the
// rules along each trip run over those numbers afterwards.
#include "check/feed_check.h"

#include "platform/resident_memory.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace check {

namespace {

// Shorter hops are left out of the speed rule: timetables give whole
// minutes, so near stops often share one.
constexpr double kMinSpeedKm = 1.0;
// The upper bound ReadFrequencies puts on a headway. The test there is strict, so 86400 seconds
// still passes and 86401 does not.
constexpr int64_t kDaySeconds = 24 * 3600;

// Narrows a parsed number to 32 bits by pinning it at the ends instead of letting it wrap:
// 3000000000 becomes 2147483647. The low end stops one above INT32_MIN, because ReadStopTimes uses
// INT32_MIN itself to mark a row without a stop_sequence.
int32_t ClampInt(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN + 1, INT32_MAX));
}

} // namespace

// Registers the shape ids and checks that no point number occurs twice within a shape. The points
// themselves are not kept. The tables of pairs already met live for this one call.
void FeedCheck::ReadShapes(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fId = rule.Field("shape_id");
    const int fSeq = rule.Field("shape_pt_sequence");
    EntityTable &shapes = DefinedBy(r, fId, Kind::Shape);
    IdTable seen;
    RowsSeen lines;
    ForEachRow(r, [&] {
        if (r[fId].state != Cell::Good)
            return;
        // Left unread on purpose: a shape has one row per point, so meeting its id again is normal
        // here, unlike a second row for one trip_id.
        bool added = false;
        shapes.Define(r[fId].value, r.Line(), r.Record(), added);
        // A point without a readable number has no pair to compare, so it is left out of the
        // duplicate check.
        if (r[fSeq].state == Cell::Good)
            CheckCompositeKey(r, seen, lines, {fId, fSeq});
    });
}

// Fills the trip id table, and m_trips beside it: index t means the same trip in both. Routes are
// gathered in a local vector first, and m_trips is sized once all ids are known.
void FeedCheck::ReadTrips(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fId = rule.Field("trip_id");
    EntityTable &trips = DefinedBy(r, fId, Kind::Trip);
    // The order matters for the first entry: SetTrip below takes names[0], the headsign, as the
    // trip's name.
    const int names[] = {rule.Field("trip_headsign"), rule.Field("trip_short_name"), rule.Field("jp_trip_desc")};
    // A trip a line, and mostly a headsign of its own.
    const qsizetype rows = r.LineFeeds() + 1;
    if (trips.available)
        trips.Reserve(trips.ids.Size() + rows);
    m_names.Reserve(m_names.Size() + rows);
    const int fRoute = rule.Field("route_id");
    const int fService = rule.Field("service_id");
    std::vector<int32_t> routeOf;
    ForEachRow(r, [&] {
        const int t = DefineKey(r, fId, Kind::Trip);
        if (t >= 0) {
            // Slots that are passed over while growing get -1, which NoteRoutesAtSharedNames reads
            // as "no route" and skips.
            if (routeOf.size() <= size_t(t))
                routeOf.resize(size_t(t) + 1, -1);
            routeOf[size_t(t)] = r[fRoute].state == Cell::Good ? r[fRoute].ref : -1;
            if (DefinedHere(r, Kind::Trip, t))
                m_entityNames.SetTrip(t, r[fService].state == Cell::Good ? r[fService].ref : -1, r[names[0]].value);
        }
        // Done for a row without a usable trip_id as well, so its texts still reach AddName.
        for (const int f : names)
            AddName(r[f].value);
    });
    // One entry for each id in the table, including ids that got no slot in routeOf. ReadStopTimes
    // indexes m_trips by trip number without a bounds check and relies on this size.
    m_trips.resize(size_t(trips.ids.Size()));
    for (size_t t = 0; t < routeOf.size() && t < m_trips.size(); ++t)
        m_trips[t].route = routeOf[t];
    m_tripsRead = trips.available;
}

// Turns each row into a StopTimeRow and reports what one row alone can show; what needs the
// neighbouring rows waits for CheckStopTimes. Stops have to be read before this, or the station
// test finds nothing to look up, and so do trips where the feed has them. While reading, it also
// notes whether the rows already lie grouped by trip and in sequence, so that the sort can be
// skipped.
void FeedCheck::ReadStopTimes(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fTrip = rule.Field("trip_id");
    const int fArrival = rule.Field("arrival_time");
    const int fDeparture = rule.Field("departure_time");
    const int fStop = rule.Field("stop_id");
    const int fSeq = rule.Field("stop_sequence");
    const int fHeadsign = rule.Field("stop_headsign");
    const int fDistance = rule.Field("shape_dist_traveled");
    const int fPickup = rule.Field("pickup_type");
    const int fDropOff = rule.Field("drop_off_type");
    // CheckStopTimes reports without a reader at hand, so the file name and column positions are
    // kept. It picks the columns by index (1 sequence, 2 arrival, 4 distance), so the slots must
    // keep their meaning.
    m_stopTimesFile = r.FileName();
    m_stopTimesColumns[0] = r.Column(fTrip);
    m_stopTimesColumns[1] = r.Column(fSeq);
    m_stopTimesColumns[2] = r.Column(fArrival);
    m_stopTimesColumns[3] = r.Column(fStop);
    m_stopTimesColumns[4] = r.Column(fDistance);
    // Without trip_id no row can be put on a trip. The rows are still run through ForEachRow, but
    // m_stopTimesRead is not set, so CheckStopTimes neither walks trips nor calls every trip
    // empty.
    if (!r.HasColumn(fTrip)) {
        ForEachRow(r, [] {});
        return;
    }
    // Without trips.txt the trips are still told apart, by the ids met here.
    EntityTable &trips = Table(Kind::Trip);
    // Read once before the rows, so that the way of numbering trips cannot change halfway through
    // the file while Define adds ids.
    const bool tripsKnown = trips.available;
    // One entry per line at most: counting the line ends first spares the
    // copy (and the double memory) of a growing vector.
    const qsizetype lines = 1 + r.LineFeeds();
    // The added one covers a last line without a line end. A header and three rows with such an
    // ending have three line feeds, giving four slots for three entries.
    m_stopTimes.reserve(size_t(lines));
    // Must follow the reserve and go by capacity: the vector is still empty, so its size would
    // cover nothing.
    memory::MakeResident(m_stopTimes.data(), m_stopTimes.capacity() * sizeof(StopTimeRow));
    int32_t lastTrip = -1;
    int32_t lastSeq = INT32_MIN;
    ForEachRow(r, [&] {
        const Cell &trip = r[fTrip];
        // With trips.txt read, the cell's ref is the trip's index, and a negative one means no
        // known trip. Otherwise the index comes from Define, and m_trips grows by one for each new
        // id, which keeps m_trips[t] below valid.
        int32_t t = trip.ref;
        if (!tripsKnown && trip.state == Cell::Good) {
            bool added = false;
            t = trips.Define(trip.value, r.Line(), r.Record(), added);
            if (added)
                m_trips.emplace_back();
        }
        StopTimeRow row;
        row.trip = t;
        row.stop = r[fStop].ref;
        // The marker sorts before any real number, so rows without a sequence come first in their
        // trip after a sort.
        row.sequence = r[fSeq].state == Cell::Good ? ClampInt(r[fSeq].parsed.integer) : INT32_MIN;
        // Missing times are -1 and not 0, since 0 is midnight, a valid time. The later tests ask
        // for >= 0.
        row.arrival = r[fArrival].state == Cell::Good ? ClampInt(r[fArrival].parsed.integer) : -1;
        row.departure = r[fDeparture].state == Cell::Good ? ClampInt(r[fDeparture].parsed.integer) : -1;
        row.distance = r[fDistance].state == Cell::Good ? float(r[fDistance].parsed.number) : -1.0f;
        row.line = r.Line();
        row.record = r.Record();
        row.pickupType = r[fPickup].state == Cell::Good ? uint8_t(r[fPickup].parsed.integer) : 0;
        row.dropOffType = r[fDropOff].state == Cell::Good ? uint8_t(r[fDropOff].parsed.integer) : 0;
        // Stands in for the row's text, which is not kept: CheckStopTimes uses it to tell a line
        // written twice from two different rows with one stop_sequence.
        row.hash = r.RecordHash();
        // Both times must be present, or a missing departure, stored as -1, would make any arrival
        // look late. Equal times are a stop without a wait.
        if (row.arrival >= 0 && row.departure >= 0 && row.arrival > row.departure)
            r.Report(Rule::arrival_after_departure, fArrival, [&] {
                return QStringLiteral("到着時刻「%1」が出発時刻「%2」より後です。")
                    .arg(io::Shown(r[fArrival].value), io::Shown(r[fDeparture].value));
            });
        if (row.stop >= 0 && size_t(row.stop) < m_stops.size() && m_stops[size_t(row.stop)].locationType == 1)
            r.Report(Rule::stop_time_at_station, fStop, [&] {
                return QStringLiteral("stop_id%1は停留所（location_type=1）です。停車時刻は標柱（location_type=0）に設定します。")
                    .arg(Named(Kind::Stop, row.stop));
            });
        AddName(r[fHeadsign].value);
        if (t >= 0) {
            // GTFS does not order the rows of a trip: they are sorted by
            // stop_sequence for the checks along it.
            if (t == lastTrip) {
                // Equal numbers do not count as disorder; they are left for the duplicate check. A
                // row without a number leaves lastSeq alone, so 5, none, 3 is still seen as out of
                // order.
                if (row.sequence != INT32_MIN && lastSeq != INT32_MIN && row.sequence < lastSeq)
                    m_stopTimesSorted = false;
            } else if (m_trips[size_t(t)].stopTimes > 0) {
                m_stopTimesSorted = false;   // the trip's rows are not together
            }
            // Counted after the test above, which needs the number of rows met before this one.
            // For trips A, B, A the third row finds a count of 1 and marks the file as unsorted.
            ++m_trips[size_t(t)].stopTimes;
            lastSeq = row.sequence != INT32_MIN ? row.sequence : lastSeq;
        }
        // Also takes -1 from a row without a trip. Such a row between two rows of one trip
        // therefore splits it, and the sort joins the trip again by moving the -1 rows to the
        // front.
        lastTrip = t;
        m_stopTimes.push_back(row);
    });
    m_stopTimesRead = true;
}

// Walks the stop times trip by trip, hands the rows on to the passes that need them grouped, then
// releases them and reports trips with fewer than two rows. It runs once on the rows: afterwards
// m_stopTimes is empty.
void FeedCheck::CheckStopTimes()
{
    const EntityTable &trips = Table(Kind::Trip);
    if (m_stopTimesRead) {
        if (!m_stopTimesSorted) {
            // Stable, so rows of one trip with the same stop_sequence, or with none, keep their
            // order in the file.
            std::stable_sort(m_stopTimes.begin(), m_stopTimes.end(), [](const StopTimeRow &a, const StopTimeRow &b) {
                return a.trip != b.trip ? a.trip < b.trip : a.sequence < b.sequence;
            });
        }
        const QString &file = m_stopTimesFile;
        const int seqColumn = m_stopTimesColumns[1];
        const int arrivalColumn = m_stopTimesColumns[2];
        const auto stopName = [&](int32_t stop) { return m_entityNames.StopName(stop); };
        size_t i = 0;
        const size_t n = m_stopTimes.size();
        // Each round takes one run of rows i to j - 1 with the same trip, so rows need to be
        // grouped, but the trips may come in any order.
        while (i < n) {
            const int32_t trip = m_stopTimes[i].trip;
            size_t j = i;
            while (j < n && m_stopTimes[j].trip == trip)
                ++j;
            if (trip < 0) {
                i = j;
                continue;
            }
            // The trip's first time names it in messages.
            for (size_t k = i; k < j; ++k) {
                // Takes the first row in trip order that has a time, the departure if given and
                // else the arrival. It is set before the walk below, whose messages name the trip.
                const int32_t time = m_stopTimes[k].departure >= 0 ? m_stopTimes[k].departure : m_stopTimes[k].arrival;
                if (time >= 0) {
                    m_entityNames.SetTripDeparture(trip, time);
                    break;
                }
            }
            // Along the trip, in the order of stop_sequence.
            double fastest = 0;
            size_t fastestAt = 0;
            size_t fastestFrom = 0;
            double fastestKm = 0;
            int fastestSeconds = 0;
            int32_t lastTime = -1;        // the last time met: departure, else arrival
            size_t lastTimeAt = 0;
            float lastDistance = -1;
            for (size_t k = i; k < j; ++k) {
                const StopTimeRow &row = m_stopTimes[k];
                // Compares with the row just before only, so three rows numbered 5 make two
                // comparisons. Rows without a number are no duplicates of each other.
                if (k > i && row.sequence != INT32_MIN && row.sequence == m_stopTimes[k - 1].sequence) {
                    const StopTimeRow &first = m_stopTimes[k - 1];
                    const StopTimeRow &later = row.line > first.line ? row : first;
                    const StopTimeRow &earlier = row.line > first.line ? first : row;
                    // Equal hashes alone could be chance, so the stored fields must agree too. A
                    // full repeat goes to NoteRepeat; otherwise the key is reported at the later
                    // line, pointing to the earlier one.
                    if (later.hash == earlier.hash && later.trip == earlier.trip && later.stop == earlier.stop
                        && later.arrival == earlier.arrival && later.departure == earlier.departure) {
                        NoteRepeat(file, later.line, later.record, earlier.line, earlier.record);
                    } else {
                        m_sink.Add(Rule::duplicate_key, file, later.line, later.record, QStringLiteral("stop_sequence"),
                                   seqColumn, [&] {
                                       return QStringLiteral("便%1の stop_sequence「%2」が重複しています（%3行目にもあります）。")
                                           .arg(Named(Kind::Trip, trip), QString::number(row.sequence),
                                                m_sink.Mention(earlier.line, earlier.record));
                                   });
                    }
                }
                // Compared with the last row that had a time, not the row before. With a departure
                // at 08:10, a stop without times and an arrival at 08:05, the third row is
                // reported against the first.
                const int32_t arrive = row.arrival >= 0 ? row.arrival : row.departure;
                if (arrive >= 0 && lastTime >= 0 && arrive < lastTime) {
                    const StopTimeRow &prev = m_stopTimes[lastTimeAt];
                    m_sink.Add(Rule::time_goes_backwards, file, row.line, row.record, QStringLiteral("arrival_time"),
                               arrivalColumn, [&] {
                                   return QStringLiteral("便%1の時刻「%2」が前の停車（%3行目）の時刻「%4」より早くなっています。")
                                       .arg(Named(Kind::Trip, trip), io::TimeText(arrive), m_sink.Mention(prev.line, prev.record),
                                            io::TimeText(lastTime));
                               });
                }
                if (row.distance >= 0) {
                    if (lastDistance >= 0 && row.distance < lastDistance)
                        m_sink.Add(Rule::decreasing_shape_distance, file, row.line, row.record,
                                   QStringLiteral("shape_dist_traveled"), m_stopTimesColumns[4], [&] {
                                       return QStringLiteral("shape_dist_traveled（%1）が前の停車の値（%2）より小さくなっています。")
                                           .arg(QString::number(double(row.distance)), QString::number(double(lastDistance)));
                                   });
                    // Moves on even after a decrease, so each value is judged against the one
                    // before it and not the largest so far: 5, 3, 4 gives one finding, at 3.
                    lastDistance = row.distance;
                }
                // Speed from the previous stop with a time.
                if (arrive >= 0 && lastTime >= 0 && arrive >= lastTime) {
                    const StopTimeRow &prev = m_stopTimes[lastTimeAt];
                    if (prev.stop >= 0 && row.stop >= 0 && size_t(prev.stop) < m_stops.size() &&
                        size_t(row.stop) < m_stops.size()) {
                        const StopInfo &a = m_stops[size_t(prev.stop)];
                        const StopInfo &b = m_stops[size_t(row.stop)];
                        if (a.hasCoordinates && b.hasCoordinates) {
                            // Equirectangular, with the first stop's latitude:
                            // near enough over the few kilometres between stops.
                            constexpr double kRad = 3.14159265358979323846 / 180.0;
                            const double dx = (b.lon - a.lon) * kRad * a.cosLat;
                            const double dy = (b.lat - a.lat) * kRad;
                            const double km = 6371.0 * std::sqrt(dx * dx + dy * dy);
                            // Straight-line distance between the two timed stops. Stops without a
                            // time in between are cut across, and the road is no shorter, so the
                            // speed errs to the low side.
                            if (km >= kMinSpeedKm) {
                                // Times to the minute may hide up to a minute.
                                const int seconds = arrive - lastTime;
                                const bool minutes = arrive % 60 == 0 && lastTime % 60 == 0;
                                // For 2 km from 08:00 to 08:01 this counts 120 seconds, thus 60
                                // km/h and not 120. The tiny term prevents a division by zero when
                                // two times with seconds are equal.
                                const double kmh = km / (double(seconds + (minutes ? 60 : 0)) / 3600.0 + 1e-9);
                                // Only the fastest hop is remembered, so a trip gets at most one
                                // speed finding; among equals the first stays.
                                if (kmh > fastest) {
                                    fastest = kmh;
                                    fastestAt = k;
                                    fastestFrom = lastTimeAt;
                                    fastestKm = km;
                                    // The timetable's own difference, without the added minute.
                                    // The message can therefore show 1 minute beside a speed
                                    // worked out over 2.
                                    fastestSeconds = seconds;
                                }
                            }
                        }
                    }
                }
                // The next hop is timed from the departure, so waiting at a stop does not lower
                // the speed. A row without any time leaves the last one standing.
                const int32_t leave = row.departure >= 0 ? row.departure : row.arrival;
                if (leave >= 0) {
                    lastTime = leave;
                    lastTimeAt = k;
                }
            }
            // If no hop could be measured, fastest is still 0 and the two row indexes are not
            // used.
            if (fastest > kMaxBusKmh) {
                const StopTimeRow &row = m_stopTimes[fastestAt];
                const StopTimeRow &prev = m_stopTimes[fastestFrom];
                m_sink.Add(Rule::unrealistic_speed, file, row.line, row.record, QStringLiteral("arrival_time"),
                           arrivalColumn, [&] {
                               return QStringLiteral("便%1は「%2」から「%3」までの %4 km を%5分で走ることになり、時速 %6 km です。")
                                   .arg(Named(Kind::Trip, trip), stopName(prev.stop), stopName(row.stop),
                                        QString::number(fastestKm, 'f', 1),
                                        QString::number(fastestSeconds / 60.0, 'f', fastestSeconds % 60 ? 1 : 0),
                                        QString::number(fastest, 'f', 0));
                           });
            }
            i = j;
        }
        // These passes belong between the sort and the release of the rows: both Note passes read
        // m_stopTimes, and NoteFarStops takes each run of equal trips as one whole trip.
        // CheckPlaces later works from what they leave in m_routesAt and m_stopHops.
        NoteRoutesAtSharedNames();
        NoteFarStops();
        CheckFareCoverage();
        // The memory of a million rows is not needed any more.
        std::vector<StopTimeRow>().swap(m_stopTimes);
    }
    if (m_tripsRead) {
        for (int t = 0; t < trips.ids.Size(); ++t) {
            const int count = size_t(t) < m_trips.size() ? m_trips[size_t(t)].stopTimes : 0;
            // The count is of rows, whether or not their stop or times were readable. Without stop
            // times read, every trip would count 0, so nothing is reported then.
            if (count >= 2 || !m_stopTimesRead)
                continue;
            m_sink.Add(Rule::too_few_stops_in_trip, trips.file, trips.line[size_t(t)], trips.record[size_t(t)],
                       QStringLiteral("trip_id"), trips.column, [&] {
                           return count == 0
                                      ? QStringLiteral("便%1には stop_times.txt に停車が1つもありません。").arg(Named(Kind::Trip, t))
                                      : QStringLiteral("便%1の停車が1つしかありません。").arg(Named(Kind::Trip, t));
                       });
        }
    }
}

// Checks each row on its own, apart from the repeated key, and keeps nothing for later. The tests
// build on each other: the headway is looked at only when the window has two good times and a
// positive length.
void FeedCheck::ReadFrequencies(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fTrip = rule.Field("trip_id");
    const int fStart = rule.Field("start_time");
    const int fEnd = rule.Field("end_time");
    const int fHeadway = rule.Field("headway_secs");
    IdTable seen;
    RowsSeen lines;
    ForEachRow(r, [&] {
        // Comes before the early returns, so a row with an unreadable end_time or headway still
        // takes part in the duplicate check.
        CheckCompositeKey(r, seen, lines, {fTrip, fStart});
        const Cell &start = r[fStart];
        const Cell &end = r[fEnd];
        if (start.state != Cell::Good || end.state != Cell::Good)
            return;
        // Equal times are reported too, as the window would have no length.
        if (end.parsed.integer <= start.parsed.integer) {
            r.Report(Rule::end_before_start, fEnd, [&] {
                return QStringLiteral("end_time「%1」が start_time「%2」より後になっていません。").arg(io::Shown(end.value), io::Shown(start.value));
            });
            // Stops here because a window of zero or negative length would make any positive
            // headway look too long as well.
            return;
        }
        const Cell &headway = r[fHeadway];
        if (headway.state != Cell::Good)
            return;
        // A frequency-based trip runs again within its day: a headway of more
        // than a day is a value in the wrong unit. A window shorter than its
        // headway is one departure at start_time, as some feeds write a
        // single trip: worth a note, no fault.
        if (headway.parsed.integer > kDaySeconds)
            r.Report(Rule::invalid_headway, fHeadway, [&] {
                return QStringLiteral("headway_secs「%1」秒は1日より長い運行間隔です。秒で書きます。").arg(io::Shown(headway.value));
            });
        else if (headway.parsed.integer > end.parsed.integer - start.parsed.integer)
            r.Report(Rule::short_frequency_window, fHeadway, [&] {
                return QStringLiteral("headway_secs「%1」秒が時間帯（%2～%3）より長いため、この時間帯の便は %2 発の1本だけです。")
                    .arg(io::Shown(headway.value), io::Shown(start.value), io::Shown(end.value));
            });
    });
}

} // namespace check
