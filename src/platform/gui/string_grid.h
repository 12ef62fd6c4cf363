// The feed table's widget: a table view over GridStore that speaks the grid
// vocabulary the window's code uses (Cells, ColCount, Col, ...). Row 0 shows as
// the horizontal header and column 0 as the vertical header, so both stay in
// view and are never edited in place.
#pragma once

#include "platform/grid_store.h"

#include <QAbstractTableModel>
#include <QTableView>

class QAbstractButton;
class StringGrid;

class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridModel(StringGrid *grid);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    friend class StringGrid;
    StringGrid *m_grid;
};

enum GridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goColSizing = 1u << 5,
    goEditing = 1u << 6,
    goTabs = 1u << 7,
    goRowSelect = 1u << 8,
    goThumbTracking = 1u << 9,
};
using GridOptions = unsigned;

struct GridRect
{
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class StringGrid : public QTableView
{
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);

    QString Cells(int c, int r) const { return m_store.Cell(c, r); }
    void setCells(int c, int r, const QString &s);
    int ColCount() const { return m_store.ColCount(); }
    void setColCount(int n);
    int RowCount() const { return m_store.RowCount(); }
    void setRowCount(int n);
    int ColWidths(int c) const;
    void setColWidths(int c, int w);
    int DefaultColWidth() const { return 60; }
    int Col() const { return m_col; }
    void setCol(int c);
    int Row() const { return m_row; }
    void setRow(int r);

    GridOptions Options() const { return m_options; }
    void setOptions(GridOptions options);
    // The selected block in grid coordinates (the current cell when nothing
    // wider is selected).
    GridRect Selection() const;

    // Direct access for the bulk commands (load, save, row and column moves).
    // Callers announce what they changed with the Notify* calls below.
    GridStore &Store() { return m_store; }
    const GridStore &Store() const { return m_store; }
    void NotifyRowsChanged(int first, int last);   // data cells of these rows
    void NotifyAllChanged();                       // every cell, header and labels
    // Clears every cell (labels and header too); sizes, widths and current cell stay.
    void ClearCells();

    // Repaints at once, as the window's long commands need.
    void RepaintNow();
    // The cell at a point of the viewport, in grid coordinates; false outside cells.
    bool CellAt(const QPoint &viewportPos, int &col, int &row) const;
    // Ends an open cell edit, storing the edited text in its cell.
    void CommitEdit();
    // Whether a cell editor is open.
    bool IsEditing() const { return state() == EditingState; }

    // Row blocks out of and back into the table (see GridStore::CutRows and
    // PasteRows), with the view told; the row count stays.
    GridStore::RowBlocks CutRows(int from, int count);
    void PasteRows(int at, GridStore::RowBlocks &&rows);
    // Makes (c, r) the current cell, clamped into the table, alone selected
    // (its row in row selection) and scrolled into view.
    void MoveTo(int c, int r);
    // Scrolls the current cell into view, the selection untouched.
    void ShowCurrent() { scrollTo(currentIndex()); }
    // Selects the data rows top..bottom, the current cell moving to top.
    void SelectRowRange(int top, int bottom);

signals:
    // The current cell moved (by mouse, keyboard or code).
    void CellSelected(int col, int row);
    void GridClicked();
    void GridMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    // A key reached the grid or its cell editor; handled before the grid acts on it.
    void GridKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The user asked for the grid's menu anywhere in the grid: over a cell,
    // the header row, the row labels or their corner (globalPos: the
    // pointer's place on the screen; byMouse: false for the menu key).
    void MenuRequested(QPoint globalPos, bool byMouse);
    // The user's cell editor stored a new text in a data cell; before is the
    // cell's text until then.
    void CellEdited(int col, int row, const QByteArray &before);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    friend class GridModel;
    void SyncCurrent();
    void ApplyCurrentToView();

    // Watches the cell editor before its delegate does.
    class EditorUndoKeys : public QObject
    {
    public:
        explicit EditorUndoKeys(StringGrid *grid) : m_grid(grid) {}
        bool eventFilter(QObject *watched, QEvent *event) override;

    private:
        StringGrid *m_grid;
    };

    GridStore m_store;
    GridModel *m_model;
    EditorUndoKeys m_editorUndoKeys{this};
    GridOptions m_options = 0;
    int m_col = 1;
    int m_row = 1;
    bool m_syncing = false;
    bool m_pressed = false;
    QAbstractButton *m_corner = nullptr;   // the fixed cell where the header row meets the labels
};
