// The table's edit history: undo and redo from the keyboard and the grid's
// menu, the steps recorded by the cell editor, forgetting the history when
// another table comes in, and the mark that shows unsaved edits.
#include "forms/frm_main_form.h"

#include "forms/ui_helpers.h"
#include "platform/gui/string_grid.h"
#include "document/undo_commands.h"

#include <QAction>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <memory>

void TForm1::BuildUndo()
{
    UndoStack->setObjectName(QStringLiteral("UndoStack"));

    N6 = PopupMenu_grid->addSeparator();
    N6->setObjectName(QStringLiteral("N6"));
    menu_undo = PopupMenu_grid->addAction(QStringLiteral("元に戻す"));
    menu_undo->setObjectName(QStringLiteral("menu_undo"));
    menu_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    menu_redo = PopupMenu_grid->addAction(QStringLiteral("やり直し"));
    menu_redo->setObjectName(QStringLiteral("menu_redo"));
    menu_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // On the window too, so the keys work while the menu is closed.
    addAction(menu_undo);
    addAction(menu_redo);
    connect(menu_undo, &QAction::triggered, this, [this] { menu_undoClick(menu_undo); });
    connect(menu_redo, &QAction::triggered, this, [this] { menu_redoClick(menu_redo); });

    // A push at the limit drops the oldest step and keeps the index, so the
    // texts are followed too.
    connect(UndoStack, &EditHistory::indexChanged, this, [this] { UpdateUndoItems(); });
    connect(UndoStack, &EditHistory::undoTextChanged, this, [this] { UpdateUndoItems(); });
    connect(UndoStack, &EditHistory::redoTextChanged, this, [this] { UpdateUndoItems(); });
    connect(grid1, &StringGrid::CellEdited, this,
            [this](int c, int r, const QByteArray &before) { grid1CellEdited(c, r, before); });

    // Inside the save button, at its right end, where the caption leaves
    // room; clicks go through to the button.
    Label_unsaved = new QLabel(QStringLiteral("●未保存"), btn_save);
    Label_unsaved->setObjectName(QStringLiteral("Label_unsaved"));
    Label_unsaved->setFont(ui::Font(11, true));
    ui::SetTextColour(Label_unsaved, QColor(255, 0, 0));
    Label_unsaved->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label_unsaved->adjustSize();
    Label_unsaved->move(btn_save->width() - Label_unsaved->width() - 6,
                        (btn_save->height() - Label_unsaved->height()) / 2);
    Label_unsaved->hide();
    connect(Document, &TableDocument::UnsavedChanged, this, [this] { UpdateUnsavedMark(); });

    UpdateUndoItems();
}

void TForm1::UpdateUndoItems()
{
    const bool canUndo = UndoStack->canUndo();
    const bool canRedo = UndoStack->canRedo();
    menu_undo->setEnabled(canUndo);
    menu_undo->setText(canUndo ? QStringLiteral("元に戻す: ") + UndoStack->undoText() : QStringLiteral("元に戻す"));
    menu_redo->setEnabled(canRedo);
    menu_redo->setText(canRedo ? QStringLiteral("やり直し: ") + UndoStack->redoText() : QStringLiteral("やり直し"));
}

void TForm1::UpdateUnsavedMark()
{
    const bool unsaved = HasUnsavedEdits();
    Label_unsaved->setVisible(unsaved);
    btn_save->setToolTip(unsaved ? QStringLiteral("保存していない変更があります。") : QString());
}

bool TForm1::HasUnsavedEdits() const
{
    return Document->HasUnsavedEdits();
}

void TForm1::menu_undoClick(QObject *)
{
    // An open cell editor keeps its own undo for the text being typed.
    if (grid1->IsEditing() || !UndoStack->canUndo())
        return;
    try {
        UndoStack->undo();
    } catch (...) {
        LoseHistory();
    }
}

void TForm1::menu_redoClick(QObject *)
{
    if (grid1->IsEditing() || !UndoStack->canRedo())
        return;
    try {
        UndoStack->redo();
    } catch (...) {
        LoseHistory();
    }
}

void TForm1::grid1CellEdited(int ACol, int ARow, const QByteArray &Before)
{
    auto step = std::make_unique<CellsStep>(Document, QStringLiteral("セルの編集"));
    step->Add(ACol, ARow, Before);
    RecordStep(step.release());
}

void TForm1::RecordStep(TableStep *Step)
{
    Document->Record(Step);
}

void TForm1::ForgetHistory()
{
    Document->ForgetHistory();
}

void TForm1::MarkSaved()
{
    Document->MarkSaved();
}

void TForm1::LoseHistory()
{
    Document->LoseHistory();
}
