// The main window at start-up and close: places, pages, the status panel, the
// confirmation box and the table's clearing.
#include "gui_helpers.h"

#include "forms/frm_main_form.h"
#include "platform/gui/string_grid.h"
#include "tools/line_tools.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

namespace {

// Opens the main window afresh in each test through MakeWindows, then acts on its public widgets
// and methods and reads back what they show. The first tests cover the start-up layout, the status
// panel and the answers of the confirmation box. The middle ones drive grid1 directly, where cells
// are addressed column first, then row, and resize or clear it. The last one works on files on
// disk beside the program, so it has to tidy up after itself.
TEST(MainWindow, FirstShowPlacesWindowAndPanels)
{
    auto w = MakeWindows();
    TForm1 &f = *w->form;
    // frameGeometry counts the window's title bar and borders, so position and size here are those
    // of the outer window, not of its contents.
    EXPECT_EQ(f.frameGeometry().topLeft(), QPoint(10, 10));
    EXPECT_EQ(f.frameGeometry().size(), QSize(1150, 700));
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet1);
    EXPECT_EQ(f.PageControl1->tabText(0), QStringLiteral("GTFS-JP 編集"));
    EXPECT_EQ(f.PageControl1->tabText(1), QStringLiteral("公開前のZipチェック"));
    EXPECT_EQ(f.Memo_help->pos(), QPoint(259, 204));
    // isVisible is true only when every ancestor is shown as well, so this also proves that the
    // window itself is up.
    EXPECT_TRUE(f.Memo_help->isVisible());
    EXPECT_EQ(f.Memo_help->toPlainText().split(u'\n').size(), 15);
    // Values with commas are read and written in quotes.
    EXPECT_EQ(f.Memo_help->toPlainText().split(u'\n')[7],
              QStringLiteral("注意！ カンマを含むデータは、ダブルクォート（\"）で囲んで読み書きします。"));
    EXPECT_EQ(f.Panel1->height(), 105);
    EXPECT_FALSE(f.Panel_msg->isVisible());
    EXPECT_FALSE(f.Panel_copy->isVisible());
    EXPECT_FALSE(f.btn_gtfs_open->isVisible());
    EXPECT_TRUE(f.Timer1->isActive());
    // Timer intervals are in milliseconds: 0.3 seconds here, 10 seconds for Timer2.
    EXPECT_EQ(f.Timer1->interval(), 300);
    EXPECT_TRUE(f.Timer2->isActive());
    EXPECT_EQ(f.Timer2->interval(), 10000);

    // The grid before any load, and its options after the first show.
    EXPECT_EQ(f.grid1->ColCount(), 50);
    EXPECT_EQ(f.grid1->RowCount(), 100);
    EXPECT_EQ(f.grid1->ColWidths(1), 60);
    EXPECT_EQ(f.grid1->ColWidths(0), 60);
    EXPECT_EQ(f.grid1->Cells(1, 1), QString());
    // Compared for equality, so an option too many fails just as a missing one does.
    EXPECT_EQ(f.grid1->Options(), GridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine
                                               | goRangeSelect | goColSizing | goEditing | goTabs));

    // The copy-mode panel stands 30 pixels inside the grid's top right corner.
    EXPECT_EQ(f.Panel_copy->pos(),
              QPoint(f.grid1->x() + f.grid1->width() - f.Panel_copy->width() - 30, f.grid1->y() + 30));

    QStringList items;
    // Separators become "-" so that one list comparison checks texts, order and grouping together.
    // The first entry is an ordinary action with an empty text, not a separator.
    for (QAction *a : f.PopupMenu_grid->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"", "１行挿入", "１行削除", "-", "下の行に挿入コピー", "-", "右側のフィールドと入替", "-",
                                  "フィールド（列）を削除", "新しいフィールド（列）を登録", "-", "複数行のコピーを開始",
                                  "-", "元に戻す", "やり直し", "-", "読みを提案"}));
    // The last two only while the table shows translations.txt.
    EXPECT_FALSE(f.menu_readings->isVisible());
}

TEST(MainWindow, StatusPanelStandsInTheMiddle)
{
    auto w = MakeWindows();
    TForm1 &f = *w->form;
    f.ShowStatus(QStringLiteral("保存中です"));
    EXPECT_TRUE(f.Panel_msg->isVisible());
    EXPECT_EQ(f.Panel_msg->text(), QStringLiteral("保存中です"));
    // Centred in the 1150 by 700 window: (1150 - 273) / 2 = 438.5 and (700 - 41) / 2 = 329.5, both
    // rounded up.
    EXPECT_EQ(f.Panel_msg->geometry(), QRect(439, 330, 273, 41));
    f.HideStatus();
    EXPECT_FALSE(f.Panel_msg->isVisible());
}

TEST(MainWindow, ConfirmBoxKindsAndResults)
{
    auto w = MakeWindows();
    TForm1 &f = *w->form;
    struct Case
    {
        int kind;
        QStringList buttons;
        QMessageBox::Icon icon;
        QString press;
        // The number follows the button, whatever the kind: OK 1, Cancel 2, Yes 6, No 7.
        int result;
    };
    const QStringList okCancel{"OK", "Cancel"}, yesNo{"Yes", "No"};
    // Kinds 0 and 4 stand for numbers without a meaning of their own: they still get OK and
    // Cancel, but no icon.
    const Case cases[] = {
        {1, okCancel, QMessageBox::Information, "OK", 1},
        {2, okCancel, QMessageBox::Question, "OK", 1},
        {2, okCancel, QMessageBox::Question, "Cancel", 2},
        {3, okCancel, QMessageBox::Warning, "Cancel", 2},
        {99, {"OK"}, QMessageBox::Information, "OK", 1},
        {100, {"OK"}, QMessageBox::Warning, "OK", 1},
        {101, yesNo, QMessageBox::Warning, "Yes", 6},
        {102, yesNo, QMessageBox::Information, "No", 7},
        {103, {"Yes", "No", "Cancel"}, QMessageBox::NoIcon, "Cancel", 2},
        {200, yesNo, QMessageBox::Warning, "No", 7},
        {0, okCancel, QMessageBox::NoIcon, "OK", 1},
        {4, okCancel, QMessageBox::NoIcon, "Cancel", 2},
    };
    for (const Case &c : cases) {
        // No button gives -1, so a call that never delivered its result cannot pass.
        int result = -1;
        // The box's result is caught by reference inside the lambda, because AnswerNextModal
        // returns what the box showed, not what ConfirmBox returned.
        const ModalAnswer a = AnswerNextModal([&] { result = f.ConfirmBox(QStringLiteral("確認"), QStringLiteral("本文"), c.kind); },
                                              c.press);
        EXPECT_EQ(a.title, QStringLiteral("ほしかげ工房 <<確認>>")) << c.kind;
        EXPECT_EQ(a.text, QStringLiteral("本文")) << c.kind;
        // Qt orders a message box's buttons by platform style, so both lists are sorted before
        // they are compared.
        QStringList sorted = a.buttons, expected = c.buttons;
        sorted.sort();
        expected.sort();
        EXPECT_EQ(sorted, expected) << c.kind;
        EXPECT_EQ(a.icon, int(c.icon)) << c.kind;
        EXPECT_EQ(result, c.result) << c.kind;
    }
    // Texts beyond 1,000 characters are cut there.
    const ModalAnswer a = AnswerNextModal([&] { f.ConfirmBox(QStringLiteral("確認"), QString(1500, u'あ'), 2); });
    EXPECT_EQ(a.text.size(), 1000);
}

TEST(MainWindow, ClearTableKeepsSizesAndWidths)
{
    auto w = MakeWindows();
    StringGrid &g = *w->form->grid1;
    // Watches the model's signals and indexes during every change below; with Fatal, a broken
    // model rule ends the test program at once.
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    g.setColCount(4);
    g.setRowCount(13);
    g.setColWidths(2, 123);
    g.setCells(1, 0, QStringLiteral("stop_id"));
    // 12 padded to seven characters is five spaces and two digits; the grid must not trim them.
    g.setCells(0, 12, PadNumber(12, 7, 2));
    g.setCells(2, 5, QStringLiteral("x"));
    EXPECT_EQ(g.Cells(0, 12), QStringLiteral("     12"));
    g.setCol(3);
    g.setRow(7);
    w->form->ClearTable();
    // Starts at row 0 and column 0, so headings and row labels have to be blank too.
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            EXPECT_EQ(g.Cells(c, r), QString()) << c << "," << r;
    EXPECT_EQ(g.ColCount(), 4);
    EXPECT_EQ(g.RowCount(), 13);
    EXPECT_EQ(g.ColWidths(2), 123);
    EXPECT_EQ(g.Col(), 3);
    EXPECT_EQ(g.Row(), 7);
    // Views take headings from headerData, not from Cells, so blank cells alone would not prove
    // the heading gone.
    EXPECT_EQ(g.model()->headerData(0, Qt::Horizontal).toString(), QString());
}

TEST(MainWindow, ShrinkingTheGridKeepsTheCurrentCellInside)
{
    auto w = MakeWindows();
    StringGrid &g = *w->form->grid1;
    g.setCol(40);
    g.setRow(90);
    g.setColCount(3);
    g.setRowCount(5);
    // Indexes count from 0: with 3 columns, column 40 falls back to 2, and with 5 rows, row 90
    // falls back to 4.
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.Row(), 4);
}

TEST(MainWindow, GridWithNoColumnsGrowsBackEmpty)
{
    auto w = MakeWindows();
    StringGrid &g = *w->form->grid1;
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    g.setColCount(4);
    g.setRowCount(2);
    g.setCells(1, 0, QStringLiteral("stop_id"));
    g.setCells(3, 1, QStringLiteral("x"));
    g.setColCount(0);
    EXPECT_EQ(g.ColCount(), 0);
    // Growing back must give blank cells; texts kept behind the smaller count would reappear here.
    g.setColCount(4);
    EXPECT_EQ(g.Cells(1, 0), QString());
    EXPECT_EQ(g.Cells(3, 1), QString());
    EXPECT_EQ(g.model()->headerData(0, Qt::Horizontal).toString(), QString());
}

TEST(MainWindow, ClosingDeletesOnlyTheBatchFile)
{
    // File names are appended directly, so this path has to end with a separator.
    const QString dir = ExeDir();
    const QStringList names{"Chk.bat", "chk_gtfs.zip", "chk.html"};
    for (const QString &n : names)
        WriteFile(dir + n, "x");
    {
        // The inner block destroys the window too, so the files are checked after both closing and
        // destruction.
        auto w = MakeWindows();
        w->form->close();
    }
    EXPECT_FALSE(QFile::exists(dir + "Chk.bat"));
    EXPECT_TRUE(QFile::exists(dir + "chk_gtfs.zip"));
    EXPECT_TRUE(QFile::exists(dir + "chk.html"));
    // Clears the way for the second close below; removing the already deleted Chk.bat merely
    // returns false.
    for (const QString &n : names)
        QFile::remove(dir + n);

    // No batch file: closing reports nothing.
    auto w = MakeWindows();
    w->form->close();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
