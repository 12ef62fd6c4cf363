// Compact storage of the feed table: one block per row holding its data
// cells as UTF-8, so a million-line stop_times.txt fits in little more than its
// size, and inserting or deleting a row moves only row handles.
//
// Column 0 (the row labels) is not part of a row: labels belong to positions,
// so a position either shows its own label, nothing, or (rarely) a text of its
// own.
#pragma once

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

    QString Cell(int col, int row) const;
    QByteArrayView CellUtf8(int col, int row) const;   // data cells only (col >= 1)
    bool CellIsEmpty(int col, int row) const;
    void SetCell(int col, int row, const QString &text);
    // Replaces the data cells of a row: fields[i] goes into column i + 1.
    void SetRowUtf8(int row, const QByteArrayView *fields, int count);
    bool RowIsEmpty(int row) const;                       // data cells only
    // The data cells a row stores, from column 1 on: cells[i] is column i + 1.
    // Trailing empty cells are not stored; returns how many were given, at
    // most max.
    int RowCellsUtf8(int row, QByteArrayView *cells, int max) const;
    // The text of every cell a row stores, back to back without separators:
    // one look at all of them at once.
    QByteArrayView RowTextUtf8(int row) const;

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

    // Label column.
    bool HasLabel(int row) const { return m_labelled[size_t(row)]; }
    void SetLabelled(int row, bool on);

    // For tests and benchmarks: bytes held by the row blocks.
    size_t BlockBytes() const;

private:
    struct Block;
    struct Chunk;
    struct BlockDeleter { void operator()(Block *b) const; };
    using RowPtr = std::unique_ptr<Block, BlockDeleter>;

    RowPtr MakeBlock(const QByteArrayView *fields, int count);
    void *Carve(size_t bytes);
    static int BlockCells(const Block *b);
    static QByteArrayView BlockCell(const Block *b, int index);   // index from 0
    void RewriteRow(int row, int newCount, const std::vector<QByteArray> &owned);

    int m_cols;
    std::vector<RowPtr> m_rows;
    std::vector<char> m_labelled;
    QHash<int, QString> m_col0Text;   // column-0 texts other than the own label
    Chunk *m_chunk = nullptr;          // where the next small row block is carved
    size_t m_chunkUsed = 0;
};
