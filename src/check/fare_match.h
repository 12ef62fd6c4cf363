// The one reading of which fare rule prices a ride, shared by the checker's
// fare coverage, the fare board and --fare: every field of the rule that is
// set must match the ride (route_id its route, origin_id the zone it boards
// in, destination_id the zone it alights in); an empty field matches any
// ride. contains_id is matched as GTFS says: the rules of one fare (and
// route) that name contains_id together list the zones a ride must pass,
// exactly. A fare without any rule prices every ride only while
// fare_rules.txt names no fare at all (absent, or no data rows): a flat fare.
// Once the file has rules, a fare none of them names prices nothing (it is
// an unused fare), so it cannot hide a ride the rules leave without a price.
// A rule that names only a route prices a ride on that route: a ride some
// trip of the route makes, boarding at the first stop and alighting at the
// second later on.
#pragma once

#include <algorithm>
#include <vector>

namespace check {

// Whether the fares that no rule names price every ride; rulesNameAFare:
// some row of fare_rules.txt has a fare_id.
inline bool UnruledFaresPriceEveryRide(bool rulesNameAFare)
{
    return !rulesNameAFare;
}

// Route, origin and destination of a rule and of a ride, by ids of any kind;
// `empty` is the value of a field left empty.
template <class RouteId, class ZoneId>
bool FareRuleMatches(const RouteId &ruleRoute, const ZoneId &ruleOrigin, const ZoneId &ruleDestination, const RouteId &route,
                     const ZoneId &from, const ZoneId &to, const RouteId &emptyRoute, const ZoneId &emptyZone)
{
    return (ruleRoute == emptyRoute || ruleRoute == route) && (ruleOrigin == emptyZone || ruleOrigin == from)
           && (ruleDestination == emptyZone || ruleDestination == to);
}

// Whether the zones a ride passes (in any order, repeats allowed) are
// exactly the set a fare's contains_id rules list (sorted, each once).
template <class ZoneId>
bool PassesExactly(std::vector<ZoneId> passed, const std::vector<ZoneId> &listed)
{
    std::sort(passed.begin(), passed.end());
    passed.erase(std::unique(passed.begin(), passed.end()), passed.end());
    return passed == listed;
}

} // namespace check
