// The page "新旧比較" in the real window: the new feed defaults to the folder
// now chosen, a change opens its row there, and "公開用ZIPを作成" refuses a
// feed with an error and shows what the check found.
#include "feed_fixture.h"
#include "../core/check_fixture.h"
#include "../core/timetable_fixture.h"

#include "forms/compare_page.h"
#include "forms/findings_model.h"
#include "forms/findings_page.h"
#include "forms/list_message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

namespace {

TEST(ComparePageTest, ComparesWithTheFolderNowChosenAndOpensAChange)
{
    QTemporaryDir dir;
    timetabletest::WriteFareFeed(dir.filePath("old"));
    timetabletest::WriteFareFeed(dir.filePath("new"));
    timetabletest::Write(dir.filePath("new/stops.txt"),
                         ReadFile(dir.filePath("new/stops.txt")).replace("A,一丁目,", "A,一丁目東,"));
    auto windows = MakeWindows();
    TForm1 &f = *windows->form;
    OpenFolder(f, dir.filePath("new"));
    f.PageControl1->setCurrentWidget(f.TabSheet9);
    ComparePage *page = f.TabSheet9;
    EXPECT_EQ(page->edt_cmp_new->text(), f.dir1->Directory());
    page->edt_cmp_old->setText(dir.filePath("old"));
    ASSERT_TRUE(page->Compare());
    EXPECT_EQ(page->Label_cmp_summary->text(), QStringLiteral("停留所 名称変更1"));
    ASSERT_EQ(page->tree_cmp->topLevelItemCount(), 1);
    QTreeWidgetItem *change = page->tree_cmp->topLevelItem(0)->child(0);
    EXPECT_EQ(change->text(1), QStringLiteral("A"));
    emit page->tree_cmp->itemDoubleClicked(change, 0);
    ASSERT_EQ(f.TableFileName(), QStringLiteral("stops.txt"));
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet1);
    EXPECT_EQ(f.grid1->Cells(2, f.grid1->Row()), QStringLiteral("一丁目東"));
    const QString html = dir.filePath("cmp.html");
    ASSERT_TRUE(page->ExportHtml(html));
    EXPECT_TRUE(ReadFile(html).contains("一丁目 → 一丁目東"));
    // Not a feed: said on the page.
    page->edt_cmp_old->setText(dir.filePath("none"));
    EXPECT_FALSE(page->Compare());
    EXPECT_TRUE(page->Label_cmp_summary->text().startsWith(QStringLiteral("×")));
}

TEST(ComparePageTest, PublishRefusesAFeedWithAnErrorAndShowsTheFindings)
{
    QTemporaryDir dir;
    checktest::Feed bad = checktest::CleanFeed();
    bad["stop_times.txt"][2] = "T1,08:05:00,08:05:00,S9,2,,0,0,1000,";
    checktest::WriteFeed(dir.filePath("feed"), bad);
    auto windows = MakeWindows();
    TForm1 &f = *windows->form;
    OpenFolder(f, dir.filePath("feed"));
    f.PageControl1->setCurrentWidget(f.TabSheet9);
    const QString zip = dir.filePath("out.zip");
    // The check comes first: a feed with errors gets no file dialog (one
    // that opened would be answered with the zip's name, and noted).
    bool asked = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->selectFile(zip);
            static_cast<QDialog *>(dialog)->accept();
        }
    });
    poll.start();
    const QList<ModalAnswer> boxes = AnswerModals([&] { f.TabSheet9->btn_publish->click(); }, {QStringLiteral("OK")});
    poll.stop();
    EXPECT_FALSE(asked);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.back().text.startsWith(QStringLiteral("×チェックでエラーが1件"))) << boxes.back().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(zip));
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet4);
    EXPECT_GE(f.TabSheet4->Model->Findings().size(), 1u);
}

// A folder of many files the standard does not know: the zip leaves them out
// and the message names them one a line, in a list that scrolls.
TEST(ComparePageTest, PublishNamesTheFilesLeftOutOneALine)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    checktest::WriteFeed(folder, checktest::CleanFeed());
    QStringList extra;
    for (int i = 1; i <= 40; ++i) {
        extra << QStringLiteral("memo_%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        WriteFile(folder + u'/' + extra.back(), "a\n1\n");
    }
    auto windows = MakeWindows();
    TForm1 &f = *windows->form;
    OpenFolder(f, folder);
    f.PageControl1->setCurrentWidget(f.TabSheet9);
    const QString zip = dir.filePath("out.zip");
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            dialog->selectFile(zip);
            static_cast<QDialog *>(dialog)->accept();
        }
    });
    poll.start();
    bool listed = false;
    const QList<ModalAnswer> boxes = AnswerModals([&] { f.TabSheet9->btn_publish->click(); }, {QStringLiteral("OK")},
                                                  [&](QWidget *modal) { listed = qobject_cast<ListMessageBox *>(modal); });
    poll.stop();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(listed);
    const QString text = boxes[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("◎公開用ZIP"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("標準のファイルでないため入れなかったもの：\n\n") + extra.join(QLatin1Char('\n'))))
        << text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(zip));
}

} // namespace
