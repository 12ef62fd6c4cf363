// Compact storage of the feed table. A row is one 8-byte handle: either
// nothing (an empty row), a block holding the row's data cells as UTF-8, or a
// view of the row's fields where they stand in a shared text (the loaded
// file's bytes, which the line buffer holds anyway), so a loaded file is held
// once and a million-line stop_times.txt costs its size and 8 bytes a row.
// Inserting or deleting a row moves only handles. A row that is changed gets a
// block of its own; the shared text is never written.
//
// Column 0 (the row labels) is not part of a row: labels belong to positions,
// so a position either shows its own label, nothing, or (rarely) a text of its
// own. The store keeps only which positions show their label; the label's
// text follows from the position and is the view's to draw.
#pragma once

#include "platform/resident_memory.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class GridStore
{
public:
    GridStore(int cols, int rows);
    ~GridStore();
    GridStore(const GridStore &) = delete;
    GridStore &operator=(const GridStore &) = delete;

    int ColCount() const { return m_cols; }
    int RowCount() const { return int(m_rows.size()); }
    void SetColCount(int cols);
    void SetRowCount(int rows);

    // Column 0 gives only a text of the position's own (see SetCell), never
    // the label a labelled position shows.
    QString Cell(int col, int row) const;
    QByteArrayView CellUtf8(int col, int row) const;   // data cells only (col >= 1)
    // Column 0 counts a labelled position as filled.
    bool CellIsEmpty(int col, int row) const;
    // Column 0: an empty text leaves the position blank (no label either),
    // any other becomes the position's own text, shown instead of its label.
    void SetCell(int col, int row, const QString &text);
    // Replaces the data cells of a row: fields[i] goes into column i + 1.
    // Fields that stand in the shared text one after the other, separated by
    // single commas and holding none, are not copied: the row refers to them.
    void SetRowUtf8(int row, const QByteArrayView *fields, int count);
    // When the row refers to its fields in the shared text: the fields as
    // they stand there, joined by single commas (none holds a comma), and
    // true. A row of that kind is never empty.
    bool SharedLine(int row, QByteArrayView &line) const;
    // The text rows may refer to instead of copying their fields (see
    // SetRowUtf8). Rows referring to an earlier shared text get copies of
    // their own first. Clear() lets go of it.
    void ShareText(const QByteArray &text);
    bool RowIsEmpty(int row) const;                       // data cells only
    // The data cells a row stores, from column 1 on: cells[i] is column i + 1.
    // Trailing empty cells are not stored; returns how many were given, at
    // most max.
    int RowCellsUtf8(int row, QByteArrayView *cells, int max) const;

    // Empties every cell, labels and header included; sizes stay.
    void Clear();

    // Data-cell moves; column 0 never moves.
    void MoveRows(int from, int count, int to);     // the block [from, from+count) to start at to
    void SwapRows(int a, int b);
    void ClearRow(int row);                         // data cells of row
    void CopyRow(int from, int to);                 // data cells
    void SwapColumns(int a, int b);                 // all rows, header included (a, b >= 1)
    void InsertColumnAt(int col);                   // shifts col.. right by one; ColCount + 1
    void RemoveColumnAt(int col);                   // shifts col+1.. left by one; ColCount - 1

    // Label column: whether a position shows its label. Setting the flag
    // drops a text of the position's own.
    bool HasLabel(int row) const { return (m_labels[size_t(row) >> 6] >> (row & 63)) & 1; }
    void SetLabelled(int row, bool on);

    // For tests and benchmarks: bytes held by the row blocks, and how many
    // rows refer to the shared text.
    size_t BlockBytes() const;
    int SharedRows() const;

    // --- for undoing table commands --------------------------------------
    // Replaces one data cell (col >= 1) with UTF-8 text.
    void SetCellUtf8(int col, int row, QByteArrayView text);
    // A row's stored cells back to back, without separators or (for a row
    // that refers to the shared text) with the commas between them: a search
    // that finds nothing here finds nothing in any of the row's cells.
    QByteArrayView RowTextUtf8(int row) const;

    // Row blocks taken out of the table and kept aside. They hold the rows'
    // text as it was stored (rows that refer to the shared text keep it
    // alive), so putting them back moves handles, never text.
    class RowBlocks
    {
    public:
        RowBlocks();
        ~RowBlocks();
        RowBlocks(RowBlocks &&) noexcept;
        RowBlocks &operator=(RowBlocks &&) noexcept;
        int Count() const;

    private:
        friend class GridStore;
        struct Holder;
        std::unique_ptr<Holder> m_holder;
    };
    // Takes the data cells of rows [from, from + count) out; the rows below
    // move up and count blank rows are left at the end. Labels stay.
    RowBlocks CutRows(int from, int count);
    // The reverse: the last rows.Count() rows must be blank; they make room at
    // `at`, where the blocks go, and the rows from `at` down move lower.
    void PasteRows(int at, RowBlocks &&rows);

    // The label column of positions [from, RowCount()).
    struct LabelState
    {
        int from = 0;
        std::vector<bool> labelled;   // a bit a position
        QHash<int, QString> texts;
    };
    LabelState Labels(int from) const;
    // Puts labels back on the positions they were taken from (which must
    // exist again).
    void RestoreLabels(const LabelState &state);
    // Whether every data row shows its own label and nothing else is in
    // column 0.
    bool LabelsArePositions() const;

    // The cells of one column, header included, packed.
    struct ColumnCells
    {
        QByteArray text;
        std::vector<uint32_t> ends;   // cell of row r is [ends[r-1], ends[r])
        QByteArrayView At(int row) const;
    };
    ColumnCells Column(int col) const;
    // Shifts col.. right by one like InsertColumnAt, and fills the new column
    // with cells (rows beyond cells stay blank). ColCount + 1.
    void InsertColumnWith(int col, const ColumnCells &cells);

private:
    struct Block;
    struct Chunk;
    // 0: an empty row. Low bit 0: a Block*. Low bit 1: a view of the shared
    // text, its byte length in bits 1 to 23 and its offset in bits 24 to 63.
    using Row = quint64;

    static bool IsView(Row h) { return h & 1; }
    static Block *AsBlock(Row h) { return reinterpret_cast<Block *>(quintptr(h)); }
    QByteArrayView ViewText(Row h) const;
    // The row's cells (index from 0); how many it stores, at most max.
    int RowCells(Row h, QByteArrayView *cells, int max) const;
    int RowCellCount(Row h) const;
    QByteArrayView RowCell(Row h, int index) const;

    Row MakeView(const QByteArrayView *fields, int count) const;
    Row MakeRow(const QByteArrayView *fields, int count);
    Block *MakeBlock(const QByteArrayView *fields, int count);
    static void Free(Row h);
    void Replace(int row, Row h);
    void *Carve(size_t bytes);
    static QByteArrayView BlockCell(const Block *b, int index);   // index from 0
    // Rewrites a row with its first newCount cells, owned[i] replacing cell i.
    void RewriteRow(int row, int newCount, const std::vector<QByteArray> &owned);
    void MaterializeViews();

    int m_cols;
    std::vector<Row, memory::ZeroedArrayAllocator<Row>> m_rows;
    qsizetype m_filled = 0;            // rows that are not empty
    // One bit per row: whether the row shows its own label.
    std::vector<quint64, memory::ZeroedArrayAllocator<quint64>> m_labels;
    qsizetype m_labelled = 0;          // bits set
    QHash<int, QString> m_col0Text;   // column-0 texts other than the own label
    QByteArray m_shared;               // the text view rows refer to
    Chunk *m_chunk = nullptr;          // where the next small row block is carved
    size_t m_chunkUsed = 0;
};
