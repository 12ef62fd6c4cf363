// The find bar under the grid: opening and closing it with the keys, finding
// Japanese values with its options, counting, replacing as one undo step,
// and going to a row.
#include "gui_helpers.h"
#include "table_fixture.h"

#include "forms/find_bar.h"
#include "forms/frm_main_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

namespace {

// The rows are chosen for the searches below: S1 stands in rows 1 and 4, a lower-case s1 is only
// part of the note in row 2, and 市役所 begins the names in rows 1 and 3.
const QStringList kTable{"stop_id|stop_name|note", "S1|市役所前|", "S2|駅前|s1 経由", "S3|市役所北|", "S1|本町|"};

class Find : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w = MakeWindows();
        f = w->form.get();
        g = f->grid1;
        bar = f->FindBar1;
        f->Timer1->stop();
        f->Timer2->stop();
        FillTable(*g, kTable);
        // Must follow the fill, so that the undo stack starts empty and the tests can count their
        // own steps.
        f->ForgetHistory();
        g->setCol(1);
        g->setRow(1);
        Focus();
    }
    // Qt reports no focus widget until the window is active, so the events are processed before
    // anyone relies on it. Key() sends to that widget and needs one to exist.
    void Focus()
    {
        f->activateWindow();
        g->setFocus();
        QApplication::processEvents();
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    }
    // Types the text to find (through an input method for Japanese) and
    // presses Enter in the box.
    void FindText(const QString &text, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Replaces the whole text, so calling this again with the same text searches onward from
        // the current cell. The key goes straight to the box, wherever the focus is.
        bar->Edit_find->setText(text);
        QTest::keyClick(bar->Edit_find, Qt::Key_Return, mods);
    }
    // x is the column and y the row, both counted from 1 for table cells.
    QPoint Current() const { return {g->Col(), g->Row()}; }
    QString Result() const { return bar->Label_result->text(); }

    std::unique_ptr<Windows> w;
    TForm1 *f = nullptr;
    StringGrid *g = nullptr;
    FindBar *bar = nullptr;
};

TEST_F(Find, CtrlFOpensTheBarUnderTheGridAndEscClosesIt)
{
    const QRect gridBefore = g->geometry();
    EXPECT_TRUE(bar->isHidden());
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_FALSE(bar->ReplaceShown());
    EXPECT_EQ(QApplication::focusWidget(), bar->Edit_find);
    EXPECT_EQ(g->geometry().top(), gridBefore.top());
    // QRect::bottom() is the last pixel row inside the rectangle, so the bar has to start one
    // below it. The bar takes its space from the grid: their combined area stays the same, also
    // when the replace part makes the bar taller.
    EXPECT_EQ(g->geometry().bottom() + 1, bar->geometry().top());
    EXPECT_EQ(bar->geometry().bottom(), gridBefore.bottom());
    // The field choice lists the table's fields by name.
    QStringList fields;
    for (int i = 0; i < bar->cmb_field->count(); ++i)
        fields << bar->cmb_field->itemText(i);
    // Entry 0 searches all fields, which makes entry n stand for grid column n. The other tests
    // choose fields by that number.
    EXPECT_EQ(fields, (QStringList{"すべてのフィールド", "stop_id", "stop_name", "note"}));

    Key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(bar->ReplaceShown());
    EXPECT_EQ(g->geometry().bottom() + 1, bar->geometry().top());
    EXPECT_EQ(bar->geometry().bottom(), gridBefore.bottom());

    Key(Qt::Key_Escape);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(g->geometry(), gridBefore);
}

TEST_F(Find, EnterFindsJapaneseValuesInReadingOrder)
{
    Key(Qt::Key_F, Qt::ControlModifier);
    FindText(QStringLiteral("市役所"));
    // The search starts behind the current cell and goes row by row: from (1, 1) to (2, 1), then
    // (2, 3), then past the end back to (2, 1). Only that last step reports the wrap.
    EXPECT_EQ(Current(), QPoint(2, 1));
    EXPECT_EQ(Result(), QString());
    FindText(QStringLiteral("市役所"));
    EXPECT_EQ(Current(), QPoint(2, 3));
    FindText(QStringLiteral("市役所"));
    EXPECT_EQ(Current(), QPoint(2, 1));
    EXPECT_EQ(Result(), QStringLiteral("先頭から続けて探しました"));
    // Shift+Enter and "前へ" go back.
    FindText(QStringLiteral("市役所"), Qt::ShiftModifier);
    EXPECT_EQ(Current(), QPoint(2, 3));
    bar->btn_find_prev->click();
    EXPECT_EQ(Current(), QPoint(2, 1));
    // The focus stays in the box, ready for the next Enter.
    EXPECT_EQ(QApplication::focusWidget(), bar->Edit_find);
}

TEST_F(Find, OptionsNarrowTheSearch)
{
    Key(Qt::Key_F, Qt::ControlModifier);
    struct Case
    {
        const char *name;
        QString text;
        bool whole;
        bool matchCase;
        int field;
        QPoint from;
        QPoint found;   // (0, 0): "見つかりません"
        QString count;
    };
    // The current cell is tried last, so "s1" from (1, 1) finds (3, 2) although S1 at the start
    // matches too. Limited to field 1, the next match is (1, 4). The count does not depend on the
    // position: (1, 1), (3, 2) and (1, 4) give 3, and matching case splits them into 1 for "s1"
    // and 2 for "S1".
    const Case cases[] = {
        {"part of a cell", QStringLiteral("前"), false, false, 0, {1, 1}, {2, 1}, QStringLiteral("2件")},
        {"whole cell", QStringLiteral("駅前"), true, false, 0, {1, 1}, {2, 2}, QStringLiteral("1件")},
        {"whole cell misses a part", QStringLiteral("駅"), true, false, 0, {1, 1}, {0, 0}, QStringLiteral("見つかりません")},
        {"ASCII letters in either case", QStringLiteral("s1"), false, false, 0, {1, 1}, {3, 2}, QStringLiteral("3件")},
        {"case kept", QStringLiteral("s1"), false, true, 0, {1, 1}, {3, 2}, QStringLiteral("1件")},
        {"case kept, upper", QStringLiteral("S1"), false, true, 0, {1, 1}, {1, 4}, QStringLiteral("2件")},
        {"one field", QStringLiteral("s1"), false, false, 1, {1, 1}, {1, 4}, QStringLiteral("2件")},
        {"another field", QStringLiteral("s1"), false, false, 3, {1, 1}, {3, 2}, QStringLiteral("1件")},
        {"not found", QStringLiteral("存在しない"), false, false, 0, {2, 2}, {0, 0}, QStringLiteral("見つかりません")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All three options are set every time, because the bar keeps those of the previous case.
        bar->chk_whole->setChecked(c.whole);
        bar->chk_case->setChecked(c.matchCase);
        bar->cmb_field->setCurrentIndex(c.field);
        g->setCol(c.from.x());
        g->setRow(c.from.y());
        FindText(c.text);
        // isNull() is true only for (0, 0), which is no table cell. A failed search must leave the
        // current cell where it was.
        if (c.found.isNull()) {
            EXPECT_EQ(Result(), QStringLiteral("見つかりません"));
            EXPECT_EQ(Current(), c.from);
        } else {
            EXPECT_EQ(Current(), c.found);
        }
        // Counting writes to the same label, so the search result has to be checked before this
        // click.
        bar->btn_count->click();
        EXPECT_EQ(Result(), c.count);
    }
}

TEST_F(Find, ReplaceAllIsOneStepAndSaysHowManyCells)
{
    Key(Qt::Key_H, Qt::ControlModifier);
    bar->Edit_find->setText(QStringLiteral("市役所"));
    bar->Edit_replace->setText(QStringLiteral("市民会館"));
    bar->cmb_field->setCurrentIndex(2);
    bar->btn_replace_all->click();
    EXPECT_EQ(Result(), QStringLiteral("◎2件を置換しました"));
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("市民会館前"));
    EXPECT_EQ(g->Cells(2, 3), QStringLiteral("市民会館北"));
    EXPECT_EQ(f->UndoStack->count(), 1);
    EXPECT_EQ(f->menu_undo->text(), QStringLiteral("元に戻す: すべて置換（2件）"));
    EXPECT_TRUE(f->HasUnsavedEdits());

    // The focus is still in the bar, where a QLineEdit would take Ctrl+Z for its own text.
    Focus();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TableText(*g), kTable);
    EXPECT_EQ(Current(), QPoint(2, 1));
    EXPECT_FALSE(f->HasUnsavedEdits());
    EXPECT_EQ(Result(), QString());   // the count no longer holds

    // Nothing to replace: no step.
    bar->Edit_find->setText(QStringLiteral("存在しない"));
    bar->btn_replace_all->click();
    EXPECT_EQ(Result(), QStringLiteral("見つかりません"));
    // The undone step stays on the stack for redo, so count() would still be 1 here; canUndo()
    // tells whether a new step was added.
    EXPECT_FALSE(f->UndoStack->canUndo());
}

TEST_F(Find, ReplaceChangesTheCurrentMatchThenFindsTheNext)
{
    Key(Qt::Key_H, Qt::ControlModifier);
    bar->Edit_find->setText(QStringLiteral("S1"));
    // Case is ignored here, so without the whole-cell option the note "s1 経由" at (3, 2) would
    // match as well and come before (1, 4).
    bar->chk_whole->setChecked(true);
    bar->Edit_replace->setText(QStringLiteral("T1"));
    g->setCol(2);
    g->setRow(1);
    bar->btn_replace->click();   // (2, 1) does not match: only finds
    EXPECT_EQ(Current(), QPoint(1, 4));
    EXPECT_EQ(f->UndoStack->count(), 0);
    QTest::keyClick(bar->Edit_replace, Qt::Key_Return);   // replaces (1, 4), finds (1, 1)
    EXPECT_EQ(g->Cells(1, 4), QStringLiteral("T1"));
    EXPECT_EQ(Current(), QPoint(1, 1));
    bar->btn_replace->click();
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("T1"));
    EXPECT_EQ(Result(), QStringLiteral("見つかりません"));
    // Each single replacement is an undo step of its own, unlike replacing all.
    EXPECT_EQ(f->UndoStack->count(), 2);
}

TEST_F(Find, CtrlGGoesToARowInTheCurrentColumn)
{
    g->setCol(3);
    struct Case
    {
        const char *typed;
        int row;
        QString result;
    };
    // A number outside the table goes to the nearest row and says so.
    const Case cases[] = {
        {"3", 3, QString()},
        {"4", 4, QString()},
        {"99", 4, QStringLiteral("4行目へ移動しました（1〜4行）")},
        {"0", 1, QStringLiteral("1行目へ移動しました（1〜4行）")},
        {"", 1, QStringLiteral("行番号を入れてください")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Focus();
        Key(Qt::Key_G, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), bar->Edit_row);
        QTest::keyClick(bar->Edit_row, Qt::Key_Delete);   // the last number is selected
        QTest::keyClicks(bar->Edit_row, QString::fromLatin1(c.typed));
        QTest::keyClick(bar->Edit_row, Qt::Key_Return);
        EXPECT_EQ(Current(), QPoint(3, c.row));
        EXPECT_EQ(Result(), c.result);
    }
}

TEST_F(Find, TheFieldChoiceFollowsTheHeader)
{
    Key(Qt::Key_F, Qt::ControlModifier);
    bar->cmb_field->setCurrentIndex(3);
    g->setCol(1);
    f->menu_right->trigger();
    EXPECT_EQ(bar->cmb_field->itemText(1), QStringLiteral("stop_name"));
    // The swap exchanged columns 1 and 2 only, so the choice of column 3 has to survive the
    // renamed entries.
    EXPECT_EQ(bar->cmb_field->currentIndex(), 3);
    g->setCells(3, 0, QString());
    // A field without a header is listed by its column number, which keeps it selectable.
    EXPECT_EQ(bar->cmb_field->itemText(3), QStringLiteral("（3列目）"));
}

} // namespace
