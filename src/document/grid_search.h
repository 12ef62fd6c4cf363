// Finding and replacing values in the feed table's storage. The search works
// on the stored UTF-8 cells and first looks at a row's text as a whole (all its
// cells back to back), so the rows without the value, nearly all of them in a
// big table, cost one scan of their bytes and no string at all.
#pragma once

#include "document/grid_store.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <string>

namespace gridsearch {

struct Options
{
    QByteArray pattern;       // UTF-8; an empty pattern finds nothing
    bool wholeCell = false;   // the cell must be exactly the pattern
    bool matchCase = false;   // off: ASCII letters match in either case, and kana as FoldKana folds them
    int column = 0;           // 0: every field; else only this column
};

struct CellPos
{
    int col = 0;
    int row = 0;
    bool operator==(const CellPos &) const = default;
};

// Matching compiled once for a search.
class Matcher
{
public:
    explicit Matcher(const Options &options);
    bool Valid() const { return !m_pattern.isEmpty(); }
    // Whether a cell matches (the whole cell, or somewhere inside it).
    bool Matches(QByteArrayView cell) const;
    // Where the pattern next occurs in text from position from; -1 if nowhere.
    qsizetype IndexIn(QByteArrayView text, qsizetype from = 0) const;
    // The cell with the match replaced: the whole cell, or every occurrence
    // from left to right.
    QByteArray Replaced(QByteArrayView cell, QByteArrayView replacement) const;
    // The same, appended to out when the cell matches; false (and out as it
    // was) when it does not.
    bool AppendReplaced(QByteArrayView cell, QByteArrayView replacement, std::string &out) const;

private:
    // The text searched: folded by FoldKanaUtf8 when the search is kana-blind
    // (same length, so positions carry over), else the text itself.
    QByteArrayView Searched(QByteArrayView text) const;

    QByteArray m_pattern;
    bool m_whole;
    bool m_fold;   // compare ASCII letters without case
    bool m_kana;   // compare hiragana and katakana, and the kana's widths, alike
};

// The next data cell after from, in reading order (along the row, then down;
// backward: the other way), that matches; the search wraps around the table
// and looks at from itself last. wrapped tells whether it passed the end (or
// the start, backward).
bool FindNext(const GridStore &store, const Options &options, CellPos from, bool backward, CellPos &found,
              bool &wrapped);

// Number of data cells that match.
qint64 CountMatches(const GridStore &store, const Options &options);

// The matching data cells and their bytes together, so that a record of
// them can be made room for at once.
struct Totals
{
    qint64 cells = 0;
    qint64 bytes = 0;
};
Totals MeasureMatches(const GridStore &store, const Options &options);

// Replaces the match in every matching data cell; before is called with each
// changed cell's old text just before it changes. Returns the number of cells
// changed (a cell whose replacement equals its text does not count).
qint64 ReplaceAll(GridStore &store, const Options &options, QByteArrayView replacement,
                  const std::function<void(int col, int row, QByteArrayView old)> &before);

} // namespace gridsearch
