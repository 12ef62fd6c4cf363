// The flat fares as posted in a bus or at the office, on the paper chosen
// for the fare board (A3 or A4 landscape): each fare large
// ("運賃　大人 200円（全区間均一）") with the routes it covers by name
// beneath, the operator and the period at the foot.
#pragma once

#include "feed/fares.h"

#include <QPageSize>
#include <QString>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace feed {

struct FlatFarePrint
{
    QString title;
    struct Line
    {
        QString fare;     // "運賃　大人 200円（全区間均一）"
        QString routes;   // "系統：1 西大寺線、2 病院線"
    };
    std::vector<Line> fares;
    QString footer;       // operator, period
};

FlatFarePrint PrintedFlatFares(const Reading &reading, const std::vector<FlatFare> &fares);

// Draws the fares on the device the painter is active on; the number of
// pages (none without fares).
int PaintFlatFares(QPainter &painter, QPagedPaintDevice &device, const FlatFarePrint &print);

// The fares as a PDF of landscape pages of the size given, written whole or
// not at all.
bool WriteFlatFarePdf(const QString &path, const FlatFarePrint &print, QPageSize::PageSizeId size);

} // namespace feed
