// The feed as the views read it (the map, and what else shows the feed's
// content rather than its rows): stops, routes, trips, which stops each trip
// passes and the shapes, read once into compact arrays. It needs no widget,
// and reads the feed as the checker does: a folder with its changed folder
// laid over it, or a zip, with the open table's unsaved text in place of its
// file.
#pragma once

#include "io/feed_source.h"
#include "check/id_table.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QSet>
#include <QStringList>

#include <functional>

#include <cstdint>
#include <map>
#include <vector>

namespace feed {

struct Stop
{
    QString id;
    QString name;
    QString reading;            // the name's reading (translations.txt, ja-Hrkt); empty when none
    QString zone;               // zone_id
    double lat = 0;
    double lon = 0;
    bool hasPosition = false;   // both coordinates are numbers
    int locationType = 0;       // 0 for a pole (or an empty value), 1 for a station
    int parent = -1;            // the parent_station's index; -1 for none or an unknown one
    QString platform;           // platform_code: the pole's のりば; empty when none
    int record = 0;             // its record in stops.txt (the header is 0)
};

struct Route
{
    QString id;
    QString shortName;
    QString longName;
    QString color;   // route_color as written (six hex digits), empty when none
    QString agencyId;
    int record = 0;  // its record in routes.txt
    // The name shown for it: short and long name, or the id without either.
    QString Label() const;
};

// A row of agency.txt: an operator.
struct Agency
{
    QString id;
    QString name;   // agency_name
};

struct ShapePoint
{
    double lat = 0;
    double lon = 0;
    int record = 0;   // its record in shapes.txt
};

struct Shape
{
    QString id;
    int first = 0;    // its points are points[first, first + count), in shape_pt_sequence order
    int count = 0;
    int route = -1;   // the route of the first trip that uses it; -1 when no trip does
};

// One row of stop_times.txt. Times are seconds after the service day's
// noon minus twelve hours (as written: 25:10:00 is 90600); -1 when empty or
// not a time.
struct StopTime
{
    int32_t trip = -1;       // -1 for an unknown trip_id
    int32_t stop = -1;       // -1 for an unknown stop_id
    int32_t sequence = 0;
    int32_t arrival = -1;
    int32_t departure = -1;
    int32_t record = 0;      // its record in stop_times.txt
    uint8_t pickupType = 0;
    uint8_t dropOffType = 0;
};

// A time of stop_times.txt in seconds, as the checker reads it ("H:MM:SS",
// "HH:MM:SS" or "HHH:MM:SS", hours past 24 too); -1 when it is none.
int ParseTime(QByteArrayView text);
// Seconds as "HH:MM:SS" (hours past 24 as they are).
QString TimeText(int seconds);

struct Trip
{
    QString id;
    int route = -1;       // -1 when unknown
    int shape = -1;
    int service = -1;     // into Reading::services; -1 when empty
    int direction = -1;   // direction_id, -1 when empty
    QString headsign;
    QString descSymbol;   // jp_trip_desc_symbol: the mark a pole timetable gives it
    QString desc;         // jp_trip_desc: what the mark means
    int record = 0;       // its record in trips.txt
};

// A row of fare_attributes.txt, and one of fare_rules.txt.
struct Fare
{
    QString id;
    QString price;      // as written
    QString currency;
    int record = 0;
};
struct FareRule
{
    int fare = -1;      // into Reading::fares; -1 for an unknown fare_id
    int route = -1;     // -1 when route_id is empty or unknown
    QString routeId;    // as written
    QString origin;     // origin_id, destination_id, contains_id: zones
    QString destination;
    QString contains;
    int record = 0;
};

// What calendar.txt and calendar_dates.txt say of one service.
struct ServiceCalendar
{
    bool inCalendar = false;   // calendar.txt has a row with a period for it
    uint8_t weekdays = 0;      // bit 0 Monday .. bit 6 Sunday
    QDate start, end;
    int record = 0;            // its record in calendar.txt
    struct Exception
    {
        QDate date;
        int type = 0;          // 1 added, 2 removed
        int record = 0;        // its record in calendar_dates.txt
    };
    std::vector<Exception> exceptions;
};

class Reading
{
public:
    std::vector<Stop> stops;
    std::vector<Route> routes;
    std::vector<Agency> agencies;   // agency.txt's rows in order
    std::vector<Shape> shapes;
    std::vector<ShapePoint> shapePoints;
    // Trips by index.
    check::IdTable tripIds;
    std::vector<Trip> trips;
    // The services: calendar.txt's in its order, then calendar_dates.txt's,
    // then any other that a trip names.
    std::vector<QString> services;
    // Per service, its calendar; services[0, calendarServices) are those the
    // two calendar files name.
    std::vector<ServiceCalendar> calendars;
    int calendarServices = 0;
    // stop_times.txt's rows in the file's order.
    std::vector<StopTime> stopTimes;
    std::vector<Fare> fares;
    std::vector<FareRule> fareRules;
    // feed_info.txt's first row.
    QString publisherName;
    QString feedStartDate;   // YYYYMMDD as written
    QString feedEndDate;
    QString feedVersion;
    int feedInfoRecord = 0;   // that row's record; 0 when feed_info.txt has none
    // Per route, the stops of its trip with the most stops, in stop_sequence
    // order; empty for a route without trips.
    std::vector<std::vector<int32_t>> routeStops;
    // Per stop_times.txt record (index 0 is the header), the stop it names;
    // -1 when unknown.
    std::vector<int32_t> stopTimeStop;
    bool hasShapes = false;   // shapes.txt holds a point
    // What the reading had to do that the user should know of (a file read
    // as Shift_JIS, a feed found in a folder of its zip), in Japanese; the
    // commands print them on standard error.
    QStringList notes;
    // Per file read, its records after the header (blank ones too): what
    // a record number may be.
    std::map<QString, int> records;

    int StopIndex(QByteArrayView id) const { return m_stopIds.Find(id); }
    int RouteIndex(QByteArrayView id) const { return m_routeIds.Find(id); }
    int ServiceIndex(QByteArrayView id) const { return m_serviceIds.Find(id); }
    // The rows of trip (indices into stopTimes) in stop_sequence order.
    std::vector<int32_t> TripRows(int trip) const;
    // The last of them (where the trip ends), without copying them; -1 for
    // a trip without rows.
    int32_t LastRowOfTrip(int trip) const;
    // The rows at stop (indices into stopTimes), in the file's order.
    std::vector<int32_t> StopRows(int stop) const;
    // A station's poles; empty for a pole.
    std::vector<int32_t> Poles(int station) const;
    // The routes whose trips stop at stop, ascending.
    std::vector<int32_t> RoutesAt(int stop) const;
    // The stop a record of stops.txt holds; -1 when none.
    int StopOfRecord(int record) const;

    friend bool Read(const io::FeedSource &source, Reading &reading, QString &error, unsigned parts);

private:
    check::IdTable m_stopIds;
    check::IdTable m_routeIds;
    std::vector<int32_t> m_stopRouteBegin;   // stop s's routes are m_stopRoutes[begin[s], begin[s+1])
    std::vector<int32_t> m_stopRoutes;
    std::vector<int32_t> m_recordStop;        // by stops.txt record
    check::IdTable m_serviceIds;
    // stopTimes by trip in stop_sequence order, and by stop: trip t's rows
    // are m_tripOrder[m_tripBegin[t], m_tripBegin[t+1]).
    std::vector<int32_t> m_tripBegin, m_tripOrder;
    std::vector<int32_t> m_stopBegin, m_stopOrder;
    std::vector<int32_t> m_poleBegin, m_poles;
};

// One file of the feed whole, as text: its header's names and its records'
// values (trimmed), read as Read reads every file. False with error (in
// Japanese) when it is there and cannot be read; an absent file is read as
// no header and no rows.
struct TextTable
{
    QStringList header;
    std::vector<QStringList> rows;
    int Column(const QString &name) const { return int(header.indexOf(name)); }
};
bool ReadTextTable(const io::FeedSource &source, const QString &name, TextTable &table, QString &error);
// The distinct non-empty values of the file's columns whose names keep
// takes, by column in the header's order: a big file without its rows.
struct FieldValues
{
    QString field;
    QSet<QString> values;
};
bool ReadFieldValues(const io::FeedSource &source, const QString &name, const std::function<bool(const QString &)> &keep,
                     std::vector<FieldValues> &fields, QString &error);

// The parts of the feed a reading holds, by file: a page reads only what it
// shows (the operating days their calendars, a timetable no shapes or fares).
enum Part : unsigned {
    kStops = 1u << 0,          // stops.txt
    kRoutes = 1u << 1,         // routes.txt
    kShapes = 1u << 2,         // shapes.txt
    kCalendars = 1u << 3,      // calendar.txt, calendar_dates.txt
    kTrips = 1u << 4,          // trips.txt
    kStopTimes = 1u << 5,      // stop_times.txt
    kFares = 1u << 6,          // fare_attributes.txt, fare_rules.txt
    kFeedInfo = 1u << 7,       // feed_info.txt
    kTranslations = 1u << 8,   // translations.txt (the stops' readings)
    kAgencies = 1u << 9,       // agency.txt
    kAllParts = (1u << 10) - 1,
    // What the pages show.
    kMapParts = kStops | kRoutes | kShapes | kTrips | kStopTimes,
    kTimetableParts = kStops | kRoutes | kCalendars | kTrips | kStopTimes | kFeedInfo | kTranslations,
    kServiceDayParts = kCalendars | kFeedInfo,
    // The fare board's foot names the operator and the period.
    kFareParts = kStops | kRoutes | kTrips | kStopTimes | kFares | kAgencies | kFeedInfo | kCalendars,
};

// The operator of a route: the agency_name of its agency_id, else of the
// only agency; empty when neither says.
QString OperatorOf(const Reading &reading, int route);

// Reads the parts of the feed asked for. A file that is missing or empty
// leaves its part empty; false (with a Japanese error naming the file and
// why) when a file is there and cannot be read.
bool Read(const io::FeedSource &source, Reading &reading, QString &error, unsigned parts = kAllParts);

// Opens path (a folder or a zip) as the user now has it, with unsaved holding
// file texts that take the place of the files of those names, and reads it.
// False with a Japanese error when it cannot be read.
bool ReadFeed(const QString &path, const std::map<QString, QByteArray> &unsaved, Reading &reading, QString &error,
              unsigned parts = kAllParts);
// Reads path as it stands, without its changed folder (a feed published before).
bool ReadFeedAsItStands(const QString &path, Reading &reading, QString &error);

} // namespace feed
