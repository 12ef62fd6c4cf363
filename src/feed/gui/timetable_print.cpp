/*
 * Turns a stop's or a route's timetable into a PrintedTable and paints that on a paged device. A
 * stop's table carries a pole, which is painted in place of the grid; a route's table goes through
 * the grid code. The grid is measured first, then its columns are split into spans that fit the
 * page, and each span is drawn from the first row to the last over as many pages as it needs. The
 * PDF export passes the same painting function on, so it shares the layout with printing.
 */
#include "feed/gui/timetable_print.h"

#include "feed/gui/pdf_file.h"
#include "feed/gui/print_font.h"


#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPageSize>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace feed {

namespace {

// A part that is not known is left out together with its separator, so with neither the publisher
// nor the validity the footer is empty.
QString Footer(const Reading &reading)
{
    QStringList parts;
    if (!reading.publisherName.isEmpty())
        parts << reading.publisherName;
    if (const QString validity = ValidityText(reading); !validity.isEmpty())
        parts << QStringLiteral("有効期間 ") + validity;
    return parts.join(QStringLiteral("　"));
}

} // namespace

QString StopTitle(const Reading &reading, const StopTimetable &table)
{
    if (table.stop < 0)
        return QString();
    const Stop &stop = reading.stops[size_t(table.stop)];
    QStringList types;
    for (const auto &column : table.columns)
        types << column.title;
    // One arg call with all three values fills the places in a single pass, so a stop's name that
    // itself holds "%2" stays as it is.
    return QStringLiteral("%1（%2）時刻表　%3").arg(stop.name, stop.id, types.join(QStringLiteral("・")));
}

QString RouteTitle(const Reading &reading, const RouteTimetable &table)
{
    if (table.route < 0)
        return QString();
    QString title = reading.routes[size_t(table.route)].Label() + QStringLiteral("　系統時刻表");
    // Direction 0 is a real direction and is printed; only a negative one means there is none to
    // name.
    if (table.direction >= 0)
        title += QStringLiteral("　方向 %1").arg(table.direction);
    if (!table.title.isEmpty())
        title += QStringLiteral("　") + table.title;
    return title;
}

// Fills the grid's fields as well as the pole. PrintTable paints only the pole when it is set, but
// WritePdf still takes the document's title from here.
PrintedTable PrintedStopTimetable(const Reading &reading, const StopTimetable &table, const QString &validity)
{
    PrintedTable printed;
    printed.title = StopTitle(reading, table);
    printed.cells = StopTimetableCells(reading, table);
    printed.legend = MarkLegend(reading, table);
    printed.footer = Footer(reading);
    // The caller's validity goes before the feed's own dates, while the footer above keeps the
    // feed's.
    printed.pole = PrintedPole(reading, table, validity.isEmpty() ? ValidityText(reading) : validity);
    return printed;
}

// The cells have two head rows and a first column of stops, so a time's place in the grid is
// shifted from its place in the table: trip 0 at stop 3 is cell (5, 1).
PrintedTable PrintedRouteTimetable(const Reading &reading, const RouteTimetable &table)
{
    PrintedTable printed;
    printed.title = RouteTitle(reading, table);
    printed.cells = RouteTimetableCells(reading, table);
    printed.headRows = 2;
    for (size_t t = 0; t < table.trips.size(); ++t) {
        for (size_t s = 0; s < table.stops.size(); ++s) {
            const int32_t row = table.cells[t][s];
            // A negative row means no stop time here, so it is tested before it is used as an
            // index into backwards.
            if (row >= 0 && table.backwards[size_t(row)])
                printed.red.insert({int(s) + 2, int(t) + 1});
        }
    }
    printed.footer = Footer(reading);
    return printed;
}

// The grid is laid out in the device's own units. Column widths are settled once for the whole
// table, while row heights depend on the columns of the span being drawn and are worked out again
// for each.
int PrintTable(QPagedPaintDevice &device, const PrintedTable &table)
{
    QPainter p;
    if (!p.begin(&device))
        return 0;
    // The painter has already begun on the device and is passed along; the pole's painting gives
    // the page count.
    if (table.pole)
        return PaintPoles(p, device, {*table.pole});
    const QRectF page(0, 0, device.width(), device.height());
    const double margin = page.width() * 0.06;
    const QRectF area = page.adjusted(margin, margin, -margin, -margin);
    const QFont titleFont = PrintFont(15, true), cellFont = PrintFont(9.5), headFont = PrintFont(9.5, true),
                smallFont = PrintFont(8);
    p.setFont(cellFont);
    // Metrics made for the device give sizes in its resolution; those of the screen would not
    // match the page's width and height.
    const QFontMetricsF cellMetrics(cellFont, &device);
    const QFontMetricsF titleMetrics(titleFont, &device);
    const QFontMetricsF smallMetrics(smallFont, &device);
    const double pad = cellMetrics.height() * 0.3;
    // Rows may differ in length, so the longest one decides the number of columns.
    const int columns = table.cells.empty() ? 0 : int(std::max_element(table.cells.begin(), table.cells.end(), [](const auto &a, const auto &b) {
                                                   return a.size() < b.size();
                                               })->size());
    // Each column as wide as its widest line, but none wider than 45% of the
    // page (longer texts wrap); narrow tables are stretched to the width.
    // A head cell (a trip's id) wraps anywhere rather than widen its column
    // much past its times.
    const QFontMetricsF headMetrics(headFont, &device);
    const double timeWidth = cellMetrics.horizontalAdvance(QStringLiteral("00:00")) + 2 * pad;
    // At least the first column, so a table of no cells (flat fares alone)
    // is a page of its title, legend and footer.
    std::vector<double> widths(size_t(std::max(columns, 1)), 0);
    for (int r = 0; r < int(table.cells.size()); ++r) {
        const QStringList &line = table.cells[size_t(r)];
        for (int c = 0; c < line.size(); ++c) {
            // A head cell asks for at most twice a time's width, but the first column's head cells
            // count in full, as they wrap by words.
            const double w = r < table.headRows && c > 0 ? std::min(headMetrics.horizontalAdvance(line[c]) + 2 * pad, 2 * timeWidth)
                                                         : cellMetrics.horizontalAdvance(line[c]) + 2 * pad;
            widths[size_t(c)] = std::max(widths[size_t(c)], w);
        }
    }
    for (double &w : widths)
        w = std::clamp(w, timeWidth, area.width() * 0.45);
    // Pages across: the first column, then as many others as fit.
    std::vector<std::pair<int, int>> spans;
    // With an area 100 wide and columns of 20, 30, 30 and 30, the first span is (1, 3), using 80,
    // and the second is (3, 4). The end is not part of the span.
    for (int c = 1; c < columns;) {
        double used = widths[0];
        int end = c;
        // The first column of a span is taken without asking whether it fits, so the outer loop
        // always moves forward.
        while (end < columns && (end == c || used + widths[size_t(end)] <= area.width()))
            used += widths[size_t(end++)];
        spans.emplace_back(c, end);
        c = end;
    }
    // A table of one column or none still needs one pass; the empty span (1, 1) adds nothing to
    // the first column.
    if (spans.empty())
        spans.emplace_back(1, 1);

    const double titleHeight = titleMetrics.height() * 1.6;
    const double footerHeight = smallMetrics.height() * 1.8;
    int pages = 0;
    // Starts a page with its title, footer and number, and returns the y at which the table goes
    // on. The device already stands on its first page after begin, so it is moved on only from the
    // second page. The font and pen are left changed, so drawing code sets its own afterwards.
    const auto newPage = [&] {
        if (pages > 0)
            device.newPage();
        ++pages;
        p.setFont(titleFont);
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, table.title);
        p.setFont(smallFont);
        p.drawText(QRectF(area.left(), area.bottom() - footerHeight, area.width(), footerHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, table.footer);
        p.drawText(QRectF(area.left(), area.bottom() - footerHeight, area.width(), footerHeight),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(pages));
        return area.top() + titleHeight;
    };
    for (const auto &[from, to] : spans) {
        // This page's columns, stretched to the width when they are few.
        std::vector<int> cols{0};
        for (int c = from; c < to; ++c)
            cols.push_back(c);
        double total = 0;
        for (const int c : cols)
            total += widths[size_t(c)];
        // Only a table that fits on one page across is stretched: 400 used of 500 gives 1.25. With
        // several spans the factor stays 1, so a column is as wide as it was measured.
        const double stretch = spans.size() == 1 && total < area.width() ? area.width() / total : 1.0;
        const auto wrapOf = [&](int r, int c) { return r < table.headRows && c > 0 ? Qt::TextWrapAnywhere : Qt::TextWordWrap; };
        // The height of the tallest wrapped cell among this span's columns, and at least one line.
        // The box's width and wrapping must be the same as in drawRow, or the text would break
        // differently and run out of its cell.
        const auto rowHeight = [&](int r) {
            const QStringList &line = table.cells[size_t(r)];
            const QFontMetricsF &metrics = r < table.headRows ? headMetrics : cellMetrics;
            double h = cellMetrics.height() + 2 * pad;
            for (const int c : cols) {
                if (c < line.size()) {
                    const QRectF box = metrics.boundingRect(QRectF(0, 0, widths[size_t(c)] * stretch - 2 * pad, 1e6),
                                                            wrapOf(r, c), line[c]);
                    h = std::max(h, box.height() + 2 * pad);
                }
            }
            return h;
        };
        // Goes by the span's columns and not by the row's length, so a short row still gets its
        // empty boxes and the grid stays closed.
        const auto drawRow = [&](int r, double y, double h) {
            double x = area.left();
            const QStringList &line = table.cells[size_t(r)];
            for (const int c : cols) {
                const double w = widths[size_t(c)] * stretch;
                const QRectF cell(x, y, w, h);
                if (r < table.headRows || c == 0)
                    p.fillRect(cell, QColor(0xee, 0xee, 0xee));
                // A pen of width 0 draws a line one device pixel wide at every scale.
                p.setPen(QPen(Qt::black, 0));
                p.drawRect(cell);
                p.setFont(r < table.headRows ? headFont : cellFont);
                p.setPen(table.red.count({r, c}) ? QColor(0xd0, 0, 0) : QColor(Qt::black));
                if (c < line.size())
                    p.drawText(cell.adjusted(pad, pad, -pad, -pad), wrapOf(r, c) | (c == 0 ? Qt::AlignLeft : Qt::AlignHCenter),
                               line[c]);
                x += w;
            }
        };
        double y = newPage();
        const double bottom = area.bottom() - footerHeight;
        for (int r = 0; r < int(table.cells.size()); ++r) {
            if (r < table.headRows) {
                const double h = rowHeight(r);
                drawRow(r, y, h);
                y += h;
                continue;
            }
            const double h = rowHeight(r);
            // A row is never split: when it would reach into the footer it moves whole to a new
            // page, below the head rows drawn again.
            if (y + h > bottom) {
                y = newPage();
                for (int head = 0; head < table.headRows && head < int(table.cells.size()); ++head) {
                    const double hh = rowHeight(head);
                    drawRow(head, y, hh);
                    y += hh;
                }
            }
            drawRow(r, y, h);
            y += h;
        }
        // The legend under the last columns' table.
        if (&spans.back().first == &from && !table.legend.isEmpty()) {
            p.setFont(smallFont);
            p.setPen(Qt::black);
            y += smallMetrics.height() * 0.6;
            for (const QString &line : table.legend) {
                // The legend may run on to further pages, which get the title and footer but no
                // head rows.
                if (y + smallMetrics.height() > bottom)
                    y = newPage();
                // Text drawn at a point stands on its baseline, so the ascent is added to keep the
                // line's top at y.
                p.drawText(QPointF(area.left(), y + smallMetrics.ascent()), line);
                y += smallMetrics.height() * 1.2;
            }
        }
    }
    p.end();
    return pages;
}

bool WritePdf(const QString &path, const PrintedTable &table)
{
    // The page count from PrintTable goes back to WritePdfFile, where 0 tells that nothing was
    // painted.
    return WritePdfFile(path, table.title, QPageSize::A4, QPageLayout::Portrait,
                        [&](QPagedPaintDevice &device) { return PrintTable(device, table); });
}

} // namespace feed
