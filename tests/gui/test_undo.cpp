// Undo and redo: every table command taken back and done again with the real
// keys, the history forgotten by a load and kept by a save, the grid menu's
// items, and the mark beside the save button.
#include "feed_fixture.h"
#include "gui_helpers.h"
#include "table_fixture.h"

#include "forms/find_bar.h"
#include "forms/frm_feeld_add_form.h"
#include "forms/frm_main_form.h"
#include "platform/gui/keyboard_port_qt.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>

namespace {

// The button that discards the edits when the window asks whether to save them.
const QString kDontSave = QStringLiteral("保存しない");

// Everything of the table a step may change, and the current cell.
struct State
{
    QStringList table;
    QList<int> widths;
    // Kept apart from table because TableText leaves the label column out; a row put back with a
    // wrong number would otherwise go unnoticed.
    QStringList labels;
    int col = 0;
    int row = 0;
};

// Copies the texts and numbers out of the grid, so a snapshot stays as it was while later steps
// change the table.
State Capture(const StringGrid &g)
{
    State s;
    s.table = TableText(g);
    s.widths = ColumnWidths(g);
    for (int r = 0; r < g.RowCount(); ++r)
        s.labels << g.Cells(0, r);
    s.col = g.Col();
    s.row = g.Row();
    return s;
}

// The values are chosen for the cases below. S1 stands in rows 1 and 4, so the digit 1 occurs in
// three cells: both S1 and 35.1. "35." occurs only in the lat column.
const QStringList kTable{"stop_id|stop_name|lat", "S1|A|35.1", "S2|B|35.2", "S3|C|35.3", "S1|D|35.4"};
// Three different widths, so that a column restored in the wrong place or with a default width
// shows up in the comparison.
const QList<int> kWidths{70, 80, 90};

// The main window with kTable in its grid, the grid focused in an active
// window, and a feed folder holding stops.txt as the open folder.
struct Editor
{
    Editor()
    {
        w = MakeWindows();
        delete w->dialog;
        // AnswerFieldName recognises the dialog by this type, so the one MakeWindows supplied is
        // deleted and replaced before a command can open it.
        w->dialog = new Tfrm_feeld_add(w->form.get());
        f = w->form.get();
        g = f->grid1;
        // Both timers are stopped so that neither can fire while processEvents runs and change the
        // window between two checks.
        f->Timer1->stop();
        f->Timer2->stop();
        // The stop names case looks names up here. The empty stop_code column puts stop_name
        // third, and S3 is missing from the file although the table uses it.
        WriteFile(dir.filePath(QStringLiteral("stops.txt")),
                  QStringLiteral("stop_id,stop_code,stop_name\nS1,,市役所前\nS2,,駅前\n").toUtf8());
        f->dir1->setDirectory(dir.path());
        FillTable(*g, kTable);
        for (int c = 1; c <= 3; ++c)
            g->setColWidths(c, kWidths[c - 1]);
        // Must come after the table is filled and the widths are set; otherwise this preparation
        // could count as steps, and the tests that expect one step would fail.
        f->ForgetHistory();
        Focus();
    }
    // The shortcuts depend on which widget has the focus. processEvents lets the activation and
    // focus changes take effect before the next key is sent.
    void Focus()
    {
        f->activateWindow();
        g->setFocus();
        QApplication::processEvents();
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Asks for the focused widget at each press, because a key may open a cell editor or the
        // find bar and the next key then belongs there. The grid is the fallback when nothing has
        // the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : g, Qt::Key(key), mods);
    }
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { Key(Qt::Key_Y, Qt::ControlModifier); }
    void RedoShift() { Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    // Selects whole rows as the user does in copy mode.
    void SelectRows(int top, int bottom)
    {
        // Moves to the first row, then extends the selection by bottom - top presses: rows 5 to 24
        // take 19 presses and select 20 rows. With top equal to bottom no key is sent.
        g->setRow(top);
        for (int r = top; r < bottom; ++r)
            QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
    }

    // Declared before the windows, so it is destroyed after them and the folder outlives the form
    // that has it open. f and g point into what w owns and must not be deleted.
    QTemporaryDir dir;
    std::unique_ptr<Windows> w;
    TForm1 *f = nullptr;
    StringGrid *g = nullptr;
};

// Answers the field name dialog with name.
void AnswerFieldName(const QString &name)
{
    // Has to be called before the command that opens the dialog, since that command does not
    // return while the dialog is up. The lambda copies name because it runs after this function
    // has returned. If another window is active after the 20 ms, nothing is answered.
    QTimer::singleShot(20, [name] {
        if (auto *d = qobject_cast<Tfrm_feeld_add *>(QApplication::activeModalWidget())) {
            d->Edit_name->setText(name);
            d->BitBtn1Click(d->BitBtn1);
        }
    });
}

struct StepCase
{
    const char *name;
    int col, row;                      // the current cell before
    std::function<void(Editor &)> run;
    QString undoItem;                  // the menu's undo item after the step
    // Given as numbers rather than taken from the cell before the step, because undo goes to where
    // the change was: the stop names case starts at (2, 3) and comes back to (1, 1).
    int undoCol, undoRow;              // the current cell after undo
    int redoCol, redoRow;              // after redo
};

class UndoSteps : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InstallQtKeyboardPort(); }
};

// Each case runs in a fresh Editor: place the cell, capture, run the step, capture again, then
// compare the table after undo with the first capture and after redo with the second.
TEST_F(UndoSteps, EveryStepUndoesAndRedoesWhole)
{
    const StepCase cases[] = {
        {"typed cell edit, stored by Tab", 2, 2,
         [](Editor &e) {
             QTest::keyClicks(e.g, QStringLiteral("XY"));
             e.Key(Qt::Key_Tab);
         },
         "元に戻す: セルの編集", 2, 2, 2, 2},
        {"cell edit stored when the editor closes", 3, 4,
         [](Editor &e) {
             // No key confirms this edit. Moving the focus to Panel1 closes the editor, and that
             // alone has to store the 9 as a step.
             e.Key(Qt::Key_F2);
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
             e.f->Panel1->setFocus();
             e.Focus();
         },
         "元に戻す: セルの編集", 3, 4, 3, 4},
        {"append by the button", 2, 2, [](Editor &e) { e.f->btn_add_y->click(); }, "元に戻す: 1行追加", 2, 4, 2, 5},
        {"insert", 2, 2, [](Editor &e) { e.f->menu_ins->trigger(); }, "元に戻す: 1行挿入", 2, 2, 2, 2},
        {"insert a copy", 2, 3, [](Editor &e) { e.f->menu_ins_copy->trigger(); }, "元に戻す: 下の行に挿入コピー", 2, 3,
         2, 3},
        {"delete a row", 2, 2, [](Editor &e) { e.f->btn_Del->trigger(); }, "元に戻す: 1行削除", 2, 2, 2, 2},
        {"delete the last row", 2, 4, [](Editor &e) { e.f->btn_Del->trigger(); }, "元に戻す: 1行削除", 2, 4, 2, 3},
        {"swap fields", 1, 2, [](Editor &e) { e.f->menu_right->trigger(); }, "元に戻す: フィールド入替", 1, 2, 1, 2},
        {"delete a named field", 2, 2,
         [](Editor &e) { AnswerNextModal([&] { e.f->menu_feeld_Del->trigger(); }, QStringLiteral("OK")); },
         "元に戻す: フィールド削除", 2, 2, 2, 2},
        {"delete the last field", 3, 2,
         [](Editor &e) { AnswerNextModal([&] { e.f->menu_feeld_Del->trigger(); }, QStringLiteral("OK")); },
         "元に戻す: フィールド削除", 3, 2, 2, 2},
        {"add a field", 2, 3,
         [](Editor &e) {
             AnswerFieldName(QStringLiteral("新フィールド"));
             e.f->menu_add_field->trigger();
             e.Focus();
         },
         "元に戻す: フィールド登録", 2, 3, 2, 3},
        {"stop names", 2, 3,
         [](Editor &e) { QTest::mouseDClick(e.f->Label2, Qt::LeftButton); },
         "元に戻す: 停留所名の追記", 1, 1, 1, 1},
        {"rows inserted in copy mode", 2, 1,
         [](Editor &e) {
             // Copy mode is switched on, rows 1 and 2 are copied, and they are pasted at row 3.
             // The two rows must form one step, so a single undo removes both.
             e.f->N5->trigger();
             e.SelectRows(1, 2);
             e.f->BitBtn2->click();
             e.g->setRow(3);
             e.f->BitBtn6->click();
             e.Focus();
         },
         "元に戻す: 2行貼り付け", 2, 3, 2, 3},
        {"rows deleted in copy mode", 2, 1,
         [](Editor &e) {
             e.f->N5->trigger();
             e.SelectRows(2, 3);
             e.Key(Qt::Key_Delete);
         },
         "元に戻す: 2行削除", 2, 2, 2, 2},
        {"every row deleted in copy mode", 2, 1,
         [](Editor &e) {
             // The limit case: all four data rows go at once, and redo is still expected to leave
             // the current cell on row 1.
             e.f->N5->trigger();
             e.SelectRows(1, 4);
             e.Key(Qt::Key_Delete);
         },
         "元に戻す: 4行削除", 2, 1, 2, 1},
        {"replace all", 3, 3,
         [](Editor &e) {
             // The digit 1 is found in (1, 1), (3, 1) and (1, 4), which gives the count of 3 in
             // the menu text. Undo and redo go to the first of these cells.
             e.Key(Qt::Key_H, Qt::ControlModifier);
             QTest::keyClicks(e.f->FindBar1->Edit_find, QStringLiteral("1"));
             e.f->FindBar1->Edit_replace->setText(QStringLiteral("一"));   // typed through an input method
             e.f->FindBar1->btn_replace_all->click();
             e.Focus();
         },
         "元に戻す: すべて置換（3件）", 1, 1, 1, 1},
        {"replace one", 1, 4,
         [](Editor &e) {
             // The search starts from (1, 4), so the first match for "35." is (3, 4) in the same
             // row. The first click only finds it and must not add a step; the second turns 35.4
             // into 36.4.
             e.Key(Qt::Key_H, Qt::ControlModifier);
             QTest::keyClicks(e.f->FindBar1->Edit_find, QStringLiteral("35."));
             QTest::keyClicks(e.f->FindBar1->Edit_replace, QStringLiteral("36."));
             e.f->FindBar1->btn_replace->click();   // finds (3, 4)
             e.f->FindBar1->btn_replace->click();   // replaces it
             e.Focus();
         },
         "元に戻す: 置換", 3, 4, 3, 4},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.g->setCol(c.col);
        e.g->setRow(c.row);
        const State before = Capture(*e.g);
        c.run(e);
        const State after = Capture(*e.g);
        // Without this, a step that did nothing would pass the undo and redo comparisons below,
        // since both captures would be equal.
        ASSERT_NE(after.table, before.table);
        // A command may change many cells, rows or widths, but has to reach the history as one
        // entry.
        EXPECT_EQ(e.f->UndoStack->count(), 1);
        EXPECT_EQ(e.f->menu_undo->text(), c.undoItem);
        EXPECT_TRUE(e.f->menu_undo->isEnabled());
        EXPECT_FALSE(e.f->menu_redo->isEnabled());
        EXPECT_TRUE(e.f->isEnabled());

        // The step may have left the focus elsewhere, for example in the find bar, where Ctrl+Z
        // would go to the text field instead of the table.
        e.Focus();
        e.Undo();
        State undone = Capture(*e.g);
        EXPECT_EQ(undone.table, before.table);
        EXPECT_EQ(undone.widths, before.widths);
        EXPECT_EQ(undone.labels, before.labels);
        EXPECT_EQ(undone.col, c.undoCol);
        EXPECT_EQ(undone.row, c.undoRow);
        // mid(6) drops the undo prefix of four characters, the colon and the blank: "元に戻す: 1行削除"
        // leaves "1行削除", and the redo item must carry the same step name.
        EXPECT_EQ(e.f->menu_redo->text(), QStringLiteral("やり直し: ") + c.undoItem.mid(6));
        EXPECT_FALSE(e.f->menu_undo->isEnabled());

        e.Redo();
        State redone = Capture(*e.g);
        EXPECT_EQ(redone.table, after.table);
        EXPECT_EQ(redone.widths, after.widths);
        EXPECT_EQ(redone.labels, after.labels);
        EXPECT_EQ(redone.col, c.redoCol);
        EXPECT_EQ(redone.row, c.redoRow);

        // Twice more, the second redo by Ctrl+Shift+Z: the same tables.
        e.Undo();
        EXPECT_EQ(Capture(*e.g).table, before.table);
        e.RedoShift();
        EXPECT_EQ(Capture(*e.g).table, after.table);
        EXPECT_EQ(Capture(*e.g).widths, after.widths);
    }
}

// Mixes row, column and cell steps, because undoing a cell edit or a field deletion finds the
// right place only if the later steps have been taken back first.
TEST_F(UndoSteps, StepsUndoInReverseOrderBackToTheStart)
{
    Editor e;
    const State start = Capture(*e.g);
    e.g->setRow(2);
    e.f->btn_Del->trigger();
    e.g->setCol(1);
    e.f->menu_right->trigger();
    e.f->btn_add_y->click();
    e.g->setRow(1);
    e.g->setCol(2);
    QTest::keyClicks(e.g, QStringLiteral("Q"));
    e.Key(Qt::Key_Tab);
    AnswerNextModal([&] { e.f->menu_feeld_Del->trigger(); }, QStringLiteral("OK"));
    e.f->menu_ins->trigger();
    const State end = Capture(*e.g);
    // Six steps: delete row, swap fields, append, cell edit, delete field, insert. Moving the
    // current cell adds none, nor does the editor that Tab leaves open with nothing typed.
    ASSERT_EQ(e.f->UndoStack->count(), 6);
    e.Focus();
    for (int i = 0; i < 6; ++i)
        e.Undo();
    EXPECT_EQ(Capture(*e.g).table, start.table);
    EXPECT_EQ(Capture(*e.g).widths, start.widths);
    EXPECT_EQ(Capture(*e.g).labels, start.labels);
    for (int i = 0; i < 6; ++i)
        e.Redo();
    EXPECT_EQ(Capture(*e.g).table, end.table);
    EXPECT_EQ(Capture(*e.g).widths, end.widths);
    EXPECT_EQ(Capture(*e.g).labels, end.labels);
}

TEST_F(UndoSteps, CopyModeDeleteOfABlockAndItsUndoKeepLabelsAndSelection)
{
    Editor e;
    QStringList lines{"a|b"};
    for (int r = 1; r <= 30; ++r)
        lines << QStringLiteral("r%1|x").arg(r);
    FillTable(*e.g, lines);
    // The table was filled again after the constructor had cleared the history, so it has to be
    // cleared once more.
    e.f->ForgetHistory();
    e.f->N5->trigger();
    e.SelectRows(5, 24);
    e.Key(Qt::Key_Delete);
    // Of 30 rows, 20 go: ten data rows and the header make 11. The first row after the block, r25,
    // moves up to row 5.
    EXPECT_EQ(e.g->RowCount(), 11);
    EXPECT_EQ(e.g->Cells(1, 5), QStringLiteral("r25"));
    EXPECT_TRUE(LabelsAreRowNumbers(*e.g));
    // The selection is the one row now standing where the block began.
    EXPECT_EQ(e.g->Selection().Top, 5);
    EXPECT_EQ(e.g->Selection().Bottom, 5);
    EXPECT_EQ(e.f->menu_undo->text(), QStringLiteral("元に戻す: 20行削除"));
    e.Undo();
    EXPECT_EQ(TableText(*e.g), lines);
    EXPECT_TRUE(LabelsAreRowNumbers(*e.g));
    EXPECT_EQ(e.g->Row(), 5);
    // Rows pasted after the undo are rows like any other.
    e.SelectRows(1, 1);
    e.f->BitBtn2->click();
    // Row 30 is the last data row, r30. Pasting puts the copied r1 in front of it, so r30 is
    // expected at row 31 afterwards.
    e.g->setRow(31 - 1);
    e.f->BitBtn6->click();
    EXPECT_EQ(e.g->Cells(1, 30), QStringLiteral("r1"));
    EXPECT_EQ(e.g->Cells(1, 31), QStringLiteral("r30"));
}

TEST_F(UndoSteps, AnOpenCellEditorKeepsItsOwnUndo)
{
    Editor e;
    e.g->setCol(2);
    e.g->setRow(1);
    // Puts one step in the history, so that a shortcut wrongly passed on to the table would have
    // something to undo.
    e.f->btn_Del->trigger();
    e.Focus();
    e.Key(Qt::Key_F2);
    ASSERT_TRUE(e.g->IsEditing());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("zz"));
    struct Press
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    for (const Press &p : {Press{Qt::Key_Z, Qt::ControlModifier}, Press{Qt::Key_Y, Qt::ControlModifier},
                           Press{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}})
        QTest::keyClick(editor, p.key, p.mods);
    EXPECT_TRUE(e.g->IsEditing());
    // The index is checked, not the count: an undo would lower the index to 0 while the count
    // stayed 1. The four rows are the header and the three left after the deletion.
    EXPECT_EQ(e.f->UndoStack->index(), 1);
    EXPECT_EQ(e.g->RowCount(), 4);
}

TEST_F(UndoSteps, TabThenCtrlZUndoesTheTypedCell)
{
    Editor e;
    e.g->setCol(1);
    e.g->setRow(2);
    // The first key goes to the grid and opens an editor, which then has the focus, so the widget
    // is looked up anew for each character.
    for (const char c : {'n', 'e', 'w'})
        QTest::keyClick(QApplication::focusWidget(), c);
    e.Key(Qt::Key_Tab);
    // Tab leaves an editor open on the next cell, holding nothing typed.
    ASSERT_TRUE(e.g->IsEditing());
    // The counterpart of the test above: this editor is open too, but nothing was typed in it, so
    // Ctrl+Z closes it and takes back the stored edit in the cell before it.
    e.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(e.g->IsEditing());
    EXPECT_EQ(TableText(*e.g), kTable);
    EXPECT_EQ(e.g->Col(), 1);
    e.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(e.g->Cells(1, 2), QStringLiteral("new"));
}

TEST_F(UndoSteps, HistoryKeepsAThousandSteps)
{
    Editor e;
    // Model index (0, 0) is grid cell (1, 1), because the model counts neither the header row nor
    // the label column.
    const QModelIndex cell = e.g->model()->index(0, 0);
    for (int i = 0; i < 1005; ++i)
        e.g->model()->setData(cell, QString::number(i), Qt::EditRole);
    // 1005 edits write 0 to 1004. With 1000 kept, the steps that wrote 0 to 4 are dropped, so
    // undoing the rest ends at 4 and not at the original S1.
    EXPECT_EQ(e.f->UndoStack->count(), 1000);
    while (e.f->UndoStack->canUndo())
        e.f->UndoStack->undo();
    // The oldest steps went first: the cell is as the fifth edit left it.
    EXPECT_EQ(e.g->Cells(1, 1), QStringLiteral("4"));
}

// The road of a file: load, edit, save, undo, load again.
class UndoAndFiles : public ::testing::Test
{
protected:
    // Loads a real file over the Editor's table, so these tests start from S1, S2 and S3 with two
    // fields. The load must return an empty text, meaning no error message; otherwise the ASSERT
    // ends the test here.
    void SetUp() override
    {
        e = std::make_unique<Editor>();
        folder = e->dir.filePath(QStringLiteral("feed"));
        ASSERT_EQ(LoadBytes(*e->f, folder, QStringLiteral("stops.txt"),
                            "stop_id,stop_name\nS1,市役所前\nS2,駅前\nS3,北口\n"),
                  QString());
        e->Focus();
    }
    // isHidden tells whether the label itself was hidden. isVisible would also be false whenever a
    // window around it is not shown.
    bool Marked() const { return !e->f->Label_unsaved->isHidden(); }

    std::unique_ptr<Editor> e;
    QString folder;
};

TEST_F(UndoAndFiles, ALoadStartsWithoutHistoryOrMark)
{
    EXPECT_FALSE(e->f->UndoStack->canUndo());
    EXPECT_FALSE(e->f->menu_undo->isEnabled());
    EXPECT_EQ(e->f->menu_undo->text(), QStringLiteral("元に戻す"));
    EXPECT_EQ(e->f->menu_redo->text(), QStringLiteral("やり直し"));
    EXPECT_FALSE(Marked());
    // A file of only a header line gets its empty row from the loader, which
    // is no step either.
    EXPECT_EQ(LoadBytes(*e->f, folder, QStringLiteral("agency.txt"), "agency_id,agency_name\n"), QString());
    // The header and the empty row that the loader adds.
    EXPECT_EQ(e->g->RowCount(), 2);
    EXPECT_FALSE(e->f->UndoStack->canUndo());
    EXPECT_FALSE(Marked());
}

TEST_F(UndoAndFiles, TheMarkFollowsEditsSavesUndoAndRedo)
{
    // Deletes S2, so row 2 holds S3 afterwards. The two values tell the states before and after
    // the step apart in the checks below.
    e->g->setRow(2);
    e->f->btn_Del->trigger();
    EXPECT_TRUE(Marked());
    EXPECT_TRUE(e->f->HasUnsavedEdits());

    EXPECT_TRUE(Save(*e->f).startsWith(QStringLiteral("◎")));
    EXPECT_FALSE(Marked());
    // A save keeps the history.
    EXPECT_TRUE(e->f->menu_undo->isEnabled());

    e->Focus();
    // The save was made after the deletion, so undoing moves away from the saved state and the
    // mark has to return although the step is older than the save.
    e->Undo();
    EXPECT_TRUE(Marked());
    EXPECT_EQ(e->g->Cells(1, 2), QStringLiteral("S2"));
    e->Redo();
    EXPECT_FALSE(Marked());
    EXPECT_EQ(e->g->Cells(1, 2), QStringLiteral("S3"));

    // Back past the save and a new edit: the saved state cannot come back by
    // redo any more, only by saving.
    e->Undo();
    e->g->setRow(1);
    // A new edit after an undo discards the redo branch, and the saved state was on that branch.
    // The undo that follows returns to the table as loaded, which is not what the file now holds,
    // so the mark stays.
    e->f->btn_Del->trigger();
    EXPECT_TRUE(Marked());
    e->Undo();
    EXPECT_TRUE(Marked());
    EXPECT_TRUE(Save(*e->f).startsWith(QStringLiteral("◎")));
    EXPECT_FALSE(Marked());
}

TEST_F(UndoAndFiles, LoadingEmptyingOrChangingTheFolderForgetsTheHistory)
{
    const std::pair<const char *, std::function<void()>> ways[] = {
        // Each asks about the edits first; they are not kept.
        {"load the file again", [&] { PickFileAnswering(*e->f, QStringLiteral("stops.txt"), {kDontSave}); }},
        {"the prompt item", [&] { PickFileAnswering(*e->f, kFilePrompt, {kDontSave}); }},
        {"refresh the folder", [&] { AnswerModals([&] { e->f->BitBtn1->click(); }, {kDontSave}); }},
        {"drop the folder", [&] { AnswerModals([&] { e->f->WMDropFiles(nullptr, {e->dir.path()}); }, {kDontSave}); }},
    };
    for (const auto &[name, way] : ways) {
        SCOPED_TRACE(name);
        // A former way may have left the prompt chosen and the table empty, so each pass loads the
        // file anew. No answer is needed for this, since the way before it has left no unsaved
        // edits.
        PickFile(*e->f, QStringLiteral("stops.txt"));
        e->Focus();
        e->g->setRow(1);
        e->f->btn_Del->trigger();
        ASSERT_TRUE(Marked());
        way();
        EXPECT_FALSE(e->f->UndoStack->canUndo());
        EXPECT_FALSE(e->f->menu_undo->isEnabled());
        EXPECT_FALSE(Marked());
        // Captured after the way has run, because the ways leave different tables. Ctrl+Z with an
        // empty history must leave that table as it is.
        const QStringList table = TableText(*e->g);
        e->Focus();
        e->Undo();
        EXPECT_EQ(TableText(*e->g), table);
    }
}

TEST_F(UndoAndFiles, AFailedLoadKeepsTheTableAndItsHistory)
{
    e->g->setRow(1);
    e->f->btn_Del->trigger();
    // The byte 0xFF cannot occur in UTF-8, so the second line cannot be decoded and the load has
    // to fail.
    WriteFile(QDir(folder).filePath(QStringLiteral("bad.txt")), "a,b\n\xff\xfd\x80\n");
    // Lists bad.txt and empties the table, once the edits may go.
    AnswerModals([&] { e->f->BitBtn1->click(); }, {kDontSave});
    // The refresh emptied the table and its history, so the file is loaded and edited again to
    // have something that the failed load could lose.
    PickFile(*e->f, QStringLiteral("stops.txt"));
    e->g->setRow(1);
    e->f->btn_Del->trigger();
    // The edits may go, but the file cannot be read: they stay after all.
    EXPECT_EQ(PickFileAnswering(*e->f, QStringLiteral("bad.txt"), {kDontSave}),
              (QStringList{QStringLiteral("「stops.txt」への変更を保存しますか？"), kReadFailure}));
    // Agreeing to discard the edits is not enough to drop them: history and mark may go only once
    // the new file has been read.
    EXPECT_TRUE(e->f->UndoStack->canUndo());
    EXPECT_TRUE(Marked());
}

TEST_F(UndoAndFiles, MenuItemsNameTheStepAndUndoIt)
{
    e->g->setRow(1);
    e->f->btn_Del->trigger();
    EXPECT_EQ(e->f->menu_undo->text(), QStringLiteral("元に戻す: 1行削除"));
    EXPECT_FALSE(e->f->menu_redo->isEnabled());
    // Chosen from the grid's menu, opened over a cell.
    const QRect cell = e->g->visualRect(e->g->model()->index(0, 0));
    // visualRect gives viewport coordinates, so the viewport and not the grid has to map the point
    // to the screen. The call returns while the menu is open, which the next check relies on.
    e->f->ShowGridMenu(e->g->viewport()->mapToGlobal(cell.center()));
    ASSERT_TRUE(e->f->PopupMenu_grid->isVisible());
    EXPECT_TRUE(e->f->PopupMenu_grid->actions().contains(e->f->menu_undo));
    e->f->menu_undo->trigger();
    // Triggering the action from code does not close the menu as a click would, so it is closed
    // here.
    e->f->PopupMenu_grid->close();
    EXPECT_EQ(e->g->Cells(1, 1), QStringLiteral("S1"));
    EXPECT_EQ(e->f->menu_redo->text(), QStringLiteral("やり直し: 1行削除"));
    EXPECT_TRUE(e->f->menu_redo->isEnabled());
    EXPECT_FALSE(e->f->menu_undo->isEnabled());
}

} // namespace
