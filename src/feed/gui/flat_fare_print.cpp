/*
 * Turns flat fares into printable lines and draws them down as many pages as they need.
 * PrintedFlatFares makes the texts, PaintFlatFares lays them out in the device's own units, and
 * WriteFlatFarePdf runs that painting inside WritePdfFile. The page count doubles as the sign of
 * success: zero makes the write fail.
 */
#include "feed/gui/flat_fare_print.h"

#include "feed/gui/pdf_file.h"
#include "feed/gui/print_font.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace feed {

FlatFarePrint PrintedFlatFares(const Reading &reading, const std::vector<FlatFare> &fares)
{
    FlatFarePrint p;
    p.title = QStringLiteral("均一運賃");
    for (const FlatFare &f : fares)
        p.fares.push_back({FlatFareText(reading, f), QStringLiteral("系統：") + FlatFareRoutesText(f)});
    // No one route: the operator when the feed has one.
    p.footer = FaresFoot(reading, -1);
    return p;
}

int PaintFlatFares(QPainter &p, QPagedPaintDevice &device, const FlatFarePrint &print)
{
    if (print.fares.empty())
        return 0;
    const QRectF page(0, 0, device.width(), device.height());
    const double margin = page.width() * 0.05;
    const QRectF area = page.adjusted(margin, margin, -margin, -margin);
    const QFont titleFont = PrintFont(20, true), fareFont = PrintFont(28, true), routeFont = PrintFont(14), smallFont = PrintFont(9);
    const QFontMetricsF titleMetrics(titleFont, &device), fareMetrics(fareFont, &device), routeMetrics(routeFont, &device),
        smallMetrics(smallFont, &device);
    const double titleHeight = titleMetrics.height() * 1.6;
    const double footTop = area.bottom() - smallMetrics.height();
    int pages = 0;
    double y = footTop;   // past the page's room: the first fare starts a page
    const auto startPage = [&] {
        // The painter already stands on the first page, so only later ones are asked for.
        if (pages > 0)
            device.newPage();
        ++pages;
        p.setPen(Qt::black);
        p.setFont(titleFont);
        p.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, print.title);
        p.setFont(smallFont);
        p.drawText(QRectF(area.left(), footTop, area.width(), smallMetrics.height()), Qt::AlignRight | Qt::AlignVCenter, print.footer);
        y = area.top() + titleHeight;
    };
    for (const FlatFarePrint::Line &line : print.fares) {
        const double indent = fareMetrics.height();
        // The height of 1e6 leaves wrapping bound by the width alone; width and wrap flag must
        // match the drawing below, or the room kept would be wrong.
        const QRectF routesBox = routeMetrics.boundingRect(QRectF(0, 0, area.width() - indent, 1e6), Qt::TextWordWrap, line.routes);
        const double height = fareMetrics.height() * 1.3 + routesBox.height() + routeMetrics.height();
        // A fare and its routes stay together: the block moves whole to a new page when it would
        // reach into the foot. One taller than a page is still drawn, not split.
        if (y + height > footTop && !(pages > 0 && y == area.top() + titleHeight))
            startPage();
        // Set after startPage, which leaves the small font on the painter.
        p.setFont(fareFont);
        p.drawText(QRectF(area.left(), y, area.width(), fareMetrics.height() * 1.3), Qt::AlignLeft | Qt::AlignVCenter, line.fare);
        y += fareMetrics.height() * 1.3;
        p.setFont(routeFont);
        p.drawText(QRectF(area.left() + indent, y, area.width() - indent, routesBox.height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line.routes);
        y += routesBox.height() + routeMetrics.height();
    }
    return pages;
}

bool WriteFlatFarePdf(const QString &path, const FlatFarePrint &print, QPageSize::PageSizeId size)
{
    return WritePdfFile(path, print.title, size, QPageLayout::Landscape, [&](QPagedPaintDevice &device) {
        QPainter painter;
        // A painter that cannot begin counts as no pages.
        return painter.begin(&device) ? PaintFlatFares(painter, device, print) : 0;
    });
}

} // namespace feed
