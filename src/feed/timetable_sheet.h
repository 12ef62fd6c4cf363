// A route's timetable as an operator keeps it in a spreadsheet, read into new
// trips: a block copied from the spreadsheet (tab-separated) or a CSV file,
// stops down the side and a trip per column (or the other way round), times
// as people write them. Everything that cannot be read is told cell by cell,
// and nothing is made then. Needs no widget: the paste into the route's sheet
// and --import-timetable share it.
#pragma once

#include "feed/feed_reading.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace feed {

// The cells of a sheet, rows of columns, as given (untrimmed).
using SheetCells = std::vector<QStringList>;

// A block as a spreadsheet copies it: tab-separated when it holds a tab, else
// CSV. Line ends of any kind; a last empty line is no row.
SheetCells SheetCellsOfText(const QString &text);
// A sheet file (CSV or tab-separated) in UTF-8, UTF-16 or Shift_JIS, as a
// Japanese spreadsheet saves it. False with a Japanese error naming what the
// file holds ("時刻表", "運賃表") when it cannot be read.
bool ReadSheetFile(const QString &path, SheetCells &cells, QString &error, const QString &what = QStringLiteral("時刻表"));

// What one cell of times says.
struct SheetTime
{
    enum Kind { Time, Passed, NotServed, Unreadable };
    Kind kind = NotServed;
    int seconds = -1;   // for Time
    QString why;        // for Unreadable: why, in Japanese
};
// 7:05, 07:05, 705, 7.05, 7時05分, 07:05:00 (full-width too, hours past 24
// too); レ, ↓, | and ｜ for a stop passed; empty or = for one not served.
SheetTime ReadSheetTime(const QString &cell);

// A cell that could not be read: where (from 0, as the sheet was given),
// what it says and why. row or column -1 for the sheet as a whole.
struct SheetProblem
{
    int row = -1;
    int column = -1;
    QString text;
    QString why;
    // "3行目・C列「7:6x」：時刻として読めません。"
    QString Message() const;
};
// A spreadsheet's name of a column from 0: A, B, ..., Z, AA, ...
QString ColumnName(int column);

// The day types a sheet is for, as the operator says them.
QStringList SheetDayTypes();   // 平日, 土曜, 日曜・祝日, 土日祝, 毎日

struct SheetOptions
{
    int route = -1;      // into reading.routes
    QString dayType;     // one of SheetDayTypes(); empty for the feed's only service
    int service = -1;    // into reading.services: the trips' service itself, before dayType
};

// A trip the sheet makes, as its rows will be written.
struct SheetTrip
{
    QString id;
    int column = 0;              // the sheet's column (row, when transposed) it came from
    QString headsign;            // its last stop's name
    int direction = -1;          // -1 for none
    QString patternId;           // jp_pattern_id, shape_id and jp_office_id of a
    QString shapeId;             // trip of the route it follows, where one is
    QString officeId;
    std::vector<int> stops;      // into reading.stops, in order
    std::vector<int> seconds;    // the time at each
    std::vector<int> sequences;  // stop_sequence: the stop's line in the sheet, from 1
};

struct SheetImport
{
    std::vector<SheetProblem> problems;   // empty when the sheet was read whole
    std::vector<SheetTrip> trips;         // none when there are problems
    int route = -1;
    int service = -1;                     // into reading.services
    bool transposed = false;              // trips down, stops across
    bool Ok() const { return problems.empty(); }
    // Every problem's message, one a line.
    QStringList Messages() const;
};

// Reads cells as trips of the route: stop names (kana-blind) or ids in the
// first column (or a stop_id column, or an id in brackets after the name)
// against the poles the route's trips use, else the feed's poles; without
// names, the stops of the route's longest trip in order. trips.txt's other
// columns are read from tripsTable for the route's jp_pattern_id, shape_id
// and jp_office_id (empty: left empty).
SheetImport ReadTimetableSheet(const Reading &reading, const SheetCells &cells, const SheetOptions &options,
                               const TextTable &tripsTable = {});

// The next trip ids of the route by the feed's scheme: its trips' ids as a
// prefix and a number continued (the width kept), else route_id + "_" + a
// number; never an id the feed has.
QStringList NextTripIds(const Reading &reading, int route, int count);

// The service of a day type: the one whose calendar.txt weekdays are that day
// type's, the route's own first; -1 when none.
int ServiceOfDayType(const Reading &reading, int route, const QString &dayType);

} // namespace feed
