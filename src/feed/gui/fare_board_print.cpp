#include "feed/gui/fare_board_print.h"

#include "feed/gui/pdf_file.h"
#include "feed/gui/print_font.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace feed {

FareBoardPrint PrintedFareBoard(const Reading &reading, const FareBoard &board)
{
    FareBoardPrint p;
    p.title = (board.route >= 0 ? reading.routes[size_t(board.route)].Label() + QStringLiteral("　") : QString()) + QStringLiteral("運賃表");
    for (size_t i = 0; i < board.stops.size(); ++i) {
        p.names << reading.stops[size_t(board.stops[i])].name;
        QStringList row;
        for (size_t j = 0; j < i; ++j) {
            const FareCell &cell = board.cells[i][j];
            row << cell.prices.join(QLatin1Char('/'));
            if (cell.Conflict())
                p.conflicts.insert({int(i), int(j)});
        }
        p.prices.push_back(row);
    }
    if (!p.conflicts.empty())
        p.legend << QStringLiteral("赤字：規則によって運賃が異なる区間");
    p.unit = FareBoardUnit(reading);
    p.footer = FaresFoot(reading, board.route);
    return p;
}

namespace {

struct Block
{
    int firstColumn, columns;   // the stops across (from whom)
    int firstRow, rows;         // the stops down (to whom)
};

struct Sizes
{
    double points = 0;
    double cellWidth = 0, cellHeight = 0, nameWidth = 0, headHeight = 0;
    double diagonalWidth = 0;   // room right of a block's last column for the name on its diagonal
    std::vector<Block> blocks;
};

// The blocks of the triangle at one size: columns in runs that fit the
// width; for each, the rows below its first column in runs that fit the height.
Sizes LayOut(const FareBoardPrint &board, QPagedPaintDevice &device, const QRectF &area, double titleHeight, double points)
{
    Sizes s;
    s.points = points;
    const QFontMetricsF price(PrintFont(points), &device), name(PrintFont(points, true), &device);
    double widest = price.horizontalAdvance(QStringLiteral("0000"));
    for (const QStringList &row : board.prices) {
        for (const QString &p : row)
            widest = std::max(widest, price.horizontalAdvance(p));
    }
    const double pad = price.height() * 0.35;
    s.cellWidth = widest + pad;
    s.cellHeight = price.height() + pad * 0.6;
    // Row names beside the rows, a quarter of the page at most; column names
    // written down, a third of the room at most.
    double longest = 0;
    qsizetype chars = 1;
    for (const QString &n : board.names) {
        longest = std::max(longest, name.horizontalAdvance(n));
        chars = std::max(chars, n.size());
    }
    s.nameWidth = std::min(longest + pad, area.width() * 0.25);
    // The diagonal of a block's last column, and the last stop's after it,
    // hold a whole name.
    s.diagonalWidth = std::min(longest + pad, area.width() * 0.25);
    s.headHeight = std::min(double(chars) * name.height() * 0.95 + pad, (area.height() - titleHeight) / 3);
    const int n = int(board.names.size());
    const int across = std::max(1, int((area.width() - s.nameWidth - s.diagonalWidth + s.cellWidth) / s.cellWidth));
    const int down = std::max(1, int((area.height() - titleHeight - s.headHeight) / s.cellHeight));
    // Runs of columns over the n stops, the last stop's column holding only
    // its name; that column never stands alone on a page.
    std::vector<std::pair<int, int>> runs;
    for (int c = 0; c < n; c += across)
        runs.push_back({c, std::min(across, n - c)});
    if (runs.size() > 1 && runs.back().second == 1 && runs[runs.size() - 2].second > 1) {
        --runs[runs.size() - 2].second;
        runs.back() = {n - 2, 2};
    }
    for (const auto &[c, width] : runs) {
        const int columns = c + width == n ? width - 1 : width;
        // The rows from the first column's own, whose name heads the diagonal.
        for (int r = c; r < n; r += down)
            s.blocks.push_back({c, columns, r, std::min(down, n - r)});
    }
    return s;
}

// Text written down, a character a line, from the top of the box.
void Downwards(QPainter &p, const QRectF &box, const QString &text)
{
    const QFontMetricsF metrics(p.font(), p.device());
    const double step = metrics.height() * 0.95;
    double y = box.top();
    for (const QChar c : text) {
        if (y + step > box.bottom() + 0.5)
            break;
        // A long vowel stands upright in vertical writing.
        p.drawText(QRectF(box.left(), y, box.width(), step), Qt::AlignHCenter | Qt::AlignVCenter,
                   c == QChar(0x30FC) ? QString(QChar(0xFE31)) : QString(c));
        y += step;
    }
}

} // namespace

int PaintFareBoard(QPainter &p, QPagedPaintDevice &device, const FareBoardPrint &board)
{
    const QRectF page(0, 0, device.width(), device.height());
    const double margin = page.width() * 0.04;
    const QRectF area = page.adjusted(margin, margin, -margin, -margin);
    const QFont titleFont = PrintFont(16, true), smallFont = PrintFont(8);
    const QFontMetricsF titleMetrics(titleFont, &device), smallMetrics(smallFont, &device);
    const double titleHeight = titleMetrics.height() * 1.3;
    const double footHeight = smallMetrics.height() * (1.2 + board.legend.size());
    const QRectF room = area.adjusted(0, 0, 0, -footHeight);
    // As few pages as the smallest size allows, in the largest size that gives as few.
    Sizes sizes = LayOut(board, device, room, titleHeight, 6);
    for (double points = 11; points > 6; points -= 0.5) {
        const Sizes s = LayOut(board, device, room, titleHeight, points);
        if (s.blocks.size() <= sizes.blocks.size()) {
            sizes = s;
            break;
        }
    }
    const QFont priceFont = PrintFont(sizes.points), nameFont = PrintFont(sizes.points, true);
    int pages = 0;
    for (const Block &b : sizes.blocks) {
        if (pages > 0)
            device.newPage();
        ++pages;
        p.setPen(Qt::black);
        p.setFont(titleFont);
        QString title = board.title;
        if (sizes.blocks.size() > 1)
            title += QStringLiteral("（%1/%2）").arg(pages).arg(sizes.blocks.size());
        p.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
        p.setFont(smallFont);
        p.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight), Qt::AlignRight | Qt::AlignBottom, board.unit);
        const double top = area.top() + titleHeight;
        const double left = area.left() + sizes.nameWidth;
        // The names of the columns, written down above them.
        p.setFont(nameFont);
        for (int k = 0; k < b.columns; ++k) {
            const QRectF head(left + k * sizes.cellWidth, top, sizes.cellWidth, sizes.headHeight);
            p.fillRect(head, QColor(235, 235, 235));
            Downwards(p, head.adjusted(0, 2, 0, -2), board.names[b.firstColumn + k]);
            p.drawRect(head);
        }
        for (int k = 0; k < b.rows; ++k) {
            const int i = b.firstRow + k;
            const double y = top + sizes.headHeight + k * sizes.cellHeight;
            // The row's name at its left, repeated on every block.
            p.setFont(nameFont);
            const QRectF nameBox(area.left(), y, sizes.nameWidth, sizes.cellHeight);
            p.fillRect(nameBox, QColor(235, 235, 235));
            p.drawText(nameBox.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                       QFontMetricsF(nameFont, &device).elidedText(board.names[i], Qt::ElideRight, nameBox.width() - 4));
            p.drawRect(nameBox);
            p.setFont(priceFont);
            for (int c = 0; c < b.columns && b.firstColumn + c < i; ++c) {
                const int j = b.firstColumn + c;
                const QRectF cell(left + c * sizes.cellWidth, y, sizes.cellWidth, sizes.cellHeight);
                const bool conflict = board.conflicts.count({i, j}) > 0;
                p.setPen(conflict ? QColor(200, 0, 0) : Qt::black);
                p.drawText(cell, Qt::AlignCenter, board.prices[size_t(i)][j]);
                p.setPen(Qt::black);
                p.drawRect(cell);
            }
            // The diagonal: the stop's name, on along the empty part of its
            // row; the last stop's after the last column, which has no cell.
            const int diagonal = i - b.firstColumn;
            if (diagonal >= 0 && (diagonal < b.columns || (diagonal == b.columns && i == int(board.names.size()) - 1))) {
                const double x = left + diagonal * sizes.cellWidth + 2;
                p.setFont(nameFont);
                p.drawText(QRectF(x, y, area.right() - x, sizes.cellHeight), Qt::AlignLeft | Qt::AlignVCenter, board.names[i]);
                p.setFont(priceFont);
            }
        }
        p.setFont(smallFont);
        double foot = area.bottom() - footHeight + smallMetrics.height() * 0.2;
        for (const QString &line : board.legend) {
            p.drawText(QRectF(area.left(), foot, area.width(), smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
            foot += smallMetrics.height();
        }
        p.drawText(QRectF(area.left(), area.bottom() - smallMetrics.height(), area.width(), smallMetrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, board.footer);
    }
    return pages;
}

bool WriteFareBoardPdf(const QString &path, const FareBoardPrint &board, QPageSize::PageSizeId size)
{
    return WritePdfFile(path, board.title, size, QPageLayout::Landscape, [&](QPagedPaintDevice &device) {
        QPainter painter;
        return painter.begin(&device) ? PaintFareBoard(painter, device, board) : 0;
    });
}

} // namespace feed
