// The feed table's widget: a view of a table document (its own until it is
// given one) that speaks the grid vocabulary the window's code uses (Cells,
// ColCount, Col, ...). The document holds the cells, sizes and column widths;
// the view follows its signals and keeps only what is shown: the current
// cell, the selection, the scrolling. Row 0 shows as
// the column header and column 0 as the row label column, so both stay in view
// and are never edited in place.
//
// Every row is 20 pixels high, so the view finds a row's place by arithmetic
// and keeps nothing per row: the label column is drawn from the positions it
// shows, and inserting or removing a row costs the view the same in a table
// of ten rows and in one of five million. (A table view keeps a header
// section per row, and its work on every inserted or removed row grows with
// the table.)
#pragma once

#include "document/grid_store.h"
#include "document/table_document.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QHash>
#include <QStaticText>

#include <memory>

class QHeaderView;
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

class StringGrid : public QAbstractItemView
{
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);
    ~StringGrid() override;

    // Height of every row, the header row included, in pixels.
    static constexpr int kRowHeight = 20;

    // The document shown; nullptr goes back to the view's own.
    void SetDocument(TableDocument *doc);
    TableDocument &Document() const { return *m_doc; }

    // Column 0 gives the label the position shows, as drawn.
    QString Cells(int c, int r) const { return c == 0 ? Label(r) : m_doc->Cell(c, r); }
    // Column 0: a position's own label text makes it show its label, any
    // other text is kept as the position's own.
    void setCells(int c, int r, const QString &s);
    int ColCount() const { return m_doc->ColCount(); }
    void setColCount(int n) { m_doc->SetColCount(n); }
    int RowCount() const { return m_doc->RowCount(); }
    void setRowCount(int n) { m_doc->SetRowCount(n); }
    int ColWidths(int c) const { return m_doc->ColWidth(c); }
    void setColWidths(int c, int w) { m_doc->SetColWidth(c, w); }
    int DefaultColWidth() const { return TableDocument::kDefaultColWidth; }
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
    GridStore &Store() { return m_doc->Store(); }
    const GridStore &Store() const { return m_doc->Store(); }
    void NotifyRowsChanged(int first, int last) { m_doc->NotifyRowsChanged(first, last); }
    // The data cells of the rows from `first` to the last row moved by delta
    // rows (down when positive), what came in at the open end being new. The
    // view moves the picture of the rows in view instead of drawing them all
    // again.
    void NotifyRowsShifted(int first, int delta) { m_doc->NotifyRowsShifted(first, delta); }
    void NotifyAllChanged() { m_doc->NotifyAllChanged(); }   // every cell, header and labels
    // Clears every cell (labels and header too); sizes, widths and current cell stay.
    void ClearCells() { m_doc->ClearCells(); }

    // Repaints at once, as the window's long commands need.
    void RepaintNow();
    // The cell at a point of the viewport, in grid coordinates; false outside cells.
    bool CellAt(const QPoint &viewportPos, int &col, int &row) const;
    // The row whose label is at globalPos, when the label column is there.
    bool RowOfLabelAt(const QPoint &globalPos, int &row) const;
    // Ends an open cell edit, storing the edited text in its cell.
    void CommitEdit();
    // Whether a cell editor is open.
    bool IsEditing() const { return state() == EditingState; }

    // Row blocks out of and back into the table (see GridStore::CutRows and
    // PasteRows), with the view told; the row count stays.
    GridStore::RowBlocks CutRows(int from, int count) { return m_doc->CutRows(from, count); }
    void PasteRows(int at, GridStore::RowBlocks &&rows) { m_doc->PasteRows(at, std::move(rows)); }
    // Makes (c, r) the current cell, clamped into the table, alone selected
    // (its row in row selection) and scrolled into view.
    void MoveTo(int c, int r);
    // Scrolls the current cell into view, the selection untouched.
    void ShowCurrent() { scrollTo(currentIndex()); }
    // Selects the data rows top..bottom, the current cell moving to top.
    void SelectRowRange(int top, int bottom);

    // The column header (row 0), the row label column (column 0) and the
    // fixed cell where they meet.
    QHeaderView *horizontalHeader() const { return m_header; }
    QWidget *RowLabels() const { return m_labels; }
    QWidget *Corner() const { return m_corner; }
    // The first data row shown at the top, and how many rows fit entirely.
    int TopRow() const;
    int VisibleRows() const;
    // The data row at a height of the viewport, or -1 below the last row.
    int RowAt(int viewportY) const;

    bool showGrid() const { return m_showGrid; }
    void setShowGrid(bool show);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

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
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    QSize viewportSizeHint() const override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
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
    friend class RowLabelColumn;
    void SyncCurrent();
    // The text of row r's label cell: the position's own text, or the row's
    // number when the position shows its label.
    QString Label(int r) const;
    // Following the document.
    void Follow(TableDocument *doc);
    void ColCountAboutToChange(int old, int now);
    void ColCountChanged(int old, int now);
    void RowCountAboutToChange(int old, int now);
    void RowCountChanged(int old, int now);
    void ColWidthChanged(int col, int width);
    void CellChanged(int c, int r);
    void RowsChanged(int first, int last);
    void RowsShifted(int first, int delta);
    void AllChanged();
    void CellsAboutToClear();
    void ApplyCurrentToView();
    void RowsRemoved(int start);
    // Repaints the viewport and the label column from a model row down.
    void UpdateFromRow(int modelRow);
    void DrawCell(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // Draws text into rect, cut with an ellipsis when it is wider, aligned
    // left or right and centred in height.
    void DrawText(QPainter &painter, const QRect &rect, const QString &text, Qt::Alignment align) const;
    // The model row shown at the top (the vertical scroll bar counts rows).
    int Top() const;
    // Viewport height of a model row.
    int RowY(int modelRow) const { return (modelRow - Top()) * kRowHeight; }

    // Watches the cell editor before its delegate does.
    class EditorUndoKeys : public QObject
    {
    public:
        explicit EditorUndoKeys(StringGrid *grid) : m_grid(grid) {}
        bool eventFilter(QObject *watched, QEvent *event) override;

    private:
        StringGrid *m_grid;
    };

    std::unique_ptr<TableDocument> m_ownDoc;
    TableDocument *m_doc;
    GridModel *m_model;
    EditorUndoKeys m_editorUndoKeys{this};
    QHeaderView *m_header;
    QWidget *m_labels;
    QWidget *m_corner;
    // Texts laid out once and drawn many times: a cell's text is shaped only
    // when it first comes into view, not on every repaint.
    mutable QHash<QString, QStaticText> m_shaped;
    // Texts too wide for their cell, by the width they were cut to.
    mutable QHash<QString, std::pair<int, QString>> m_elided;
    bool m_showGrid = true;
    bool m_inGeometries = false;
    GridOptions m_options = 0;
    int m_col = 1;
    int m_row = 1;
    bool m_syncing = false;
    bool m_pressed = false;
};
