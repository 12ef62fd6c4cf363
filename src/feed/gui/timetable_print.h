// Timetables on paper: a title, the table with its head repeated on every
// page (columns that do not fit go on to further pages, the first column
// with them), the marks' legend, and a footer with the feed's publisher and
// validity. Printing (QPrinter) and the PDF export (QPdfWriter) both draw
// with it, on A4.
#pragma once

#include "feed/gui/pole_print.h"
#include "feed/timetable.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <utility>
#include <vector>

class QPagedPaintDevice;

namespace feed {

struct PrintedTable
{
    QString title;
    std::vector<QStringList> cells;
    int headRows = 1;                     // rows repeated on every page
    std::set<std::pair<int, int>> red;    // (row, column) of cells drawn in red
    QStringList legend;
    QString footer;
    // A stop's timetable prints as posted at the pole, not as the table above.
    std::optional<PolePrint> pole;
};

// validity: the days it stands for; empty for feed_info.txt's dates.
PrintedTable PrintedStopTimetable(const Reading &reading, const StopTimetable &table, const QString &validity = QString());
PrintedTable PrintedRouteTimetable(const Reading &reading, const RouteTimetable &table);

// The page's title parts.
QString StopTitle(const Reading &reading, const StopTimetable &table);
QString RouteTitle(const Reading &reading, const RouteTimetable &table);

// Draws the table on device (A4 set by the caller); the number of pages, 0
// when the device could not be painted on.
int PrintTable(QPagedPaintDevice &device, const PrintedTable &table);

// Writes the table as a PDF of A4 pages, through a temporary file that takes
// path's place only when complete. False when it could not be written.
bool WritePdf(const QString &path, const PrintedTable &table);

} // namespace feed
