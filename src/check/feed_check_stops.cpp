// Stops: their ids, stations and poles, and where they stand.
#include "check/feed_check.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace check {

namespace {

// Japan with its remote islands, generously.
constexpr double kLatMin = 20.0, kLatMax = 46.0, kLonMin = 122.0, kLonMax = 154.0;
// A stop with no other stop this close is suspicious.
constexpr double kLonelyKm = 15.0;
// Poles of one stop stand within a few hundred metres of each other, and of
// the stop they belong to.
constexpr double kSameNameKm = 1.0;
constexpr double kFromParentKm = 1.0;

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

void FeedCheck::CheckPlaces()
{
    if (m_stops.empty())
        return;
    const QString file = Table(Kind::Stop).file;
    const auto nameOf = [&](const StopInfo &s) {
        return s.name >= 0 ? QString::fromUtf8(m_stopNames.Key(s.name)) : QString();
    };

    // Lonely stops: a grid of 0.1 degree cells, searched two cells around.
    std::unordered_map<int64_t, std::vector<int>> grid;
    const auto cellOf = [](double lat, double lon) {
        return (int64_t(std::floor(lat * 10)) << 32) ^ int64_t(std::floor(lon * 10) + 100000);
    };
    int placed = 0;
    for (size_t i = 0; i < m_stops.size(); ++i) {
        if (m_stops[i].hasCoordinates) {
            grid[cellOf(m_stops[i].lat, m_stops[i].lon)].push_back(int(i));
            ++placed;
        }
    }
    if (placed >= 3) {
        for (size_t i = 0; i < m_stops.size(); ++i) {
            const StopInfo &s = m_stops[i];
            if (!s.hasCoordinates)
                continue;
            double nearest = 1e9;
            const int64_t la = int64_t(std::floor(s.lat * 10));
            const int64_t lo = int64_t(std::floor(s.lon * 10));
            for (int64_t dy = -2; dy <= 2 && nearest > kLonelyKm; ++dy) {
                for (int64_t dx = -2; dx <= 2; ++dx) {
                    const auto it = grid.find(((la + dy) << 32) ^ (lo + dx + 100000));
                    if (it == grid.end())
                        continue;
                    for (const int j : it->second) {
                        if (j != int(i))
                            nearest = std::min(nearest, DistanceKm(s.lat, s.lon, m_stops[size_t(j)].lat, m_stops[size_t(j)].lon));
                        if (nearest <= kLonelyKm)
                            break;   // one neighbour settles it
                    }
                    if (nearest <= kLonelyKm)
                        break;
                }
            }
            if (nearest <= kLonelyKm)
                continue;
            // Far from the cells searched: find the true nearest for the message.
            for (size_t j = 0; j < m_stops.size(); ++j) {
                if (j != i && m_stops[j].hasCoordinates)
                    nearest = std::min(nearest, DistanceKm(s.lat, s.lon, m_stops[j].lat, m_stops[j].lon));
            }
            m_sink.Add(Rule::stop_far_from_others, file, s.line, s.record, QStringLiteral("stop_lat"), m_stopLatColumn, [&] {
                return QStringLiteral("停留所「%1」は一番近い停留所からも %2 km 離れています。位置を確かめてください。")
                    .arg(nameOf(s), QString::number(nearest, 'f', 1));
            });
        }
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
