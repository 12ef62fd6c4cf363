// The feed table's view: row labels drawn from positions, the picture kept
// right when rows move and when the table scrolls, and the keys and clicks
// that move the current cell.
#include "gui_helpers.h"
#include "table_fixture.h"

#include "forms/frm_main_form.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

class GridView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w = MakeWindows();
        f = w->form.get();
        f->Memo_help->hide();   // the intro panel, which a load hides
    }
    StringGrid &Grid() { return *f->grid1; }

    // A table of `rows` data rows, row r holding "r-a", "r-b", "r-c".
    void Fill(int rows)
    {
        QStringList lines{"a|b|c"};
        for (int r = 1; r <= rows; ++r)
            lines << QStringLiteral("%1-a|%1-b|%1-c").arg(r);
        FillTable(Grid(), lines);
        QCoreApplication::processEvents();
    }

    // What the window shows of the grid now (the picture the window keeps,
    // moved and drawn in parts as the table changed), and the grid drawn
    // afresh from the table as it is.
    QImage Shown()
    {
        QCoreApplication::processEvents();
        const QPoint at = Grid().mapTo(f, QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(f->winId(), at.x(), at.y(), Grid().width(), Grid().height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage Fresh() { return Grid().grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<Windows> w;
    TForm1 *f = nullptr;
};

// Two pictures the same, or where they first differ.
::testing::AssertionResult SamePicture(const QImage &shown, const QImage &fresh)
{
    if (shown.size() != fresh.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != fresh.pixel(x, y))
                return ::testing::AssertionFailure() << "first difference at " << x << "," << y << ": shown "
                                                     << std::hex << shown.pixel(x, y) << ", table " << fresh.pixel(x, y);
        }
    }
    return ::testing::AssertionSuccess();
}

struct Step
{
    const char *name;
    std::function<void(TForm1 &)> run;
};

// Inserting and deleting rows moves the picture of the rows in view instead
// of drawing them again; the labels stay with their positions. Whatever was
// moved and whatever was drawn, the window must show exactly the table.
TEST_F(GridView, PictureFollowsRowCommandsAndScrolling)
{
    Fill(300);
    ASSERT_TRUE(SamePicture(Shown(), Fresh()));
    const auto at = [](int row) {
        return [row](TForm1 &t) {
            t.grid1->setCol(2);
            t.grid1->setRow(row);
        };
    };
    const Step steps[] = {
        {"insert at the top", [&](TForm1 &t) { at(1)(t); t.menu_insClick(t.menu_ins); }},
        {"delete at the top", [&](TForm1 &t) { at(1)(t); t.btn_DelClick(t.btn_Del); }},
        {"insert a copy in view", [&](TForm1 &t) { at(5)(t); t.menu_ins_copyClick(t.menu_ins_copy); }},
        {"scroll down by the wheel's steps", [](TForm1 &t) { t.grid1->verticalScrollBar()->setValue(40); }},
        {"insert above the rows in view", [&](TForm1 &t) {
             at(3)(t);
             t.grid1->verticalScrollBar()->setValue(40);
             t.menu_insClick(t.menu_ins);
         }},
        {"delete in the middle of the view", [&](TForm1 &t) { at(50)(t); t.btn_DelClick(t.btn_Del); }},
        {"go to the end", [](TForm1 &t) { t.grid1->setRow(t.grid1->RowCount() - 1); }},
        {"insert at the last row", [](TForm1 &t) { t.menu_insClick(t.menu_ins); }},
        {"delete the last row", [](TForm1 &t) {
             t.grid1->setRow(t.grid1->RowCount() - 1);
             t.btn_DelClick(t.btn_Del);
         }},
        {"append by the button", [](TForm1 &t) { t.btn_add_yClick(t.btn_add_y); }},
        {"scroll across", [](TForm1 &t) { t.grid1->horizontalScrollBar()->setValue(30); }},
        {"scroll back up a little", [](TForm1 &t) { t.grid1->verticalScrollBar()->setValue(t.grid1->TopRow() - 4); }},
    };
    for (const Step &s : steps) {
        s.run(*f);
        EXPECT_TRUE(SamePicture(Shown(), Fresh())) << s.name;
        EXPECT_TRUE(LabelsAreRowNumbers(Grid())) << s.name;
    }
}

TEST_F(GridView, LabelsBelongToPositionsWhateverTheRowsHold)
{
    QAbstractItemModelTester tester(Grid().model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    Fill(10);
    Grid().setRow(4);
    f->menu_insClick(f->menu_ins);
    f->btn_DelClick(f->btn_Del);
    f->btn_DelClick(f->btn_Del);
    // Row 4 now holds what row 5 held, and shows the label of 4.
    EXPECT_EQ(Grid().Cells(1, 4), QStringLiteral("5-a"));
    EXPECT_EQ(Grid().Cells(0, 4), QStringLiteral("      4"));
    EXPECT_EQ(Grid().RowCount(), 10);
    // A position without a label of its own shows nothing, whatever row is there.
    Grid().setCells(0, 2, QString());
    Grid().setCells(0, 3, QStringLiteral("x"));
    EXPECT_TRUE(SamePicture(Shown(), Fresh()));
    EXPECT_EQ(Grid().Cells(0, 2), QString());
    EXPECT_EQ(Grid().Cells(0, 3), QStringLiteral("x"));
}

// The store keeps which positions show a label; the view writes the label
// from the position, in the label column and in Cells(0, r).
TEST_F(GridView, TheViewWritesLabelsTheStoreFlagsThem)
{
    Grid().setColCount(3);
    Grid().setRowCount(14);
    GridStore &store = Grid().Store();
    store.SetLabelled(12, true);
    Grid().NotifyAllChanged();
    EXPECT_EQ(store.Cell(0, 12), QString());
    EXPECT_EQ(Grid().Cells(0, 12), PadNumber(12, 7, 2));
    EXPECT_EQ(Grid().Cells(0, 12), QStringLiteral("     12"));
    EXPECT_EQ(Grid().model()->headerData(11, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("     12"));
    EXPECT_EQ(Grid().Cells(0, 13), QString());
    // The position's own label, given as text, is kept as the flag alone.
    Grid().setCells(0, 13, QStringLiteral("     13"));
    EXPECT_TRUE(store.HasLabel(13));
    EXPECT_EQ(store.Cell(0, 13), QString());
    EXPECT_EQ(Grid().Cells(0, 13), QStringLiteral("     13"));
    // Another position's label is a text of its own.
    Grid().setCells(0, 13, QStringLiteral("     12"));
    EXPECT_EQ(store.Cell(0, 13), QStringLiteral("     12"));
    EXPECT_EQ(Grid().Cells(0, 13), QStringLiteral("     12"));
    Grid().setCells(0, 13, QString());
    EXPECT_FALSE(store.HasLabel(13));
    EXPECT_EQ(Grid().Cells(0, 13), QString());
    EXPECT_TRUE(SamePicture(Shown(), Fresh()));
    // Without columns there is no label column to show one.
    Grid().setColCount(0);
    EXPECT_EQ(Grid().Cells(0, 12), QString());
    Grid().setColCount(3);
    EXPECT_EQ(Grid().Cells(0, 12), QStringLiteral("     12"));
}

// A big table: the view keeps nothing per row, so a row count in the
// hundreds of thousands is made, shown and changed like a small one.
TEST_F(GridView, BigTablesScrollToTheirEnd)
{
    Grid().setColCount(3);
    Grid().setRowCount(400001);
    Grid().Store().SetLabelled(400000, true);
    Grid().setCells(1, 400000, QStringLiteral("last"));
    Grid().setRow(400000);
    EXPECT_GE(Grid().TopRow() + Grid().VisibleRows() - 1, 400000);
    EXPECT_TRUE(SamePicture(Shown(), Fresh()));
    f->btn_DelClick(f->btn_Del);
    EXPECT_EQ(Grid().RowCount(), 400000);
    EXPECT_EQ(Grid().Row(), 399999);
    EXPECT_TRUE(SamePicture(Shown(), Fresh()));
}

struct Key
{
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int col, row;   // the current cell after, starting from (2, 5)
};

TEST_F(GridView, KeysMoveTheCurrentCell)
{
    Fill(100);
    const int page = Grid().VisibleRows();
    const Key keys[] = {
        {"down", Qt::Key_Down, {}, 2, 6},
        {"up", Qt::Key_Up, {}, 2, 4},
        {"right", Qt::Key_Right, {}, 3, 5},
        {"left", Qt::Key_Left, {}, 1, 5},
        {"home", Qt::Key_Home, {}, 1, 5},
        {"end", Qt::Key_End, {}, 3, 5},
        {"ctrl+home", Qt::Key_Home, Qt::ControlModifier, 1, 1},
        {"ctrl+end", Qt::Key_End, Qt::ControlModifier, 3, 100},
        {"page down", Qt::Key_PageDown, {}, 2, 5 + page},
        {"tab", Qt::Key_Tab, {}, 3, 5},
    };
    for (const Key &k : keys) {
        Grid().setFocus();
        Grid().setCol(2);
        Grid().setRow(5);
        QTest::keyClick(&Grid(), Qt::Key(k.key), k.modifiers);
        EXPECT_EQ(Grid().Col(), k.col) << k.name;
        EXPECT_EQ(Grid().Row(), k.row) << k.name;
    }
    // Tab runs on into the next row, and from the last cell round to the first.
    Grid().setCol(3);
    Grid().setRow(5);
    QTest::keyClick(&Grid(), Qt::Key_Tab);
    EXPECT_EQ(Grid().Col(), 1);
    EXPECT_EQ(Grid().Row(), 6);
    Grid().setRow(100);
    Grid().setCol(3);
    QTest::keyClick(&Grid(), Qt::Key_Tab);
    EXPECT_EQ(Grid().Col(), 1);
    EXPECT_EQ(Grid().Row(), 1);
}

TEST_F(GridView, ClicksFindTheirCellWhereverTheTableIsScrolled)
{
    Fill(200);
    Grid().verticalScrollBar()->setValue(120);
    QCoreApplication::processEvents();
    const QModelIndex cell = Grid().model()->index(125, 1);   // data row 126, field 2
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().visualRect(cell).center());
    EXPECT_EQ(Grid().Row(), 126);
    EXPECT_EQ(Grid().Col(), 2);
    int col = 0, row = 0;
    ASSERT_TRUE(Grid().CellAt(Grid().visualRect(cell).center(), col, row));
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 126);
    EXPECT_EQ(Grid().RowAt(0), Grid().TopRow());
}

} // namespace
