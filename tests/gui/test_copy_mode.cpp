// Copy mode (start, copy, insert, end, and rows surviving a save), the Enter
// key, and the right click that opens the grid's menu.
#include "gui_helpers.h"
#include "table_fixture.h"

#include "forms/frm_main_form.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/keyboard_port_qt.h"
#include "platform/keyboard_port.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr GridOptions kCopyModeOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect
                                         | goColSizing | goTabs | goRowSelect;
constexpr GridOptions kAfterCopyOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing
                                          | goEditing | goTabs;

// Header "a|b|c", then data row r holding "r<r>a|r<r>b|r<r>c".
QStringList NumberedTable(int rows)
{
    QStringList lines{"a|b|c"};
    for (int r = 1; r <= rows; ++r)
        lines << QStringLiteral("r%1a|r%1b|r%1c").arg(r);
    return lines;
}

QStringList BufferLines(const LineBuffer &b)
{
    QStringList lines;
    for (int i = 0; i < b.Count(); ++i)
        lines << b[i];
    return lines;
}

class CopyMode : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InstallQtKeyboardPort(); }

    void SetUp() override
    {
        w = MakeWindows();
        f = w->form.get();
        g = f->grid1;
        f->Timer1->stop();
        f->Timer2->stop();
        FillTable(*g, NumberedTable(12));
        f->activateWindow();
        g->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), g);
    }

    // Selects whole rows from top to bottom as the user does: onto the top
    // row, then Shift+Down.
    void SelectRows(int top, int bottom)
    {
        g->setRow(top);
        for (int r = top; r < bottom; ++r)
            QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
    }

    void ClickCell(int col, int row)
    {
        const QRect cell = g->visualRect(g->model()->index(row - 1, col - 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    void RightClickCell(int col, int row)
    {
        RightClick(g->viewport(), g->visualRect(g->model()->index(row - 1, col - 1)).center());
    }

    // A right click at p of target, with the menu request the system sends
    // between press and release.
    void RightClick(QWidget *target, const QPoint &p)
    {
        QMouseEvent press(QEvent::MouseButtonPress, p, target->mapToGlobal(p), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, p, target->mapToGlobal(p));
        QApplication::sendEvent(target, &menu);
        QMouseEvent release(QEvent::MouseButtonRelease, p, target->mapToGlobal(p), Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    std::unique_ptr<Windows> w;
    TForm1 *f = nullptr;
    StringGrid *g = nullptr;
};

TEST_F(CopyMode, StartsWithRowSelectionPanelAndNoMenu)
{
    f->Memo2.Add(QStringLiteral("left by someone"));
    f->N5Click(f->N5);
    EXPECT_EQ(g->Options(), kCopyModeOptions);
    EXPECT_TRUE(f->Panel_copy->isVisible());
    EXPECT_EQ(f->Panel_copy->geometry(),
              QRect(g->x() + g->width() - 366 - 30, g->y() + 30, 366, 49));
    EXPECT_FALSE(f->PopupMenu_gridAutoPopup);
    EXPECT_EQ(f->Memo2.Count(), 0);

    // Right and Left step whole rows.
    g->setCol(2);
    g->setRow(4);
    QTest::keyClick(g, Qt::Key_Right);
    EXPECT_EQ(g->Row(), 5);
    QTest::keyClick(g, Qt::Key_Left);
    QTest::keyClick(g, Qt::Key_Left);
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->Col(), 2);

    // A right click opens no menu and moves nothing.
    RightClickCell(1, 9);
    EXPECT_FALSE(f->PopupMenu_grid->isVisible());
    EXPECT_EQ(g->Row(), 3);
}

TEST_F(CopyMode, CopiesSelectedRowsAndInsertsThemAtTheClickedRow)
{
    f->N5Click(f->N5);
    // A step by keyboard first: the selection must start at the row moved
    // to afterwards, not where the keyboard last left it.
    QTest::keyClick(g, Qt::Key_Down);
    SelectRows(3, 5);
    const GridRect sel = g->Selection();
    EXPECT_EQ(sel.Top, 3);
    EXPECT_EQ(sel.Bottom, 5);
    f->BitBtn2Click(f->BitBtn2);
    EXPECT_EQ(BufferLines(f->Memo2), (QStringList{"r3a,r3b,r3c,", "r4a,r4b,r4c,", "r5a,r5b,r5c,"}));
    EXPECT_EQ(TableText(*g), NumberedTable(12));   // copying changes nothing

    ClickCell(2, 8);
    ASSERT_EQ(g->Row(), 8);
    f->BitBtn6Click(f->BitBtn6);
    QStringList expected = NumberedTable(12);
    expected.insert(8, "r3a|r3b|r3c");
    expected.insert(9, "r4a|r4b|r4c");
    expected.insert(10, "r5a|r5b|r5c");
    EXPECT_EQ(TableText(*g), expected);
    EXPECT_TRUE(LabelsAreRowNumbers(*g));
    EXPECT_EQ(g->Row(), 8);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_FALSE(f->Panel_msg->isVisible());
    EXPECT_EQ(f->Memo2.Count(), 3);   // the rows stay for the next insert

    // The same rows again.
    f->BitBtn6Click(f->BitBtn6);
    expected.insert(8, "r3a|r3b|r3c");
    expected.insert(9, "r4a|r4b|r4c");
    expected.insert(10, "r5a|r5b|r5c");
    EXPECT_EQ(TableText(*g), expected);
    EXPECT_TRUE(LabelsAreRowNumbers(*g));

    // Copying again replaces the buffer.
    SelectRows(1, 1);
    f->BitBtn2Click(f->BitBtn2);
    EXPECT_EQ(BufferLines(f->Memo2), (QStringList{"r1a,r1b,r1c,"}));
}

TEST_F(CopyMode, InsertSplitsEachLineAtItsCommas)
{
    struct Case
    {
        const char *label;
        QStringList buffer;
        QStringList inserted;   // the rows that appear at row 2
    };
    const QString longField(3000, u'L');
    const Case cases[] = {
        {"empty buffer", {}, {}},
        {"fewer fields", {"x,y,"}, {"x|y|"}},
        {"more fields", {"p,q,r,s,t,"}, {"p|q|r"}},
        {"no final comma", {"m,n"}, {"m|n|"}},
        {"empty line", {""}, {"||"}},
        {"Japanese text", {"停留所,のりば,"}, {"停留所|のりば|"}},
        {"a line beyond 1,999 characters", {longField + ",z,"}, {longField + "|z|"}},
    };
    for (const Case &c : cases) {
        FillTable(*g, NumberedTable(4));
        f->N5Click(f->N5);
        for (const QString &line : c.buffer)
            f->Memo2.Add(line);
        g->setRow(2);
        f->BitBtn6Click(f->BitBtn6);
        QStringList expected = NumberedTable(4);
        for (int i = 0; i < c.inserted.size(); ++i)
            expected.insert(2 + i, c.inserted[i]);
        EXPECT_EQ(TableText(*g), expected) << c.label;
        EXPECT_TRUE(LabelsAreRowNumbers(*g)) << c.label;
        EXPECT_EQ(g->Row(), 2) << c.label;
        f->BitBtn7Click(f->BitBtn7);
    }

    // A cell holding a comma comes back split: its second part takes the next
    // column and the row's last field is lost.
    FillTable(*g, NumberedTable(4));
    g->setCells(2, 3, QStringLiteral("u,v"));
    f->N5Click(f->N5);
    SelectRows(3, 3);
    f->BitBtn2Click(f->BitBtn2);
    g->setRow(1);
    f->BitBtn6Click(f->BitBtn6);
    EXPECT_EQ(TableText(*g)[1], QStringLiteral("r3a|u|v"));
}

TEST_F(CopyMode, EndingEmptiesTheBufferAndRestoresEditing)
{
    KeyboardRecorder recorder;
    {
        ScopedKeyboardPort use(&recorder);
        f->N5Click(f->N5);
        SelectRows(2, 3);
        f->BitBtn2Click(f->BitBtn2);
        f->BitBtn7Click(f->BitBtn7);
    }
    EXPECT_EQ(recorder.Events(), QStringLiteral("D39 U39 D37 U37"));
    EXPECT_EQ(f->Memo2.Count(), 0);
    EXPECT_EQ(g->Options(), kAfterCopyOptions);
    EXPECT_FALSE(f->Panel_copy->isVisible());
    EXPECT_TRUE(f->PopupMenu_gridAutoPopup);
    EXPECT_EQ(QApplication::focusWidget(), g);
    // Nothing is left to insert.
    g->setRow(5);
    f->BitBtn6Click(f->BitBtn6);
    EXPECT_EQ(TableText(*g), NumberedTable(12));

    // Through the real keyboard: one column right and back, each within the
    // table, leaving one current cell.
    const struct
    {
        int col, row, colAfter;
    } cells[] = {{2, 5, 2}, {1, 5, 1}, {3, 7, 2}};
    for (const auto &c : cells) {
        f->N5Click(f->N5);
        g->setRow(c.row);
        g->setCol(c.col);
        f->BitBtn7Click(f->BitBtn7);
        QApplication::processEvents();
        EXPECT_EQ(g->Col(), c.colAfter) << c.col;
        EXPECT_EQ(g->Row(), c.row) << c.col;
        const GridRect sel = g->Selection();
        EXPECT_EQ(sel.Top, sel.Bottom) << c.col;
        EXPECT_EQ(sel.Left, sel.Right) << c.col;
    }
}

TEST_F(CopyMode, EnterMovesToTheNextCellOrRow)
{
    struct Case
    {
        const char *label;
        bool copyMode;
        int col, row, colAfter, rowAfter;
    };
    const Case cases[] = {
        {"next column", false, 1, 2, 2, 2},
        {"last column stays", false, 3, 2, 3, 2},
        {"copy mode: next row", true, 1, 3, 1, 4},
        {"copy mode: last row stays", true, 2, 12, 2, 12},
    };
    for (const Case &c : cases) {
        if (c.copyMode)
            f->N5Click(f->N5);
        g->setCol(c.col);
        g->setRow(c.row);
        QTest::keyClick(g, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(g->Col(), c.colAfter) << c.label;
        EXPECT_EQ(g->Row(), c.rowAfter) << c.label;
        const GridRect sel = g->Selection();
        EXPECT_EQ(sel.Top, c.rowAfter) << c.label;
        EXPECT_EQ(sel.Bottom, c.rowAfter) << c.label;
        if (c.copyMode)
            f->BitBtn7Click(f->BitBtn7);
        QApplication::processEvents();
    }
}

TEST_F(CopyMode, EnterInTheCellEditorStoresTheTextAndMovesOn)
{
    g->setCol(1);
    g->setRow(2);
    KeyboardRecorder recorder;
    {
        ScopedKeyboardPort use(&recorder);
        QTest::keyClick(g, Qt::Key_Return);
    }
    EXPECT_EQ(recorder.Events(), QStringLiteral("D39 U39"));   // one Right arrow per Enter
    g->setCol(2);

    const QModelIndex cell = g->model()->index(1, 1);
    g->QAbstractItemView::edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("new"));
    QSignalSpy keys(g, &StringGrid::GridKeyDown);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(keys.count(), 1);   // the key handler sees the Enter once
    QApplication::processEvents();
    EXPECT_EQ(g->Cells(2, 2), QStringLiteral("new"));
    EXPECT_EQ(g->Col(), 3);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->indexWidget(cell), nullptr);   // the editor is closed
}

TEST_F(CopyMode, RightClickMakesTheCellCurrentBeforeTheMenuOpens)
{
    // An edit open in another cell is stored first.
    g->setCol(1);
    g->setRow(2);
    const QModelIndex cell = g->model()->index(1, 0);
    g->QAbstractItemView::edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("edited"));

    RightClickCell(2, 5);
    EXPECT_EQ(g->Col(), 2);
    EXPECT_EQ(g->Row(), 5);
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("edited"));
    ASSERT_TRUE(f->PopupMenu_grid->isVisible());
    EXPECT_EQ(f->PopupMenu_grid->actions().first()->text(), QString());
    f->PopupMenu_grid->hide();

    // "１行削除" then deletes the right-clicked row.
    f->btn_Del->trigger();
    QStringList expected = NumberedTable(12);
    expected[2] = QStringLiteral("edited|r2b|r2c");
    expected.removeAt(5);
    EXPECT_EQ(TableText(*g), expected);

    // A right button press alone moves nothing (the menu handler does).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), g->viewport()->mapToGlobal(QPointF(5, 5)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &press);
    EXPECT_EQ(g->Row(), 5);
}

TEST_F(CopyMode, RightClickOnTheHeaderOpensTheMenuOnTheCurrentCellOnALabelOnItsRow)
{
    g->setCol(2);
    g->setRow(4);
    QHeaderView *top = g->horizontalHeader();
    QWidget *left = g->RowLabels();
    QWidget *corner = g->Corner();
    ASSERT_NE(corner, nullptr);
    struct Case
    {
        const char *name;
        QWidget *target;
        QPoint at;
    };
    const Case cases[] = {
        {"header row over field 3", top->viewport(), QPoint(top->sectionViewportPosition(2) + 5, 5)},
        {"corner", corner, QPoint(2, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RightClick(c.target, c.at);
        ASSERT_TRUE(f->PopupMenu_grid->isVisible());
        EXPECT_EQ(f->PopupMenu_grid->pos(), c.target->mapToGlobal(c.at));
        EXPECT_EQ(g->Col(), 2);
        EXPECT_EQ(g->Row(), 4);
        f->PopupMenu_grid->hide();
    }

    // "１行削除" deletes the current row.
    f->btn_Del->trigger();
    QStringList expected = NumberedTable(12);
    expected.removeAt(4);
    EXPECT_EQ(TableText(*g), expected);

    // The label of row 7 right-clicked with the cursor in row 4: the menu's
    // commands act on row 7, in the current cell's column.
    const QPoint label(5, g->visualRect(g->model()->index(6, 0)).top() + 5);
    for (QAction *command : {f->btn_Del, f->menu_ins, f->menu_ins_copy}) {
        SCOPED_TRACE(command->text().toStdString());
        g->setRow(4);
        const QStringList before = TableText(*g);
        RightClick(left, label);
        ASSERT_TRUE(f->PopupMenu_grid->isVisible());
        EXPECT_EQ(g->Row(), 7);
        EXPECT_EQ(g->Col(), 2);
        f->PopupMenu_grid->hide();
        command->trigger();
        QStringList wanted = before;
        if (command == f->btn_Del)
            wanted.removeAt(7);
        else
            wanted.insert(command == f->menu_ins ? 7 : 8, command == f->menu_ins ? QStringLiteral("||") : before[7]);
        EXPECT_EQ(TableText(*g), wanted);
    }

    // In copy mode the fixed cells open no menu either.
    f->N5Click(f->N5);
    RightClick(top->viewport(), QPoint(5, 5));
    EXPECT_FALSE(f->PopupMenu_grid->isVisible());
}

// The user's way through a feed folder: open a file, copy rows in copy mode,
// save, insert; then open another file of the feed and insert there.
TEST_F(CopyMode, CopiedRowsSurviveASaveAndReachAnotherFile)
{
    QTemporaryDir dir;
    const QString feed = dir.path() + QStringLiteral("/town");
    WriteFile(feed + "/stops.txt", "stop_id,stop_name,stop_lat\n1,駅前,35.1\n2,市役所,35.2\n3,病院,35.3\n4,港,35.4\n");
    WriteFile(feed + "/agency.txt", "agency_id,agency_name\nA,町営バス\n");
    ASSERT_TRUE(f->dir1->setDirectory(feed));
    auto open = [&](const QString &name) {
        const int index = f->cmb_filename->findText(name);
        ASSERT_GE(index, 1) << name.toStdString();
        f->cmb_filename->setCurrentIndex(index);
        // The rows inserted are not kept: the question about them says so.
        AnswerModals([&] { f->cmb_filenameChange(f->cmb_filename); }, {QStringLiteral("保存しない")});
    };
    open(QStringLiteral("stops.txt"));
    ASSERT_EQ(g->Cells(2, 2), QStringLiteral("市役所"));

    f->N5Click(f->N5);
    SelectRows(2, 3);
    f->BitBtn2Click(f->BitBtn2);
    const ModalAnswer saved = AnswerNextModal([&] { f->btn_saveClick(f->btn_save); });
    EXPECT_TRUE(saved.text.startsWith(QStringLiteral("◎"))) << saved.text.toStdString();
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/town(変更)/stops.txt")));

    g->setRow(4);
    f->BitBtn6Click(f->BitBtn6);
    EXPECT_EQ(TableText(*g).mid(0, 7),
              (QStringList{"stop_id|stop_name|stop_lat", "1|駅前|35.1", "2|市役所|35.2", "3|病院|35.3", "2|市役所|35.2",
                           "3|病院|35.3", "4|港|35.4"}));

    // Still in copy mode, another file of the feed: its two fields take the
    // first two of each copied row.
    open(QStringLiteral("agency.txt"));
    EXPECT_TRUE(f->Panel_copy->isVisible());
    g->setRow(1);
    f->BitBtn6Click(f->BitBtn6);
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("2"));
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("市役所"));
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("3"));
    EXPECT_EQ(g->Cells(2, 3), QStringLiteral("町営バス"));
    f->BitBtn7Click(f->BitBtn7);
}

} // namespace
