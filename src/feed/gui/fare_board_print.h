// A route's fare board as it is posted in a bus: the triangle with each
// stop's name at the end of its row on the diagonal (the last stop's too),
// the names of the columns written down above them, the unit of the prices
// beside the title and the operator, route and period at the foot; on A3 or
// A4 landscape. A board too big
// for one page is split into blocks, each repeating the names of its rows
// and columns, in as few pages as the smallest size allows and the largest
// size that still gives that many.
#pragma once

#include "feed/fares.h"

#include <QPageSize>
#include <QString>
#include <QStringList>

#include <set>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace feed {

struct FareBoardPrint
{
    QString title;
    QString unit;                                   // "大人運賃（単位：円）"
    QStringList names;                              // the stops in order
    std::vector<QStringList> prices;                // prices[i][j], j < i: from stop j to stop i
    std::set<std::pair<int, int>> conflicts;        // (i, j) where rules disagree
    QStringList legend;
    QString footer;                                 // operator, route, period
};

FareBoardPrint PrintedFareBoard(const Reading &reading, const FareBoard &board);

// Draws the board on the device the painter is active on (landscape, its
// size set by the caller); the number of pages.
int PaintFareBoard(QPainter &painter, QPagedPaintDevice &device, const FareBoardPrint &board);

// The board as a PDF of landscape pages of the size given (A3 or A4),
// through a temporary file that takes path's place only when complete.
bool WriteFareBoardPdf(const QString &path, const FareBoardPrint &board, QPageSize::PageSizeId size);

} // namespace feed
