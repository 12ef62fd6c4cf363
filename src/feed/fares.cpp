#include "feed/fares.h"

#include "check/fare_match.h"
#include "feed/service_days.h"

#include <QHash>

#include <algorithm>
#include <iterator>

namespace feed {

namespace {

QString ZoneOf(const Reading &reading, int stop)
{
    const Stop &s = reading.stops[size_t(stop)];
    if (!s.zone.isEmpty())
        return s.zone;
    for (const int32_t pole : reading.Poles(stop)) {
        if (!reading.stops[size_t(pole)].zone.isEmpty())
            return reading.stops[size_t(pole)].zone;
    }
    return QString();
}

// Yen, the currency of every GTFS-JP feed, is written 円; an empty
// currency_type is taken for it.
bool IsYen(const QString &currency)
{
    return currency.isEmpty() || currency.compare(QLatin1String("JPY"), Qt::CaseInsensitive) == 0;
}

bool IsZoneRule(const FareRule &rule)
{
    return !rule.origin.isEmpty() || !rule.destination.isEmpty();
}

// The fares no rule names price every ride only when no rule names a fare.
bool UnruledFaresPriceEveryRide(const Reading &reading)
{
    // The reading keeps only the rows that name a fare_id.
    return check::UnruledFaresPriceEveryRide(!reading.fareRules.empty());
}

// The stop and, for a station, its poles.
std::vector<int32_t> StopAndPoles(const Reading &reading, int stop)
{
    std::vector<int32_t> stops{stop};
    for (const int32_t pole : reading.Poles(stop))
        stops.push_back(pole);
    return stops;
}

// The routes some trip of which boards at from (pickup allowed) and later
// alights at to (drop-off allowed), at a station at any of its poles;
// ascending.
std::vector<int32_t> RoutesFromTo(const Reading &reading, int from, int to)
{
    const std::vector<int32_t> boards = StopAndPoles(reading, from), alights = StopAndPoles(reading, to);
    std::vector<int32_t> routes;
    std::vector<uint8_t> tripSeen(reading.trips.size(), 0);
    for (const int32_t stop : boards) {
        for (const int32_t row : reading.StopRows(stop)) {
            const int32_t trip = reading.stopTimes[size_t(row)].trip;
            if (trip < 0 || reading.trips[size_t(trip)].route < 0)
                continue;
            const int32_t route = reading.trips[size_t(trip)].route;
            if (tripSeen[size_t(trip)] || std::find(routes.begin(), routes.end(), route) != routes.end())
                continue;
            tripSeen[size_t(trip)] = 1;
            bool boarded = false;
            for (const int32_t r : reading.TripRows(trip)) {
                const StopTime &st = reading.stopTimes[size_t(r)];
                if (boarded && st.dropOffType != 1 && std::find(alights.begin(), alights.end(), st.stop) != alights.end()) {
                    routes.push_back(route);
                    break;
                }
                if (st.pickupType != 1 && std::find(boards.begin(), boards.end(), st.stop) != boards.end())
                    boarded = true;
            }
        }
    }
    std::sort(routes.begin(), routes.end());
    return routes;
}

// Whether a zone rule takes a ride from zone `from` to zone `to` (an empty
// origin or destination takes any), on route (any route when -1).
bool Matches(const FareRule &rule, const QString &from, const QString &to, int route)
{
    if (!IsZoneRule(rule) || rule.fare < 0 || from.isEmpty() || to.isEmpty())
        return false;
    // A route the feed does not know (-2) is matched by no ride; any route
    // asked for (-1) by every rule.
    const int ruleRoute = route < 0 || rule.routeId.isEmpty() ? -1 : rule.route >= 0 ? rule.route : -2;
    return check::FareRuleMatches(ruleRoute, rule.origin, rule.destination, route, from, to, -1, QString());
}

} // namespace

bool HasZoneFares(const Reading &reading)
{
    return std::any_of(reading.fareRules.begin(), reading.fareRules.end(), IsZoneRule);
}

bool ZoneFaresByRoute(const Reading &reading)
{
    return std::any_of(reading.fareRules.begin(), reading.fareRules.end(),
                       [](const FareRule &r) { return IsZoneRule(r) && !r.routeId.isEmpty(); });
}

FareBoard BuildFareBoard(const Reading &reading, int route)
{
    FareBoard board;
    board.route = route;
    if (route < 0 || size_t(route) >= reading.routeStops.size())
        return board;
    board.stops.assign(reading.routeStops[size_t(route)].begin(), reading.routeStops[size_t(route)].end());
    const size_t n = board.stops.size();
    board.cells.resize(n);
    for (size_t i = 0; i < n; ++i)
        board.cells[i].resize(i);
    // A cell depends only on the zones of its two stops: the board's zones,
    // and the rules that can match a ride between two of them, by origin
    // (the last list: rules of any origin), each list in file order.
    QHash<QString, int> zoneIndex;
    std::vector<QString> zones;
    std::vector<int> zoneOf(n, -1);
    std::vector<std::vector<size_t>> stopsIn;
    for (size_t i = 0; i < n; ++i) {
        const QString zone = ZoneOf(reading, board.stops[i]);
        if (zone.isEmpty())
            continue;
        auto it = zoneIndex.constFind(zone);
        if (it == zoneIndex.constEnd()) {
            it = zoneIndex.insert(zone, int(zones.size()));
            zones.push_back(zone);
            stopsIn.emplace_back();
        }
        zoneOf[i] = it.value();
        stopsIn[size_t(it.value())].push_back(i);
    }
    const int z = int(zones.size());
    std::vector<std::vector<size_t>> byOrigin(size_t(z) + 1);
    std::vector<int> destinationOf(reading.fareRules.size(), -1);   // -1: any destination
    for (size_t k = 0; k < reading.fareRules.size(); ++k) {
        const FareRule &rule = reading.fareRules[k];
        if (!IsZoneRule(rule) || rule.fare < 0)
            continue;
        int origin = z, destination = -1;
        if (!rule.origin.isEmpty() && (origin = zoneIndex.value(rule.origin, -1)) < 0)
            continue;
        if (!rule.destination.isEmpty() && (destination = zoneIndex.value(rule.destination, -1)) < 0)
            continue;
        destinationOf[k] = destination;
        byOrigin[size_t(origin)].push_back(k);
    }
    // One pass over the rules per origin zone: the fares from it to every
    // zone, then given to the rides between their stops.
    std::vector<FareCell> to(static_cast<size_t>(z));
    std::vector<size_t> rules;
    for (int from = 0; from < z; ++from) {
        std::fill(to.begin(), to.end(), FareCell());
        rules.clear();
        std::merge(byOrigin[size_t(from)].begin(), byOrigin[size_t(from)].end(), byOrigin[size_t(z)].begin(),
                   byOrigin[size_t(z)].end(), std::back_inserter(rules));
        for (const size_t k : rules) {
            const FareRule &rule = reading.fareRules[k];
            const int first = destinationOf[k] < 0 ? 0 : destinationOf[k];
            const int last = destinationOf[k] < 0 ? z : destinationOf[k] + 1;
            for (int d = first; d < last; ++d) {
                if (!Matches(rule, zones[size_t(from)], zones[size_t(d)], route))
                    continue;
                FareCell &cell = to[size_t(d)];
                const QString &price = reading.fares[size_t(rule.fare)].price;
                if (!cell.prices.contains(price))
                    cell.prices << price;
                if (cell.rule < 0)
                    cell.rule = int(k);
            }
        }
        for (const size_t j : stopsIn[size_t(from)]) {
            for (size_t i = j + 1; i < n; ++i) {
                if (zoneOf[i] >= 0)
                    board.cells[i][j] = to[size_t(zoneOf[i])];
            }
        }
    }
    return board;
}

std::vector<QStringList> FareBoardCells(const Reading &reading, const FareBoard &board)
{
    std::vector<QStringList> rows;
    for (size_t i = 0; i < board.stops.size(); ++i) {
        QStringList line;
        for (size_t j = 0; j < i; ++j) {
            const FareCell &cell = board.cells[i][j];
            line << (cell.Conflict() ? QStringLiteral("※") + cell.prices.join(QLatin1Char('/')) : cell.prices.value(0));
        }
        line << reading.stops[size_t(board.stops[i])].name;
        rows.push_back(line);
    }
    return rows;
}

std::vector<FlatFare> FlatFares(const Reading &reading)
{
    // One pass over the rules, each fare's in file order.
    std::vector<FlatFare> byFare(reading.fares.size());
    std::vector<uint8_t> zoned(reading.fares.size(), 0);
    for (size_t k = 0; k < reading.fareRules.size(); ++k) {
        const FareRule &rule = reading.fareRules[k];
        if (rule.fare < 0)
            continue;
        FlatFare &flat = byFare[size_t(rule.fare)];
        if (IsZoneRule(rule)) {
            zoned[size_t(rule.fare)] = 1;
            continue;
        }
        if (flat.rule < 0)
            flat.rule = int(k);
        if (!rule.routeId.isEmpty()) {
            const QString name = rule.route >= 0 ? reading.routes[size_t(rule.route)].Label() : rule.routeId;
            if (!flat.routes.contains(name))
                flat.routes << name;
        }
    }
    std::vector<FlatFare> out;
    for (size_t f = 0; f < byFare.size(); ++f) {
        FlatFare &flat = byFare[f];
        flat.fare = int(f);
        // A fare only zone rules use is on the board, not here; one no rule
        // names is flat only in a feed without rules.
        if (flat.rule < 0 && (zoned[f] || !UnruledFaresPriceEveryRide(reading)))
            continue;
        out.push_back(std::move(flat));
    }
    return out;
}

std::vector<QStringList> FlatFareCells(const Reading &reading, const std::vector<FlatFare> &fares)
{
    std::vector<QStringList> rows{{QStringLiteral("fare_id"), QStringLiteral("運賃"), QStringLiteral("通貨"), QStringLiteral("系統")}};
    for (const FlatFare &f : fares) {
        const Fare &fare = reading.fares[size_t(f.fare)];
        rows.push_back({fare.id, fare.price, fare.currency,
                        f.routes.isEmpty() ? QStringLiteral("すべての系統") : f.routes.join(QStringLiteral("、"))});
    }
    return rows;
}

QString PriceText(const Fare &fare)
{
    if (IsYen(fare.currency))
        return fare.price + QStringLiteral("円");
    return fare.price + QLatin1Char(' ') + fare.currency;
}

QString FlatFareText(const Reading &reading, const FlatFare &flat)
{
    return QStringLiteral("運賃　大人 %1（全区間均一）").arg(PriceText(reading.fares[size_t(flat.fare)]));
}

QString FlatFareRoutesText(const FlatFare &flat)
{
    return flat.routes.isEmpty() ? QStringLiteral("すべての系統") : flat.routes.join(QStringLiteral("、"));
}

QString FareBoardUnit(const Reading &reading)
{
    QStringList units;
    for (const FareRule &rule : reading.fareRules) {
        if (!IsZoneRule(rule) || rule.fare < 0)
            continue;
        const QString &currency = reading.fares[size_t(rule.fare)].currency;
        const QString unit = IsYen(currency) ? QStringLiteral("円") : currency;
        if (!units.contains(unit))
            units << unit;
    }
    return QStringLiteral("大人運賃（単位：%1）").arg(units.isEmpty() ? QStringLiteral("円") : units.join(QStringLiteral("・")));
}

QString FaresFoot(const Reading &reading, int route)
{
    QStringList foot;
    if (const QString name = OperatorOf(reading, route); !name.isEmpty())
        foot << name;
    if (route >= 0 && size_t(route) < reading.routes.size())
        foot << reading.routes[size_t(route)].Label();
    if (const QString period = FeedPeriodText(reading); !period.isEmpty())
        foot << QStringLiteral("有効期間 ") + period;
    return foot.join(QStringLiteral("　"));
}

QStringList RideFares(const Reading &reading, int from, int to)
{
    QStringList lines;
    if (from < 0 || to < 0)
        return lines;
    const QString a = ZoneOf(reading, from), b = ZoneOf(reading, to);
    // A flat rule of a route prices the rides on it: a route some trip of
    // which goes from one stop to the other (found once, when a rule asks).
    std::vector<int32_t> routes;
    bool routesFound = false;
    const auto goes = [&](int route) {
        if (!routesFound) {
            routes = RoutesFromTo(reading, from, to);
            routesFound = true;
        }
        return std::binary_search(routes.begin(), routes.end(), int32_t(route));
    };
    for (const FareRule &rule : reading.fareRules) {
        const bool flat = !IsZoneRule(rule) && rule.contains.isEmpty() && rule.fare >= 0
                          && (rule.routeId.isEmpty() || (rule.route >= 0 && goes(rule.route)));
        if (!flat && !Matches(rule, a, b, -1))
            continue;
        const Fare &fare = reading.fares[size_t(rule.fare)];
        QString line = fare.price + QLatin1Char('\t') + fare.currency;
        if (!rule.routeId.isEmpty())
            line = rule.routeId + QLatin1Char('\t') + line;
        if (!lines.contains(line))
            lines << line;
    }
    // Without rules, every fare prices every ride.
    if (UnruledFaresPriceEveryRide(reading)) {
        for (const Fare &fare : reading.fares) {
            const QString line = fare.price + QLatin1Char('\t') + fare.currency;
            if (!lines.contains(line))
                lines << line;
        }
    }
    return lines;
}

} // namespace feed
