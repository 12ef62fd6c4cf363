// The built-in checker in the real main window: both checks fill the page
// "チェック結果", whose findings stand under one line per rule, sort and
// filter; a double-click lands on the finding's cell in the editor, and the
// report is written beside the program.
#include "feed_fixture.h"

#include "check/checker.h"
#include "check/rules.h"
#include "forms/check_runner.h"
#include "forms/findings_model.h"
#include "forms/findings_page.h"
#include "tools/check_script.h"
#include "tools/line_tools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <zip.h>

#include <algorithm>
#include <functional>

namespace {

// Waits with events flowing until pred holds (the check runs on its own
// thread and reports through the event queue).
bool WaitFor(const std::function<bool()> &pred)
{
    for (int i = 0; i < 6000 && !pred(); ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    return pred();
}

// A small feed whose faults are known: stop_times.txt refers to the unknown
// stop "S99" on record kBadRecord (field stop_id, the header's field 3), far
// enough down that the table has to scroll to it; stops.txt has a latitude
// that is no number on record 2 (field stop_lat, 2); notes.txt is no file of
// the standard (a finding about the whole file).
constexpr int kTrips = 60;
constexpr int kBadRecord = 151;

void WriteFeed(const QString &dir)
{
    WriteFile(dir + "/agency.txt",
              "agency_id,agency_name,agency_url,agency_timezone,agency_lang,agency_phone\n"
              "8000020130001,テストバス,https://example.jp/,Asia/Tokyo,ja,03-0000-0000\n");
    WriteFile(dir + "/stops.txt",
              "stop_id,stop_name,stop_lat,stop_lon,location_type\n"
              "S1,駅前,35.6800,139.7600,0\n"
              "S2,市役所,abc,139.7610,0\n"
              "S3,病院,35.6820,139.7620,0\n");
    WriteFile(dir + "/routes.txt",
              "route_id,agency_id,route_short_name,route_long_name,route_type\n"
              "R1,8000020130001,1,駅前線,3\n");
    WriteFile(dir + "/calendar.txt",
              "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
              "平日,1,1,1,1,1,0,0,20240101,20991231\n");
    QByteArray trips = "route_id,service_id,trip_id\n";
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    int record = 0;
    for (int t = 1; t <= kTrips; ++t) {
        trips += "R1,平日,T" + QByteArray::number(t) + "\n";
        for (int s = 1; s <= 3; ++s) {
            ++record;
            const QByteArray time = QString::asprintf("%02d:%02d:00", 6 + t / 6, (t % 6) * 10 + s).toUtf8();
            const QByteArray stop = record == kBadRecord ? "S99" : "S" + QByteArray::number(s);
            times += "T" + QByteArray::number(t) + "," + time + "," + time + "," + stop + "," + QByteArray::number(s)
                     + "\n";
        }
    }
    WriteFile(dir + "/trips.txt", trips);
    WriteFile(dir + "/stop_times.txt", times);
    WriteFile(dir + "/feed_info.txt",
              "feed_publisher_name,feed_publisher_url,feed_lang,feed_start_date,feed_end_date\n"
              "テストバス,https://example.jp/,ja,20240101,20991231\n");
    WriteFile(dir + "/notes.txt", "memo\nnot a feed file\n");
}

// Writes the files of folder into a zip at path (stored, names only).
bool WriteZip(const QString &folder, const QString &path)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    std::vector<QByteArray> keep;   // libzip reads the buffers at zip_close
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        keep.push_back(ReadFile(QDir(folder).filePath(name)));
        zip_source_t *source = zip_source_buffer(archive, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

// The report files beside the program (each window test has a program
// folder of its own), removed before and after every test.
class CheckResults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_exe = ExeDir();
        ASSERT_FALSE(QFileInfo::exists(m_exe + "feedvalidator")) << "a validator is already installed here";
        RemoveOutputs();
        ASSERT_TRUE(m_base.isValid());
        m_feed = m_base.filePath("フィード feed");
        WriteFeed(m_feed);
        m_windows = MakeWindows();
        f = m_windows->form.get();
        page = f->TabSheet4;
    }
    void TearDown() override
    {
        m_windows.reset();
        QDir(m_exe + "feedvalidator").removeRecursively();
        RemoveOutputs();
    }
    void RemoveOutputs()
    {
        for (const char *name : {"Chk.bat", "chk.html", "chk_builtin.html", "chk_gtfs.zip"})
            QFile::remove(m_exe + QString::fromLatin1(name));
    }

    // Opens the feed folder and presses "GTFSチェック開始"; waits for the page.
    void CheckFolder()
    {
        OpenFolder(*f, m_feed);
        f->btn_v_check->click();
        ASSERT_TRUE(WaitFor([&] { return f->btn_v_check->isEnabled(); }));
        ASSERT_EQ(f->PageControl1->currentWidget(), page);
    }

    // The shown line of the first finding with code; invalid when none.
    QModelIndex IndexOf(const QString &code) const
    {
        for (int g = 0; g < page->Filter->rowCount(); ++g) {
            const QModelIndex rule = page->Filter->index(g, 0);
            for (int r = 0; r < page->Filter->rowCount(rule); ++r) {
                const QModelIndex at = page->Filter->index(r, 0, rule);
                if (page->FindingAt(at)->code == code)
                    return at;
            }
        }
        return {};
    }

    // Double-clicks the shown line of a finding as the user does.
    void DoubleClickRow(const QModelIndex &line)
    {
        QTreeView *view = page->grid_findings;
        const QModelIndex index = line.siblingAtColumn(FindingsModel::ColMessage);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    // Whether the grid's current cell is wholly inside its viewport.
    bool CurrentCellInView() const
    {
        const QModelIndex index = f->grid1->model()->index(f->grid1->Row() - 1, f->grid1->Col() - 1);
        return f->grid1->viewport()->rect().contains(f->grid1->visualRect(index));
    }

    QString m_exe;
    QTemporaryDir m_base;
    QString m_feed;
    std::unique_ptr<Windows> m_windows;
    TForm1 *f = nullptr;
    FindingsPage *page = nullptr;
};

// The text of column col of every finding shown, rule by rule.
QStringList Shown(const FindingsPage &page, int col)
{
    QStringList values;
    for (int g = 0; g < page.Filter->rowCount(); ++g) {
        const QModelIndex rule = page.Filter->index(g, 0);
        for (int r = 0; r < page.Filter->rowCount(rule); ++r)
            values << page.Filter->index(r, col, rule).data().toString();
    }
    return values;
}

TEST_F(CheckResults, PageComesAfterTheTwoPagesAndWaitsForACheck)
{
    // The map, the timetables, the operating days and the fares follow it.
    ASSERT_EQ(f->PageControl1->count(), 8);
    EXPECT_EQ(f->PageControl1->widget(2), page);
    EXPECT_EQ(f->PageControl1->tabText(2), QStringLiteral("チェック結果"));
    EXPECT_EQ(f->PageControl1->tabText(3), QStringLiteral("地図"));
    EXPECT_EQ(f->PageControl1->tabText(4), QStringLiteral("時刻表"));
    EXPECT_EQ(f->PageControl1->tabText(5), QStringLiteral("運行日"));
    EXPECT_EQ(f->PageControl1->tabText(6), QStringLiteral("運賃表"));
    EXPECT_EQ(f->PageControl1->tabText(7), QStringLiteral("新旧比較"));
    EXPECT_EQ(page->Model->rowCount(), 0);
    EXPECT_FALSE(page->btn_open_report->isEnabled());
    EXPECT_EQ(page->btn_open_report->text(), QStringLiteral("レポートを開く"));
    EXPECT_FALSE(f->Panel_check->isVisible());
}

TEST_F(CheckResults, FolderCheckShowsWhatTheCheckerFinds)
{
    CheckFolder();
    const check::Result expected = check::CheckFeed(m_feed);
    ASSERT_EQ(expected.status, check::Result::Status::Done);
    ASSERT_GT(expected.errors, 0);

    // Counts at the top; a line per rule (errors first, then warnings, then
    // notes, each in the rule list's order) with its count, and under it
    // every kept finding of the rule in the checker's order.
    const QString counts = page->Label_counts->text();
    EXPECT_TRUE(counts.contains(QStringLiteral("エラー %1件").arg(expected.errors))) << counts.toStdString();
    EXPECT_TRUE(counts.contains(QStringLiteral("警告 %1件").arg(expected.warnings))) << counts.toStdString();
    EXPECT_TRUE(counts.contains(QStringLiteral("情報 %1件").arg(expected.infos))) << counts.toStdString();
    EXPECT_EQ(page->Filter->ShownFindings(), int(expected.findings.size()));
    const auto place = [](const QString &code) {
        const check::RuleInfo *rule = check::FindRule(code);
        return std::pair(int(rule->severity), int(rule - check::AllRules().data()));
    };
    std::vector<check::Finding> ordered = expected.findings;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const check::Finding &a, const check::Finding &b) { return place(a.code) < place(b.code); });
    size_t next = 0;
    for (int g = 0; g < page->Filter->rowCount(); ++g) {
        const QModelIndex rule = page->Filter->index(g, 0);
        ASSERT_LT(next, ordered.size());
        const QString code = ordered[next].code;
        EXPECT_TRUE(page->grid_findings->isExpanded(rule)) << code.toStdString();
        EXPECT_TRUE(page->grid_findings->isFirstColumnSpanned(g, QModelIndex())) << code.toStdString();
        EXPECT_EQ(rule.data().toString(), QStringLiteral("%1\u3000%2\u3000%3件")
                                              .arg(check::SeverityLabel(ordered[next].severity),
                                                   QString::fromUtf8(check::FindRule(code)->title),
                                                   QString::number(expected.countByCode.at(code))));
        EXPECT_EQ(page->FindingAt(rule), nullptr);
        for (int r = 0; r < page->Filter->rowCount(rule); ++r, ++next) {
            ASSERT_LT(next, ordered.size());
            const check::Finding &want = ordered[next];
            auto cell = [&](int c) { return page->Filter->index(r, c, rule).data().toString(); };
            EXPECT_EQ(want.code, code);
            EXPECT_EQ(cell(FindingsModel::ColSeverity), check::SeverityLabel(want.severity));
            EXPECT_EQ(cell(FindingsModel::ColFile), want.file);
            EXPECT_EQ(cell(FindingsModel::ColLine), want.record > 0    ? QString::number(want.record)
                                                    : want.record == 0 ? QStringLiteral("項目名")
                                                                       : QString());
            EXPECT_EQ(cell(FindingsModel::ColField), want.field);
            EXPECT_EQ(cell(FindingsModel::ColMessage), want.message);
            EXPECT_EQ(page->Filter->index(r, FindingsModel::ColRule, rule).data(Qt::ToolTipRole).toString(), want.code);
        }
    }
    EXPECT_EQ(next, ordered.size());
    EXPECT_TRUE(page->Label_target->text().contains(QDir::toNativeSeparators(m_feed)));

    // The seeded faults are among them.
    for (const char *code : {"unknown_stop_id", "invalid_number", "unknown_file"})
        EXPECT_TRUE(IndexOf(QString::fromLatin1(code)).isValid()) << code;

    // The report beside the program, under the validator's name (none is
    // installed), opened by the button.
    EXPECT_TRUE(page->btn_open_report->isEnabled());
    EXPECT_EQ(page->ReportPath(), m_exe + "chk.html");
    const QString html = QString::fromUtf8(ReadFile(m_exe + "chk.html"));
    EXPECT_TRUE(html.contains(QStringLiteral("存在しない停留所・標柱IDの参照")));
    EXPECT_TRUE(html.contains(QStringLiteral("S99")));
    // No outside validator: no script.
    EXPECT_FALSE(QFileInfo::exists(m_exe + "Chk.bat"));
}

TEST_F(CheckResults, DoubleClickLandsOnTheFindingsCell)
{
    CheckFolder();
    struct Case
    {
        const char *code;
        QString file;
        int col, row;   // the grid's cell; 0 when the finding is about the whole file
    };
    const Case cases[] = {
        {"unknown_stop_id", "stop_times.txt", 3 + 1, kBadRecord},
        {"invalid_number", "stops.txt", 2 + 1, 2},
        {"unknown_file", "notes.txt", 0, 0},
        // Back to a file loaded before: the chooser opens it again.
        {"unknown_stop_id", "stop_times.txt", 3 + 1, kBadRecord},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        f->PageControl1->setCurrentWidget(page);
        const QModelIndex line = IndexOf(QString::fromLatin1(c.code));
        ASSERT_TRUE(line.isValid());
        DoubleClickRow(line);
        EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
        EXPECT_EQ(f->dir1->Directory(), QDir::toNativeSeparators(m_feed));
        EXPECT_EQ(f->cmb_filename->currentText(), c.file);
        if (c.col == 0) {
            // The file opens as the chooser opens it: on its first cell.
            EXPECT_EQ(f->grid1->Cells(1, 1), QStringLiteral("not a feed file"));
            EXPECT_EQ(f->grid1->Col(), 1);
            EXPECT_EQ(f->grid1->Row(), 1);
            continue;
        }
        EXPECT_EQ(f->grid1->Col(), c.col);
        EXPECT_EQ(f->grid1->Row(), c.row);
        EXPECT_TRUE(CurrentCellInView());
        EXPECT_EQ(f->grid1->currentIndex(), f->grid1->model()->index(c.row - 1, c.col - 1));
    }
    EXPECT_EQ(f->grid1->Cells(4, kBadRecord), QStringLiteral("S99"));
}

TEST_F(CheckResults, DoubleClickKeepsTheEditsOfTheFileShown)
{
    CheckFolder();
    OpenFolder(*f, m_feed);
    ASSERT_EQ(PickFile(*f, "stops.txt"), QString());
    f->grid1->setCells(2, 1, QStringLiteral("駅前（編集）"));
    f->PageControl1->setCurrentWidget(page);
    DoubleClickRow(IndexOf("invalid_number"));
    EXPECT_EQ(f->grid1->Cells(2, 1), QStringLiteral("駅前（編集）"));
    EXPECT_EQ(f->grid1->Col(), 3);
    EXPECT_EQ(f->grid1->Row(), 2);
}

TEST_F(CheckResults, ChangedFolderIsLaidOverTheFeedAndItsFindingsOpenTheSavedFile)
{
    // The saved stops.txt mends S2 and breaks S3; the rest comes from the feed.
    WriteFile(m_feed + "(変更)/stops.txt",
              "stop_id,stop_name,stop_lat,stop_lon,location_type\n"
              "S1,駅前,35.6800,139.7600,0\n"
              "S2,市役所,35.6810,139.7610,0\n"
              "S3,病院,xyz,139.7620,0\n");
    CheckFolder();
    EXPECT_EQ(page->Label_note->text(), QStringLiteral("変更フォルダの1ファイルを重ねてチェックしました"));
    EXPECT_FALSE(page->Label_note->isHidden());
    const QModelIndex line = IndexOf("invalid_number");
    ASSERT_TRUE(line.isValid());
    EXPECT_EQ(page->FindingAt(line)->record, 3);

    // The finding opens the saved file, from the feed folder, without a question.
    EXPECT_EQ(AnswerModals([&] { DoubleClickRow(line); }, {}).size(), 0);
    EXPECT_EQ(f->dir1->Directory(), QDir::toNativeSeparators(m_feed));
    EXPECT_EQ(f->grid1->Cells(3, 3), QStringLiteral("xyz"));
    EXPECT_EQ(f->grid1->Row(), 3);
    EXPECT_EQ(f->Label_source->text(), QStringLiteral("変更後のファイルを表示中"));
}

TEST_F(CheckResults, EnterOnARowOpensItsFinding)
{
    CheckFolder();
    const QModelIndex line = IndexOf("invalid_number");
    ASSERT_TRUE(line.isValid());
    page->grid_findings->setCurrentIndex(line);
    QTest::keyClick(page->grid_findings, Qt::Key_Return);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(f->cmb_filename->currentText(), "stops.txt");
    EXPECT_EQ(f->grid1->Col(), 3);
    EXPECT_EQ(f->grid1->Row(), 2);
}

TEST_F(CheckResults, TreeSortsAndFilters)
{
    CheckFolder();
    const int all = page->Filter->ShownFindings();
    ASSERT_GT(all, 2);
    auto shown = [&](int col) { return Shown(*page, col); };

    // Severity: errors only, then none of them.
    page->chk_warning->setChecked(false);
    page->chk_info->setChecked(false);
    for (const QString &s : shown(FindingsModel::ColSeverity))
        EXPECT_EQ(s, QStringLiteral("エラー"));
    EXPECT_GT(page->Filter->ShownFindings(), 0);
    page->chk_error->setChecked(false);
    EXPECT_EQ(page->Filter->ShownFindings(), 0);
    EXPECT_EQ(page->Filter->rowCount(), 0);   // no rule's line without findings
    EXPECT_EQ(page->Label_shown->text(), QStringLiteral("%1件中 0件を表示").arg(all));
    for (QCheckBox *b : {page->chk_error, page->chk_warning, page->chk_info})
        b->setChecked(true);
    EXPECT_EQ(page->Filter->ShownFindings(), all);
    EXPECT_EQ(page->Label_shown->text(), QStringLiteral("%1件を表示").arg(all));

    // File.
    const int stopTimes = page->cmb_findings_file->findText("stop_times.txt");
    ASSERT_GT(stopTimes, 0);
    page->cmb_findings_file->setCurrentIndex(stopTimes);
    EXPECT_GT(page->Filter->ShownFindings(), 0);
    for (const QString &file : shown(FindingsModel::ColFile))
        EXPECT_EQ(file, "stop_times.txt");
    page->cmb_findings_file->setCurrentIndex(0);
    EXPECT_EQ(page->Filter->ShownFindings(), all);

    // Text, in the message, the field or the rule's code, case ignored; the
    // rules' lines come back open.
    QTest::keyClicks(page->edt_findings_filter, "s99");
    ASSERT_GT(page->Filter->ShownFindings(), 0);
    for (const QString &message : shown(FindingsModel::ColMessage))
        EXPECT_TRUE(message.contains("S99")) << message.toStdString();
    page->edt_findings_filter->setText("UNKNOWN_FILE");
    EXPECT_EQ(shown(FindingsModel::ColFile), QStringList{"notes.txt"});
    page->edt_findings_filter->clear();
    EXPECT_EQ(page->Filter->ShownFindings(), all);
    for (int g = 0; g < page->Filter->rowCount(); ++g) {
        EXPECT_TRUE(page->grid_findings->isExpanded(page->Filter->index(g, 0)));
        EXPECT_TRUE(page->grid_findings->isFirstColumnSpanned(g, QModelIndex()));
    }

    // Sorting by a click on a header: rows as numbers within each rule, the
    // rules in their order; severity by weight.
    const QStringList rulesBefore = [&] {
        QStringList rules;
        for (int g = 0; g < page->Filter->rowCount(); ++g)
            rules << page->Filter->index(g, 0).data().toString();
        return rules;
    }();
    QHeaderView *header = page->grid_findings->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(FindingsModel::ColLine) + 5, header->height() / 2));
    for (int g = 0; g < page->Filter->rowCount(); ++g) {
        const QModelIndex rule = page->Filter->index(g, 0);
        EXPECT_EQ(rule.data().toString(), rulesBefore[g]);
        int last = -2;
        for (int r = 0; r < page->Filter->rowCount(rule); ++r) {
            const int n = page->FindingAt(page->Filter->index(r, 0, rule))->record;
            EXPECT_LE(last, n);
            last = n;
        }
    }
    page->grid_findings->sortByColumn(FindingsModel::ColSeverity, Qt::AscendingOrder);
    const QStringList severities = shown(FindingsModel::ColSeverity);
    QStringList ranked = severities;
    auto rank = [](const QString &s) { return s == "エラー" ? 0 : s == "警告" ? 1 : 2; };
    std::stable_sort(ranked.begin(), ranked.end(), [&](const QString &a, const QString &b) { return rank(a) < rank(b); });
    EXPECT_EQ(severities, ranked);
    EXPECT_EQ(severities.first(), "エラー");
}

// The row of a finding is the grid's row label, which "行へ移動" takes: a
// value with a line break makes the file's lines run ahead of the rows. A
// message that names another row names it so too.
TEST_F(CheckResults, RowIsTheGridsRowNumber)
{
    WriteFile(m_feed + "/stops.txt",
              "stop_id,stop_name,stop_lat,stop_lon,location_type\n"
              "S1,\"駅前\n北口\",35.6800,139.7600,0\n"
              "S2,市役所,abc,139.7610,0\n"
              "S3,病院,35.6820,139.7620,0\n"
              "S2,市役所東,35.6830,139.7630,0\n");
    CheckFolder();
    const QModelIndex duplicate = IndexOf("duplicate_key");
    ASSERT_TRUE(duplicate.isValid());
    EXPECT_EQ(duplicate.siblingAtColumn(FindingsModel::ColLine).data().toString(), "4");
    EXPECT_EQ(duplicate.siblingAtColumn(FindingsModel::ColMessage).data().toString(),
              QStringLiteral("stop_id「S2」（市役所）が重複しています（2行目にもあります）。"));
    // The command line and the report keep the file's lines.
    EXPECT_EQ(page->FindingAt(duplicate)->message, QStringLiteral("stop_id「S2」（市役所）が重複しています（4行目にもあります）。"));
    const QModelIndex line = IndexOf("invalid_number");
    ASSERT_TRUE(line.isValid());
    ASSERT_EQ(page->FindingAt(line)->line, 4);
    const QModelIndex row = line.siblingAtColumn(FindingsModel::ColLine);
    EXPECT_EQ(row.data().toString(), "2");
    EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), QStringLiteral("表の2行目"));
    DoubleClickRow(line);
    EXPECT_EQ(f->cmb_filename->currentText(), "stops.txt");
    EXPECT_EQ(f->grid1->Row(), 2);
    EXPECT_EQ(f->grid1->Cells(0, 2).trimmed(), "2");
    EXPECT_EQ(f->grid1->Cells(3, 2), "abc");

    // A finding about the whole file shows no row.
    const QModelIndex whole = IndexOf("unknown_file").siblingAtColumn(FindingsModel::ColLine);
    ASSERT_TRUE(whole.isValid());
    EXPECT_EQ(whole.data().toString(), QString());
    EXPECT_FALSE(whole.data(Qt::ToolTipRole).isValid());
}

TEST_F(CheckResults, ASecondPressWhileCheckingStartsNothing)
{
    OpenFolder(*f, m_feed);
    f->btn_v_check->click();
    // Until the check's end comes through the event queue it is running.
    EXPECT_FALSE(f->btn_v_check->isEnabled());
    EXPECT_FALSE(f->BitBtn9->isEnabled());
    EXPECT_TRUE(f->Panel_check->isVisible());
    EXPECT_FALSE(f->StartBuiltinCheck(m_feed));
    ASSERT_TRUE(WaitFor([&] { return f->btn_v_check->isEnabled(); }));
    EXPECT_TRUE(f->BitBtn9->isEnabled());
    EXPECT_FALSE(f->Panel_check->isVisible());
    EXPECT_EQ(f->PageControl1->currentWidget(), page);
}

// A stopped check changes neither the page nor the report. The feed is big
// enough that the check is still reading when the button is pressed.
TEST_F(CheckResults, CancelLeavesThePageAsItWas)
{
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    for (int i = 1; i <= 60000; ++i)
        times += "T1,08:00:00,08:00:00,S1," + QByteArray::number(i) + "\n";
    WriteFile(m_feed + "/stop_times.txt", times);
    const QString before = page->Label_target->text();
    OpenFolder(*f, m_feed);
    f->PageControl1->setCurrentWidget(f->TabSheet1);

    f->btn_v_check->click();
    f->btn_check_cancel->click();
    EXPECT_EQ(f->Label_check_stage->text(), QStringLiteral("中止しています"));
    ASSERT_TRUE(WaitFor([&] { return f->btn_v_check->isEnabled(); }));

    EXPECT_FALSE(f->Panel_check->isVisible());
    EXPECT_TRUE(f->BitBtn9->isEnabled());
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(page->Label_target->text(), before);
    EXPECT_EQ(page->Model->rowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(m_exe + "chk.html"));
}

TEST_F(CheckResults, MissingFileIsSaidOnDoubleClick)
{
    QFile::remove(m_feed + "/calendar.txt");
    CheckFolder();
    const QModelIndex line = IndexOf("missing_required_file");
    ASSERT_TRUE(line.isValid());
    const ModalAnswer answer = AnswerNextModal([&] { DoubleClickRow(line); });
    EXPECT_EQ(answer.text, QStringLiteral("×calendar.txt はフォルダにないため、開けません。"));
    EXPECT_EQ(f->PageControl1->currentWidget(), page);
}

// Answers the zip check's open dialog with path.
void AnswerOpenDialog(QTimer &poll, const QString &path)
{
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&poll, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        if (QWidget *focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    poll.start();
}

TEST_F(CheckResults, ZipCheckShowsTheZipsFindings)
{
    const QString zip = m_base.filePath("フィード.zip");
    ASSERT_TRUE(WriteZip(m_feed, zip));
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    QTimer poll;
    AnswerOpenDialog(poll, zip);
    f->BitBtn9->click();
    ASSERT_TRUE(WaitFor([&] { return f->BitBtn9->isEnabled(); }));
    ASSERT_EQ(f->PageControl1->currentWidget(), page);

    const check::Result expected = check::CheckFeed(zip);
    ASSERT_EQ(expected.status, check::Result::Status::Done);
    EXPECT_TRUE(page->CheckedZip());
    EXPECT_EQ(page->Filter->ShownFindings(), int(expected.findings.size()));
    EXPECT_TRUE(page->Label_counts->text().contains(QStringLiteral("エラー %1件").arg(expected.errors)));
    EXPECT_TRUE(page->Label_target->text().contains(QStringLiteral("zipファイル")));
    // Without a validator nothing is copied for it.
    EXPECT_FALSE(QFileInfo::exists(m_exe + "chk_gtfs.zip"));
    EXPECT_TRUE(QFileInfo::exists(m_exe + "chk.html"));

    // A file inside a zip cannot be opened in the editor.
    const QModelIndex line = IndexOf("unknown_stop_id");
    ASSERT_TRUE(line.isValid());
    const ModalAnswer answer = AnswerNextModal([&] { DoubleClickRow(line); });
    EXPECT_TRUE(answer.text.isEmpty());
    EXPECT_EQ(f->PageControl1->currentWidget(), page);
}

TEST_F(CheckResults, UnreadablePathIsShownOnThePage)
{
    const QString zip = m_base.filePath("broken.zip");
    WriteFile(zip, "PK\x03\x04 not really a zip");
    ASSERT_TRUE(f->StartBuiltinCheck(zip));
    ASSERT_TRUE(WaitFor([&] { return f->BitBtn9->isEnabled(); }));
    const check::Result expected = check::CheckFeed(zip);
    ASSERT_EQ(expected.status, check::Result::Status::Unreadable);
    EXPECT_TRUE(page->Label_counts->text().contains(expected.failure.toHtmlEscaped()));
    EXPECT_EQ(page->Filter->rowCount(), 0);
}

// With the outside validator installed, it runs as it always did and keeps
// "chk.html"; the built-in report goes beside it.
TEST_F(CheckResults, ValidatorKeepsItsReportName)
{
    WriteFile(m_exe + "feedvalidator/feedvalidator",
              "#!/bin/sh\n"
              "{ echo validator; } > \"$3.part\"\n"
              "/bin/mv \"$3.part\" \"$3\"\n");
    QFile::setPermissions(m_exe + "feedvalidator/feedvalidator", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(ValidatorInstalled(m_exe));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", m_base.path().toUtf8());   // no terminal

    OpenFolder(*f, m_feed);
    f->btn_v_check->click();
    ASSERT_TRUE(WaitFor([&] { return f->btn_v_check->isEnabled(); }));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(m_exe + "chk.html"); }));
    qputenv("PATH", oldPath);

    EXPECT_TRUE(QFileInfo::exists(m_exe + "Chk.bat"));
    EXPECT_EQ(ReadFile(m_exe + "chk.html"), QByteArray("validator\n"));
    EXPECT_EQ(page->ReportPath(), m_exe + "chk_builtin.html");
    EXPECT_TRUE(QString::fromUtf8(ReadFile(m_exe + "chk_builtin.html")).contains(QStringLiteral("GTFS-JPチェック結果")));
    EXPECT_EQ(f->PageControl1->currentWidget(), page);
    // The check looked the validator up: the pages describe it again.
    EXPECT_EQ(f->Label5->text(), QStringLiteral("feedvalidatorでのチェック"));
    EXPECT_EQ(f->Label6->text(), QStringLiteral("（全角文字のフォルダ禁止）"));
    EXPECT_EQ(f->Label10->text(), QStringLiteral("FeedValidator(バージョン1.2.15)を利用してチェックします。"));
    EXPECT_EQ(f->Label16->text(), QStringLiteral("チェック結果は英語で表示されます。"));
}

// Without the outside validator the pages describe the built-in checker and
// name the folder its report goes to; nothing speaks of English results or
// Windows folders.
TEST_F(CheckResults, PagesDescribeTheBuiltInChecker)
{
    const QString folder = QDir::toNativeSeparators(m_exe);
    EXPECT_EQ(f->Label10->text(), QStringLiteral("このプログラムに内蔵のチェック機能でチェックします。"));
    EXPECT_EQ(f->Label16->text(), QStringLiteral("チェック結果は日本語で「チェック結果」ページに表示されます。"));
    EXPECT_EQ(f->Label12->text(), QStringLiteral("レポート（chk.html）の保存先：%1").arg(folder));
    EXPECT_EQ(f->Label5->text(), QStringLiteral("内蔵のチェック機能で確認"));
    EXPECT_TRUE(f->btn_v_check->toolTip().contains(folder));
    for (QLabel *label : {f->Label5, f->Label6, f->Label10, f->Label12, f->Label16, f->Label18, f->Label19}) {
        for (const QString &gone : {QStringLiteral("FeedValidator"), QStringLiteral("feedvalidator"),
                                    QStringLiteral("英語"), QStringLiteral("全角文字のフォルダ"), QStringLiteral("C:\\")})
            EXPECT_FALSE(label->text().contains(gone)) << label->objectName().toStdString();
    }
}

// A rule that found more than the checker keeps: its line says the whole
// count, its findings stay under it, and the other rules stay in sight.
TEST(FindingsPageAlone, ARuleOfThousandsStaysOneLine)
{
    check::Result result;
    result.path = QStringLiteral("/feed");
    const auto add = [&](const char *code, check::Severity severity, int record, qint64 count) {
        check::Finding f;
        f.severity = severity;
        f.file = QStringLiteral("stop_times.txt");
        f.line = record + 1;
        f.record = record;
        f.code = QString::fromLatin1(code);
        f.message = QStringLiteral("指摘 %1").arg(record);
        result.findings.push_back(f);
        result.countByCode[f.code] = count;
    };
    // In the checker's order (by file and line), not the rules' order.
    add("unknown_file", check::Severity::Info, -1, 1);
    for (int r = 1; r <= 1000; ++r)
        add("missing_required_value", check::Severity::Error, r, 2500);
    add("leading_or_trailing_whitespace", check::Severity::Warning, 3, 1);
    add("unclosed_quote", check::Severity::Error, 7, 1);
    result.errors = 2501;
    result.warnings = 1;
    result.infos = 1;

    FindingsPage page;
    page.resize(900, 600);
    page.show();
    std::vector<int> activated;   // the records of the findings opened
    QObject::connect(&page, &FindingsPage::FindingActivated,
                     [&](const check::Finding &f) { activated.push_back(f.record); });
    page.ShowResult(result, QString(), QString());
    page.SetNote(QStringLiteral("変更フォルダの2ファイルを重ねてチェックしました"));
    EXPECT_FALSE(page.Label_note->isHidden());
    EXPECT_EQ(page.Label_note->text(), QStringLiteral("変更フォルダの2ファイルを重ねてチェックしました"));

    QStringList rules;
    for (int g = 0; g < page.Filter->rowCount(); ++g)
        rules << page.Filter->index(g, 0).data().toString();
    EXPECT_EQ(rules, (QStringList{
                         QStringLiteral("エラー\u3000閉じていない引用符\u30001件"),
                         QStringLiteral("エラー\u3000必須項目が空\u30002,500件（先頭の1,000件を一覧）"),
                         QStringLiteral("警告\u3000値の前後の空白\u30001件"),
                         QStringLiteral("情報\u3000規格にないファイル\u30001件"),
                     }));
    const QModelIndex many = page.Filter->index(1, 0);
    EXPECT_EQ(page.Filter->rowCount(many), 1000);
    EXPECT_EQ(page.Filter->ShownFindings(), 1003);
    EXPECT_EQ(page.Label_shown->text(), QStringLiteral("1003件を表示"));

    // A double-click on a rule's line closes and opens it, and opens no
    // finding; the rules below move up into sight.
    QTreeView *view = page.grid_findings;
    const QModelIndex warning = page.Filter->index(2, 0);
    EXPECT_FALSE(view->viewport()->rect().intersects(view->visualRect(warning)));
    const QPoint at = view->visualRect(many).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(view->isExpanded(many));
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(warning)));
    // Closed stays closed while the filter changes; Enter opens it again.
    page.chk_info->setChecked(false);
    EXPECT_FALSE(view->isExpanded(page.Filter->index(1, 0)));
    page.chk_info->setChecked(true);
    EXPECT_FALSE(view->isExpanded(page.Filter->index(1, 0)));
    view->setCurrentIndex(page.Filter->index(1, 0));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(view->isExpanded(page.Filter->index(1, 0)));
    EXPECT_TRUE(activated.empty());

    // Enter on a finding opens it.
    view->setCurrentIndex(page.Filter->index(4, 0, page.Filter->index(1, 0)));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(activated, std::vector<int>{5});

    // A new result opens every rule again and clears the note.
    const QPoint first = view->visualRect(page.Filter->index(0, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, first);
    EXPECT_FALSE(view->isExpanded(page.Filter->index(0, 0)));
    page.ShowResult(result, QString(), QString());
    EXPECT_TRUE(view->isExpanded(page.Filter->index(0, 0)));
    EXPECT_TRUE(page.Label_note->isHidden());
}

// Closing the window while a check runs stops the check and waits for it.
TEST(CheckRunnerLife, WindowClosedWhileChecking)
{
    QTemporaryDir base;
    const QString feed = base.filePath("feed");
    WriteFeed(feed);
    auto w = MakeWindows();
    ASSERT_TRUE(w->form->StartBuiltinCheck(feed));
    w.reset();
    QApplication::processEvents();
    QFile::remove(ExeDir() + "chk.html");
}

} // namespace

// A finding that offers a mend: "修正" makes it on the table that shows its
// file, as one step undo takes back, and the check runs again on the table
// as it now is.
TEST_F(CheckResults, FixMendsTheTableAsOneStep)
{
    WriteFile(m_feed + "/stops.txt",
              "stop_id,stop_name,stop_lat,stop_lon,location_type\n"
              "S1,駅前,35.6800,139.7600,0\n"
              "S2,市役所,35.6810,139.7610,0\n"
              "S3, 病院 ,35.6820,139.7620,0\n");
    CheckFolder();
    const QModelIndex line = IndexOf(QStringLiteral("leading_or_trailing_whitespace"));
    ASSERT_TRUE(line.isValid());
    EXPECT_TRUE(page->btn_fix_all->isEnabled());
    DoubleClickRow(line);   // stops.txt in the table
    ASSERT_EQ(f->TableFileName(), QStringLiteral("stops.txt"));
    f->PageControl1->setCurrentWidget(page);
    page->grid_findings->setCurrentIndex(IndexOf(QStringLiteral("leading_or_trailing_whitespace")));
    ASSERT_TRUE(page->btn_fix->isEnabled());
    const QList<ModalAnswer> said = AnswerModals([&] { page->btn_fix->click(); }, {});
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].text.startsWith(QStringLiteral("◎stops.txt を直しました（値の前後の空白を削除：1件）"))) << said[0].text.toStdString();
    EXPECT_EQ(f->grid1->Cells(2, 3), QStringLiteral("病院"));
    EXPECT_TRUE(f->HasUnsavedEdits());
    // Nothing was written: the edit waits for the save, as every edit.
    EXPECT_FALSE(QFileInfo::exists(m_feed + "(変更)"));
    ASSERT_TRUE(WaitFor([&] { return f->btn_v_check->isEnabled(); }));
    EXPECT_FALSE(IndexOf(QStringLiteral("leading_or_trailing_whitespace")).isValid());
    EXPECT_TRUE(page->Label_note->text().contains(QStringLiteral("保存していない「stops.txt」の変更を含めてチェックしました")))
        << page->Label_note->text().toStdString();
    f->Document->History()->undo();
    EXPECT_EQ(f->grid1->Cells(2, 3), QStringLiteral(" 病院 "));
    EXPECT_FALSE(f->HasUnsavedEdits());
}

// "安全な修正をすべて適用" over several files: one set into the changed
// folder after a question naming them; the check after it has none left.
TEST_F(CheckResults, FixAllWritesOneSetIntoTheChangedFolder)
{
    WriteFile(m_feed + "/stops.txt",
              "stop_id,stop_name,stop_lat,stop_lon,location_type\n"
              "S1,駅前 ,35.6800,139.7600,0\n"
              "S2,市役所,35.6810,139.7610,0\n"
              "S3,病院,35.6820,139.7620,0\n");
    QByteArray trips = ReadFile(m_feed + "/trips.txt");
    trips += "R1,平日,T1\n";
    WriteFile(m_feed + "/trips.txt", trips);
    CheckFolder();
    ASSERT_TRUE(IndexOf(QStringLiteral("repeated_row")).isValid());
    ASSERT_TRUE(page->btn_fix_all->isEnabled());
    const QList<ModalAnswer> said = AnswerModals([&] { page->btn_fix_all->click(); }, {QStringLiteral("書き込む")});
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(said[0].text.contains(QStringLiteral("「stops.txt」「trips.txt」を書き込みます"))) << said[0].text.toStdString();
    EXPECT_TRUE(said[0].text.contains(QStringLiteral("繰り返しの行を削除：1件")));
    EXPECT_TRUE(said[1].text.startsWith(QStringLiteral("◎変更フォルダ"))) << said[1].text.toStdString();
    EXPECT_EQ(QDir(m_feed + "(変更)").entryList(QDir::Files), (QStringList{"stops.txt", "trips.txt"}));
    ASSERT_TRUE(WaitFor([&] { return f->btn_v_check->isEnabled(); }));
    EXPECT_FALSE(IndexOf(QStringLiteral("repeated_row")).isValid());
    EXPECT_FALSE(IndexOf(QStringLiteral("leading_or_trailing_whitespace")).isValid());
    EXPECT_FALSE(page->btn_fix_all->isEnabled());
}
