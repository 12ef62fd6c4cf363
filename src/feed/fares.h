// What a ride costs, from fare_attributes.txt and fare_rules.txt: a fare
// board of a route's stops when fares go by origin and destination zone
// (zone_id of stops.txt), the flat fares otherwise, and the fare of one ride.
#pragma once

#include "feed/feed_reading.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace feed {

// Whether some rule names an origin or a destination zone.
bool HasZoneFares(const Reading &reading);
// Whether some zone rule names a route: the board is then by route.
bool ZoneFaresByRoute(const Reading &reading);

struct FareCell
{
    QStringList prices;   // the distinct prices of the rules that match, in file order
    int rule = -1;        // the first of them, into Reading::fareRules
    bool Conflict() const { return prices.size() > 1; }
};

// The triangle of a fare board: the stops of the route in order (its trip
// with the most stops), and cells[i][j] for j < i (cells[i] has i cells),
// the fare of a ride from stop j to stop i. Built with one pass over the
// rules per zone of the route, not per pair of stops.
struct FareBoard
{
    int route = -1;
    std::vector<int> stops;
    std::vector<std::vector<FareCell>> cells;
};
FareBoard BuildFareBoard(const Reading &reading, int route);

// The board as rows of cells for the page's print, PDF and CSV: the stop's
// name on the diagonal, the prices left of it ("※" before prices that
// disagree).
std::vector<QStringList> FareBoardCells(const Reading &reading, const FareBoard &board);

// A fare that depends on no zone, with the routes its rules name (none:
// every route); a fare without rules only while fare_rules.txt has none.
struct FlatFare
{
    int fare = -1;
    QStringList routes;
    int rule = -1;        // its first rule; -1 when it has none
};
std::vector<FlatFare> FlatFares(const Reading &reading);
std::vector<QStringList> FlatFareCells(const Reading &reading, const std::vector<FlatFare> &fares);

// A price as posted: "200円" (currency JPY or empty), else "1.50 USD".
QString PriceText(const Fare &fare);
// "運賃　大人 200円（全区間均一）", and the routes it covers by name
// ("1 西大寺線、2 病院線", or "すべての系統").
QString FlatFareText(const Reading &reading, const FlatFare &flat);
QString FlatFareRoutesText(const FlatFare &flat);
// The unit of the board's prices: "大人運賃（単位：円）".
QString FareBoardUnit(const Reading &reading);
// The foot of a printed board or flat fare: the route's operator, the route
// (when one) and the feed's period ("有効期間 2025年4月1日〜2026年3月31日").
QString FaresFoot(const Reading &reading, int route);

// The fares of a ride between two stops: by their zones (a station without a
// zone takes its first pole's); a flat rule (no zones) of a route some trip
// of which boards at the first stop and alights at the second later on (at
// a station, at one of its poles), or of every route; in a feed whose
// fare_rules.txt has no rules, every fare. "PRICE<TAB>CURRENCY", or
// "ROUTE<TAB>PRICE<TAB>CURRENCY" when the rule names a route; one line per
// distinct answer, empty when none.
QStringList RideFares(const Reading &reading, int from, int to);

} // namespace feed
