// Finding and replacing values in the table and going to a row, through the
// bar under the grid (Ctrl+F, Ctrl+H, Ctrl+G). The search runs on the grid's
// UTF-8 storage (grid_search.h); a replace-all is one undo step.
#include "forms/frm_main_form.h"

#include "forms/find_bar.h"
#include "document/grid_search.h"
#include "platform/gui/string_grid.h"
#include "document/undo_commands.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace {

const QString kNotFound = QStringLiteral("見つかりません");

gridsearch::Options SearchOptions(const FindBar &bar)
{
    gridsearch::Options options;
    options.pattern = bar.Edit_find->text().toUtf8();
    options.wholeCell = bar.chk_whole->isChecked();
    options.matchCase = bar.chk_case->isChecked();
    options.column = bar.Column();
    return options;
}

QStringList FieldNames(const StringGrid &grid)
{
    QStringList names;
    for (int c = 1; c < grid.ColCount(); ++c)
        names << grid.Cells(c, 0);
    return names;
}

} // namespace

void TForm1::BuildFindBar()
{
    FindBar1 = new FindBar(TabSheet1);
    FindBar1->hide();

    act_find = new QAction(this);
    act_find->setObjectName(QStringLiteral("act_find"));
    act_find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    act_replace = new QAction(this);
    act_replace->setObjectName(QStringLiteral("act_replace"));
    act_replace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    act_goto = new QAction(this);
    act_goto->setObjectName(QStringLiteral("act_goto"));
    act_goto->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    addAction(act_find);
    addAction(act_replace);
    addAction(act_goto);
    connect(act_find, &QAction::triggered, this, [this] { FindShow(act_find, false); });
    connect(act_replace, &QAction::triggered, this, [this] { FindShow(act_replace, true); });
    connect(act_goto, &QAction::triggered, this, [this] { GoToShow(act_goto); });

    connect(FindBar1, &FindBar::FindRequested, this, [this](bool backward) { FindNextClick(FindBar1, backward); });
    connect(FindBar1, &FindBar::CountRequested, this, [this] { FindCountClick(FindBar1); });
    connect(FindBar1, &FindBar::ReplaceRequested, this, [this] { ReplaceClick(FindBar1); });
    connect(FindBar1, &FindBar::ReplaceAllRequested, this, [this] { ReplaceAllClick(FindBar1); });
    connect(FindBar1, &FindBar::GoToRowRequested, this, [this] { GoToRowClick(FindBar1); });
    connect(FindBar1, &FindBar::CloseRequested, this, [this] { FindCloseClick(FindBar1); });
    // What the bar last reported no longer holds once a step is undone or
    // redone.
    connect(UndoStack, &EditHistory::indexChanged, FindBar1, [this] { FindBar1->SetResult(QString()); });
    connect(FindBar1, &FindBar::HeightChanged, this, [this] {
        ArrangeEditorPage();
        grid1->ShowCurrent();
    });
    // The field choice follows the table's header while the bar is open.
    const auto refresh = [this] {
        if (!FindBar1->isHidden())
            FindBar1->SetFields(FieldNames(*grid1));
    };
    connect(grid1->model(), &QAbstractItemModel::headerDataChanged, this, refresh);
    connect(grid1->model(), &QAbstractItemModel::columnsInserted, this, refresh);
    connect(grid1->model(), &QAbstractItemModel::columnsRemoved, this, refresh);
}

void TForm1::FindShow(QObject *, bool Replace)
{
    // The text being typed goes into its cell first, as one step.
    grid1->CommitEdit();
    FindBar1->SetFields(FieldNames(*grid1));
    if (Replace)
        FindBar1->ShowReplace(true);
    FindBar1->show();
    ArrangeEditorPage();
    // The bar takes room from the grid; the current cell stays in view.
    grid1->ShowCurrent();
    FindBar1->Edit_find->setFocus();
    FindBar1->Edit_find->selectAll();
}

void TForm1::GoToShow(QObject *)
{
    grid1->CommitEdit();
    FindBar1->SetFields(FieldNames(*grid1));
    FindBar1->show();
    ArrangeEditorPage();
    grid1->ShowCurrent();
    FindBar1->Edit_row->setFocus();
    FindBar1->Edit_row->selectAll();
}

// Esc closes the open find bar wherever the focus is in the window. It comes
// here only when no widget took it on the way: an open cell editor cancels
// its edit first, and a modal box is a window of its own.
void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && FindBar1
        && !FindBar1->isHidden()) {
        FindCloseClick(FindBar1);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TForm1::FindCloseClick(QObject *)
{
    FindBar1->hide();
    ArrangeEditorPage();
    grid1->setFocus();
}

void TForm1::FindNextClick(QObject *, bool Backward)
{
    const gridsearch::Options options = SearchOptions(*FindBar1);
    if (options.pattern.isEmpty()) {
        FindBar1->SetResult(QString());
        return;
    }
    gridsearch::CellPos found;
    bool wrapped = false;
    if (!gridsearch::FindNext(grid1->Store(), options, {grid1->Col(), grid1->Row()}, Backward, found, wrapped)) {
        FindBar1->SetResult(kNotFound);
        return;
    }
    grid1->MoveTo(found.col, found.row);
    FindBar1->SetResult(!wrapped ? QString()
                        : Backward ? QStringLiteral("末尾から続けて探しました")
                                   : QStringLiteral("先頭から続けて探しました"));
}

void TForm1::FindCountClick(QObject *)
{
    const gridsearch::Options options = SearchOptions(*FindBar1);
    if (options.pattern.isEmpty()) {
        FindBar1->SetResult(QString());
        return;
    }
    const qint64 count = gridsearch::CountMatches(grid1->Store(), options);
    FindBar1->SetResult(count == 0 ? kNotFound : QStringLiteral("%1件").arg(count));
}

void TForm1::ReplaceClick(QObject *Sender)
{
    const gridsearch::Options options = SearchOptions(*FindBar1);
    if (options.pattern.isEmpty())
        return;
    grid1->CommitEdit();
    // The current cell is replaced when it matches; then the next match
    // becomes current, ready for the next press.
    const gridsearch::Matcher matcher(options);
    const int col = grid1->Col(), row = grid1->Row();
    GridStore &store = grid1->Store();
    const QByteArrayView cell = store.CellUtf8(col, row);
    const bool inField = options.column == 0 || options.column == col;
    if (inField && matcher.Matches(cell)) {
        const QByteArray text = matcher.Replaced(cell, FindBar1->Edit_replace->text().toUtf8());
        if (text != cell) {
            auto step = std::make_unique<CellsStep>(Document, QStringLiteral("置換"));
            step->Add(col, row, cell);
            store.SetCellUtf8(col, row, text);
            grid1->NotifyRowsChanged(row, row);
            RecordStep(step.release());
        }
    }
    FindNextClick(Sender, false);
}

void TForm1::ReplaceAllClick(QObject *)
{
    const gridsearch::Options options = SearchOptions(*FindBar1);
    if (options.pattern.isEmpty())
        return;
    grid1->CommitEdit();
    ShowStatus(QStringLiteral("置換中です"));
    auto step = std::make_unique<CellsStep>(Document, QString());
    qint64 changed = 0;
    try {
        // A first pass measures what the step will hold, so that a replace
        // of millions of cells records them without regrowing its record.
        const gridsearch::Totals totals = gridsearch::MeasureMatches(grid1->Store(), options);
        step->Reserve(totals.cells, totals.bytes, options.column > 0);

        changed = gridsearch::ReplaceAll(grid1->Store(), options, FindBar1->Edit_replace->text().toUtf8(),
                                         [&](int col, int row, QByteArrayView old) { step->Add(col, row, old); });
    } catch (...) {
        // Cells recorded but not yet changed only exchange their text with
        // themselves, so what was replaced up to here is one sound step.
    }
    HideStatus();
    if (step->Count() > 0) {
        grid1->NotifyRowsChanged(1, grid1->RowCount() - 1);
        step->setText(QStringLiteral("すべて置換（%1件）").arg(step->Count()));
        RecordStep(step.release());
    }
    FindBar1->SetResult(changed == 0 ? kNotFound : QStringLiteral("◎%1件を置換しました").arg(changed));
}

void TForm1::GoToRowClick(QObject *)
{
    bool ok = false;
    const qint64 wanted = FindBar1->Edit_row->text().trimmed().toLongLong(&ok);
    if (!ok) {
        FindBar1->SetResult(QStringLiteral("行番号を入れてください"));
        return;
    }
    // A number outside the table goes to the nearest row: the first or the last.
    const int last = grid1->RowCount() - 1;
    const int row = int(std::clamp<qint64>(wanted, 1, std::max(last, 1)));
    grid1->MoveTo(grid1->Col(), row);
    FindBar1->SetResult(row == wanted ? QString()
                                      : QStringLiteral("%1行目へ移動しました（1〜%2行）")
                                            .arg(QString::number(row), QString::number(last)));
    grid1->setFocus();
}
