// The feed table's widget over the compact row storage.
#include "platform/gui/string_grid.h"

#include "io/code_page.h"
#include "tools/line_tools.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include <limits>

#include <algorithm>
#include <cmath>

namespace {
const QColor kFixedColour(235, 248, 247);
const QColor kFixedLine(0xa0, 0xa0, 0xa0);
const QColor kBackground(255, 255, 255);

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

// A fixed cell of the label column or the corner: the fixed colour with a
// line on its right and bottom edges, as the header's sections are drawn.
void PaintFixedCell(QPainter &painter, const QRect &rect)
{
    painter.fillRect(rect, kFixedColour);
    painter.setPen(kFixedLine);
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

class CornerCell : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        PaintFixedCell(painter, rect());
    }
};
} // namespace

// The row label column: the labels of the rows in view, drawn from their
// positions. It holds nothing per row, so rows come and go without work here.
class RowLabelColumn : public QWidget
{
public:
    explicit RowLabelColumn(StringGrid *grid)
        : QWidget(grid), m_grid(grid)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const int h = StringGrid::kRowHeight;
        const int rows = std::max(m_grid->RowCount() - 1, 0);
        const int top = m_grid->Top();
        const int first = top + std::max(event->rect().top(), 0) / h;
        const int last = std::min(rows - 1, top + event->rect().bottom() / h);
        // Below the last row, the grid's background.
        const int end = (last - top + 1) * h;
        if (end <= event->rect().bottom())
            painter.fillRect(QRect(0, end, width(), height() - end), kBackground);
        painter.setFont(m_grid->font());
        for (int row = first; row <= last; ++row) {
            const QRect cell(0, (row - top) * h, width(), h);
            PaintFixedCell(painter, cell);
            const QString label = m_grid->Label(row + 1);
            if (label.isEmpty())
                continue;
            painter.setPen(Qt::black);
            m_grid->DrawText(painter, cell.adjusted(2, 0, -3, -1), label, Qt::AlignRight);
        }
    }
    void wheelEvent(QWheelEvent *event) override
    {
        QCoreApplication::sendEvent(m_grid->verticalScrollBar(), event);
    }

private:
    StringGrid *m_grid;
};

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
        return ShownText(m_grid->Store().CellUtf8(index.column() + 1, index.row() + 1));
    if (role == Qt::EditRole)
        return codepage::FromUtf8(m_grid->Store().CellUtf8(index.column() + 1, index.row() + 1));
    return {};
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int col = index.column() + 1, row = index.row() + 1;
    const QByteArray text = value.toString().toUtf8();
    const QByteArray before = m_grid->Store().CellUtf8(col, row).toByteArray();
    // An editor closed without a change changes nothing.
    if (text == before)
        return true;
    m_grid->Store().SetCellUtf8(col, row, text);
    emit dataChanged(index, index);
    emit m_grid->CellEdited(col, row, before);
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        if (orientation == Qt::Horizontal)
            return ShownText(m_grid->Store().CellUtf8(section + 1, 0));
        return m_grid->Label(section + 1);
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
    : QAbstractItemView(parent), m_ownDoc(std::make_unique<TableDocument>(50, 100)), m_doc(m_ownDoc.get()),
      m_model(new GridModel(this)),
      m_header(new QHeaderView(Qt::Horizontal, this)), m_labels(new RowLabelColumn(this)),
      m_corner(new CornerCell(this))
{
    setItemDelegate(new CellDelegate(this));
    setModel(m_model);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_labels->setAttribute(Qt::WA_OpaquePaintEvent);
    m_header->setModel(m_model);
    m_header->setSelectionModel(selectionModel());
    m_header->setDefaultSectionSize(60);
    m_header->setMinimumSectionSize(0);
    m_header->setHighlightSections(false);
    m_header->setSectionsClickable(false);
    m_header->setFixedHeight(21);
    m_header->setFocusPolicy(Qt::NoFocus);
    for (int c = 0; c < m_header->count(); ++c)
        m_header->resizeSection(c, DefaultColWidth());
    connect(m_header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // A width the user dragged belongs to the document.
        m_doc->SetColWidth(section + 1, size);
        updateGeometries();
        viewport()->update();
    });
    connect(m_header, &QHeaderView::sectionCountChanged, this, [this] { updateGeometries(); });
    connect(m_header, &QHeaderView::geometriesChanged, this, [this] { updateGeometries(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int start, int) { RowsRemoved(start); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { RowsRemoved(0); });
    Follow(m_doc);
    setEditTriggers(editTriggers() | QAbstractItemView::AnyKeyPressed);
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    setStyleSheet(QStringLiteral(
        "StringGrid { gridline-color: #c0c0c0; }"
        "QHeaderView::section { background: rgb(235,248,247); color: black;"
        " border: 0px; border-right: 1px solid #a0a0a0; border-bottom: 1px solid #a0a0a0; padding: 0 2px; }"));
    setOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect
               | goColSizing | goEditing | goTabs | goThumbTracking);
    updateGeometries();
    ApplyCurrentToView();
}

StringGrid::~StringGrid()
{
    // The view's own document goes with it and must not be followed on the way.
    disconnect(m_doc, nullptr, this, nullptr);
}

void StringGrid::SetDocument(TableDocument *doc)
{
    if (!doc)
        doc = m_ownDoc.get();
    if (doc == m_doc)
        return;
    if (state() == EditingState)
        closePersistentEditor(currentIndex());
    m_model->beginResetModel();
    disconnect(m_doc, nullptr, this, nullptr);
    m_doc = doc;
    m_model->endResetModel();
    Follow(doc);
    for (int c = 1; c < ColCount(); ++c)
        m_header->resizeSection(c - 1, ColWidths(c));
    updateGeometries();
    SyncCurrent();
    viewport()->update();
    m_labels->update();
}

void StringGrid::Follow(TableDocument *doc)
{
    connect(doc, &TableDocument::ColCountAboutToChange, this, &StringGrid::ColCountAboutToChange);
    connect(doc, &TableDocument::ColCountChanged, this, &StringGrid::ColCountChanged);
    connect(doc, &TableDocument::RowCountAboutToChange, this, &StringGrid::RowCountAboutToChange);
    connect(doc, &TableDocument::RowCountChanged, this, &StringGrid::RowCountChanged);
    connect(doc, &TableDocument::ColWidthChanged, this, &StringGrid::ColWidthChanged);
    connect(doc, &TableDocument::CellChanged, this, &StringGrid::CellChanged);
    connect(doc, &TableDocument::RowsChanged, this, &StringGrid::RowsChanged);
    connect(doc, &TableDocument::RowsShifted, this, &StringGrid::RowsShifted);
    connect(doc, &TableDocument::AllChanged, this, &StringGrid::AllChanged);
    connect(doc, &TableDocument::CellsAboutToClear, this, &StringGrid::CellsAboutToClear);
    connect(doc, &TableDocument::CellShown, this, &StringGrid::MoveTo);
    // A view that outlives its document goes back to its own.
    connect(doc, &QObject::destroyed, this, [this] {
        m_model->beginResetModel();
        m_doc = m_ownDoc.get();
        m_model->endResetModel();
        Follow(m_doc);
        SyncCurrent();
    });
}

QString StringGrid::Label(int r) const
{
    if (r < 0 || r >= RowCount() || ColCount() < 1)
        return {};
    const GridStore &store = Store();
    QString own = store.Cell(0, r);
    if (!own.isEmpty() || !store.HasLabel(r))
        return own;
    return PadNumber(r, 7, 2);
}

void StringGrid::setCells(int c, int r, const QString &s)
{
    // The label's text is never stored: a position given it just shows its label.
    if (c == 0 && !s.isEmpty() && s == PadNumber(r, 7, 2))
        m_doc->SetLabelled(r, true);
    else
        m_doc->SetCell(c, r, s);
}

void StringGrid::CellChanged(int c, int r)
{
    if (r == 0 && c >= 1)
        emit m_model->headerDataChanged(Qt::Horizontal, c - 1, c - 1);
    else if (c == 0 && r >= 1)
        m_labels->update(0, RowY(r - 1), m_labels->width(), kRowHeight);
    else if (c >= 1 && r >= 1) {
        const QModelIndex i = m_model->index(r - 1, c - 1);
        emit m_model->dataChanged(i, i);
    }
}

// The model's rows and columns are the document's less the header row and
// the label column.
void StringGrid::ColCountAboutToChange(int old, int now)
{
    const int oldModel = std::max(old - 1, 0), newModel = std::max(now - 1, 0);
    if (newModel > oldModel)
        m_model->beginInsertColumns({}, oldModel, newModel - 1);
    else if (newModel < oldModel)
        m_model->beginRemoveColumns({}, newModel, oldModel - 1);
}

void StringGrid::ColCountChanged(int old, int now)
{
    const int oldModel = std::max(old - 1, 0), newModel = std::max(now - 1, 0);
    if (newModel > oldModel) {
        m_model->endInsertColumns();
        for (int c = oldModel; c < newModel; ++c)
            m_header->resizeSection(c, ColWidths(c + 1));
    } else if (newModel < oldModel) {
        m_model->endRemoveColumns();
    }
    SyncCurrent();
}

void StringGrid::RowCountAboutToChange(int old, int now)
{
    const int oldModel = std::max(old - 1, 0), newModel = std::max(now - 1, 0);
    if (newModel > oldModel)
        m_model->beginInsertRows({}, oldModel, newModel - 1);
    else if (newModel < oldModel)
        m_model->beginRemoveRows({}, newModel, oldModel - 1);
}

void StringGrid::RowCountChanged(int old, int now)
{
    const int oldModel = std::max(old - 1, 0), newModel = std::max(now - 1, 0);
    if (newModel > oldModel)
        m_model->endInsertRows();
    else if (newModel < oldModel)
        m_model->endRemoveRows();
    SyncCurrent();
}

void StringGrid::ColWidthChanged(int col, int width)
{
    if (col == 0)
        updateGeometries();
    else if (col >= 1 && col - 1 < m_header->count() && m_header->sectionSize(col - 1) != width)
        m_header->resizeSection(col - 1, width);
}

void StringGrid::RowsChanged(int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, RowCount() - 1);
    if (first > last || ColCount() < 2)
        return;
    emit m_model->dataChanged(m_model->index(first - 1, 0), m_model->index(last - 1, ColCount() - 2));
}

void StringGrid::AllChanged()
{
    if (ColCount() >= 2)
        emit m_model->headerDataChanged(Qt::Horizontal, 0, ColCount() - 2);
    m_labels->update();
    RowsChanged(1, RowCount() - 1);
}

void StringGrid::CellsAboutToClear()
{
    if (state() == EditingState)
        closePersistentEditor(currentIndex());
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

void StringGrid::RepaintNow()
{
    viewport()->repaint();
    m_header->viewport()->repaint();
    m_labels->repaint();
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

bool StringGrid::RowOfLabelAt(const QPoint &globalPos, int &row) const
{
    // The label column stands beside the viewport at its height.
    const QPoint pos = m_labels->mapFromGlobal(globalPos);
    if (!m_labels->isVisible() || !m_labels->rect().contains(pos))
        return false;
    int col = 0;
    return CellAt(QPoint(0, pos.y()), col, row);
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
    QAbstractItemView::setCurrentIndex(index);
    selectionModel()->select(index, (m_options & goRowSelect)
                                        ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                        : QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void StringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    const int col = current.column() + 1, row = current.row() + 1;
    const bool moved = col != m_col || row != m_row || !previous.isValid();
    m_col = col;
    m_row = row;
    if (moved || current != previous)
        emit CellSelected(m_col, m_row);
}

// The cells whose selection changed are drawn again at once rather than
// later, as the base class does: an update the view keeps for later would not
// move with the picture when rows move before it is made.
void StringGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    viewport()->update(visualRegionForSelection(deselected) | visualRegionForSelection(selected));
}

void StringGrid::keyPressEvent(QKeyEvent *event)
{
    emit GridKeyDown(event->key(), event->modifiers());
    QAbstractItemView::keyPressEvent(event);
}

bool StringGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses in the cell editor reach the key handler too.
    if (event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->parentWidget() == viewport()) {
        auto *key = static_cast<QKeyEvent *>(event);
        emit GridKeyDown(key->key(), key->modifiers());
    }
    return QAbstractItemView::eventFilter(watched, event);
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
    QAbstractItemView::mousePressEvent(event);
}

void StringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QAbstractItemView::mouseReleaseEvent(event);
    if (m_pressed && event->button() == Qt::LeftButton)
        emit GridClicked();
    m_pressed = false;
    emit GridMouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

bool StringGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!(m_options & goEditing) && trigger != AllEditTriggers)
        return false;
    const bool opened = QAbstractItemView::edit(index, trigger, event);
    if (opened) {
        if (QWidget *editor = indexWidget(index))
            editor->installEventFilter(&m_editorUndoKeys);
    }
    return opened;
}

void StringGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // A request over the cells, or by the menu key.
    event->accept();
    emit MenuRequested(event->globalPos(), event->reason() == QContextMenuEvent::Mouse);
}

bool StringGrid::event(QEvent *event)
{
    // The header, the label column and their corner pass a right click on to
    // the grid, which as a scroll area would drop it: it expects requests
    // from its viewport.
    if (event->type() == QEvent::ContextMenu) {
        contextMenuEvent(static_cast<QContextMenuEvent *>(event));
        return true;
    }
    return QAbstractItemView::event(event);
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
    const int rows = m_model->rowCount(), cols = m_model->columnCount();
    if (rows == 0 || cols == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return m_model->index(0, 0);
    int row = current.row(), col = current.column();
    switch (cursorAction) {
    case MoveUp:
        row = std::max(row - 1, 0);
        break;
    case MoveDown:
        row = std::min(row + 1, rows - 1);
        break;
    case MoveLeft:
        col = std::max(col - 1, 0);
        break;
    case MoveRight:
        col = std::min(col + 1, cols - 1);
        break;
    // Tab and Shift+Tab run on into the next and previous row, and from one
    // end of the table round to the other.
    case MoveNext:
        if (++col == cols) {
            col = 0;
            row = row + 1 == rows ? 0 : row + 1;
        }
        break;
    case MovePrevious:
        if (--col < 0) {
            col = cols - 1;
            row = row == 0 ? rows - 1 : row - 1;
        }
        break;
    case MoveHome:
        col = 0;
        if (modifiers & Qt::ControlModifier)
            row = 0;
        break;
    case MoveEnd:
        col = cols - 1;
        if (modifiers & Qt::ControlModifier)
            row = rows - 1;
        break;
    // A page is the viewport's height, measured from the current row.
    case MovePageUp: {
        const int target = RowAt(RowY(row) + kRowHeight - 1 - viewport()->height());
        row = target < 1 ? 0 : target - 1;
        break;
    }
    case MovePageDown: {
        const int target = RowAt(RowY(row) + viewport()->height());
        row = target < 1 ? rows - 1 : target - 1;
        break;
    }
    }
    return m_model->index(row, col);
}

void StringGrid::MoveTo(int c, int r)
{
    m_col = std::clamp(c, 1, std::max(ColCount() - 1, 1));
    m_row = std::clamp(r, 1, std::max(RowCount() - 1, 1));
    const QModelIndex index = m_model->index(m_row - 1, m_col - 1);
    if (!index.isValid() || !selectionModel())
        return;
    if (currentIndex() != index)
        QAbstractItemView::setCurrentIndex(index);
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

// --- the view's geometry --------------------------------------------------------

int StringGrid::Top() const
{
    return verticalScrollBar()->value();
}

int StringGrid::TopRow() const
{
    return Top() + 1;
}

int StringGrid::VisibleRows() const
{
    return std::max(viewport()->height() / kRowHeight, 1);
}

int StringGrid::RowAt(int viewportY) const
{
    const qint64 y = qint64(Top()) * kRowHeight + viewportY;
    if (y < 0 || y >= qint64(m_model->rowCount()) * kRowHeight)
        return -1;
    return int(y / kRowHeight) + 1;
}

int StringGrid::horizontalOffset() const
{
    return m_header->offset();
}

int StringGrid::verticalOffset() const
{
    return Top() * kRowHeight;
}

QRect StringGrid::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != m_model)
        return {};
    const int grid = m_showGrid ? 1 : 0;
    return QRect(m_header->sectionViewportPosition(index.column()), RowY(index.row()),
                 m_header->sectionSize(index.column()) - grid, kRowHeight - grid);
}

QModelIndex StringGrid::indexAt(const QPoint &point) const
{
    const int row = RowAt(point.y());
    const int col = m_header->logicalIndexAt(point.x());
    if (row < 1 || col < 0)
        return {};
    return m_model->index(row - 1, col);
}

void StringGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != m_model)
        return;

    // Across, by pixels.
    const int width = viewport()->width();
    const int left = m_header->sectionPosition(index.column());
    const int cellWidth = m_header->sectionSize(index.column());
    const int offset = m_header->offset();
    if (hint == PositionAtCenter)
        horizontalScrollBar()->setValue(left - (width - cellWidth) / 2);
    else if (left - offset < 0 || cellWidth > width)
        horizontalScrollBar()->setValue(left);
    else if (left - offset + cellWidth > width)
        horizontalScrollBar()->setValue(left - width + cellWidth);

    // Down, by rows.
    const int row = index.row();
    const int fit = VisibleRows();
    const int top = Top();
    if (hint == EnsureVisible) {
        if (row < top)
            hint = PositionAtTop;
        else if (row >= top + fit)
            hint = PositionAtBottom;
    }
    switch (hint) {
    case PositionAtTop:
        verticalScrollBar()->setValue(row);
        break;
    case PositionAtBottom:
        verticalScrollBar()->setValue(row - fit + 1);
        break;
    case PositionAtCenter:
        verticalScrollBar()->setValue(row - fit / 2);
        break;
    case EnsureVisible:
        break;
    }
    update(index);
}

void StringGrid::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect r = rect.normalized();
    const QModelIndex topLeft = indexAt(r.topLeft());
    const QModelIndex bottomRight = indexAt(r.bottomRight());
    if (!selectionModel() || !topLeft.isValid() || !bottomRight.isValid())
        return;
    selectionModel()->select(QItemSelection(topLeft, bottomRight), command);
}

QRegion StringGrid::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect view = viewport()->rect();
    const int grid = m_showGrid ? 1 : 0;
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.model() != m_model)
            continue;
        // Rows far outside the viewport are cut off before they make a
        // rectangle millions of pixels high.
        const int top = std::max(RowY(range.top()), -kRowHeight);
        const int bottom = std::min(RowY(range.bottom()) + kRowHeight, view.height() + kRowHeight);
        if (top >= bottom)
            continue;
        const int left = m_header->sectionViewportPosition(range.left());
        const int right = m_header->sectionViewportPosition(range.right()) + m_header->sectionSize(range.right());
        const QRect rect(QPoint(left, top), QPoint(right - 1 - grid, bottom - 1 - grid));
        if (view.intersects(rect))
            region += rect;
    }
    return region;
}

void StringGrid::initViewItemOption(QStyleOptionViewItem *option) const
{
    QAbstractItemView::initViewItemOption(option);
    option->showDecorationSelected = true;
}

void StringGrid::setShowGrid(bool show)
{
    if (m_showGrid == show)
        return;
    m_showGrid = show;
    viewport()->update();
}

QSize StringGrid::viewportSizeHint() const
{
    return QSize(m_header->length(), std::min(m_model->rowCount(), 1000) * kRowHeight);
}

void StringGrid::updateGeometries()
{
    if (m_inGeometries)
        return;
    m_inGeometries = true;

    const int width = ColWidths(0);
    const int height = m_header->isHidden()
                           ? 0
                           : std::min(std::max(m_header->minimumHeight(), m_header->sizeHint().height()),
                                      m_header->maximumHeight());
    setViewportMargins(width, height, 0, 0);
    const QRect vg = viewport()->geometry();
    m_labels->setGeometry(vg.left() - width, vg.top(), width, vg.height());
    m_header->setGeometry(vg.left(), vg.top() - height, vg.width(), height);
    m_corner->setGeometry(vg.left() - width, vg.top() - height, width, height);

    const int rows = m_model->rowCount();
    QSize size = viewport()->size();
    const QSize most = maximumViewportSize();
    if (most.width() >= m_header->length() && most.height() >= qint64(rows) * kRowHeight)
        size = most;

    // Across by pixels.
    horizontalScrollBar()->setPageStep(size.width());
    horizontalScrollBar()->setRange(0, std::max(m_header->length() - size.width(), 0));
    horizontalScrollBar()->setSingleStep(std::max(size.width() / 8, 2));
    m_header->setOffset(horizontalScrollBar()->value());

    // Down by rows: the last row comes to rest at the bottom.
    const int fit = std::max(size.height() / kRowHeight, 1);
    verticalScrollBar()->setRange(0, std::max(rows - fit, 0));
    verticalScrollBar()->setPageStep(fit);
    verticalScrollBar()->setSingleStep(1);

    m_inGeometries = false;
    QAbstractItemView::updateGeometries();
}

void StringGrid::doItemsLayout()
{
    QAbstractItemView::doItemsLayout();
    m_labels->update();
}

// A row command changes every row from the current one down, and a load every
// row: the view looks only at the part in view (and at a cell with an open
// editor), so its work does not grow with the table.
void StringGrid::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft == bottomRight) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    const int first = std::max(topLeft.row(), Top());
    const int last = std::min(bottomRight.row(), Top() + VisibleRows());
    if (first <= last)
        QAbstractItemView::dataChanged(m_model->index(first, topLeft.column()),
                                       m_model->index(last, bottomRight.column()), roles);
    const QModelIndex current = currentIndex();
    if (state() == EditingState && current.isValid() && (current.row() < first || current.row() > last)
        && current.row() >= topLeft.row() && current.row() <= bottomRight.row()
        && current.column() >= topLeft.column() && current.column() <= bottomRight.column())
        QAbstractItemView::dataChanged(current, current, roles);
}

void StringGrid::scrollContentsBy(int dx, int dy)
{
    if (dx)
        m_header->setOffset(horizontalScrollBar()->value());
    // The picture moves with the contents (cell editors included); only what
    // comes into view is drawn. The labels belong to positions, but each row
    // still shows its own label, so they move too.
    scrollDirtyRegion(dx, dy * kRowHeight);
    viewport()->scroll(dx, dy * kRowHeight);
    if (dy)
        m_labels->scroll(0, dy * kRowHeight);
    updateEditorGeometries();
}

void StringGrid::UpdateFromRow(int modelRow)
{
    const int y = std::max(RowY(modelRow), 0);
    if (y >= viewport()->height())
        return;
    viewport()->update(0, y, viewport()->width(), viewport()->height() - y);
    m_labels->update(0, y, m_labels->width(), m_labels->height() - y);
}

void StringGrid::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    UpdateFromRow(start);
}

void StringGrid::RowsRemoved(int start)
{
    updateGeometries();
    UpdateFromRow(start);
}

void StringGrid::RowsShifted(int first, int delta)
{
    first = std::max(first, 1);
    if (first >= RowCount() || delta == 0 || ColCount() < 2)
        return;
    const int model = first - 1;
    const int y = std::max(RowY(model), 0);
    const int height = viewport()->height() - y;
    // An open editor shows its cell's text, which has to be read again.
    if (state() == EditingState || std::abs(delta) * kRowHeight >= height) {
        RowsChanged(first, RowCount() - 1);
        return;
    }
    if (height <= 0)
        return;
    // The selection and the current cell stay where they were while the
    // texts move: the picture of them moves away and must be drawn again in
    // both places.
    QRegion marks;
    if (selectionModel()) {
        marks = visualRegionForSelection(selectionModel()->selection());
        if (currentIndex().isValid())
            marks += visualRect(currentIndex()).adjusted(-1, -1, 1, 1);
    }
    viewport()->scroll(0, delta * kRowHeight, QRect(0, y, viewport()->width(), height));
    viewport()->update(marks);
    viewport()->update(marks.translated(0, delta * kRowHeight));
}

void StringGrid::DrawCell(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    if (selected)
        opt.state |= QStyle::State_Selected;
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active)  ? QPalette::Normal
                                                                             : QPalette::Inactive;
    if (selected)
        painter.fillRect(opt.rect, opt.palette.brush(group, QPalette::Highlight));
    const QString text = m_model->data(index, Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        painter.setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        DrawText(painter, opt.rect.adjusted(margin, 0, -margin, 0), text, Qt::AlignLeft);
    }
    if (index == currentIndex() && (hasFocus() || viewport()->hasFocus())) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = opt.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void StringGrid::DrawText(QPainter &painter, const QRect &rect, const QString &text, Qt::Alignment align) const
{
    if (rect.width() <= 0)
        return;
    const auto shaped = [this](const QString &t) -> const QStaticText & {
        auto it = m_shaped.find(t);
        if (it == m_shaped.end()) {
            // Texts of rows scrolled away are not kept forever.
            if (m_shaped.size() > 4096)
                m_shaped.clear();
            QStaticText st(t);
            st.setTextFormat(Qt::PlainText);
            st.prepare(QTransform(), font());
            it = m_shaped.insert(t, st);
        }
        return *it;
    };
    // A line break in a value would make a second line that a row cannot show.
    QString shown = text;
    if (shown.contains(u'\n') || shown.contains(u'\r')) {
        shown.replace(u'\r', u' ');
        shown.replace(u'\n', u' ');
    }
    const QStaticText *st = &shaped(shown);
    const bool cut = st->size().width() > rect.width();
    if (cut) {
        auto it = m_elided.find(shown);
        if (it == m_elided.end() || it->first != rect.width()) {
            if (m_elided.size() > 1024)
                m_elided.clear();
            it = m_elided.insert(shown, {rect.width(), QFontMetrics(font()).elidedText(shown, Qt::ElideRight, rect.width())});
        }
        st = &shaped(it->second);
    }
    const QSizeF size = st->size();
    const qreal x = (align & Qt::AlignRight) ? rect.right() + 1 - size.width() : rect.left();
    const qreal y = rect.top() + std::floor((rect.height() - size.height()) / 2);
    if (cut) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawStaticText(QPointF(x, y), *st);
        painter.restore();
    } else {
        painter.drawStaticText(QPointF(x, y), *st);
    }
}

void StringGrid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_shaped.clear();
        m_elided.clear();
    }
    QAbstractItemView::changeEvent(event);
}

void StringGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    // The viewport draws its whole area itself (it is opaque), so that
    // moving its picture can be a copy of pixels and a repaint needs nothing
    // drawn beneath it.
    for (const QRect &r : event->region())
        painter.fillRect(r, kBackground);
    const int rows = m_model->rowCount(), cols = m_model->columnCount();
    if (rows == 0 || cols == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor gridColour =
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const int grid = m_showGrid ? 1 : 0;

    // Only the rows in view are visited: the table's size does not matter.
    const int top = Top();
    const int lastRow = std::min(rows - 1, top + viewport()->height() / kRowHeight);
    const int tableRight = m_header->length() - m_header->offset() - 1;
    const int tableBottom = RowY(lastRow) + kRowHeight - 1;
    // A cell in two parts of the region is drawn once: what it draws partly
    // covers what lies beneath (the focus frame), and would show twice.
    const int firstVisual = std::max(m_header->visualIndexAt(0), 0);
    const int columnsInView = cols - firstVisual;
    std::vector<bool> drawn(size_t(std::max(lastRow - top + 1, 0)) * size_t(std::max(columnsInView, 0)));
    for (QRect dirty : event->region()) {
        dirty.setRight(std::min(dirty.right(), tableRight));
        dirty.setBottom(std::min(dirty.bottom(), tableBottom));
        if (!dirty.isValid())
            continue;
        int left = m_header->visualIndexAt(dirty.left());
        int right = m_header->visualIndexAt(dirty.right());
        if (left < 0)
            left = 0;
        if (right < 0)
            right = cols - 1;
        const int first = top + std::max(dirty.top(), 0) / kRowHeight;
        const int last = std::min(lastRow, top + dirty.bottom() / kRowHeight);
        for (int row = first; row <= last; ++row) {
            const int y = RowY(row);
            for (int v = std::max(left, firstVisual); v <= right; ++v) {
                const size_t bit = size_t(row - top) * size_t(columnsInView) + size_t(v - firstVisual);
                if (drawn[bit])
                    continue;
                drawn[bit] = true;
                const int col = m_header->logicalIndex(v);
                option.rect = QRect(m_header->sectionViewportPosition(col), y, m_header->sectionSize(col) - grid,
                                    kRowHeight - grid);
                DrawCell(painter, option, m_model->index(row, col));
            }
        }
        if (m_showGrid) {
            // Lines one pixel wide, filled as rectangles: the cheapest way
            // to draw them, and the same pixels.
            for (int row = first; row <= last; ++row)
                painter.fillRect(QRect(dirty.left(), RowY(row) + kRowHeight - 1, dirty.width(), 1), gridColour);
            for (int v = left; v <= right; ++v) {
                const int col = m_header->logicalIndex(v);
                const int x = m_header->sectionViewportPosition(col) + m_header->sectionSize(col) - 1;
                painter.fillRect(QRect(x, dirty.top(), 1, dirty.height()), gridColour);
            }
        }
    }
}
