#include "feed/fares.h"

#include "check/fare_match.h"

#include <algorithm>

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
    board.cells.assign(n, std::vector<FareCell>(n));
    std::vector<QString> zones;
    for (const int s : board.stops)
        zones.push_back(ZoneOf(reading, s));
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < i; ++j) {
            FareCell &cell = board.cells[i][j];
            for (size_t k = 0; k < reading.fareRules.size(); ++k) {
                const FareRule &rule = reading.fareRules[k];
                if (!Matches(rule, zones[j], zones[i], route))
                    continue;
                const QString &price = reading.fares[size_t(rule.fare)].price;
                if (!cell.prices.contains(price))
                    cell.prices << price;
                if (cell.rule < 0)
                    cell.rule = int(k);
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
    std::vector<FlatFare> out;
    for (size_t f = 0; f < reading.fares.size(); ++f) {
        FlatFare flat;
        flat.fare = int(f);
        bool zoned = false;
        for (size_t k = 0; k < reading.fareRules.size(); ++k) {
            const FareRule &rule = reading.fareRules[k];
            if (rule.fare != int(f))
                continue;
            if (IsZoneRule(rule)) {
                zoned = true;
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
        // A fare only zone rules use is on the board, not here; one no rule
        // names is flat only in a feed without rules.
        if (flat.rule < 0 && (zoned || !UnruledFaresPriceEveryRide(reading)))
            continue;
        out.push_back(flat);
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
