// The page "時刻表" in the real window: a stop's timetable and a route's,
// a minute that opens its row, a time edited and undone, a trip shifted, a
// trip copied into both files as one step and saved with both; the sheet
// grown and shrunk (a trip typed, copied minutes apart, deleted, a block
// pasted, each one step over both files); and the PDF, CSV and command
// line's printed form.
#include "feed_fixture.h"
#include "../core/file_size_limit.h"
#include "../core/timetable_fixture.h"

#include "feed/day_columns.h"
#include "feed/gui/pole_print.h"
#include "feed/mark_symbols.h"
#include "feed/gui/timetable_book.h"
#include "io/pdf_outline.h"
#include "forms/timetable_page.h"
#include "io/changed_folder.h"
#include "document/edit_history.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QScopeGuard>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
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

// The rows of trips.txt (linked to stop_times.txt) that hold the trip.
int TripsRowOf(TableDocument *trips, const QString &trip)
{
    for (int r = 1; trips && r < trips->RowCount(); ++r) {
        if (trips->Cell(3, r) == trip)
            return r;
    }
    return -1;
}

TEST_F(TimetablePageTest, AFirstDepartureTypedInTheEmptyColumnMakesATripFilledByTheMedianAndUndoesWhole)
{
    ShowRoute();
    const int trips = Route()->columnCount() - 1;
    EXPECT_EQ(Route()->headerData(trips, Qt::Horizontal).toString(), QStringLiteral("（新しい便）"));
    EXPECT_TRUE(Route()->flags(Route()->index(1, trips)) & Qt::ItemIsEditable);
    EXPECT_FALSE(Route()->flags(Route()->index(0, trips)) & Qt::ItemIsEditable);
    // 6:30 at 駅前: 一丁目, 二丁目, 市役所 five minutes apart each, as T1, T2, T3 run.
    Type(1, trips, QStringLiteral("630"));
    ASSERT_EQ(f->TableFileName(), QStringLiteral("stop_times.txt"));
    const int column = ColumnOf(QStringLiteral("T8"));
    ASSERT_GE(column, 0);
    EXPECT_EQ(column, 0);   // the earliest
    EXPECT_EQ(Cell(0, column), QStringLiteral("市役所"));
    const QStringList times = {"06:30:00", "06:35:00", "06:40:00", "06:45:00"};
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(StopTimesCell("T8", s, "departure_time"), times[s - 1]) << s;
        EXPECT_EQ(StopTimesCell("T8", s, "arrival_time"), times[s - 1]) << s;
    }
    const int rows = f->grid1->RowCount();
    TableDocument *tripsDoc = f->Document->LinkedDocument(QStringLiteral("trips.txt"));
    ASSERT_NE(tripsDoc, nullptr);
    const int tripRow = TripsRowOf(tripsDoc, QStringLiteral("T8"));
    ASSERT_GT(tripRow, 0);
    EXPECT_EQ(tripsDoc->Cell(1, tripRow), QStringLiteral("R1"));
    EXPECT_EQ(tripsDoc->Cell(2, tripRow), QStringLiteral("平日"));
    EXPECT_EQ(tripsDoc->Cell(4, tripRow), QStringLiteral("市役所"));
    EXPECT_EQ(tripsDoc->Cell(5, tripRow), QStringLiteral("0"));
    EXPECT_EQ(f->UndoStack->count(), 1);
    EXPECT_EQ(f->UndoStack->text(0), QStringLiteral("便を作成"));

    // One undo takes it out of both files.
    f->menu_undoClick(nullptr);
    EXPECT_EQ(f->grid1->RowCount(), rows - 4);
    EXPECT_EQ(StopTimesCell("T8", 1, "departure_time"), QStringLiteral("<no row>"));
    EXPECT_EQ(TripsRowOf(tripsDoc, QStringLiteral("T8")), -1);
    EXPECT_FALSE(tripsDoc->HasUnsavedEdits());

    // What is not a time makes nothing.
    const ModalAnswer refused = AnswerNextModal([&] { Type(2, Route()->columnCount() - 1, QStringLiteral("朝")); });
    EXPECT_TRUE(refused.text.startsWith(QStringLiteral("×")));
    EXPECT_EQ(f->grid1->RowCount(), rows - 4);
}

TEST_F(TimetablePageTest, ATripCopiedFiveTimesFifteenMinutesApartAndOneDeletedEachAsOneStep)
{
    ShowRoute();
    const int trip = int(page->Reading->tripIds.Find("T1"));
    ASSERT_GE(trip, 0);
    ASSERT_TRUE(page->CopyTripRepeated(trip, 15, 5));
    const int rows = f->grid1->RowCount();
    TableDocument *tripsDoc = f->Document->LinkedDocument(QStringLiteral("trips.txt"));
    ASSERT_NE(tripsDoc, nullptr);
    const QStringList departures = {"07:20:00", "07:35:00", "07:50:00", "08:05:00", "08:20:00"};
    for (int k = 0; k < 5; ++k) {
        const QString id = QStringLiteral("T%1").arg(8 + k);
        EXPECT_GE(ColumnOf(id), 0) << k;
        EXPECT_EQ(StopTimesCell(id, 1, "departure_time"), departures[k]) << k;
        EXPECT_GT(TripsRowOf(tripsDoc, id), 0) << k;
    }
    EXPECT_EQ(StopTimesCell("T12", 4, "arrival_time"), QStringLiteral("08:35:00"));
    EXPECT_EQ(f->UndoStack->count(), 1);
    EXPECT_EQ(f->UndoStack->text(0), QStringLiteral("便を15分おきに5本複製"));

    // T2 deleted: its row of trips.txt and its three stop times.
    const int t2 = int(page->Reading->tripIds.Find("T2"));
    const int t2Row = TripsRowOf(tripsDoc, QStringLiteral("T2"));
    ASSERT_TRUE(page->DeleteTrip(t2));
    EXPECT_EQ(ColumnOf(QStringLiteral("T2")), -1);
    EXPECT_EQ(f->grid1->RowCount(), rows - 3);
    EXPECT_EQ(StopTimesCell("T2", 1, "departure_time"), QStringLiteral("<no row>"));
    EXPECT_EQ(TripsRowOf(tripsDoc, QStringLiteral("T2")), -1);
    EXPECT_EQ(f->UndoStack->count(), 2);
    EXPECT_EQ(f->UndoStack->text(1), QStringLiteral("便を削除"));
    f->menu_undoClick(nullptr);
    EXPECT_EQ(f->grid1->RowCount(), rows);
    EXPECT_EQ(StopTimesCell("T2", 3, "departure_time"), QStringLiteral("07:14:00"));
    EXPECT_EQ(TripsRowOf(tripsDoc, QStringLiteral("T2")), t2Row);
    // And the copies go as they came, at once.
    f->menu_undoClick(nullptr);
    EXPECT_EQ(f->grid1->RowCount(), rows - 20);
    EXPECT_EQ(TripsRowOf(tripsDoc, QStringLiteral("T8")), -1);
    EXPECT_FALSE(tripsDoc->HasUnsavedEdits());
}

TEST_F(TimetablePageTest, APastedSheetWithAnUnreadableCellWritesNothingAndAGoodOneIsOneStep)
{
    ShowRoute();
    // Ctrl+V on the sheet reads the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("駅前\t6:00\t6:30\n一丁目\t6:05\t7:6x\n二丁目\t6:10\t6:38\n市役所\t6:15\t6:45\n"));
    const ModalAnswer told = AnswerNextModal([&] { page->PasteAction->trigger(); });
    EXPECT_TRUE(told.text.startsWith(QStringLiteral("×"))) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QStringLiteral("2行目・C列「7:6x」"))) << told.text.toStdString();
    EXPECT_EQ(f->UndoStack->count(), 0);
    EXPECT_EQ(ColumnOf(QStringLiteral("T8")), -1);
    TableDocument *tripsDoc = f->Document->LinkedDocument(QStringLiteral("trips.txt"));
    EXPECT_TRUE(!tripsDoc || !tripsDoc->HasUnsavedEdits());

    const int rows = f->grid1->RowCount();
    ASSERT_TRUE(page->PasteSheet(QStringLiteral("駅前\t6:00\t6:30\n一丁目\t6:05\tレ\n二丁目\t6:10\t6:38\n市役所\t6:15\t6:45\n")));
    EXPECT_EQ(f->grid1->RowCount(), rows + 7);
    EXPECT_EQ(StopTimesCell("T8", 2, "departure_time"), QStringLiteral("06:05:00"));
    EXPECT_EQ(StopTimesCell("T9", 2, "departure_time"), QStringLiteral("<no row>"));
    EXPECT_EQ(StopTimesCell("T9", 4, "arrival_time"), QStringLiteral("06:45:00"));
    EXPECT_EQ(ColumnOf(QStringLiteral("T8")), 0);
    EXPECT_EQ(ColumnOf(QStringLiteral("T9")), 1);
    EXPECT_EQ(f->UndoStack->count(), 1);
    tripsDoc = f->Document->LinkedDocument(QStringLiteral("trips.txt"));
    ASSERT_NE(tripsDoc, nullptr);
    EXPECT_GT(TripsRowOf(tripsDoc, QStringLiteral("T9")), 0);
    f->menu_undoClick(nullptr);
    EXPECT_EQ(f->grid1->RowCount(), rows);
    EXPECT_EQ(TripsRowOf(tripsDoc, QStringLiteral("T8")), -1);
    EXPECT_EQ(TripsRowOf(tripsDoc, QStringLiteral("T9")), -1);
    EXPECT_FALSE(tripsDoc->HasUnsavedEdits());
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

// Every head of the stop's timetable is drawn whole after the のりば box
// changes: from its own column, over the columns it spans (none left behind
// by another pole's heads), and as wide as its text, also when its minutes
// are narrower (a date's head over three columns of minutes).
TEST(TimetablePagePoles, EveryHeadIsDrawnAfterThePoleChanges)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    timetabletest::WriteTimetableFeed(folder);
    // Two poles of one name and no station: the のりば box shows.
    WriteFile(folder + "/stops.txt",
              "stop_id,stop_name,stop_lat,stop_lon,location_type,platform_code\r\n"
              "ST_1,駅前,35.0001,135.0,0,1\r\nST_2,駅前,35.0002,135.0,0,2\r\n"
              "A,一丁目,35.01,135.0,0,\r\nB,二丁目,35.02,135.0,0,\r\nC,市役所,35.03,135.0,0,\r\nH,病院,35.0,135.03,0,\r\n");
    auto windows = MakeWindows();
    TForm1 *f = windows->form.get();
    OpenFolder(*f, folder);
    f->PageControl1->setCurrentWidget(f->TabSheet6);
    TimetablePage *page = f->TabSheet6;
    QTableWidget *grid = page->grid_tt_stop;
    int both = -1;
    for (size_t e = 0; e < page->Entries().size(); ++e)
        both = page->Entries()[e].stops.size() == 2 ? int(e) : both;
    ASSERT_GE(both, 0);
    // Every head in row 0 is drawn from its own column, as wide as its span.
    auto headsWhole = [&] {
        QStringList heads;
        for (int c = 1; c < grid->columnCount(); ++c) {
            const QTableWidgetItem *head = grid->item(0, c);
            if (!head || head->text().isEmpty())
                continue;
            heads << head->text();
            const QRect drawn = grid->visualItemRect(head);
            const int last = c + grid->columnSpan(0, c) - 1;
            EXPECT_EQ(drawn.left(), grid->columnViewportPosition(c)) << head->text().toStdString();
            EXPECT_GE(drawn.right(), grid->columnViewportPosition(last)) << head->text().toStdString();
            EXPECT_LT(drawn.right(), grid->columnViewportPosition(last) + grid->columnWidth(last)) << head->text().toStdString();
            EXPECT_LE(QFontMetrics(head->font()).horizontalAdvance(head->text()), drawn.width()) << head->text().toStdString();
        }
        return heads;
    };
    // Both poles: 平日 takes three columns (7時: 05 05 40), then 土曜.
    page->ChooseEntry(both);
    ASSERT_TRUE(page->cmb_tt_pole->isVisibleTo(page));
    EXPECT_EQ(headsWhole(), (QStringList{QStringLiteral("平日"), QStringLiteral("土曜")}));
    EXPECT_EQ(grid->columnSpan(0, 1), 3);
    // Pole 1 alone: 平日 takes two, and 土曜 starts where 平日's span was.
    for (const int choice : {1, 2, 0, 1}) {
        SCOPED_TRACE(choice);
        page->cmb_tt_pole->setCurrentIndex(choice);
        emit page->cmb_tt_pole->activated(choice);
        const QStringList heads = headsWhole();
        EXPECT_EQ(heads.first(), QStringLiteral("平日"));
        if (choice == 1) {
            EXPECT_EQ(heads, (QStringList{QStringLiteral("平日"), QStringLiteral("土曜")}));
            EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("土曜"));
            EXPECT_EQ(grid->columnSpan(0, 3), 1);
        }
    }
    // One date, both poles: its head, longer than its minutes, whole.
    page->chk_tt_date->setChecked(true);
    page->edt_tt_date->setDate(QDate(2026, 4, 6));
    for (const int choice : {0, 1, 0}) {
        SCOPED_TRACE(choice);
        page->cmb_tt_pole->setCurrentIndex(choice);
        emit page->cmb_tt_pole->activated(choice);
        EXPECT_EQ(headsWhole(), QStringList{QStringLiteral("2026年4月6日の時刻表")});
        EXPECT_EQ(grid->columnSpan(0, 1), choice == 0 ? 3 : 2);
    }
}

// The date box's calendar reads in Japanese whatever the system's language.
TEST_F(TimetablePageTest, TheDateBoxCalendarIsInJapanese)
{
    const QLocale before = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    TimetablePage fresh;
    for (QDateEdit *edit : {page->edt_tt_date, fresh.edt_tt_date}) {
        EXPECT_EQ(edit->locale().language(), QLocale::Japanese);
        QCalendarWidget *calendar = edit->calendarWidget();
        ASSERT_TRUE(calendar);
        EXPECT_EQ(calendar->locale().language(), QLocale::Japanese);
        // The heads of the days are 日 月 火 …, from Sunday as a Japanese
        // calendar is, not Mon Tue Wed.
        auto *days = calendar->findChild<QTableView *>();
        ASSERT_TRUE(days);
        QStringList heads;
        for (int c = 0; c < days->model()->columnCount(); ++c)
            heads << days->model()->index(0, c).data().toString();
        heads.removeAll(QString());
        EXPECT_EQ(heads, (QStringList{"日", "月", "火", "水", "木", "金", "土"}));
    }
}

TEST_F(TimetablePageTest, PdfAndCsvOfTheViewInFront)
{
    page->ChooseStop(page->Reading->StopIndex("ST"));
    const QString csv = dir.filePath("stop.csv");
    ASSERT_TRUE(page->ExportCsv(csv));
    const QByteArray bytes = ReadFile(csv);
    // Day types across, the services each shows beneath them.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF時,平日,土曜\r\nservice_id,平日,土日\r\n7,05 05 40a,\r\n")) << bytes.left(80).constData();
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
    // By day type (土日 runs on one Saturday), with the days of each; one
    // date's departures; or by service.
    const auto [textStatus, out] = run({QStringLiteral("--timetable"), QStringLiteral("ST"), dir.filePath("feed")});
    EXPECT_EQ(textStatus, 0);
    EXPECT_TRUE(out.startsWith(QStringLiteral("平日\t07\t05 05 40a\n平日\t25\t10\n土曜\t09\t30\n列\t平日\t20260401 "))) << out.toStdString();
    EXPECT_EQ(run({QStringLiteral("--timetable"), QStringLiteral("ST"), dir.filePath("feed"), QStringLiteral("--date"), QStringLiteral("20260404")}),
              std::make_pair(0, QStringLiteral("2026年4月4日の時刻表\t09\t30\n")));
    const auto [badStatus, bad] = run({QStringLiteral("--timetable"), QStringLiteral("ST"), dir.filePath("feed"), QStringLiteral("--date=2026-04-04")});
    EXPECT_EQ(badStatus, 2);
    EXPECT_TRUE(bad.startsWith(QStringLiteral("×--date は YYYYMMDD（例 20250401）で指定してください: 2026-04-04\n"))) << bad.toStdString();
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
    // The contents, then one pole a page.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+6\\b")))) << info.toStdString();
    const auto [textStatus, extracted] = run(QStringLiteral("pdftotext"), {pdf, "-"});
    ASSERT_EQ(textStatus, 0);
    // In the order of stops.txt, one pole a page, each in the contents with its page.
    const QStringList pages = extracted.split(QChar(u'\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 6);
    EXPECT_TRUE(pages[0].trimmed().startsWith(QStringLiteral("目次"))) << pages[0].toStdString();
    const QStringList names{"駅前", "駅前", "一丁目", "二丁目", "市役所"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(pages[i + 1].trimmed().startsWith(names[i])) << i << pages[i + 1].toStdString();
        EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("%1[^\\n]*\\n?\\s*").arg(names[i]))));
    }
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("\\b6\\b")))) << pages[0].toStdString();
    // The outline: each stop by name, the two poles of 駅前 under it.
    const QStringList outline = pdf::OutlineOf(ReadFile(pdf));
    ASSERT_GE(outline.size(), 6) << outline.join(u'|').toStdString();
    EXPECT_EQ(outline[0], QStringLiteral("駅前 1"));
    EXPECT_TRUE(outline[1].startsWith(QStringLiteral("  市役所方面（ST_1）"))) << outline[1].toStdString();
    EXPECT_TRUE(outline.contains(QStringLiteral("市役所 5"))) << outline.join(u'|').toStdString();
    // As another reader of PDFs lists it.
    const auto [checkStatus, checked] = run(QStringLiteral("qpdf"), {"--check", pdf});
    ASSERT_EQ(checkStatus, 0) << "qpdf is needed; " << checked.toStdString();
    const auto [qpdfStatus, shown] = run(QStringLiteral("qpdf"), {"--json", "--json-key=outlines", pdf});
    ASSERT_EQ(qpdfStatus, 0) << shown.toStdString();
    const QString compact = QString(shown).remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(compact.contains(QStringLiteral("\"destpageposfrom1\":2,\"kids\":[{"))) << compact.toStdString();
    EXPECT_TRUE(compact.contains(QStringLiteral("\"title\":\"二丁目\""))) << compact.toStdString();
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

// pdftotext's words on a page with their boxes: (text, left, top, bottom).
struct PdfWord
{
    QString text;
    double left = 0, top = 0, bottom = 0;
};
std::vector<PdfWord> PdfWords(const QString &pdf, int page = 1)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
    std::vector<PdfWord> words;
    const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(4), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()});
    }
    return words;
}

QString PdfText(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args + QStringList{QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
    return QString::fromUtf8(p.readAllStandardOutput());
}

feed::PoleMinute Minute(int m, const QString &marks = QString(), std::vector<int> notes = {})
{
    return {QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), marks, std::move(notes)};
}

// Nine day types side by side: each head wraps in its narrow column and is
// printed whole; an hour of 14 departures is a taller row than one of 2; a
// legend line no minute uses is not printed.
TEST(PolePrint, HeadsWrapWholeAndEachHourIsAsTallAsItsMinutes)
{
    feed::PolePrint pole;
    pole.name = QStringLiteral("天満屋");
    pole.platform = QStringLiteral("1番のりば");
    pole.stopId = QStringLiteral("18_1");
    pole.columns = QStringList{QStringLiteral("平日（4月1日〜）"), QStringLiteral("平日（3月17日〜）"), QStringLiteral("土曜"),
                               QStringLiteral("土日祝"), QStringLiteral("土日祝（4月5日〜）"), QStringLiteral("日曜・祝日"),
                               QStringLiteral("月金"), QStringLiteral("火水木"), QStringLiteral("特定日（12月31日・1月1日）")};
    pole.legend = {{QStringLiteral("無印"), QStringLiteral("岡山駅行")}, {"a", QStringLiteral("西大寺行")}, {"b", QStringLiteral("使われない行先")}};
    pole.plainNotes = {0};
    for (const int hour : {7, 8, 9}) {
        pole.hours.push_back(hour);
        std::vector<std::vector<feed::PoleMinute>> line(size_t(pole.columns.size()));
        const int count = hour == 7 ? 14 : 2;
        for (int m = 0; m < count; ++m)
            line[0].push_back(Minute(m * 4, m % 2 ? QStringLiteral("a") : QString(), m % 2 ? std::vector<int>{1} : std::vector<int>{}));
        line[1].push_back(Minute(30));
        pole.minutes.push_back(line);
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath("pole.pdf");
    ASSERT_TRUE(feed::WritePolesPdf(pdf, pole.name, {pole}));
    // Drawn in order, each head's lines follow one another.
    const QString raw = PdfText({QStringLiteral("-raw"), pdf}).remove(QLatin1Char('\n'));
    for (const QString &head : pole.columns)
        EXPECT_TRUE(raw.contains(head)) << head.toStdString() << " in " << raw.toStdString();
    EXPECT_TRUE(raw.contains(QStringLiteral("西大寺行")));
    EXPECT_FALSE(raw.contains(QStringLiteral("使われない行先"))) << raw.toStdString();
    // The hours down the left, centred in their rows: 7 is twice as far from
    // 8 as 8 from 9 or more.
    std::map<QString, double> middle;
    for (const PdfWord &w : PdfWords(pdf)) {
        if ((w.text == "7" || w.text == "8" || w.text == "9") && !middle.count(w.text))
            middle[w.text] = (w.top + w.bottom) / 2;
    }
    ASSERT_EQ(middle.size(), 3u);
    EXPECT_GT(middle["8"] - middle["7"], 1.4 * (middle["9"] - middle["8"]));
}

// Forty destinations from one pole: each a mark, letters then kana, never a
// digit after a minute; the page names the stop, its のりば, where it goes,
// the operator and the period; a pole without platform_code is given no number.
TEST(PolePrint, FortyDestinationsAreLettersAndThePoleIsNamed)
{
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    QByteArray stops = "stop_id,stop_name,stop_lat,stop_lon,platform_code\r\nP,天満屋,34.66,133.93,3\r\nQ,天満屋,34.661,133.93,\r\n";
    QByteArray trips = "route_id,service_id,trip_id,trip_headsign\r\n";
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\r\n";
    for (int d = 1; d <= 40; ++d) {
        stops += "D" + QByteArray::number(d) + ",行先" + QByteArray::number(d) + ",34.7,133.9,\r\n";
        // The first destination the commonest (unmarked).
        for (int k = 0; k < (d == 1 ? 3 : 1); ++k) {
            const QByteArray trip = "T" + QByteArray::number(d) + "_" + QByteArray::number(k);
            trips += "R1,WD," + trip + ",行先" + QByteArray::number(d) + "\r\n";
            const QByteArray at = QByteArray::number(6 + d / 3).rightJustified(2, '0') + ":" + QByteArray::number(d % 3 * 20 + k).rightJustified(2, '0');
            times += trip + "," + at + ":00," + at + ":00,P,1\r\n" + trip + "," + at + ":00," + at + ":00,D" + QByteArray::number(d) + ",2\r\n";
        }
    }
    trips += "R1,WD,TQ,\r\n";
    times += "TQ,10:00:00,10:00:00,Q,1\r\nTQ,10:10:00,10:10:00,D1,2\r\n";
    timetabletest::Write(feed + "/stops.txt", stops);
    timetabletest::Write(feed + "/trips.txt", trips);
    timetabletest::Write(feed + "/stop_times.txt", times);
    timetabletest::Write(feed + "/routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\r\nR1,X,1,天満屋線,3\r\n");
    timetabletest::Write(feed + "/calendar.txt", "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\r\n"
                                                 "WD,1,1,1,1,1,0,0,20000101,20991231\r\n");
    timetabletest::Write(feed + "/feed_info.txt", "feed_publisher_name,feed_publisher_url,feed_lang,feed_start_date,feed_end_date\r\n"
                                                  "テストバス,http://example.jp,ja,20000101,20991231\r\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto print = [&](const char *stop) {
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(stop)));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(EDITOR_EXE), {QStringLiteral("--timetable-pdf"), pdf, QLatin1String(stop), feed});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return pdf;
    };
    const QString pdf = print("P");
    const QString text = PdfText({pdf});
    EXPECT_TRUE(text.startsWith(QStringLiteral("天満屋"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3番のりば"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("行先1・"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("方面")));
    EXPECT_TRUE(text.contains(QStringLiteral("テストバス")));
    EXPECT_TRUE(text.contains(QStringLiteral("有効期間")));
    // Every destination but the commonest has a mark of its own.
    const QString flat = QString(text).remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
    EXPECT_TRUE(flat.contains(QStringLiteral("無印：行先1行"))) << flat.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("a：行先")));
    EXPECT_TRUE(flat.contains(QStringLiteral("z：行先")));
    EXPECT_TRUE(flat.contains(QStringLiteral("aa：行先")));
    EXPECT_TRUE(flat.contains(QStringLiteral("am：行先"))) << flat.toStdString();   // the 39th
    EXPECT_FALSE(flat.contains(QStringLiteral("an：")));
    // No minute is followed by a digit.
    for (const PdfWord &w : PdfWords(pdf))
        EXPECT_FALSE(w.text.contains(QRegularExpression(QStringLiteral("^\\d{3,}[a-zァ-ン]*$")))) << w.text.toStdString();
    // Q has no platform_code: no のりば is made up for it.
    const QString q = PdfText({print("Q")});
    EXPECT_TRUE(q.startsWith(QStringLiteral("天満屋"))) << q.toStdString();
    EXPECT_FALSE(q.contains(QStringLiteral("のりば"))) << q.toStdString();
    EXPECT_TRUE(q.contains(QStringLiteral("行先1方面"))) << q.toStdString();
}

// The PDF and the CSVs are one batch: on a full disk neither is written and
// the old files stay.
TEST(TimetableBook, WritesThePdfAndTheCsvsAllOrNone)
{
    QTemporaryDir dir;
    timetabletest::WriteTimetableFeed(dir.filePath("feed"));
    feed::Reading reading;
    QString error;
    ASSERT_TRUE(feed::ReadFeed(dir.filePath("feed"), {}, reading, error, feed::kTimetableParts)) << error.toStdString();
    const feed::PoleTimetables all = feed::AllPoleTimetables(reading, QDate(2026, 4, 1));
    const QString pdf = dir.filePath("all.pdf"), csv = dir.filePath("csv");
    ASSERT_TRUE(feed::WriteTimetableBook(reading, all, pdf, csv));
    const qint64 size = QFileInfo(pdf).size();
    ASSERT_GT(size, 1000);
    EXPECT_EQ(QDir(csv).entryList(QDir::Files).size(), 5);
    EXPECT_TRUE(pdf::OutlineOf(ReadFile(pdf)).contains(QStringLiteral("駅前 1")));
    WriteFile(pdf, "old pdf");
    WriteFile(csv + "/ST_1.csv", "old csv");
    QFile::remove(csv + "/B.csv");
    bool written = true;
    QString failed;
    {
        testsupport::FileSizeLimit full(rlim_t(size / 2));
        written = feed::WriteTimetableBook(reading, all, pdf, csv, &failed);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(failed, pdf);
    EXPECT_EQ(ReadFile(pdf), "old pdf");
    EXPECT_EQ(ReadFile(csv + "/ST_1.csv"), "old csv");
    EXPECT_FALSE(QFileInfo::exists(csv + "/B.csv"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"all.pdf"});
    EXPECT_EQ(QDir(csv).entryList(QDir::Files).size(), 4);
}

// A book large enough to be drawn in parts at once and joined reads as the
// pages one writer draws: the contents' pages, each pole from its page, the
// numbers at the foot running on, and the outline on those pages.
TEST(TimetableBook, DrawnInPartsItReadsAsOneWriterDrawsIt)
{
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    QByteArray stops = "stop_id,stop_name,stop_lat,stop_lon\n", trips = "route_id,service_id,trip_id,trip_headsign\n",
               times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    constexpr int kStops = 12, kTrips = 1500;
    for (int s = 0; s < kStops; ++s)
        stops += "S" + QByteArray::number(s) + ",停留所" + QByteArray::number(s) + ",35." + QByteArray::number(s) + ",135.0\n";
    for (int t = 0; t < kTrips; ++t) {
        const QByteArray trip = "T" + QByteArray::number(t);
        trips += "R1,WD," + trip + ",行先" + QByteArray::number(t % 60) + "\n";
        for (int s = 0; s < kStops; ++s) {
            const int minutes = 5 * 60 + t * 7 / 10 + s * 2;
            const QByteArray at = QByteArray::number(minutes / 60).rightJustified(2, '0') + ':'
                                  + QByteArray::number(minutes % 60).rightJustified(2, '0') + ":00";
            times += trip + ',' + at + ',' + at + ",S" + QByteArray::number(s) + ',' + QByteArray::number(s + 1) + '\n';
        }
    }
    timetabletest::Write(feed + "/stops.txt", stops);
    timetabletest::Write(feed + "/routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\nR1,X,1,駅前線,3\n");
    timetabletest::Write(feed + "/calendar.txt", "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
                                                 "WD,1,1,1,1,1,0,0,20270101,20271231\n");
    timetabletest::Write(feed + "/trips.txt", trips);
    timetabletest::Write(feed + "/stop_times.txt", times);
    feed::Reading reading;
    QString error;
    ASSERT_TRUE(feed::ReadFeed(feed, {}, reading, error, feed::kTimetableParts)) << error.toStdString();
    const feed::PoleTimetables all = feed::AllPoleTimetables(reading, QDate(2027, 6, 1));
    ASSERT_EQ(all.tables.size(), size_t(kStops - 1));   // the last stop has no departure
    const QString book = dir.filePath("book.pdf");
    ASSERT_TRUE(feed::WriteTimetableBook(reading, all, book, QString()));

    // The same poles on one writer.
    std::vector<feed::PolePrint> poles;
    for (const feed::StopTimetable &table : all.tables)
        poles.push_back(feed::PrintedPole(reading, table, all.validity));
    const QString one = dir.filePath("one.pdf");
    std::vector<int> first;
    int pages = 0;
    {
        QPdfWriter writer(one);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        QPainter painter(&writer);
        pages = feed::PaintPoles(painter, writer, poles, true, &first);
    }
    ASSERT_GT(pages, int(poles.size()) + 1);   // poles over more than a page
    const QString text = PdfText({book});
    EXPECT_EQ(text, PdfText({one}));
    EXPECT_EQ(text.count(QChar(u'\f')), pages);
    // The outline: each stop on its first page.
    const QStringList outline = pdf::OutlineOf(ReadFile(book));
    ASSERT_EQ(outline.size(), qsizetype(poles.size()));
    for (size_t i = 0; i < poles.size(); ++i)
        EXPECT_EQ(outline[qsizetype(i)], poles[i].name + u' ' + QString::number(first[i]));
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), book});
    ASSERT_TRUE(check.waitForFinished(60000)) << "qpdf is needed";
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
}

} // namespace

namespace {

// A departure that runs on some days of its column only: its day mark after
// the minute and the days in words in the legend; a column's note of the
// days it takes from another day type stands in the legend too.
TEST(PolePrint, ADayMarkAndItsDaysInWords)
{
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    timetabletest::Write(feed + "/stops.txt", "stop_id,stop_name,stop_lat,stop_lon,platform_code\nS1,駅前,35.0,135.0,1\nS2,役場,35.01,135.01,\n");
    timetabletest::Write(feed + "/routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\nR1,X,1,駅前線,3\n");
    timetabletest::Write(feed + "/calendar.txt", "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
                                                 "WD,1,1,1,1,1,0,0,20270101,20271231\nTWT,0,1,1,1,0,0,0,20270101,20271231\n"
                                                 "SA,0,0,0,0,0,1,0,20270101,20271231\n");
    timetabletest::Write(feed + "/trips.txt", "route_id,service_id,trip_id,trip_headsign\nR1,WD,T1,役場\nR1,TWT,T2,役場\nR1,SA,T3,役場\n");
    timetabletest::Write(feed + "/stop_times.txt", "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
                                                   "T1,08:00:00,08:00:00,S1,1\nT1,08:10:00,08:10:00,S2,2\n"
                                                   "T2,09:00:00,09:00:00,S1,1\nT2,09:10:00,09:10:00,S2,2\n"
                                                   "T3,10:00:00,10:00:00,S1,1\nT3,10:10:00,10:10:00,S2,2\n");
    feed::Reading reading;
    QString error;
    ASSERT_TRUE(feed::ReadFeed(feed, {}, reading, error, feed::kTimetableParts)) << error.toStdString();
    const feed::StopTimetable table =
        feed::BuildStopTimetable(reading, reading.StopIndex("S1"), feed::DaysOfPeriodHolding(reading, QDate(2027, 6, 1)));
    const feed::PolePrint pole = feed::PrintedPole(reading, table, QString());
    const QString mark = feed::MarkSymbol(feed::MarkKind::Days, 0);
    bool said = false, noted = false;
    for (const auto &note : pole.legend) {
        said = said || (note.symbol == mark && note.text == QStringLiteral("火・水・木のみ運行"));
        noted = noted || note.text.endsWith(QStringLiteral("は平日の時刻で運行"));
    }
    EXPECT_TRUE(said);
    EXPECT_TRUE(noted);
    // 9時 of 平日: the minute 00 with the mark beside it, not in its digits.
    const auto hour = std::find(pole.hours.begin(), pole.hours.end(), 9) - pole.hours.begin();
    ASSERT_LT(size_t(hour), pole.hours.size());
    ASSERT_EQ(pole.minutes[size_t(hour)][0].size(), 1u);
    EXPECT_EQ(pole.minutes[size_t(hour)][0][0].minute, QStringLiteral("00"));
    EXPECT_EQ(pole.minutes[size_t(hour)][0][0].marks, mark);
}

} // namespace
