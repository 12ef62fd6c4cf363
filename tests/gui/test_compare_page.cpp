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
    // The group, open on its line per kind, that line on its changes.
    ASSERT_EQ(page->tree_cmp->topLevelItemCount(), 1);
    EXPECT_EQ(page->tree_cmp->topLevelItem(0)->text(0), QStringLiteral("停留所（1件）"));
    QTreeWidgetItem *kind = page->tree_cmp->topLevelItem(0)->child(0);
    EXPECT_EQ(kind->text(0), QStringLiteral("停留所の名称変更 1か所"));
    EXPECT_FALSE(kind->isExpanded());
    QTreeWidgetItem *change = kind->child(0);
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

// A fare revision opens as one line per route; the rides of the two pole
// zones of 駅前 read alike and are one line with their count, which opens
// the first of them.
TEST(ComparePageTest, AFareRevisionOpensAsALinePerRouteWithRidesAlikeAsOne)
{
    QTemporaryDir dir;
    for (const char *name : {"old", "new"}) {
        const QString folder = dir.filePath(name);
        timetabletest::WriteFareFeed(folder);
        timetabletest::Write(folder + "/stops.txt", ReadFile(folder + "/stops.txt").replace("ST_2,駅前,35.0002,135.0,Z1,", "ST_2,駅前,35.0002,135.0,Z4,"));
        timetabletest::Write(folder + "/fare_rules.txt", "fare_id,route_id,origin_id,destination_id,contains_id\n"
                                                         "F220,R1,Z1,Z2,\nF220,R1,Z4,Z2,\nF180,R1,Z2,Z3,\n");
    }
    timetabletest::Write(dir.filePath("new/fare_attributes.txt"),
                         ReadFile(dir.filePath("new/fare_attributes.txt")).replace("F180,180,", "F180,190,").replace("F220,220,", "F220,250,"));
    auto windows = MakeWindows();
    TForm1 &f = *windows->form;
    OpenFolder(f, dir.filePath("new"));
    f.PageControl1->setCurrentWidget(f.TabSheet9);
    ComparePage *page = f.TabSheet9;
    page->edt_cmp_old->setText(dir.filePath("old"));
    ASSERT_TRUE(page->Compare());
    ASSERT_EQ(page->tree_cmp->topLevelItemCount(), 1);
    QTreeWidgetItem *fares = page->tree_cmp->topLevelItem(0);
    EXPECT_EQ(fares->text(0), QStringLiteral("運賃（5件）"));
    EXPECT_TRUE(fares->isExpanded());
    ASSERT_EQ(fares->childCount(), 2);
    EXPECT_EQ(fares->child(0)->text(0), QStringLiteral("運賃の変更 2件"));
    QTreeWidgetItem *route = fares->child(1);
    EXPECT_EQ(route->text(0), QStringLiteral("1系統 市役所線：運賃改定 3区間（+10〜+30円）"));
    ASSERT_EQ(route->childCount(), 2);
    EXPECT_EQ(route->child(0)->text(2), QStringLiteral("駅前→二丁目 220円 → 250円（2区間）"));
    EXPECT_EQ(route->child(1)->text(2), QStringLiteral("二丁目→市役所 180円 → 190円"));
    emit page->tree_cmp->itemDoubleClicked(route->child(0), 0);
    ASSERT_EQ(f.TableFileName(), QStringLiteral("fare_rules.txt"));
    EXPECT_EQ(f.grid1->Row(), 1);
    // The CSV keeps a line a ride.
    const QString csv = dir.filePath("cmp.csv");
    ASSERT_TRUE(page->ExportCsv(csv));
    EXPECT_EQ(ReadFile(csv).count(",fare_ride_changed,R1,"), 3);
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
