// Stops: their ids, stations and poles, and where they stand.
#include "check/feed_check.h"

#include <algorithm>
#include <cmath>

namespace check {

namespace {

// Japan with its remote islands, generously.
constexpr double kLatMin = 20.0, kLatMax = 46.0, kLonMin = 122.0, kLonMax = 154.0;
// A stop whose position is wrong stands far from its neighbours on every
// trip that stops at it: farther than this, at a speed no bus keeps
// (kMaxBusKmh, with times to the minute given a minute more, as the speed
// rule gives them), or, where a time is missing, farther than the second
// distance, which no bus covers between two stops without a time at one of
// them. A highway bus or a ferry 30 km on in 40 minutes is no finding.
constexpr double kFarHopKm = 15.0;
constexpr double kFarHopWithoutTimesKm = 100.0;
// Poles of one stop stand within a few hundred metres of each other, and of
// the stop they belong to.
constexpr double kSameNameKm = 1.0;
constexpr double kFromParentKm = 1.0;

// Both limits are inclusive. The latitude range (20 to 46) and the longitude range (122 to 154) do
// not overlap, so a pair and its swapped form can never both pass. ReadStops relies on this to
// tell a swap from a place that is merely elsewhere.
bool InJapan(double lat, double lon)
{
    return lat >= kLatMin && lat <= kLatMax && lon >= kLonMin && lon <= kLonMax;
}

} // namespace

// Distance in kilometres, by the equirectangular approximation: good to a
// fraction of a percent at the distances between stops.
double DistanceKm(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    // A degree of longitude shrinks with the cosine of the latitude, so the east-west part is
    // scaled at the mean latitude of the two points. Both parts are in radians until the Earth's
    // radius turns them into kilometres: 0.1 degree of latitude gives about 11.1 km.
    const double x = (lon2 - lon1) * kRad * std::cos((lat1 + lat2) * 0.5 * kRad);
    const double y = (lat2 - lat1) * kRad;
    return 6371.0 * std::sqrt(x * x + y * y);
}

void FeedCheck::ReadStops(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fId = rule.Field("stop_id");
    const int fName = rule.Field("stop_name");
    const int fDesc = rule.Field("stop_desc");
    const int fLat = rule.Field("stop_lat");
    const int fLon = rule.Field("stop_lon");
    const int fZone = rule.Field("zone_id");
    const int fType = rule.Field("location_type");
    const int fParent = rule.Field("parent_station");
    const int fPlatform = rule.Field("platform_code");
    m_stopNameColumn = r.Column(fName);
    m_stopLatColumn = r.Column(fLat);
    EntityTable &stops = DefinedBy(r, fId, Kind::Stop);
    EntityTable &zones = Table(Kind::Zone);
    zones.file = QStringLiteral("stops.txt の zone_id");
    zones.available = true;
    m_stopZoneColumn = r.Column(fZone);

    struct Pending
    {
        int stop;
        QByteArray parent;
        int line;
        int record;
    };
    std::vector<Pending> parents;
    ForEachRow(r, [&] {
        const int n = DefineKey(r, fId, Kind::Stop);
        if (n < 0 || n < int(m_stops.size()))
            return;   // no id, or a second definition: the first one counts
        m_entityNames.SetStop(n, r[fName].value, fPlatform >= 0 ? r[fPlatform].value : QByteArrayView());
        StopInfo info;
        info.line = r.Line();
        info.record = r.Record();
        const Cell &lat = r[fLat];
        const Cell &lon = r[fLon];
        const auto number = [](const Cell &c) {
            return c.state == Cell::Good || (c.state == Cell::Bad && c.issue == io::ValueIssue::OutOfRange);
        };
        if (number(lat) && number(lon)) {
            const double la = lat.parsed.number;
            const double lo = lon.parsed.number;
            if (InJapan(lo, la)) {
                r.Report(Rule::stop_lat_lon_swapped, fLat, [&] {
                    return QStringLiteral("緯度「%1」と経度「%2」が逆になっているようです。").arg(io::Shown(lat.value), io::Shown(lon.value));
                });
            } else if (!InJapan(la, lo)) {
                r.Report(Rule::stop_outside_japan, fLat, [&] {
                    return QStringLiteral("位置（緯度%1、経度%2）が日本の範囲の外です。").arg(io::Shown(lat.value), io::Shown(lon.value));
                });
            } else {
                info.hasCoordinates = true;
                info.lat = la;
                info.lon = lo;
                info.cosLat = std::cos(la * 3.14159265358979323846 / 180.0);
            }
        }
        if (r[fName].state == Cell::Good) {
            bool added = false;
            info.name = m_stopNames.Insert(r[fName].value, &added);
            if (added)
                m_stopNameFirst.push_back(n);
            AddName(r[fName].value);
        }
        AddName(r[fDesc].value);
        if (r[fZone].state == Cell::Good) {
            bool added = false;
            info.zone = zones.Define(r[fZone].value, r.Line(), r.Record(), added);
        }
        if (r[fType].state == Cell::Good)
            info.locationType = int8_t(r[fType].parsed.integer);
        // An entrance, a node or a boarding area belongs to a station, as
        // GTFS says, in every edition where such a value appears.
        if (const QByteArrayView type = r[fType].value; (type == "2" || type == "3" || type == "4")
                                                        && r[fParent].state != Cell::Good && r[fParent].state != Cell::Bad)
            r.Report(Rule::missing_parent_station, r.HasColumn(fParent) ? fParent : fType, [&] {
                return QStringLiteral("location_type が %1 の場所には parent_station（属する停留所）を設定します。").arg(io::Shown(type));
            });
        if (r[fParent].state == Cell::Good) {
            if (info.locationType == 1)
                r.Report(Rule::station_with_parent_station, fParent, [&] {
                    return QStringLiteral("停留所（location_type=1）には parent_station を設定しません（%1）。")
                        .arg(Named(Kind::Stop, r[fParent].value));
                });
            else
                parents.push_back({n, r[fParent].value.toByteArray(), r.Line(), r.Record()});
        }
        m_stops.push_back(info);
    });
    const int parentColumn = r.Column(fParent);
    for (const Pending &p : parents) {
        const int parent = stops.ids.Find(p.parent);
        const auto report = [&](Rule ruleId, const auto &message) {
            if (m_sink.Take(ruleId))
                m_sink.Keep(ruleId, r.FileName(), p.line, p.record, QStringLiteral("parent_station"), parentColumn,
                            message());
        };
        if (parent < 0) {
            report(Rule::unknown_parent_station, [&] {
                return QStringLiteral("parent_station「%1」は stops.txt にありません。").arg(io::Shown(p.parent));
            });
        } else if (parent < int(m_stops.size())) {
            m_stops[size_t(p.stop)].parent = parent;
            const StopInfo &child = m_stops[size_t(p.stop)];
            const StopInfo &station = m_stops[size_t(parent)];
            if (station.locationType != 1) {
                report(Rule::parent_station_not_station, [&] {
                    return QStringLiteral("parent_station%1は停留所（location_type=1）ではありません。").arg(Named(Kind::Stop, parent));
                });
            } else if (child.hasCoordinates && station.hasCoordinates) {
                const double km = DistanceKm(child.lat, child.lon, station.lat, station.lon);
                if (km > kFromParentKm)
                    report(Rule::stop_far_from_parent, [&] {
                        return QStringLiteral("標柱が親の停留所%1から %2 km 離れています。位置か parent_station を確かめてください。")
                            .arg(Named(Kind::Stop, parent), QString::number(km, 'f', 1));
                    });
            }
        }
    }
}

void FeedCheck::NoteRoutesAtSharedNames()
{
    // The routes that serve each stop of a name some other stop shares.
    std::vector<int32_t> named(size_t(m_stopNames.Size()), 0);
    for (const StopInfo &s : m_stops) {
        if (s.name >= 0)
            ++named[size_t(s.name)];
    }
    std::vector<uint8_t> shared(m_stops.size(), 0);
    for (size_t i = 0; i < m_stops.size(); ++i)
        shared[i] = m_stops[i].name >= 0 && named[size_t(m_stops[i].name)] >= 2;
    m_routesAt.assign(m_stops.size(), {});
    std::vector<std::vector<int32_t>> &routesAt = m_routesAt;
    for (const StopTimeRow &row : m_stopTimes) {
        if (row.stop < 0 || size_t(row.stop) >= m_stops.size() || !shared[size_t(row.stop)] || row.trip < 0
            || size_t(row.trip) >= m_trips.size() || m_trips[size_t(row.trip)].route < 0)
            continue;
        std::vector<int32_t> &routes = routesAt[size_t(row.stop)];
        if (routes.empty() || routes.back() != m_trips[size_t(row.trip)].route)
            routes.push_back(m_trips[size_t(row.trip)].route);
    }
    for (std::vector<int32_t> &routes : routesAt) {
        std::sort(routes.begin(), routes.end());
        routes.erase(std::unique(routes.begin(), routes.end()), routes.end());
    }
}

void FeedCheck::NoteFarStops()
{
    m_stopHops.assign(m_stops.size(), {});
    struct Hop
    {
        bool far = false;
        float km = 0;
        float kmh = -1;
    };
    const auto placed = [&](const StopTimeRow &row) {
        return row.stop >= 0 && size_t(row.stop) < m_stops.size() && m_stops[size_t(row.stop)].hasCoordinates;
    };
    // From row a to the later row b of one trip.
    const auto hop = [&](const StopTimeRow &a, const StopTimeRow &b) {
        Hop h;
        const StopInfo &x = m_stops[size_t(a.stop)];
        const StopInfo &y = m_stops[size_t(b.stop)];
        constexpr double kRad = 3.14159265358979323846 / 180.0;
        const double dx = (y.lon - x.lon) * kRad * x.cosLat;
        const double dy = (y.lat - x.lat) * kRad;
        const double km = 6371.0 * std::sqrt(dx * dx + dy * dy);
        h.km = float(km);
        if (km <= kFarHopKm)
            return h;
        const int32_t leave = a.departure >= 0 ? a.departure : a.arrival;
        const int32_t arrive = b.arrival >= 0 ? b.arrival : b.departure;
        if (leave >= 0 && arrive >= leave) {
            const bool minutes = arrive % 60 == 0 && leave % 60 == 0;
            const double kmh = km / (double(arrive - leave + (minutes ? 60 : 0)) / 3600.0 + 1e-9);
            h.kmh = float(kmh);
            h.far = kmh > kMaxBusKmh;
        } else {
            h.far = km > kFarHopWithoutTimesKm;
        }
        return h;
    };
    const auto note = [&](int32_t stop, bool far, const Hop &nearest, int32_t neighbour) {
        StopHops &s = m_stopHops[size_t(stop)];
        ++s.judged;
        if (!far)
            return;
        if (s.far++ == 0 || nearest.km < s.km) {
            s.km = nearest.km;
            s.kmh = nearest.kmh;
            s.neighbour = neighbour;
        }
    };
    // The rows of one trip that have a position, and the hops between them;
    // kept from trip to trip, so that no trip allocates.
    std::vector<const StopTimeRow *> rows;
    std::vector<Hop> hops;
    const size_t n = m_stopTimes.size();
    size_t i = 0;
    while (i < n) {
        const int32_t trip = m_stopTimes[i].trip;
        size_t j = i;
        while (j < n && m_stopTimes[j].trip == trip)
            ++j;
        rows.clear();
        hops.clear();
        for (size_t k = i; k < j && trip >= 0; ++k) {
            if (placed(m_stopTimes[k]))
                rows.push_back(&m_stopTimes[k]);
        }
        for (size_t k = 0; k + 1 < rows.size(); ++k)
            hops.push_back(hop(*rows[k], *rows[k + 1]));
        const size_t m = rows.size();
        for (size_t k = 0; m >= 2 && k < m; ++k) {
            if (k > 0 && k + 1 < m) {
                // Far from both neighbours.
                const Hop &before = hops[k - 1], &after = hops[k];
                const bool afterNearer = after.km < before.km;
                note(rows[k]->stop, before.far && after.far, afterNearer ? after : before,
                     afterNearer ? rows[k + 1]->stop : rows[k - 1]->stop);
                continue;
            }
            // The first or last stop has one neighbour; when that one is far
            // from both of its own, it is the one out of place.
            const bool first = k == 0;
            const Hop &only = first ? hops[0] : hops[m - 2];
            const bool neighbourAstray = m >= 3 && (first ? hops[1].far : hops[m - 3].far);
            note(rows[k]->stop, only.far && !neighbourAstray, only, first ? rows[1]->stop : rows[m - 2]->stop);
        }
        i = j;
    }
}

void FeedCheck::CheckPlaces()
{
    if (m_stops.empty())
        return;
    const QString file = Table(Kind::Stop).file;
    const auto nameOf = [&](const StopInfo &s) {
        return s.name >= 0 ? QString::fromUtf8(m_stopNames.Key(s.name)) : QString();
    };

    // Stops far from their neighbours on every trip that stops at them.
    for (size_t i = 0; i < m_stopHops.size() && i < m_stops.size(); ++i) {
        const StopHops &h = m_stopHops[i];
        if (h.judged == 0 || h.far < h.judged)
            continue;
        const StopInfo &s = m_stops[i];
        const QString neighbour = h.neighbour >= 0 ? nameOf(m_stops[size_t(h.neighbour)]) : QString();
        m_sink.Add(Rule::stop_far_from_others, file, s.line, s.record, QStringLiteral("stop_lat"), m_stopLatColumn, [&] {
            const QString how = h.kmh >= 0 ? QStringLiteral("時速 %1 km").arg(QString::number(double(h.kmh), 'f', 0))
                                           : QStringLiteral("時刻なし");
            return QStringLiteral("停留所「%1」は、停車するどの便でも前後の停留所から遠く離れています（一番近い「%2」まで %3 km、%4）。位置を確かめてください。")
                .arg(nameOf(s), neighbour, QString::number(double(h.km), 'f', 1), how);
        });
    }

    // Stops of one name far apart that one route serves both of (two towns
    // may each have a 「厚生病院前」): one finding per name, for its farthest
    // such pair.
    std::vector<std::vector<int>> byName(size_t(m_stopNames.Size()));
    for (size_t i = 0; i < m_stops.size(); ++i) {
        if (m_stops[i].hasCoordinates && m_stops[i].name >= 0)
            byName[size_t(m_stops[i].name)].push_back(int(i));
    }
    const auto oneRoute = [&](int x, int y) {
        if (size_t(x) >= m_routesAt.size() || size_t(y) >= m_routesAt.size())
            return false;
        const std::vector<int32_t> &a = m_routesAt[size_t(x)], &b = m_routesAt[size_t(y)];
        for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
            if (a[i] == b[j])
                return true;
            a[i] < b[j] ? ++i : ++j;
        }
        return false;
    };
    for (const std::vector<int> &group : byName) {
        if (group.size() < 2)
            continue;
        const size_t n = std::min<size_t>(group.size(), 300);
        double farthest = 0;
        int a = -1, b = -1;
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = i + 1; j < n; ++j) {
                if (!oneRoute(group[i], group[j]))
                    continue;
                const StopInfo &x = m_stops[size_t(group[i])];
                const StopInfo &y = m_stops[size_t(group[j])];
                const double d = DistanceKm(x.lat, x.lon, y.lat, y.lon);
                if (d > farthest) {
                    farthest = d;
                    a = group[i];
                    b = group[j];
                }
            }
        }
        if (farthest <= kSameNameKm)
            continue;
        const StopInfo &x = m_stops[size_t(a)];
        const StopInfo &y = m_stops[size_t(b)];
        m_sink.Add(Rule::same_name_stops_far_apart, file, y.line, y.record, QStringLiteral("stop_name"),
                   m_stopNameColumn, [&] {
                       return QStringLiteral("同じ名前「%1」の停留所・標柱が %2 km 離れています（%3行目の「%4」と%5行目の「%6」）。")
                           .arg(nameOf(x), QString::number(farthest, 'f', 1), m_sink.Mention(x.line, x.record),
                                io::Shown(Table(Kind::Stop).ids.Key(a)), m_sink.Mention(y.line, y.record),
                                io::Shown(Table(Kind::Stop).ids.Key(b)));
                   });
    }
}

} // namespace check
