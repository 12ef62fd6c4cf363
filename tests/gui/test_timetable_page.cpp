// The page "時刻表" in the real window: a stop's timetable and a route's,
// a minute that opens its row, a time edited and undone, a trip shifted, a
// trip copied into both files as one step and saved with both, and the PDF,
// CSV and command line's printed form.
#include "feed_fixture.h"
#include "../core/file_size_limit.h"
#include "../core/timetable_fixture.h"

#include "feed/gui/pole_print.h"
#include "forms/timetable_page.h"
#include "io/changed_folder.h"
#include "document/edit_history.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

class TimetablePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = dir.filePath("feed");
        timetabletest::WriteTimetableFeed(folder);
        windows = MakeWindows();
        f = windows->form.get();
        OpenFolder(*f, folder);
        PickFile(*f, QStringLiteral("stops.txt"));
        f->PageControl1->setCurrentWidget(f->TabSheet6);
        page = f->TabSheet6;
    }
    // The route view on R1, direction 0, 平日.
    void ShowRoute()
    {
        page->PageControl_tt->setCurrentIndex(1);
        page->ChooseRoute(0, 0, page->Reading->ServiceIndex("平日"));
    }
    QAbstractItemModel *Route() const { return page->grid_tt_route->model(); }
    QString Cell(int row, int col) const { return Route()->index(row, col).data().toString(); }
    // Types a time into a cell of the route view, as the cell's editor does.
    void Type(int row, int col, const QString &text)
    {
        Route()->setData(Route()->index(row, col), text);
        QCoreApplication::processEvents();
    }
    void Current(int row, int col) { page->grid_tt_route->setCurrentIndex(Route()->index(row, col)); }
    // The column of a trip in the route view.
    int ColumnOf(const QString &trip) const
    {
        for (int c = 0; c < Route()->columnCount(); ++c) {
            if (Route()->headerData(c, Qt::Horizontal).toString() == trip)
                return c;
        }
        return -1;
    }
    QString StopTimesCell(const QString &trip, int sequence, const char *field) const
    {
        int tripCol = 0, seqCol = 0, col = 0;
        for (int c = 1; c < f->grid1->ColCount(); ++c) {
            const QString name = f->grid1->Cells(c, 0);
            tripCol = name == "trip_id" ? c : tripCol;
            seqCol = name == "stop_sequence" ? c : seqCol;
            col = name == QLatin1String(field) ? c : col;
        }
        for (int r = 1; r < f->grid1->RowCount(); ++r) {
            if (f->grid1->Cells(tripCol, r) == trip && f->grid1->Cells(seqCol, r) == QString::number(sequence))
                return f->grid1->Cells(col, r);
        }
        return QStringLiteral("<no row>");
    }

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<Windows> windows;
    TForm1 *f = nullptr;
    TimetablePage *page = nullptr;
};

TEST_F(TimetablePageTest, AStopChosenByNameShowsItsServicesHoursAndMarks)
{
    page->edt_tt_stop->setText(QStringLiteral("駅前"));
    QTest::keyClick(page->edt_tt_stop, Qt::Key_Return);
    // The station, with both poles: 平日 and 土日 side by side, 7時 to 25時.
    EXPECT_EQ(page->StopTable.stop, page->Reading->StopIndex("ST"));
    QTableWidget *grid = page->grid_tt_stop;
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("時"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("平日"));
    EXPECT_EQ(grid->rowCount(), 1 + 19);
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("7"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("05"));
    EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("05"));
    EXPECT_EQ(grid->item(1, 3)->text(), QStringLiteral("40a"));
    EXPECT_EQ(grid->item(19, 1)->text(), QStringLiteral("10"));
    EXPECT_TRUE(page->Label_tt_legend->text().contains(QStringLiteral("a：2 病院線　病院行")));
    // Not a stop: said on the page.
    page->edt_tt_stop->setText(QStringLiteral("どこにもない"));
    QTest::keyClick(page->edt_tt_stop, Qt::Key_Return);
    EXPECT_TRUE(page->Label_tt_stop->text().startsWith(QStringLiteral("×")));
    // A title longer than the window wraps: the label is as tall as its lines.
    f->show();
    page->edt_tt_stop->setText(QString(QStringLiteral("長い名前の停留所")).repeated(20));
    QTest::keyClick(page->edt_tt_stop, Qt::Key_Return);
    QTest::qWait(20);
    QLabel *title = page->Label_tt_stop;
    EXPECT_GT(title->heightForWidth(title->width()), title->fontMetrics().height() * 2);
    EXPECT_GE(title->height(), title->heightForWidth(title->width()));

    // A minute double-clicked: its row in stop_times.txt (the table held
    // stops.txt, unedited: no question).
    page->ChooseStop(page->Reading->StopIndex("ST"));
    emit grid->itemDoubleClicked(grid->item(1, 3));
    ASSERT_EQ(f->TableFileName(), QStringLiteral("stop_times.txt"));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(f->grid1->Cells(1, f->grid1->Row()), QStringLiteral("T5"));
    EXPECT_EQ(f->grid1->Cells(4, f->grid1->Row()), QStringLiteral("ST_2"));
}

TEST_F(TimetablePageTest, ATimeEditedMovesArrivalAndDepartureAsOneStepAndUndoes)
{
    ShowRoute();
    const int t2 = ColumnOf(QStringLiteral("T2"));
    ASSERT_GE(t2, 0);
    EXPECT_EQ(Cell(1, t2), QStringLiteral("7:05"));
    // T2 leaves ST_1 at 07:05:30: set to 7:07, both times move by 1:30.
    Type(1, t2, QStringLiteral("7:07"));
    ASSERT_EQ(f->TableFileName(), QStringLiteral("stop_times.txt"));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet6);
    EXPECT_EQ(StopTimesCell("T2", 1, "arrival_time"), QStringLiteral("07:07:00"));
    EXPECT_EQ(StopTimesCell("T2", 1, "departure_time"), QStringLiteral("07:07:00"));
    EXPECT_EQ(f->UndoStack->count(), 1);
    EXPECT_EQ(Cell(1, ColumnOf(QStringLiteral("T2"))), QStringLiteral("7:07"));
    // Later than the next stop's: not yet (7:14), so nothing is red.
    f->menu_undoClick(nullptr);
    EXPECT_EQ(StopTimesCell("T2", 1, "departure_time"), QStringLiteral("07:05:30"));
    ASSERT_TRUE([&] {
        QElapsedTimer t;
        t.start();
        while (Cell(1, ColumnOf(QStringLiteral("T2"))) != QStringLiteral("7:05") && t.elapsed() < 5000)
            QTest::qWait(10);
        return Cell(1, ColumnOf(QStringLiteral("T2"))) == QStringLiteral("7:05");
    }());

    // A time after the next one's shows red.
    Type(1, ColumnOf(QStringLiteral("T1")), QStringLiteral("7:12"));
    EXPECT_EQ(Route()->index(2, ColumnOf(QStringLiteral("T1"))).data(Qt::ForegroundRole).value<QColor>(), QColor(0xd0, 0, 0));
    EXPECT_FALSE(Route()->index(1, ColumnOf(QStringLiteral("T1"))).data(Qt::ForegroundRole).isValid());
    // What is not a time is refused, and the cell shows its time again.
    const ModalAnswer refused = AnswerNextModal([&] { Type(1, ColumnOf(QStringLiteral("T1")), QStringLiteral("朝")); });
    EXPECT_TRUE(refused.text.startsWith(QStringLiteral("×")));
    EXPECT_EQ(Cell(1, ColumnOf(QStringLiteral("T1"))), QStringLiteral("7:12"));
}

TEST_F(TimetablePageTest, ATripShiftedAndCopiedAsOneStepEachTheCopyInBothFilesSavedTogether)
{
    ShowRoute();
    page->spn_tt_minutes->setValue(-5);
    Current(1, ColumnOf(QStringLiteral("T1")));
    page->btn_tt_shift->click();
    EXPECT_EQ(StopTimesCell("T1", 1, "departure_time"), QStringLiteral("07:00:00"));
    EXPECT_EQ(StopTimesCell("T1", 4, "arrival_time"), QStringLiteral("07:15:00"));
    EXPECT_EQ(f->UndoStack->count(), 1);

    // T3 copied 30 minutes later: T3_2 in trips.txt and stop_times.txt.
    page->spn_tt_minutes->setValue(30);
    Current(1, ColumnOf(QStringLiteral("T3")));
    const int rows = f->grid1->RowCount();
    page->btn_tt_copy->click();
    EXPECT_EQ(f->grid1->RowCount(), rows + 3);
    EXPECT_EQ(StopTimesCell("T3_2", 1, "departure_time"), QStringLiteral("25:40:00"));
    EXPECT_EQ(StopTimesCell("T3_2", 4, "arrival_time"), QStringLiteral("25:55:00"));
    EXPECT_EQ(f->UndoStack->count(), 2);
    EXPECT_EQ(f->UndoStack->text(1), QStringLiteral("便を複製"));
    EXPECT_GE(ColumnOf(QStringLiteral("T3_2")), 0);
    TableDocument *trips = f->Document->LinkedDocument(QStringLiteral("trips.txt"));
    ASSERT_NE(trips, nullptr);
    EXPECT_TRUE(trips->HasUnsavedEdits());
    EXPECT_EQ(trips->Cell(3, 4), QStringLiteral("T3_2"));   // right after T3
    EXPECT_EQ(trips->Cell(4, 4), QStringLiteral("市役所"));

    // One undo takes the copy out of both; redo puts it back in both.
    f->menu_undoClick(nullptr);
    EXPECT_EQ(f->grid1->RowCount(), rows);
    EXPECT_EQ(trips->Cell(3, 4), QStringLiteral("T4"));
    EXPECT_FALSE(trips->HasUnsavedEdits());
    f->menu_redoClick(nullptr);
    EXPECT_EQ(trips->Cell(3, 4), QStringLiteral("T3_2"));
    EXPECT_EQ(StopTimesCell("T3_2", 1, "departure_time"), QStringLiteral("25:40:00"));

    // The save writes both files into the changed folder.
    const ModalAnswer saved = AnswerNextModal([&] { f->btn_saveClick(f->btn_save); });
    EXPECT_TRUE(saved.text.contains(QStringLiteral("「stop_times.txt」「trips.txt」"))) << saved.text.toStdString();
    const QString changed = changedfolder::ChangedFolderOf(folder);
    EXPECT_TRUE(ReadFile(changed + "/trips.txt").contains("R1,平日,T3_2,市役所,0\r\n"));
    EXPECT_TRUE(ReadFile(changed + "/stop_times.txt").contains("T3_2,25:40:00,25:40:00,ST_1,1,,\r\n"));
    EXPECT_FALSE(f->HasUnsavedEdits());
    // The next copy's id is free in the feed as saved.
    Current(1, ColumnOf(QStringLiteral("T3")));
    page->btn_tt_copy->click();
    EXPECT_GE(ColumnOf(QStringLiteral("T3_3")), 0);
}

TEST_F(TimetablePageTest, ACopiedTripIsSavedInBothFilesOrNeither)
{
    ShowRoute();
    Current(1, ColumnOf(QStringLiteral("T3")));
    page->btn_tt_copy->click();
    ASSERT_GE(ColumnOf(QStringLiteral("T3_2")), 0);
    // trips.txt cannot be written where the save puts it.
    const QString changed = changedfolder::ChangedFolderOf(folder);
    ASSERT_TRUE(QDir().mkpath(changed + "/trips.txt"));

    // Leaving the table names both files that hold edits.
    const ModalAnswer question = AnswerNextModal([&] { PickFile(*f, QStringLiteral("stops.txt")); }, QStringLiteral("キャンセル"));
    EXPECT_EQ(question.text, QStringLiteral("「stop_times.txt」「trips.txt」への変更を保存しますか？"));

    const ModalAnswer failed = AnswerNextModal([&] { f->btn_saveClick(f->btn_save); });
    EXPECT_TRUE(failed.text.startsWith(QStringLiteral("×"))) << failed.text.toStdString();
    EXPECT_TRUE(failed.text.contains(QStringLiteral("「trips.txt」を書き込めなかったため、「stop_times.txt」「trips.txt」のどれも保存していません。")))
        << failed.text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(changed + "/stop_times.txt"));
    EXPECT_TRUE(f->HasUnsavedEdits());
    EXPECT_TRUE(f->Document->LinkedDocument(QStringLiteral("trips.txt"))->HasUnsavedEdits());

    // Once the way is clear both go.
    ASSERT_TRUE(QDir(changed + "/trips.txt").removeRecursively());
    const ModalAnswer saved = AnswerNextModal([&] { f->btn_saveClick(f->btn_save); });
    EXPECT_TRUE(saved.text.startsWith(QStringLiteral("◎"))) << saved.text.toStdString();
    EXPECT_TRUE(ReadFile(changed + "/trips.txt").contains("T3_2"));
    EXPECT_TRUE(ReadFile(changed + "/stop_times.txt").contains("T3_2"));
    EXPECT_FALSE(f->HasUnsavedEdits());
}

TEST_F(TimetablePageTest, APdfThatRunsOutOfDiskLeavesTheOldFile)
{
    page->ChooseStop(page->Reading->StopIndex("ST"));
    const QString pdf = dir.filePath("stop.pdf");
    ASSERT_TRUE(page->ExportPdf(pdf));
    const qint64 size = QFileInfo(pdf).size();
    WriteFile(pdf, "old pdf");
    bool written = true;
    {
        testsupport::FileSizeLimit full(rlim_t(size / 2));
        written = page->ExportPdf(pdf);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(pdf), "old pdf");
}

TEST_F(TimetablePageTest, AnEmptyPageSaysWhatToType)
{
    page->ChooseStop(-1);
    EXPECT_EQ(page->Label_tt_stop->text(), QStringLiteral("停留所の名前・よみ・IDを入力すると、その時刻表を表示します。"));
}

TEST(TimetablePageSearch, TheCompleterFindsAReadingTypedInKatakanaOrHalfWidth)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    timetabletest::WriteTimetableFeed(folder);
    WriteFile(folder + "/translations.txt", "trans_id,lang,translation\n駅前,ja-Hrkt,えきまえ\n");
    auto windows = MakeWindows();
    TForm1 *f = windows->form.get();
    OpenFolder(*f, folder);
    f->PageControl1->setCurrentWidget(f->TabSheet6);
    QCoreApplication::processEvents();
    TimetablePage *page = f->TabSheet6;
    for (const QString &typed : {QStringLiteral("エキマエ"), QStringLiteral("ｴｷﾏｴ"), QStringLiteral("えきまえ")}) {
        SCOPED_TRACE(typed.toStdString());
        page->StopCompleter->setCompletionPrefix(typed);
        // The station and its two poles, all named 駅前.
        EXPECT_EQ(page->StopCompleter->completionCount(), 3);
    }
}

TEST_F(TimetablePageTest, PdfAndCsvOfTheViewInFront)
{
    page->ChooseStop(page->Reading->StopIndex("ST"));
    const QString csv = dir.filePath("stop.csv");
    ASSERT_TRUE(page->ExportCsv(csv));
    const QByteArray bytes = ReadFile(csv);
    // Day types across, the services each shows beneath them.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF時,平日,特定日\r\nservice_id,平日,土日\r\n7,05 05 40a,\r\n")) << bytes.left(80).constData();
    const QString pdf = dir.filePath("stop.pdf");
    ASSERT_TRUE(page->ExportPdf(pdf));
    EXPECT_TRUE(ReadFile(pdf).startsWith("%PDF"));
    EXPECT_FALSE(page->ExportPdf(dir.filePath("no/such/folder/x.pdf")));
    // Every pole's timetable by the days chosen.
    ASSERT_TRUE(page->ExportAllPdf(dir.filePath("all.pdf")));
    EXPECT_TRUE(ReadFile(dir.filePath("all.pdf")).startsWith("%PDF"));

    ShowRoute();
    ASSERT_TRUE(page->ExportCsv(csv));
    EXPECT_TRUE(ReadFile(csv).contains("駅前,7:05,7:05,8:00,25:10\r\n"));
    EXPECT_TRUE(page->Printed().title.startsWith(QStringLiteral("1 市役所線")));
}

TEST(TimetablePdfCommand, WritesThePrintedFormWithoutADisplay)
{
    QTemporaryDir dir;
    timetabletest::WriteTimetableFeed(dir.filePath("feed"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const auto run = [&](const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(EDITOR_EXE), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
    };
    const QString pdf = dir.filePath("st.pdf");
    // 西 and 大 have look-alike Kangxi radicals: the PDF's text must be the characters written.
    const QString stops = dir.filePath("feed/stops.txt");
    WriteFile(stops, QString::fromUtf8(ReadFile(stops)).replace(QStringLiteral("駅前"), QStringLiteral("西大寺")).toUtf8());
    const auto [status, text] = run({QStringLiteral("--timetable-pdf"), pdf, QStringLiteral("ST"), dir.filePath("feed")});
    EXPECT_EQ(status, 0) << text.toStdString();
    EXPECT_TRUE(ReadFile(pdf).startsWith("%PDF"));
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(extract.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
    const QString extracted = QString::fromUtf8(extract.readAllStandardOutput());
    EXPECT_TRUE(extracted.contains(QStringLiteral("西大寺"))) << extracted.toStdString();
    EXPECT_FALSE(extracted.contains(QChar(0x2EC4)) || extracted.contains(QChar(0x2F24))) << extracted.toStdString();
    EXPECT_EQ(run({QStringLiteral("--timetable-pdf"), pdf, QStringLiteral("NOPE"), dir.filePath("feed")}).first, 2);
    // By day type (土日 runs only on a listed date: 特定日), or by service.
    const auto [textStatus, out] = run({QStringLiteral("--timetable"), QStringLiteral("ST"), dir.filePath("feed")});
    EXPECT_EQ(textStatus, 0);
    EXPECT_EQ(out, QStringLiteral("平日\t07\t05 05 40\n平日\t25\t10\n特定日\t09\t30\n"));
    const auto [byStatus, byService] = run({QStringLiteral("--timetable"), QStringLiteral("ST"), QStringLiteral("--by-service"), dir.filePath("feed")});
    EXPECT_EQ(byStatus, 0);
    EXPECT_EQ(byService, QStringLiteral("平日\t07\t05 05 40\n平日\t25\t10\n土日\t09\t30\n"));
}

// Every pole with a departure, one page each in the order of stops.txt, and a
// CSV each whose name holds nothing of the id that could lead elsewhere.
TEST(TimetableAllCommand, EveryPoleOnAPageOfItsOwnAndACsvEach)
{
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    timetabletest::WriteTimetableFeed(feed);
    // A pole whose id would climb out of the CSV folder.
    const QString stops = feed + "/stops.txt";
    WriteFile(stops, QString::fromUtf8(ReadFile(stops)).replace(QStringLiteral("\r\nA,"), QStringLiteral("\r\n../A,")).toUtf8());
    const QString times = feed + "/stop_times.txt";
    WriteFile(times, QString::fromUtf8(ReadFile(times)).replace(QStringLiteral(",A,"), QStringLiteral(",../A,")).toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const auto run = [&](const QString &program, const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
    };
    const QString pdf = dir.filePath("all.pdf"), csv = dir.filePath("csv");
    const auto [status, text] = run(QStringLiteral(EDITOR_EXE), {"--timetable-all", pdf, feed, "--csv-dir", csv});
    ASSERT_EQ(status, 0) << text.toStdString();
    // The poles that have a departure: ST_1, ST_2, ../A, B, C (H is only ever the end).
    QStringList written = QDir(csv).entryList(QDir::Files);
    written.sort();
    EXPECT_EQ(written, (QStringList{"B.csv", "C.csv", "ST_1.csv", "ST_2.csv", "___A.csv"}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("A.csv")));
    EXPECT_TRUE(ReadFile(csv + "/ST_1.csv").startsWith("\xEF\xBB\xBF時,"));
    const auto [infoStatus, info] = run(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_EQ(infoStatus, 0) << "pdfinfo (poppler-utils) is needed";
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+5\\b")))) << info.toStdString();
    const auto [textStatus, extracted] = run(QStringLiteral("pdftotext"), {pdf, "-"});
    ASSERT_EQ(textStatus, 0);
    // In the order of stops.txt, one pole a page.
    const QStringList pages = extracted.split(QChar(u'\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 5);
    const QStringList names{"駅前", "駅前", "一丁目", "二丁目", "市役所"};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(pages[i].trimmed().startsWith(names[i])) << i << pages[i].toStdString();
    EXPECT_TRUE(extracted.contains(QStringLiteral("平日")));
    // Nothing to print: an error, no file.
    const QString empty = dir.filePath("empty");
    QDir().mkpath(empty);
    WriteFile(empty + "/stops.txt", "stop_id,stop_name,stop_lat,stop_lon\r\nX,x,35,135\r\n");
    EXPECT_EQ(run(QStringLiteral(EDITOR_EXE), {"--timetable-all", dir.filePath("none.pdf"), empty}).first, 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.pdf")));
}

// A pole of 200 departures a day type, three day types, each minute marked,
// fits one A4 page; its title wraps rather than being cut.
TEST(PolePrint, TwoHundredDeparturesADayTypeOnOnePage)
{
    feed::PolePrint pole;
    pole.name = QStringLiteral("西大寺ふれあいセンター前（岡山市東区西大寺南一丁目）バスターミナル第二乗り場");
    pole.direction = QStringLiteral("天満屋・岡山駅方面");
    pole.columns = QStringList{QStringLiteral("平日"), QStringLiteral("土曜"), QStringLiteral("日曜・祝日")};
    for (int hour = 5; hour <= 23; ++hour) {
        pole.hours.push_back(hour);
        std::vector<std::vector<feed::PoleMinute>> line;
        for (int c = 0; c < 3; ++c) {
            std::vector<feed::PoleMinute> minutes;
            // 200 a day over 19 hours: eleven in most hours.
            const int count = hour < 23 ? 11 : 2;
            for (int m = 0; m < count; ++m)
                minutes.push_back({QStringLiteral("%1").arg(m * 5, 2, 10, QLatin1Char('0')), QString(QChar(u'a' + m % 3)), {m % 3}});
            line.push_back(minutes);
        }
        pole.minutes.push_back(line);
    }
    pole.legend = {{"a", QStringLiteral("1 西大寺線")}, {"b", QStringLiteral("2 牛窓線")}, {"c", QStringLiteral("3 東岡山線")}};
    pole.footer = QStringLiteral("テストバス　有効期間 2025年4月1日〜2025年9月30日");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("pole.pdf");
    ASSERT_TRUE(feed::WritePolesPdf(pdf, pole.name, {pole}));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(60000)) << "pdfinfo (poppler-utils) is needed";
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString extracted = QString::fromUtf8(text.readAllStandardOutput()).remove(QLatin1Char('\n'));
    // The whole title, over two lines.
    EXPECT_TRUE(extracted.contains(QStringLiteral("バスターミナル第二乗り場"))) << extracted.toStdString();
    EXPECT_TRUE(extracted.contains(QStringLiteral("有効期間 2025年4月1日〜2025年9月30日"))) << extracted.toStdString();
}

} // namespace
