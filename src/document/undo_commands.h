// The steps of the table's undo history: one class per kind of change, each
// holding only what the change moved or replaced (never a copy of the table),
// so that undoing a step costs about what the step cost.
//
// A step is made either before the change, which its Apply() then carries
// out, or after it, from what the command recorded on the way. Either way the
// change is already made when the step is pushed, so the redo() that pushing
// runs does nothing; later redos and undos redo and undo the change and make
// the cell it changed current.
#pragma once

#include "document/edit_history.h"
#include "document/grid_store.h"
#include "document/table_document.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TableStep : public UndoStep
{
public:
    TableStep(TableDocument *doc, const QString &text, int col, int row);
    // Makes the change for the first time.
    void Apply() { Redo(); }
    void redo() final;
    void undo() final;

protected:
    virtual void Redo() = 0;
    virtual void Undo() = 0;

    TableDocument *m_doc;
    int m_col;   // the cell the step changed, made current after a redo or undo
    int m_row;

private:
    bool m_pushed = false;
};

// Data cells changed in place: a cell edit, the stop name annotation, a
// replace. Holds, for each cell, the text it does not show at the moment;
// redo and undo are the same exchange.
class CellsStep : public TableStep
{
public:
    CellsStep(TableDocument *doc, const QString &text);
    // Records a cell's text before the command changes it. The first cell
    // recorded is the one made current.
    void Add(int col, int row, QByteArrayView before);
    int Count() const { return int(m_rows.size()); }
    // Makes room for cells whose texts take bytes, so that a big step is
    // recorded without growing (and copying) its record on the way.
    void Reserve(qint64 cells, qint64 bytes, bool oneColumn);

protected:
    void Redo() override { Exchange(); }
    void Undo() override { Exchange(); }

private:
    void Exchange();
    int ColAt(size_t i) const { return m_cols.empty() ? m_col : m_cols[i]; }

    std::vector<int32_t> m_rows;
    std::vector<int32_t> m_cols;    // empty while every cell is in column m_col
    std::vector<uint32_t> m_ends;   // cell i's text is [m_ends[i-1], m_ends[i]) of m_text
    QByteArray m_text;
};

// One blank row appended at the end.
class AppendRowStep : public TableStep
{
public:
    AppendRowStep(TableDocument *doc, int col);

protected:
    void Redo() override;
    void Undo() override;

private:
    int m_rows;   // the row count before
};

// One row inserted at a row: blank, or a copy of the row (which then stands
// below its copy).
class InsertRowStep : public TableStep
{
public:
    InsertRowStep(TableDocument *doc, int col, int at, bool copy);

protected:
    void Redo() override;
    void Undo() override;

private:
    int m_rows;
    int m_at;
    bool m_copy;
};

// Rows deleted from a row down; the table keeps at least one data row, left
// blank. The rows' blocks are kept, not their text.
class DeleteRowsStep : public TableStep
{
public:
    DeleteRowsStep(TableDocument *doc, int col, int at, int count);

protected:
    void Redo() override;
    void Undo() override;

private:
    int m_rows;
    int m_at;
    int m_count;
    int m_dropped = 0;   // positions removed from the end (fewer at the floor)
    GridStore::RowBlocks m_blocks;
    GridStore::LabelState m_labels;
};

// The rows copy mode inserted at a row, recorded after the insert; every row
// label was written anew, so labels that were not the rows' own come back on
// undo.
class PasteRowsStep : public TableStep
{
public:
    // rowsBefore: the row count before the insert; labels: the label column
    // before, when it was not simply every row's own label.
    PasteRowsStep(TableDocument *doc, int col, int at, int count, int rowsBefore,
                  std::optional<GridStore::LabelState> labels);

protected:
    void Redo() override;
    void Undo() override;

private:
    int m_at;
    int m_count;
    int m_rowsBefore;
    std::optional<GridStore::LabelState> m_labels;
    GridStore::RowBlocks m_blocks;
};

// A field and its right neighbour exchanged, names, cells and widths.
class SwapFieldsStep : public TableStep
{
public:
    SwapFieldsStep(TableDocument *doc, int col, int row);

protected:
    void Redo() override { Swap(); }
    void Undo() override { Swap(); }

private:
    void Swap();
};

// A field deleted: its name, cells and width are kept. The last field is
// never removed, only blanked.
class DeleteFieldStep : public TableStep
{
public:
    DeleteFieldStep(TableDocument *doc, int col, int row);

protected:
    void Redo() override;
    void Undo() override;

private:
    int m_cols;   // the column count before
    int m_width = 0;
    bool m_removed = false;
    GridStore::ColumnCells m_cells;
};

// A blank field with a name added at a column.
class AddFieldStep : public TableStep
{
public:
    AddFieldStep(TableDocument *doc, int col, int row, const QString &name);

protected:
    void Redo() override;
    void Undo() override;

private:
    int m_cols;
    QString m_name;
};

// A step of this table that also moved a linked document (see
// TableDocument::LinkedDocument) by the step last pushed onto its history:
// undone and redone together, as one.
class LinkedStep : public UndoStep
{
public:
    LinkedStep(std::unique_ptr<UndoStep> step, TableDocument *linked, const QString &text);
    void redo() override;
    void undo() override;

private:
    std::unique_ptr<UndoStep> m_step;
    TableDocument *m_linked;
    bool m_pushed = false;
};

// Steps of one table made already, one after another, undone and redone as
// one: a mend that removes rows, writes cells and adds a field.
class StepGroup : public UndoStep
{
public:
    explicit StepGroup(const QString &text) { setText(text); }
    void Add(std::unique_ptr<UndoStep> step) { m_steps.push_back(std::move(step)); }
    bool Empty() const { return m_steps.empty(); }
    void redo() override;
    void undo() override;

private:
    std::vector<std::unique_ptr<UndoStep>> m_steps;
};

// Rows of text inserted at row at (each a row's fields, from field 1), the
// rows from there down moving lower; the step that undoes it, not pushed.
std::unique_ptr<TableStep> InsertTextRows(TableDocument &doc, int at, const std::vector<std::vector<QByteArray>> &rows,
                                          int col);
