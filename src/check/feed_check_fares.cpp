// A fare for every ride: for every trip, every ride from a stop where
// boarding is allowed to a later one where alighting is allowed must be
// priced by some rule of fare_rules.txt. Trips of one route that pass the
// same zones with the same boarding and alighting are one pattern, priced
// once: a route of sixty stops is some two thousand rides a pattern.
#include "check/fare_match.h"
#include "check/feed_check.h"

#include <QHash>

#include <map>
#include <unordered_map>
#include <unordered_set>

namespace check {

namespace {

// A ride's stops, for the message: the first trip that rides it.
struct Gap
{
    int64_t trips = 0;
    int32_t from = -1, to = -1;   // stops
};

} // namespace

void FeedCheck::CheckFareCoverage()
{
    const EntityTable &fares = Table(Kind::Fare);
    // Without rules every fare prices every ride: no gap.
    if (!fares.available || fares.ids.Size() == 0 || m_stopTimes.empty() || UnruledFaresPriceEveryRide(m_fareRulesNameFares))
        return;
    // Fares v2 prices rides by files this check does not read: it says so
    // and finds no gap.
    if (m_faresV2) {
        m_sink.Add(Rule::fares_v2_not_checked, QStringLiteral("fare_leg_rules.txt"), 0, -1, QString(), -1, [] {
            return QStringLiteral("運賃が GTFS Fares v2（fare_leg_rules.txt）でも書かれているため、乗車ごとの運賃の有無は確かめていません。");
        });
        return;
    }
    const EntityTable &routes = Table(Kind::Route);
    const EntityTable &zones = Table(Kind::Zone);

    // Rules without contains_id by their origin and destination (the usual
    // board of a zone or distance fare: one pair a rule); contains rules by
    // fare and route, with the zones they list.
    QHash<quint64, std::vector<int32_t>> byPair;
    const auto pairKey = [](int32_t from, int32_t to) { return (quint64(quint32(from)) << 32) | quint32(to); };
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> containsSets;   // (fare, route) -> zones
    for (size_t k = 0; k < m_fareRules.size(); ++k) {
        const FareRuleRow &rule = m_fareRules[k];
        if (rule.fare < 0)
            continue;
        if (rule.contains != -1)
            containsSets[{rule.fare, rule.route}].push_back(rule.contains);
        else
            byPair[pairKey(rule.origin, rule.destination)].push_back(int32_t(k));
    }
    for (auto &[key, set] : containsSets) {
        std::sort(set.begin(), set.end());
        set.erase(std::unique(set.begin(), set.end()), set.end());
    }
    // The rules a ride from zone `from` to zone `to` on route may match:
    // those of its pair and of the pairs an empty field widens to.
    const auto priceOf = [&](int32_t route, int32_t from, int32_t to, const std::vector<int32_t> &passed) -> int64_t {
        for (const int32_t o : {from, int32_t(-1)}) {
            for (const int32_t d : {to, int32_t(-1)}) {
                const auto it = byPair.constFind(pairKey(o, d));
                if (it == byPair.constEnd())
                    continue;
                for (const int32_t k : *it) {
                    const FareRuleRow &rule = m_fareRules[size_t(k)];
                    if (FareRuleMatches(rule.route, rule.origin, rule.destination, route, from, to, int32_t(-1), int32_t(-1)))
                        return size_t(rule.fare) < m_farePrice.size() ? m_farePrice[size_t(rule.fare)] : -1;
                }
            }
        }
        for (const auto &[key, set] : containsSets) {
            if ((key.second == -1 || key.second == route) && PassesExactly(passed, set))
                return size_t(key.first) < m_farePrice.size() ? m_farePrice[size_t(key.first)] : -1;
        }
        return INT64_MIN;   // no rule
    };

    // The trips as patterns: route, then each row's zone and whether one may
    // board and alight there.
    struct Pattern
    {
        int64_t trips = 0;
        size_t first = 0;   // its first trip's first row in m_stopTimes
        size_t count = 0;
    };
    std::map<std::vector<int32_t>, Pattern> patterns;
    const auto zoneOf = [&](int32_t stop) {
        return stop >= 0 && size_t(stop) < m_stops.size() ? m_stops[size_t(stop)].zone : int32_t(-1);
    };
    for (size_t i = 0; i < m_stopTimes.size();) {
        const int32_t trip = m_stopTimes[i].trip;
        size_t j = i;
        while (j < m_stopTimes.size() && m_stopTimes[j].trip == trip)
            ++j;
        const int32_t route = trip >= 0 && size_t(trip) < m_trips.size() ? m_trips[size_t(trip)].route : -1;
        if (trip >= 0 && route >= 0 && j - i >= 2) {
            std::vector<int32_t> key{route};
            for (size_t k = i; k < j; ++k) {
                const StopTimeRow &row = m_stopTimes[k];
                key.push_back(zoneOf(row.stop));
                key.push_back((row.pickupType == 1 ? 1 : 0) | (row.dropOffType == 1 ? 2 : 0));
            }
            Pattern &p = patterns[key];
            if (p.trips++ == 0) {
                p.first = i;
                p.count = j - i;
            }
        }
        i = j;
    }

    // Gaps by route and zone pair; the first cheaper longer ride by route.
    // Without contains_id a ride's price depends on its two zones only, so
    // each zone is boarded once a pattern, at its first stop where boarding
    // is allowed (the rides from there reach every zone the later ones do);
    // the work is the zones boarded times the stops, whatever the length of
    // the trip. A feed that needs more than kBudget steps is checked that far.
    constexpr int64_t kBudget = 50'000'000;
    int64_t steps = 0;
    bool cut = false;
    // Every gap is counted; the first ones met (as many as the report keeps)
    // are told with their stops and trips.
    struct GapKey
    {
        int32_t route, from, to;
        bool operator==(const GapKey &o) const { return route == o.route && from == o.from && to == o.to; }
        bool operator<(const GapKey &o) const { return std::tie(route, from, to) < std::tie(o.route, o.from, o.to); }
    };
    struct GapHash
    {
        size_t operator()(const GapKey &k) const
        {
            return std::hash<quint64>()((quint64(quint32(k.route)) << 40) ^ (quint64(quint32(k.from)) << 20) ^ quint64(quint32(k.to)));
        }
    };
    std::unordered_set<GapKey, GapHash> allGaps;
    std::unordered_map<GapKey, Gap, GapHash> toldGaps;
    const size_t told = size_t(std::max(m_options.keptPerCode, 0));
    struct Cheaper
    {
        int32_t from, shorter, longer;
        int64_t shorterPrice, longerPrice;
    };
    std::map<int32_t, Cheaper> cheaper;
    const bool anyContains = !containsSets.empty();
    // Kept from pattern to pattern, emptied for each: their buckets stay.
    std::unordered_map<quint64, int64_t> priceCache;
    std::unordered_set<quint64> seenGap;   // zone pairs found without a price in this pattern
    std::unordered_set<int32_t> boarded;
    std::vector<int32_t> passed;
    for (const auto &[key, p] : patterns) {
        if (cut)
            break;
        const int32_t route = key[0];
        priceCache.clear();
        seenGap.clear();
        boarded.clear();
        for (size_t a = 0; a + 1 < p.count && !cut; ++a) {
            const StopTimeRow &board = m_stopTimes[p.first + a];
            const int32_t from = zoneOf(board.stop);
            if (board.pickupType == 1 || (!anyContains && !boarded.insert(from).second))
                continue;
            passed.assign(anyContains ? 1 : 0, from);
            int64_t lastPrice = INT64_MIN;
            size_t lastAt = 0;
            for (size_t b = a + 1; b < p.count; ++b) {
                if (++steps > kBudget) {
                    cut = true;
                    break;
                }
                const StopTimeRow &alight = m_stopTimes[p.first + b];
                const int32_t to = zoneOf(alight.stop);
                if (anyContains)
                    passed.push_back(to);
                if (alight.dropOffType == 1)
                    continue;
                int64_t price;
                if (anyContains) {
                    price = priceOf(route, from, to, passed);
                } else {
                    const auto [it, added] = priceCache.emplace(pairKey(from, to), 0);
                    if (added)
                        it->second = priceOf(route, from, to, passed);
                    price = it->second;
                }
                if (price == INT64_MIN) {
                    if (seenGap.insert(pairKey(from, to)).second) {
                        const GapKey gapKey{route, from, to};
                        const bool added = allGaps.insert(gapKey).second;
                        auto it = toldGaps.find(gapKey);
                        if (it == toldGaps.end() && added && toldGaps.size() < told)
                            it = toldGaps.emplace(gapKey, Gap{0, board.stop, alight.stop}).first;
                        if (it != toldGaps.end())
                            it->second.trips += p.trips;
                    }
                    continue;
                }
                if (price >= 0 && lastPrice >= 0 && price < lastPrice && !cheaper.count(route))
                    cheaper[route] = {board.stop, m_stopTimes[p.first + lastAt].stop, alight.stop, lastPrice, price};
                if (price >= 0) {
                    lastPrice = price;
                    lastAt = b;
                }
            }
        }
    }
    if (cut) {
        m_sink.Add(Rule::fare_coverage_cut_short, QStringLiteral("fare_rules.txt"), 0, -1, QString(), -1, [] {
            return QStringLiteral("乗車の組み合わせが多すぎるため、運賃の有無は途中までしか確かめていません。");
        });
    }

    const auto stopName = [&](int32_t stop) { return m_entityNames.StopName(stop); };
    const auto zoneName = [&](int32_t zone) {
        return zone >= 0 ? io::Shown(zones.ids.Key(zone)) : QStringLiteral("（なし）");
    };
    const auto at = [&](Rule rule, int32_t route, const QString &message) {
        m_sink.Add(rule, routes.file, routes.line[size_t(route)], routes.record[size_t(route)], QStringLiteral("route_id"),
                   routes.column, [&] { return message; });
    };
    std::vector<std::pair<GapKey, Gap>> gaps(toldGaps.begin(), toldGaps.end());
    std::sort(gaps.begin(), gaps.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &told : gaps) {
        const Gap &gap = told.second;
        const int32_t route = told.first.route, from = told.first.from, to = told.first.to;
        m_sink.Add(Rule::ride_without_fare, routes.file, routes.line[size_t(route)], routes.record[size_t(route)],
                   QStringLiteral("route_id"), routes.column, [&] {
                       return QStringLiteral("経路%1の乗車ゾーン「%2」から降車ゾーン「%3」までの運賃が fare_rules.txt にありません（「%4」→「%5」など、%6便）。")
                           .arg(Named(Kind::Route, route), zoneName(from), zoneName(to), stopName(gap.from), stopName(gap.to),
                                QString::number(gap.trips));
                   });
    }
    // The gaps not told are counted.
    for (size_t n = gaps.size(); n < allGaps.size(); ++n)
        m_sink.Take(Rule::ride_without_fare);
    for (const auto &[route, c] : cheaper) {
        at(Rule::longer_ride_cheaper, route,
           QStringLiteral("経路%1で「%2」から「%3」まで（%4円）が手前の「%5」まで（%6円）より安くなっています。")
               .arg(Named(Kind::Route, route), stopName(c.from), stopName(c.longer), QString::number(c.longerPrice),
                    stopName(c.shorter), QString::number(c.shorterPrice)));
    }
}

} // namespace check
