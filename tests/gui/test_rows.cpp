// Row commands: append, insert, insert a copy and delete, with labels that
// belong to positions, the 2-row floor and the window disabled around them.
#include "gui_helpers.h"
#include "table_fixture.h"

#include "forms/frm_main_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>

#include <functional>

namespace {

// GoogleTest builds a new fixture for each test, so every test gets its own windows and no rows,
// focus or current cell carry over.
class Rows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w = MakeWindows();
        f = w->form.get();
    }
    StringGrid &Grid() { return *f->grid1; }

    std::unique_ptr<Windows> w;
    // Borrowed from w, which owns the form, so it's valid only while w is.
    TForm1 *f = nullptr;
};

// Each string is one grid row with its cells joined by "|", header first, so this fills grid rows
// 0 to 4. The label column is left out of these texts and checked separately. A blank row of three
// cells reads "||".
const QStringList kFour{"id|name|note", "1|A|a", "2|B|b", "3|C|c", "4|D|d"};

struct Command
{
    const char *name;
    int row;                                  // the current row before
    std::function<void(TForm1 &)> run;
    QStringList table;                        // after, header first
    int currentRow;                           // after
};

TEST_F(Rows, CommandsMoveCellsAndKeepLabelsInPlace)
{
    // The sender decides what some commands do. menu_insClick inserts a blank row when called with
    // its menu item, but with nullptr it duplicates the current row. btn_add_yClick appends either
    // way, yet moves to the new row 5 only for the button and stays on row 2 for nullptr. Deleting
    // the last row, 4, moves the current row up to 3.
    const Command commands[] = {
        {"insert at row 1", 1, [](TForm1 &t) { t.menu_insClick(t.menu_ins); },
         {"id|name|note", "||", "1|A|a", "2|B|b", "3|C|c", "4|D|d"}, 1},
        {"insert in the middle", 3, [](TForm1 &t) { t.menu_insClick(t.menu_ins); },
         {"id|name|note", "1|A|a", "2|B|b", "||", "3|C|c", "4|D|d"}, 3},
        {"insert a copy at the last row", 4, [](TForm1 &t) { t.menu_ins_copyClick(t.menu_ins_copy); },
         {"id|name|note", "1|A|a", "2|B|b", "3|C|c", "4|D|d", "4|D|d"}, 4},
        {"insert a copy at row 2", 2, [](TForm1 &t) { t.menu_ins_copyClick(t.menu_ins_copy); },
         {"id|name|note", "1|A|a", "2|B|b", "2|B|b", "3|C|c", "4|D|d"}, 2},
        {"insert by code duplicates too", 1, [](TForm1 &t) { t.menu_insClick(nullptr); },
         {"id|name|note", "1|A|a", "1|A|a", "2|B|b", "3|C|c", "4|D|d"}, 1},
        {"delete row 1", 1, [](TForm1 &t) { t.btn_DelClick(t.btn_Del); },
         {"id|name|note", "2|B|b", "3|C|c", "4|D|d"}, 1},
        {"delete the last row", 4, [](TForm1 &t) { t.btn_DelClick(t.btn_Del); },
         {"id|name|note", "1|A|a", "2|B|b", "3|C|c"}, 3},
        {"append by the button", 2, [](TForm1 &t) { t.btn_add_yClick(t.btn_add_y); },
         {"id|name|note", "1|A|a", "2|B|b", "3|C|c", "4|D|d", "||"}, 5},
        {"append by code", 2, [](TForm1 &t) { t.btn_add_yClick(nullptr); },
         {"id|name|note", "1|A|a", "2|B|b", "3|C|c", "4|D|d", "||"}, 2},
    };
    for (const Command &c : commands) {
        // The table is refilled for each command, so no case depends on what an earlier one left
        // behind.
        FillTable(Grid(), kFour);
        Grid().setCol(2);
        Grid().setRow(c.row);
        c.run(*f);
        EXPECT_EQ(TableText(Grid()), c.table) << c.name;
        // Labels must not travel with the data: after row 1 is deleted, "2|B|b" stands in row 1
        // and is labelled 1.
        EXPECT_TRUE(LabelsAreRowNumbers(Grid())) << c.name;
        EXPECT_EQ(Grid().Cells(0, 0), QString()) << c.name;
        EXPECT_EQ(Grid().Row(), c.currentRow) << c.name;
        EXPECT_EQ(Grid().Col(), 2) << c.name;
        EXPECT_TRUE(f->isEnabled()) << c.name;
    }
}

TEST_F(Rows, PlainInsertNeverCopiesAndGivesTheGridTheFocus)
{
    FillTable(Grid(), kFour);
    Grid().setRow(2);
    // The focus is put elsewhere first, so finding it on the grid afterwards proves that the
    // insert moved it.
    f->cmb_filename->setFocus();
    f->menu_insClick(f->menu_ins);
    EXPECT_EQ(TableText(Grid())[2], QStringLiteral("||"));
    EXPECT_EQ(TableText(Grid())[3], QStringLiteral("2|B|b"));
    // The old row 2 now stands in row 3 and shows label 3, although its id cell still reads 2.
    EXPECT_EQ(Grid().Cells(0, 3), QStringLiteral("      3"));
    EXPECT_EQ(f->focusWidget(), f->grid1);
}

TEST_F(Rows, AppendedRowShowsTheLabelOfItsPosition)
{
    FillTable(Grid(), {"a|b|c", "1|2|3"});
    f->btn_add_yClick(f->btn_add_y);
    EXPECT_EQ(Grid().RowCount(), 3);
    // Rows count from the header at 0, so with 3 rows the appended one has index 2 and that is its
    // label.
    EXPECT_EQ(Grid().Cells(0, 2), QStringLiteral("      2"));
    EXPECT_EQ(TableText(Grid()), (QStringList{"a|b|c", "1|2|3", "||"}));
    EXPECT_EQ(Grid().Row(), 2);
    EXPECT_EQ(f->focusWidget(), f->grid1);
}

TEST_F(Rows, DeleteNeverGoesBelowTwoRows)
{
    FillTable(Grid(), {"a|b", "1|2"});
    Grid().setRow(1);
    f->btn_DelClick(f->btn_Del);
    EXPECT_EQ(Grid().RowCount(), 2);
    // With just the header and one data row left, deleting empties the cells instead of removing
    // the row. "1|2" becomes "|", two empty cells, and the label stays. The second delete finds
    // the row already empty and must still leave 2 rows.
    EXPECT_EQ(TableText(Grid()), (QStringList{"a|b", "|"}));
    EXPECT_EQ(Grid().Cells(0, 1), QStringLiteral("      1"));
    f->btn_DelClick(f->btn_Del);
    EXPECT_EQ(Grid().RowCount(), 2);
}

TEST_F(Rows, WindowIsDisabledWhileRowsMove)
{
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"insert", [&] { f->menu_insClick(f->menu_ins); }},
        {"insert a copy", [&] { f->menu_ins_copyClick(f->menu_ins_copy); }},
        {"delete", [&] { f->btn_DelClick(f->btn_Del); }},
    };
    for (const auto &[name, run] : commands) {
        FillTable(Grid(), kFour);
        Grid().setRow(2);
        QList<bool> enabledWhileChanging;
        // Runs inside the model's signal, so it records the window's state at the very moment of
        // the change and not after the command has ended.
        const auto seen = [&] { enabledWhileChanging << f->isEnabled(); };
        // Connected after FillTable, so that filling the table isn't recorded. The three signals
        // cover edited cells as well as added and removed rows, whichever way a command moves its
        // data.
        const auto c1 = QObject::connect(Grid().model(), &QAbstractItemModel::dataChanged, seen);
        const auto c2 = QObject::connect(Grid().model(), &QAbstractItemModel::rowsInserted, seen);
        const auto c3 = QObject::connect(Grid().model(), &QAbstractItemModel::rowsRemoved, seen);
        run();
        // The lambda refers to a list that lives for one pass of the loop, so each connection must
        // end before that list does.
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        QObject::disconnect(c3);
        // Without this check, a command that signalled no change at all would pass the next one
        // with an empty list.
        EXPECT_FALSE(enabledWhileChanging.isEmpty()) << name;
        EXPECT_FALSE(enabledWhileChanging.contains(true)) << name;
        EXPECT_TRUE(f->isEnabled()) << name;
    }
}

} // namespace
