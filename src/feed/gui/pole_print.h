// A stop's timetable as it is posted at the pole: A4 portrait, the stop's
// name as title (wrapped, never cut), its のりば and the directions beneath,
// hours down the left, the day types side by side (a head wraps rather than
// be cut), the minutes large with their marks small after them, the legend of
// the marks used, the operator and the period at the foot. Each hour's row is
// as tall as its minutes need. The minutes take the largest size at which the
// pole fits one page; a pole that fits none at the smallest legible size goes
// on over more, its heads repeated. A legend too long for the pole's page
// goes once after the table.
#pragma once

#include "feed/timetable.h"

#include <QString>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace feed {

// One departure as printed: the minute, and its marks set apart after it.
struct PoleMinute
{
    QString minute;           // "05"
    QString marks;            // "a◎②"; empty for none
    std::vector<int> notes;   // the legend lines its marks stand for
};

// A line of the legend: the mark and what it means.
struct PoleNote
{
    QString symbol;   // "a", "ア", "◎", "②"; "無印" for the unmarked
    QString text;
};

struct PolePrint
{
    QString name;        // the stop, as title
    QString platform;    // "1番のりば" (its platform_code); empty when it has none
    QString direction;   // "岡山駅・天満屋方面"; empty when the trips say none
    QString stopId;      // the pole's stop_id (the poles' first), at the foot
    QStringList columns; // the day types
    std::vector<int> hours;                              // the hours down the left
    std::vector<std::vector<std::vector<PoleMinute>>> minutes;   // [hour][column]
    std::vector<PoleNote> legend;
    std::vector<int> plainNotes;   // lines said whatever the page shows (無印)
    QString footer;      // the operator and the period
    // "天満屋 1番のりば　岡山駅方面": the pole in a table of contents.
    QString Label() const;
};

// validity: the days the timetable stands for ("2025年4月1日〜2025年9月30日").
PolePrint PrintedPole(const Reading &reading, const StopTimetable &table, const QString &validity);

// Draws poles one after the other, each from a new page, on the device the
// painter is active on (A4 portrait set by the caller); with contents, a
// table of contents (each pole and its page) first. The number of pages
// drawn; firstPages, when given, gets each pole's first page (from 0).
int PaintPoles(QPainter &painter, QPagedPaintDevice &device, const std::vector<PolePrint> &poles, bool contents = false,
               std::vector<int> *firstPages = nullptr);

// The poles as the bytes of a PDF of A4 pages; with contents, a table of
// contents first and an outline of the stops and their poles. Empty when
// it could not be made.
QByteArray PolesPdf(const QString &title, const std::vector<PolePrint> &poles, bool contents);

// Writes PolesPdf (without contents) through a temporary file that takes
// path's place only when complete. False when it could not be written.
bool WritePolesPdf(const QString &path, const QString &title, const std::vector<PolePrint> &poles);

} // namespace feed
