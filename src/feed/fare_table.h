// The fares as an operator states them, made into the rows of
// fare_attributes.txt and fare_rules.txt (and the zones of stops.txt): one
// flat price, for the whole feed or one route; or a zone fare board, the
// triangle the fares page prints, typed or pasted from a spreadsheet. No
// edition has a child fare field, so a price is the adult fare.
//
// A table is for a scope, one route or the whole feed, and takes the place
// of that scope's fares: a route's table replaces the rules that name the
// route, the whole feed's every rule, and a fare only replaced rules named
// goes with them. Every other row stays as it is. A price the feed already
// has a fare of takes that fare; a new one gets an id by the feed's scheme.
// Everything that cannot be read is told cell by cell, and nothing is made
// then. Needs no widget: the fares page and --import-fares share it.
#pragma once

#include "data/help_table.h"
#include "feed/feed_reading.h"
#include "feed/timetable_sheet.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace feed {

struct FareTableOptions
{
    int route = -1;                      // into reading.routes; -1 for the whole feed
    Edition edition = Edition::Third;    // the layout of the files written
};

// A fare of the table: a row of fare_attributes.txt, new or the feed's own.
struct TableFare
{
    QString id;
    QString price;       // digits, in yen
    bool exists = false; // the feed's fare of that price, kept as it is
    int rules = 0;       // the table's rules that name it
};

// A row of fare_rules.txt the table writes.
struct TableRule
{
    int fare = 0;        // into FareTable::fares
    QString routeId;     // empty: every route
    QString origin, destination;
};

struct FareTable
{
    std::vector<SheetProblem> problems;   // empty when the table was read whole
    std::vector<TableFare> fares;
    std::vector<TableRule> rules;
    // zone_id written into stops.txt: the stop (into reading.stops) and its zone.
    std::vector<std::pair<int, QString>> zones;
    std::vector<int> replacedRules;       // fare_rules.txt records the table takes the place of
    std::vector<int> replacedFares;       // fare_attributes.txt records of fares they alone named
    bool Ok() const { return problems.empty(); }
    QStringList Messages() const;
};

// A price as written: 200, ２００, 200円, ¥200, 1,200. False with why (in
// Japanese) when it is none.
bool ReadFarePrice(const QString &cell, QString &price, QString &why);

// One price for every ride of the scope.
FareTable FlatFareTable(const Reading &reading, const QString &price, const FareTableOptions &options);

// A board as the fares page prints and exports it: the stops' names on the
// diagonal (row k's name in column k), the fare of a ride from the stop of a
// column to the stop of a row in their cell. The lower triangle alone prices
// both ways; a full matrix prices the way back above the diagonal. A title
// or a foot of one cell above or below is passed over. Names are matched
// kana-blind to the poles the scope's trips use (else the feed's poles); all
// poles of a name are one stop, with one zone: the feed's zone_id where a
// pole has one, else made, the poles' station's stop_id or the first pole's.
FareTable ReadZoneFareSheet(const Reading &reading, const SheetCells &cells, const FareTableOptions &options);

// The id of a new fare of price by the ids the feed has: a prefix and the
// price (F_210 → F_180), a prefix and a number continued (F1, F2 → F3), else
// "F_" and the price; never one of taken.
QString NewFareId(const Reading &reading, const QString &price, const QStringList &taken);

} // namespace feed
