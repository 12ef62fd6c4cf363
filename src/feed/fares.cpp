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
        // A fare only zone rules use is on the board, not here.
        if (zoned && flat.rule < 0)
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
    // A flat rule of a route prices the rides on it: a route that stops at
    // both (at a station, at one of its poles).
    const auto serves = [&](int route, int stop) {
        std::vector<int32_t> stops{stop};
        for (const int32_t pole : reading.Poles(stop))
            stops.push_back(pole);
        for (const int32_t s : stops) {
            const std::vector<int32_t> routes = reading.RoutesAt(s);
            if (std::binary_search(routes.begin(), routes.end(), route))
                return true;
        }
        return false;
    };
    std::vector<uint8_t> ruled(reading.fares.size(), 0);
    for (const FareRule &rule : reading.fareRules) {
        if (rule.fare >= 0)
            ruled[size_t(rule.fare)] = 1;
        const bool flat = !IsZoneRule(rule) && rule.contains.isEmpty() && rule.fare >= 0
                          && (rule.routeId.isEmpty() || (rule.route >= 0 && serves(rule.route, from) && serves(rule.route, to)));
        if (!flat && !Matches(rule, a, b, -1))
            continue;
        const Fare &fare = reading.fares[size_t(rule.fare)];
        QString line = fare.price + QLatin1Char('\t') + fare.currency;
        if (!rule.routeId.isEmpty())
            line = rule.routeId + QLatin1Char('\t') + line;
        if (!lines.contains(line))
            lines << line;
    }
    // A fare without rules prices every ride.
    for (size_t f = 0; f < reading.fares.size(); ++f) {
        const QString line = reading.fares[f].price + QLatin1Char('\t') + reading.fares[f].currency;
        if (!ruled[f] && !lines.contains(line))
            lines << line;
    }
    return lines;
}

} // namespace feed
