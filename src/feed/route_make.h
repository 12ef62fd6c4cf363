// A new route from its stops in order: its row of routes.txt, its pattern as
// the edition keeps one (routes_jp.txt to the 2nd edition, pattern_jp.txt
// and trips.jp_pattern_id from the 3rd), and, where the user gives a day
// type and a first departure, the pattern's first trip. A route's stop order
// lives in GTFS only in a trip's stop_times: pattern_jp.txt and routes_jp.txt
// hold the names of its ends, not its stops. So the order is written as that
// first trip (times from the departure and minutes between stops), which the
// route's timetable sheet then takes its stops from; without one, the sheet
// names its stops. The return pattern is the same stops reversed.
//
// Worked out from the folder as the user has it (the changed folder laid
// over it) and written into the changed folder as one set, all or none.
#pragma once

#include "data/help_table.h"
#include "feed/feed_reading.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace feed {

struct RouteSpec
{
    QString routeId;        // empty: by the feed's scheme
    QString shortName;      // route_short_name (the 系統番号)
    QString longName;       // route_long_name
    QString color;          // route_color, six hex digits; empty for none
    QString textColor;      // route_text_color
    std::vector<int> stops; // into reading.stops (poles), in order
    bool withReturn = false;// the same stops reversed as a second pattern
    // The first trip of each pattern: a day type (see SheetDayTypes) whose
    // service calendar.txt has, a departure from the first stop and the
    // minutes to each next one. No trip without a day type.
    QString dayType;
    int departure = -1;        // seconds, the outbound pattern
    int returnDeparture = -1;  // seconds, the return; -1 for none
    int minutesBetween = 2;
};

// The patterns' texts of routes_jp.txt and pattern_jp.txt: the ends' names.
struct MadePattern
{
    QString id;            // jp_pattern_id (3rd edition on); empty before
    QString routeId;
    std::vector<int> stops;
    int direction = -1;
    QString tripId;        // its first trip; empty for none
};

struct RoutePlan
{
    bool ok = false;
    QString error;                       // Japanese, with "×"
    QString changedFolder;
    Edition edition = Edition::Third;
    QStringList routeIds;                // the routes made (the 1st edition makes one per pattern)
    std::vector<MadePattern> patterns;
    std::vector<std::pair<QString, QByteArray>> files;   // the files that change, with their new bytes
    QStringList FileNames() const;
};

// The files of a route made from spec, out of bytes (each file's bytes by
// name, as read; an absent file has none). False with a Japanese error.
bool MakeRouteFiles(const Reading &reading, const RouteSpec &spec, Edition edition,
                    const std::map<QString, QByteArray> &bytes, RoutePlan &plan);

// The plan for the feed folder at path as the user has it: reading is the
// feed as shown (the table's unsaved edits in it: stops just placed); the
// files written are read from the folders.
RoutePlan PlanNewRoute(const QString &path, const Reading &reading, const RouteSpec &spec, Edition edition);

// Writes the plan's files into the changed folder, all or none; false with
// the file that failed.
bool WriteNewRoute(const RoutePlan &plan, QString *failedPath = nullptr);

// The files a new route may write, by edition.
QStringList RouteFileNames(Edition edition);

} // namespace feed
