// A stop's timetable as it is posted at the pole: A4 portrait, the stop's
// name as title (wrapped, never cut) with the directions beneath, hours down
// the left, the day types side by side, the minutes large, the marks' legend,
// the operator and the validity at the foot. The minutes take the largest
// size at which the pole fits one page; a pole that fits none at the
// smallest goes on over more, its head repeated.
#pragma once

#include "feed/timetable.h"

#include <QString>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace feed {

struct PolePrint
{
    QString name;                       // the stop, as title
    QString direction;                  // "岡山駅・天満屋方面"; empty when the trips say none
    QStringList columns;                // the day types
    std::vector<int> hours;             // the hours down the left
    std::vector<std::vector<QStringList>> minutes;   // [hour][column]: "05", "10a◎", ...
    QStringList legend;
    QString footer;                     // the operator and the validity
};

// validity: the days the timetable stands for ("2025年4月1日〜2025年9月30日").
PolePrint PrintedPole(const Reading &reading, const StopTimetable &table, const QString &validity);

// Draws poles one after the other, each from a new page, on the device the
// painter is active on (A4 portrait set by the caller). The number of
// pages drawn.
int PaintPoles(QPainter &painter, QPagedPaintDevice &device, const std::vector<PolePrint> &poles);

// Writes the poles as a PDF of A4 pages, through a temporary file that takes
// path's place only when complete. False when it could not be written.
bool WritePolesPdf(const QString &path, const QString &title, const std::vector<PolePrint> &poles);

} // namespace feed
