// The symbols a pole timetable writes after a minute, of each kind of mark,
// in one place: how a mark looks is decided here and nowhere else.
#pragma once

#include <QString>

namespace feed {

enum class MarkKind {
    Destination,   // a route and headsign among the stop's (StopTimetable::marks)
    Symbol,        // a trip's jp_trip_desc_symbol (StopTimetable::symbols)
    Pole,          // the のりば of poles shown together
    Days,          // the days a departure runs, when not every day of its column (StopTimetable::dayMarks)
    Note,          // a line of the legend about a column's days, without a symbol
};

// The symbol of the index-th mark of a kind. A mark follows a minute, so it
// is never a digit (a "35" after "30" would read as a time). Destination:
// index 0 is the commonest, without a symbol (無印), then "a" … "z", "aa",
// "ab", …; Days: "ア" … "ン", then two kana, so that they read apart from
// the destinations'. Symbol marks are the feed's own, Pole marks
// PoleSymbol's; Note has none.
QString MarkSymbol(MarkKind kind, int index);

// A のりば as a mark: ① to ⑳ for the numbers a pole sign shows, else in brackets.
QString PoleSymbol(const QString &platform);

} // namespace feed
