// The feed table's widget over the compact row storage.
#include "platform/gui/string_grid.h"

#include "platform/code_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <limits>

#include <algorithm>

namespace {
const QColor kFixedColour(235, 248, 247);

bool IsUndoOrRedoKey(const QKeyEvent *key)
{
    const QKeyCombination combo = key->keyCombination();
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
           || combo == QKeyCombination(Qt::ControlModifier, Qt::Key_Z)
           || combo == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
           || combo == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

// A cell shows at most this many characters. Laying out text costs time in
// proportion to its length on every paint, whatever part of it the column
// shows, so a value of a million characters would freeze the window; no
// column is wide enough to show more than this anyway.
constexpr qsizetype kShownChars = 500;

// The text a cell or header shows: the value, or the start of a long value
// followed by an ellipsis. The whole value stays in the cell and its editor.
QString ShownText(QByteArrayView utf8)
{
    // A UTF-8 byte never makes more than one UTF-16 code unit.
    if (utf8.size() <= kShownChars)
        return codepage::FromUtf8(utf8);
    // Four bytes per character at most; a character cut at the end of the
    // slice decodes to a replacement that falls beyond the prefix.
    QString text = codepage::FromUtf8(utf8.first(std::min<qsizetype>(utf8.size(), 4 * kShownChars + 4)));
    if (text.size() <= kShownChars)
        return text;
    qsizetype keep = kShownChars;
    if (text[keep - 1].isHighSurrogate())
        --keep;
    text.truncate(keep);
    text += QChar(0x2026);   // …
    return text;
}

// The cell editor takes values of any length: a line edit cuts its text at
// 32,767 characters unless told otherwise, and would store the cut value.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(std::numeric_limits<int>::max());
        return editor;
    }
};

// The row label column has a fixed width, but a header still measures the
// texts of its first and last hundred labels for its size hint after every
// row insert or delete. The hint is not used for a fixed width, so it is
// answered without measuring.
class RowLabelHeader : public QHeaderView
{
public:
    explicit RowLabelHeader(QWidget *parent)
        : QHeaderView(Qt::Vertical, parent)
    {
    }
    QSize sizeHint() const override
    {
        if (minimumWidth() == maximumWidth())
            return QSize(minimumWidth(), defaultSectionSize());
        return QHeaderView::sizeHint();
    }
};
}

GridModel::GridModel(StringGrid *grid)
    : QAbstractTableModel(grid), m_grid(grid)
{
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(m_grid->RowCount() - 1, 0);
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(m_grid->ColCount() - 1, 0);
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole)
        return ShownText(m_grid->m_store.CellUtf8(index.column() + 1, index.row() + 1));
    if (role == Qt::EditRole)
        return codepage::FromUtf8(m_grid->m_store.CellUtf8(index.column() + 1, index.row() + 1));
    return {};
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int col = index.column() + 1, row = index.row() + 1;
    const QByteArray text = value.toString().toUtf8();
    const QByteArray before = m_grid->m_store.CellUtf8(col, row).toByteArray();
    // An editor closed without a change changes nothing.
    if (text == before)
        return true;
    m_grid->m_store.SetCellUtf8(col, row, text);
    emit dataChanged(index, index);
    emit m_grid->CellEdited(col, row, before);
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        if (orientation == Qt::Horizontal)
            return ShownText(m_grid->m_store.CellUtf8(section + 1, 0));
        return m_grid->m_store.Cell(0, section + 1);
    }
    if (role == Qt::TextAlignmentRole && orientation == Qt::Vertical)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::BackgroundRole)
        return kFixedColour;
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_grid->Options() & goEditing)
        f |= Qt::ItemIsEditable;
    return f;
}

StringGrid::StringGrid(QWidget *parent)
    : QTableView(parent), m_store(50, 100), m_model(new GridModel(this))
{
    setVerticalHeader(new RowLabelHeader(this));
    setItemDelegate(new CellDelegate(this));
    setModel(m_model);
    horizontalHeader()->setDefaultSectionSize(60);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setFixedHeight(21);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setFixedWidth(60);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // The corner is a fixed cell too; as a disabled button it would swallow
    // a right click.
    m_corner = findChild<QAbstractButton *>();
    if (m_corner)
        m_corner->installEventFilter(this);
    setHorizontalScrollMode(ScrollPerPixel);
    setStyleSheet(QStringLiteral(
        "QTableView { background: #ffffff; gridline-color: #c0c0c0; }"
        "QHeaderView::section { background: rgb(235,248,247); color: black;"
        " border: 0px; border-right: 1px solid #a0a0a0; border-bottom: 1px solid #a0a0a0; padding: 0 2px; }"
        "QTableCornerButton::section { background: rgb(235,248,247); border: 0px;"
        " border-right: 1px solid #a0a0a0; border-bottom: 1px solid #a0a0a0; }"));
    setOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect
               | goColSizing | goEditing | goTabs | goThumbTracking);
    ApplyCurrentToView();
}

void StringGrid::setCells(int c, int r, const QString &s)
{
    if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount())
        return;
    m_store.SetCell(c, r, s);
    if (r == 0 && c >= 1)
        emit m_model->headerDataChanged(Qt::Horizontal, c - 1, c - 1);
    else if (c == 0 && r >= 1)
        emit m_model->headerDataChanged(Qt::Vertical, r - 1, r - 1);
    else if (c >= 1 && r >= 1) {
        const QModelIndex i = m_model->index(r - 1, c - 1);
        emit m_model->dataChanged(i, i);
    }
}

void StringGrid::setColCount(int n)
{
    n = std::max(n, 0);
    const int old = ColCount();
    if (n == old)
        return;
    const int oldModel = std::max(old - 1, 0), newModel = std::max(n - 1, 0);
    if (newModel > oldModel) {
        m_model->beginInsertColumns({}, oldModel, newModel - 1);
        m_store.SetColCount(n);
        m_model->endInsertColumns();
        for (int c = oldModel; c < newModel; ++c)
            horizontalHeader()->resizeSection(c, DefaultColWidth());
    } else if (newModel < oldModel) {
        m_model->beginRemoveColumns({}, newModel, oldModel - 1);
        m_store.SetColCount(n);
        m_model->endRemoveColumns();
    } else {
        m_store.SetColCount(n);
    }
    SyncCurrent();
}

void StringGrid::setRowCount(int n)
{
    n = std::max(n, 0);
    const int old = RowCount();
    if (n == old)
        return;
    const int oldModel = std::max(old - 1, 0), newModel = std::max(n - 1, 0);
    if (newModel > oldModel) {
        m_model->beginInsertRows({}, oldModel, newModel - 1);
        m_store.SetRowCount(n);
        m_model->endInsertRows();
    } else if (newModel < oldModel) {
        m_model->beginRemoveRows({}, newModel, oldModel - 1);
        m_store.SetRowCount(n);
        m_model->endRemoveRows();
    } else {
        m_store.SetRowCount(n);
    }
    SyncCurrent();
}

int StringGrid::ColWidths(int c) const
{
    if (c == 0)
        return verticalHeader()->width();
    return horizontalHeader()->sectionSize(c - 1);
}

void StringGrid::setColWidths(int c, int w)
{
    if (c == 0)
        verticalHeader()->setFixedWidth(std::max(w, 0));
    else if (c >= 1 && c < ColCount())
        horizontalHeader()->resizeSection(c - 1, std::max(w, 0));
}

void StringGrid::setCol(int c)
{
    if (c < 1 || c >= ColCount())
        return;
    m_col = c;
    ApplyCurrentToView();
}

void StringGrid::setRow(int r)
{
    if (r < 1 || r >= RowCount())
        return;
    m_row = r;
    ApplyCurrentToView();
}

void StringGrid::setOptions(GridOptions options)
{
    if (state() == EditingState && !(options & goEditing))
        commitData(indexWidget(currentIndex()));
    m_options = options;
    setShowGrid(options & (goVertLine | goHorzLine));
    setSelectionBehavior((options & goRowSelect) ? SelectRows : SelectItems);
    setSelectionMode((options & goRangeSelect) ? ContiguousSelection : SingleSelection);
    setEditTriggers((options & goEditing)
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionResizeMode((options & goColSizing) ? QHeaderView::Interactive
                                                                     : QHeaderView::Fixed);
    setTabKeyNavigation(options & goTabs);
    verticalScrollBar()->setTracking(options & goThumbTracking);
    horizontalScrollBar()->setTracking(options & goThumbTracking);
    // A selection made under the old options would show a stale shape.
    if (selectionModel() && currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect
                                                     | ((options & goRowSelect) ? QItemSelectionModel::Rows
                                                                                : QItemSelectionModel::NoUpdate));
    viewport()->update();
}

GridRect StringGrid::Selection() const
{
    GridRect rect{m_col, m_row, m_col, m_row};
    const QItemSelection sel = selectionModel()->selection();
    if (sel.isEmpty())
        return rect;
    bool first = true;
    for (const QItemSelectionRange &range : sel) {
        if (first) {
            rect = {range.left() + 1, range.top() + 1, range.right() + 1, range.bottom() + 1};
            first = false;
        } else {
            rect.Left = std::min(rect.Left, range.left() + 1);
            rect.Top = std::min(rect.Top, range.top() + 1);
            rect.Right = std::max(rect.Right, range.right() + 1);
            rect.Bottom = std::max(rect.Bottom, range.bottom() + 1);
        }
    }
    return rect;
}

void StringGrid::NotifyRowsChanged(int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, RowCount() - 1);
    if (first > last || ColCount() < 2)
        return;
    emit m_model->dataChanged(m_model->index(first - 1, 0), m_model->index(last - 1, ColCount() - 2));
}

void StringGrid::NotifyAllChanged()
{
    if (ColCount() >= 2)
        emit m_model->headerDataChanged(Qt::Horizontal, 0, ColCount() - 2);
    if (RowCount() >= 2)
        emit m_model->headerDataChanged(Qt::Vertical, 0, RowCount() - 2);
    NotifyRowsChanged(1, RowCount() - 1);
}

void StringGrid::ClearCells()
{
    if (state() == EditingState)
        closePersistentEditor(currentIndex());
    m_store.Clear();
    NotifyAllChanged();
}

void StringGrid::RepaintNow()
{
    viewport()->repaint();
    horizontalHeader()->viewport()->repaint();
    verticalHeader()->viewport()->repaint();
}

bool StringGrid::CellAt(const QPoint &viewportPos, int &col, int &row) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return false;
    col = index.column() + 1;
    row = index.row() + 1;
    return true;
}

void StringGrid::CommitEdit()
{
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Keeps the current cell inside the table after its size changed, as a
// classic grid does, and reports the move.
void StringGrid::SyncCurrent()
{
    const int col = std::clamp(m_col, 1, std::max(ColCount() - 1, 1));
    const int row = std::clamp(m_row, 1, std::max(RowCount() - 1, 1));
    const QModelIndex want = m_model->index(row - 1, col - 1);
    if (col != m_col || row != m_row || currentIndex() != want) {
        m_col = col;
        m_row = row;
        ApplyCurrentToView();
    }
}

void StringGrid::ApplyCurrentToView()
{
    const QModelIndex index = m_model->index(m_row - 1, m_col - 1);
    if (!index.isValid() || !selectionModel())
        return;
    if (currentIndex() == index)
        return;
    // Through the view, so that a later Shift+arrow extends the selection
    // from this cell, as from a cell the user moved to; then the selection is
    // set to this cell (or row) alone, whatever keys are held.
    QTableView::setCurrentIndex(index);
    selectionModel()->select(index, (m_options & goRowSelect)
                                        ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                        : QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void StringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    const int col = current.column() + 1, row = current.row() + 1;
    const bool moved = col != m_col || row != m_row || !previous.isValid();
    m_col = col;
    m_row = row;
    if (moved || current != previous)
        emit CellSelected(m_col, m_row);
}

void StringGrid::keyPressEvent(QKeyEvent *event)
{
    emit GridKeyDown(event->key(), event->modifiers());
    QTableView::keyPressEvent(event);
}

bool StringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_corner && event->type() == QEvent::ContextMenu) {
        contextMenuEvent(static_cast<QContextMenuEvent *>(event));
        return true;
    }
    // Key presses in the cell editor reach the key handler too.
    if (event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->parentWidget() == viewport()) {
        auto *key = static_cast<QKeyEvent *>(event);
        emit GridKeyDown(key->key(), key->modifiers());
    }
    return QTableView::eventFilter(watched, event);
}

bool StringGrid::EditorUndoKeys::eventFilter(QObject *watched, QEvent *event)
{
    // An editor that holds no typing of its own (as Tab leaves one on the
    // next cell) closes for the undo and redo keys, so that they reach the
    // table's history instead of an empty editor history.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *line = qobject_cast<QLineEdit *>(watched);
        if (line && m_grid->state() == EditingState && !line->isUndoAvailable() && !line->isRedoAvailable()
            && IsUndoOrRedoKey(static_cast<QKeyEvent *>(event))) {
            m_grid->closeEditor(line, QAbstractItemDelegate::NoHint);
            return true;   // left unaccepted: the window's shortcut runs
        }
    }
    return false;
}

void StringGrid::mousePressEvent(QMouseEvent *event)
{
    // A right click leaves the current cell and the selection alone, as a
    // classic grid does; the window moves the current cell itself when it
    // opens the grid's menu.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    m_pressed = true;
    QTableView::mousePressEvent(event);
}

void StringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (m_pressed && event->button() == Qt::LeftButton)
        emit GridClicked();
    m_pressed = false;
    emit GridMouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

void StringGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // A request over the cells, or by the menu key.
    event->accept();
    emit MenuRequested(event->globalPos(), event->reason() == QContextMenuEvent::Mouse);
}

bool StringGrid::event(QEvent *event)
{
    // The headers and their corner pass a right click on to the grid, which
    // as a scroll area would drop it: it expects requests from its viewport.
    if (event->type() == QEvent::ContextMenu) {
        contextMenuEvent(static_cast<QContextMenuEvent *>(event));
        return true;
    }
    return QTableView::event(event);
}

bool StringGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!(m_options & goEditing) && trigger != AllEditTriggers)
        return false;
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened) {
        if (QWidget *editor = indexWidget(index))
            editor->installEventFilter(&m_editorUndoKeys);
    }
    return opened;
}

QModelIndex StringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // With whole rows selected, Right and Left step to the next and previous row.
    if (m_options & goRowSelect) {
        if (cursorAction == MoveRight)
            cursorAction = MoveDown;
        else if (cursorAction == MoveLeft)
            cursorAction = MoveUp;
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

GridStore::RowBlocks StringGrid::CutRows(int from, int count)
{
    GridStore::RowBlocks cut = m_store.CutRows(from, count);
    NotifyRowsChanged(from, RowCount() - 1);
    return cut;
}

void StringGrid::PasteRows(int at, GridStore::RowBlocks &&rows)
{
    m_store.PasteRows(at, std::move(rows));
    NotifyRowsChanged(at, RowCount() - 1);
}

void StringGrid::MoveTo(int c, int r)
{
    m_col = std::clamp(c, 1, std::max(ColCount() - 1, 1));
    m_row = std::clamp(r, 1, std::max(RowCount() - 1, 1));
    const QModelIndex index = m_model->index(m_row - 1, m_col - 1);
    if (!index.isValid() || !selectionModel())
        return;
    if (currentIndex() != index)
        QTableView::setCurrentIndex(index);
    selectionModel()->select(index, (m_options & goRowSelect)
                                        ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                        : QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void StringGrid::SelectRowRange(int top, int bottom)
{
    top = std::clamp(top, 1, std::max(RowCount() - 1, 1));
    bottom = std::clamp(bottom, top, std::max(RowCount() - 1, 1));
    MoveTo(m_col, top);
    if (ColCount() < 2 || RowCount() < 2)
        return;
    const QItemSelection rows(m_model->index(top - 1, 0), m_model->index(bottom - 1, ColCount() - 2));
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}
