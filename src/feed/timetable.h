// Timetables as operators post and print them, made from the feed's reading:
// a stop's timetable (per service, the minutes of each hour's departures)
// and a route's (stops down the side, trips across). Both need no widget;
// the page "時刻表", its print and its CSV, and the command line show them.
#pragma once

#include "feed/day_columns.h"
#include "feed/feed_reading.h"
#include "feed/mark_symbols.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace feed {

// ---- a stop's timetable ------------------------------------------------

struct Departure
{
    int seconds = 0;   // the departure (or, without one, the arrival)
    int row = 0;       // into Reading::stopTimes
    int mark = -1;     // into StopTimetable::marks; -1 for none (無印)
    int pole = 0;      // into StopTimetable::stops: where it leaves from
    int symbol = -1;   // into StopTimetable::symbols; -1 for none
    int days = -1;     // into StopTimetable::dayMarks; -1: it runs on every day of its column
};

struct StopTimetable
{
    int stop = -1;              // as chosen (a station gathers its poles)
    std::vector<int> stops;     // the stop and its poles
    struct Column
    {
        int service = -1;            // the first of the services it shows
        QString title;               // its day type, or the service's id
        std::vector<int> services;   // the services it shows
        // A day type's: the days of the period it applies to, and the
        // legend's lines about them ("12月31日は日曜・祝日の時刻で運行").
        std::vector<QDate> dates;
        QStringList notes;
        // hours[h] holds the departures of hour h in time order; hours
        // without one are empty.
        std::vector<std::vector<Departure>> hours;
    };
    // The columns asked for that have a departure here, in their order.
    std::vector<Column> columns;
    // Route and headsign of the departures a mark tells apart: only when the
    // stop has more than one such pair; the commonest has no mark.
    struct Mark
    {
        QString mark;        // "a", "b", ...; empty for 無印
        int route = -1;
        QString headsign;
        int count = 0;
    };
    std::vector<Mark> marks;
    // The days a departure runs on when not every day of its column: one
    // mark for each set of days, in the order they first come.
    struct DayMark
    {
        QString mark;                // MarkSymbol(MarkKind::Days, index)
        QString text;                // "火・水・木のみ運行", "4月1日から運行", ...
        std::vector<QDate> dates;    // the days its departures run
    };
    std::vector<DayMark> dayMarks;
    // The trips' jp_trip_desc_symbol, each with its jp_trip_desc, as they come.
    struct Symbol
    {
        QString symbol;
        QString desc;
    };
    std::vector<Symbol> symbols;
    // Whether each departure says its のりば (the poles of one name shown together).
    bool poleMarks = false;
    int firstHour = 0;   // the hours that hold a departure in any column
    int lastHour = -1;
};

// The stop and, for a station, its poles; none for no stop.
std::vector<int> StopAndPoles(const Reading &reading, int stop);

// A departure is a stop_times row at the stop (or a pole of the station)
// that is not the last of its trip and whose pickup_type is not 1. One
// column per service, titled with its id.
StopTimetable BuildStopTimetable(const Reading &reading, int stop);
// The rider's day types of a period (see PlanColumns): the columns made from
// what leaves here on each day, each departure in every column one of whose
// days it runs on, with a day mark where it does not run on all of them.
// Without days, one column per service.
StopTimetable BuildStopTimetable(const Reading &reading, int stop, const PeriodDays &days);
StopTimetable BuildStopTimetable(const Reading &reading, const std::vector<int> &stops, const PeriodDays &days);
// The same with the columns given (every service apart, or one date): a
// departure goes to the first column that holds its service, and to none
// when none does; no day marks.
StopTimetable BuildStopTimetable(const Reading &reading, int stop, const std::vector<DayColumn> &columns);
// The timetable of the poles given (a stop of several poles), stop the first.
StopTimetable BuildStopTimetable(const Reading &reading, const std::vector<int> &stops);
StopTimetable BuildStopTimetable(const Reading &reading, const std::vector<int> &stops, const std::vector<DayColumn> &columns);

// A departure as a pole timetable shows it: its minute, its mark, its trip's
// symbol, its day mark and, with poleMarks, its のりば ("05a◎ア②").
QString DepartureText(const StopTimetable &table, const Departure &d);
QString DepartureText(const Reading &reading, const StopTimetable &table, const Departure &d);

// What a person looks a stop up by: a station (with its poles), a pole of a
// station, or the poles of one name without a station as one entry; each
// with departures, stations first, then in the order of stops.txt.
struct StopEntry
{
    QString name;
    std::vector<int> stops;   // the station, or the poles
    int departures = 0;
    bool station = false;
    // "天満屋（テンマヤ）（5のりば）", or "駅前（えきまえ）　S1" for one pole.
    QString Text(const Reading &reading) const;
};
std::vector<StopEntry> StopEntries(const Reading &reading);
// A pole's のりば among poles: its platform_code, else its place in the list from 1.
QString PlatformOf(const Reading &reading, const std::vector<int> &poles, size_t index);

// The command line's text. By column: "COLUMN<TAB>HH<TAB>MM MM ..." per
// column and hour that has a departure, each minute with its marks
// ("05a ア"), then for a day type's columns "列<TAB>COLUMN<TAB>YYYYMMDD ..."
// (the days it applies to) and for each mark "記号<TAB>MARK<TAB>説明<TAB>
// YYYYMMDD ..." (the days its departures run). With byService one line per
// service and hour instead, "SERVICE<TAB>HH<TAB>MM MM ...", no marks.
QString StopTimetableText(const Reading &reading, const StopTimetable &table, bool byService = true);

// The legend, line by line: each mark of each kind with its symbol and its
// words, then the columns' notes. For the print, which draws each kind.
struct LegendLine
{
    MarkKind kind = MarkKind::Note;
    int index = -1;     // into the table's list of that kind (marks, symbols, stops, dayMarks; a column for a note)
    QString symbol;     // what stands after a minute; empty for 無印 and notes
    QString text;       // "1 駅前線　市役所行", "大学経由", "2番のりば（T2）", "火・水・木のみ運行"
    std::vector<QDate> dates;   // withDates: the days the marked departures run
};
// withDates: each mark's dates too (the command line's), else none.
std::vector<LegendLine> LegendLines(const Reading &reading, const StopTimetable &table, bool withDates = false);
// The legend as lines of text ("無印：1 駅前線　市役所行", "a：...", "ア：火・水・木のみ運行").
QStringList MarkLegend(const Reading &reading, const StopTimetable &table);

// ---- a route's timetable -----------------------------------------------

struct RouteTimetable
{
    int route = -1;
    int direction = -1;
    int service = -1;               // the first of the services shown
    std::vector<int> services;      // the services whose trips it shows
    QString title;                  // their day type, or the service's id
    std::vector<int> trips;   // across, by their first departure
    std::vector<int> stops;   // down the side, as trips pass them (a stop twice where trips pass it twice)
    // cells[t][s]: the row of trip t at stop line s, -1 where it does not stop.
    std::vector<std::vector<int32_t>> cells;
    // Rows whose time is earlier than the trip's time before it.
    std::vector<uint8_t> backwards;   // by stopTimes row
    // The time a cell shows: the departure, at a trip's last stop the
    // arrival (either, when the other is empty); -1 for none.
    int CellSeconds(const Reading &reading, int t, int s) const;
};

// The directions and services the route's trips have, in the reading's order
// (-1 for an empty direction_id).
std::vector<int> DirectionsOf(const Reading &reading, int route);
std::vector<int> ServicesOf(const Reading &reading, int route, int direction);

RouteTimetable BuildRouteTimetable(const Reading &reading, int route, int direction, int service);
// The trips of every service of a column (a day type).
RouteTimetable BuildRouteTimetable(const Reading &reading, int route, int direction, const DayColumn &column);
// The columns of a period that have trips on the route in the direction.
std::vector<DayColumn> DayColumnsOfRoute(const Reading &reading, const std::vector<DayColumn> &columns, int route, int direction);

// "行先" and the stops down the side with the times across, as text lines
// of tab-separated cells (the CSV and the print take their cells from it).
std::vector<QStringList> RouteTimetableCells(const Reading &reading, const RouteTimetable &table);
// withServices adds, under the head, the services each column shows (the CSV).
std::vector<QStringList> StopTimetableCells(const Reading &reading, const StopTimetable &table, bool withServices = false);

// Cells as CSV: UTF-8 with a byte order mark (as spreadsheets expect), CR LF.
QByteArray CsvOf(const std::vector<QStringList> &cells);

// The stops a name or id chooses: the stop of that id, else the stops of
// that name or reading (stations before poles).
std::vector<int> StopsNamed(const Reading &reading, const QString &text);

// "2026年4月1日〜2027年3月31日" from feed_info's dates; empty without them.
QString ValidityText(const Reading &reading);

} // namespace feed
