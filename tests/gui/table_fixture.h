// Small feed tables written straight into the grid, and the grid read back as
// text, for the tests of the table commands.
#pragma once

#include "platform/gui/string_grid.h"
#include "tools/line_tools.h"

#include <QStringList>

#include <ostream>

// Failures print texts readably.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// lines[0] is the header row, every further line a data row; fields are
// separated by "|". The table gets as many columns as the widest line needs
// (or cols when given) and row labels on its data rows.
inline void FillTable(StringGrid &g, const QStringList &lines, int cols = 0)
{
    int fields = 0;
    for (const QString &line : lines)
        fields = std::max(fields, int(line.split(u'|').size()));
    g.setColCount(cols > 0 ? cols : fields + 1);
    g.setRowCount(int(lines.size()));
    g.ClearCells();
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList parts = lines[r].split(u'|');
        for (int c = 0; c < parts.size(); ++c)
            g.setCells(c + 1, r, parts[c]);
        if (r > 0)
            g.setCells(0, r, PadNumber(r, 7, 2));
    }
}

// The data columns of every row joined by "|", header row first.
inline QStringList TableText(const StringGrid &g)
{
    QStringList rows;
    for (int r = 0; r < g.RowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c < g.ColCount(); ++c)
            cells << g.Cells(c, r);
        rows << cells.join(u'|');
    }
    return rows;
}

inline QList<int> ColumnWidths(const StringGrid &g)
{
    QList<int> widths;
    for (int c = 1; c < g.ColCount(); ++c)
        widths << g.ColWidths(c);
    return widths;
}

// Every data row shows its own number as label.
inline bool LabelsAreRowNumbers(const StringGrid &g)
{
    for (int r = 1; r < g.RowCount(); ++r) {
        if (g.Cells(0, r) != PadNumber(r, 7, 2))
            return false;
    }
    return true;
}
