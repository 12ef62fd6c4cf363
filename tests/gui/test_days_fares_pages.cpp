// The pages "運行日" and "運賃表" in the real window: each service's months
// with holidays named, a fare board from the feed, a fare that opens its
// rule, and the board's PDF and CSV.
#include "feed_fixture.h"
#include "../core/timetable_fixture.h"

#include "check/checker.h"
#include "feed/gui/fare_board_print.h"
#include "forms/fares_page.h"
#include "forms/service_days_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

QString Run(const QString &program, const QStringList &arguments)
{
    QProcess run;
    run.start(program, arguments);
    EXPECT_TRUE(run.waitForFinished(60000)) << program.toStdString() << " (poppler-utils) is needed";
    return QString::fromUtf8(run.readAllStandardOutput());
}

// The text of a PDF, each run of spaces and line breaks (an ideographic
// space too) one space.
QString PdfText(const QString &pdf)
{
    return Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
}

// The words of a PDF's first page with where they stand (pdftotext -bbox).
struct Word
{
    QString text;
    double x, y;
};
std::vector<Word> PdfWords(const QString &pdf)
{
    const QString html = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    std::vector<Word> words;
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

// "Page size: 1190.55 x 841.89 pts (A3)": the paper's name and whether it lies.
QString PdfPaper(const QString &pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts \\((\\w+)\\)"))
                                          .match(Run(QStringLiteral("pdfinfo"), {pdf}));
    if (!m.hasMatch())
        return QString();
    return m.captured(3) + (m.captured(1).toDouble() > m.captured(2).toDouble() ? QStringLiteral(" 横") : QStringLiteral(" 縦"));
}

class DaysFaresPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = dir.filePath("feed");
        timetabletest::WriteFareFeed(folder);
        windows = MakeWindows();
        f = windows->form.get();
        OpenFolder(*f, folder);
    }
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<Windows> windows;
    TForm1 *f = nullptr;
};

TEST_F(DaysFaresPages, OperatingDaysShowEachServiceWithHolidaysNamed)
{
    f->PageControl1->setCurrentWidget(f->TabSheet7);
    ServiceCalendarView *view = f->TabSheet7->view_days;
    view->resize(900, view->heightForWidth(900));
    // The feed's period from feed_info.txt: April 2026 to March 2027.
    EXPECT_TRUE(f->TabSheet7->Label_days_period->text().contains(QStringLiteral("2026年4月1日〜2027年3月31日")));
    EXPECT_EQ(view->DayText(0, QDate(2026, 4, 29)), QStringLiteral("2026年4月29日（水）　昭和の日\n運休（calendar_dates.txt で除外）"));
    EXPECT_EQ(view->DayText(0, QDate(2026, 4, 28)), QStringLiteral("2026年4月28日（火）\n運行"));
    EXPECT_EQ(view->DayText(0, QDate(2026, 4, 4)), QStringLiteral("2026年4月4日（土）\n運行なし"));
    // 土日 runs by calendar_dates.txt only.
    EXPECT_EQ(view->DayText(1, QDate(2026, 4, 4)), QStringLiteral("2026年4月4日（土）\n運行（calendar_dates.txt で追加）"));
    // The first grid of the first service holds April 2026 from Wednesday the 1st.
    int service = -1;
    const QDate first = view->DayAt(QPoint(14 + 2 * 24 + 5, 14 + 44 + 2 * 24 + 5), service);
    EXPECT_EQ(first, QDate(2026, 4, 1));
    EXPECT_EQ(service, 0);
    EXPECT_FALSE(view->DayAt(QPoint(14 + 5, 14 + 44 + 2 * 24 + 5), service).isValid());
    EXPECT_GT(view->height(), 2 * 44);
    const QImage shot = view->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

TEST_F(DaysFaresPages, FareBoardOpensItsRuleAndExports)
{
    f->PageControl1->setCurrentWidget(f->TabSheet8);
    FaresPage *page = f->TabSheet8;
    QTableWidget *board = page->grid_fare_board;
    ASSERT_EQ(board->rowCount(), 4);
    EXPECT_EQ(board->item(0, 0)->text(), QStringLiteral("駅前"));
    EXPECT_EQ(board->item(1, 0)->text(), QStringLiteral("180"));
    EXPECT_EQ(board->item(2, 0)->text(), QStringLiteral("※220/240"));
    EXPECT_EQ(board->item(3, 0), nullptr);   // no rule from 駅前 to 市役所
    ASSERT_EQ(page->grid_fare_flat->rowCount(), 1);
    EXPECT_EQ(page->grid_fare_flat->item(0, 0)->text(), QStringLiteral("F9"));

    const QString csv = dir.filePath("fares.csv");
    ASSERT_TRUE(page->ExportCsv(csv));
    EXPECT_TRUE(ReadFile(csv).startsWith("\xEF\xBB\xBF駅前\r\n180,一丁目\r\n"));
    const QString pdf = dir.filePath("fares.pdf");
    ASSERT_TRUE(page->ExportPdf(pdf));
    EXPECT_TRUE(ReadFile(pdf).startsWith("%PDF"));
    // The flat fares stand beneath the board, by price and route, not by fare_id.
    const QString printed = PdfText(pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("大人 200円（全区間均一）"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("系統：2 病院線"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("F9")));
    EXPECT_FALSE(printed.contains(QStringLiteral("JPY")));
    // A feed of flat fares only has no board: its fares still print.
    const feed::FareBoard kept = page->Board;
    page->Board = {};
    ASSERT_TRUE(page->ExportPdf(dir.filePath("flat.pdf")));
    EXPECT_TRUE(PdfText(dir.filePath("flat.pdf")).contains(QStringLiteral("大人 200円（全区間均一）")));
    page->Board = kept;

    // The conflicting pair opens its first rule.
    emit board->itemDoubleClicked(board->item(2, 0));
    ASSERT_EQ(f->TableFileName(), QStringLiteral("fare_rules.txt"));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(f->grid1->Row(), 2);
    EXPECT_EQ(f->grid1->Cells(1, 2), QStringLiteral("F220"));
}

// The board as posted: the operator (agency.txt), the route and the period
// at its foot, the unit of its prices, and the last stop's name on the
// diagonal at the end of its row, right of its fare from the stop before.
TEST_F(DaysFaresPages, TheBoardNamesItsOperatorRouteAndPeriodAndItsLastStop)
{
    timetabletest::Write(folder + "/agency.txt", "agency_id,agency_name,agency_url,agency_timezone\nX,市営バス,http://example.jp,Asia/Tokyo\n");
    f->PageControl1->setCurrentWidget(f->TabSheet8);
    FaresPage *page = f->TabSheet8;
    page->ShowReading();
    ASSERT_EQ(page->Board.stops.size(), 4u);
    const QString pdf = dir.filePath("board.pdf");
    ASSERT_TRUE(page->ExportPdf(pdf));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("市営バス 1 市役所線 有効期間 2026年4月1日〜2027年3月31日"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("大人運賃（単位：円）"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("JPY")));
    // 市役所 at the left of its row and again on the diagonal, after 180 (from 二丁目).
    const std::vector<Word> words = PdfWords(pdf);
    const auto fare = std::find_if(words.begin(), words.end(), [](const Word &w) { return w.text == QStringLiteral("180"); });
    ASSERT_NE(fare, words.end());
    // The last 180 on the page is the last row's.
    const auto last = std::find_if(words.rbegin(), words.rend(), [](const Word &w) { return w.text == QStringLiteral("180"); });
    const bool onDiagonal = std::any_of(words.begin(), words.end(), [&](const Word &w) {
        return w.text == QStringLiteral("市役所") && std::abs(w.y - last->y) < 3 && w.x > last->x;
    });
    EXPECT_TRUE(onDiagonal);
}

// "運賃を入力" on the page: the board exported as CSV is read back, its
// conflicting and missing cells named with nothing written; typed right, it
// becomes R1's rules (the feed's fare of a price taken, the others numbered
// on), shown on the board, and the check finds no ride of R1 without a fare.
TEST_F(DaysFaresPages, TheBoardTypedBackBecomesTheRoutesFares)
{
    f->PageControl1->setCurrentWidget(f->TabSheet8);
    FaresPage *page = f->TabSheet8;
    page->ShowReading();
    const QString changed = dir.filePath("feed(変更)");
    const QString csv = dir.filePath("fares.csv");
    ASSERT_TRUE(page->ExportCsv(csv));
    const QString exported = QString::fromUtf8(ReadFile(csv)).remove(QChar(0xFEFF));
    const ModalAnswer refused = AnswerNextModal([&] { EXPECT_FALSE(page->WriteFares(exported, QString(), "R1")); });
    EXPECT_TRUE(refused.text.contains(QStringLiteral("×3行目・A列「※220/240」：運賃が一つに決まっていません。"))) << refused.text.toStdString();
    EXPECT_TRUE(refused.text.contains(QStringLiteral("×4行目・A列：運賃がありません。"))) << refused.text.toStdString();
    EXPECT_TRUE(refused.text.contains(QStringLiteral("何も書き込みませんでした"))) << refused.text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(changed));

    const QString typed = QStringLiteral("駅前\n180\t一丁目\n230\t230\t二丁目\n300\t300\t180\t市役所\n");
    const ModalAnswer written = AnswerNextModal([&] { EXPECT_TRUE(page->WriteFares(typed, QString(), "R1")); });
    EXPECT_TRUE(written.text.startsWith(u'◎')) << written.text.toStdString();
    EXPECT_TRUE(written.text.contains(QStringLiteral("F180（180円）、F241（230円）、F242（300円）"))) << written.text.toStdString();
    EXPECT_EQ(ReadFile(changed + "/fare_attributes.txt"), "fare_id,price,currency_type,payment_method,transfers\n"
                                                          "F180,180,JPY,0,0\nF9,200,JPY,0,0\nF241,230,JPY,0,0\nF242,300,JPY,0,0\n");
    EXPECT_FALSE(QFileInfo::exists(changed + "/stops.txt"));   // every pole has its zone
    QTableWidget *board = page->grid_fare_board;
    ASSERT_EQ(board->rowCount(), 4);
    EXPECT_EQ(board->item(2, 0)->text(), QStringLiteral("230"));
    EXPECT_EQ(board->item(3, 2)->text(), QStringLiteral("180"));
    check::Options options;
    options.today = QDate(2026, 6, 1);
    for (const check::Finding &finding : check::CheckFeed(folder, options).findings)
        EXPECT_FALSE(finding.code == QLatin1String("ride_without_fare") && finding.line == 2) << finding.message.toStdString();
}

// Flat fares alone print on the paper chosen, landscape, as posted: the
// price in 円 with the routes each covers by name.
TEST_F(DaysFaresPages, FlatFaresPrintOnThePaperChosen)
{
    timetabletest::Write(folder + "/fare_rules.txt", "fare_id,route_id,origin_id,destination_id\nF9,R2,,\nF180,,,\n");
    f->PageControl1->setCurrentWidget(f->TabSheet8);
    FaresPage *page = f->TabSheet8;
    page->ShowReading();
    ASSERT_TRUE(page->Board.stops.empty());
    for (const QString &paper : {QStringLiteral("A3 横"), QStringLiteral("A4 横")}) {
        SCOPED_TRACE(paper.toStdString());
        page->cmb_fare_paper->setCurrentIndex(page->cmb_fare_paper->findText(paper));
        const QString pdf = dir.filePath("flat.pdf");
        ASSERT_TRUE(page->ExportPdf(pdf));
        EXPECT_EQ(PdfPaper(pdf), paper);
        const QString text = PdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("運賃 大人 200円（全区間均一）"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("系統：2 病院線"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("運賃 大人 180円（全区間均一）")));
        EXPECT_TRUE(text.contains(QStringLiteral("系統：すべての系統")));
        EXPECT_TRUE(text.contains(QStringLiteral("有効期間 2026年4月1日〜2027年3月31日")));
        EXPECT_FALSE(text.contains(QStringLiteral("JPY")));
        EXPECT_FALSE(text.contains(QStringLiteral("F9")));
    }
}

// A route of 60 stops as posted in a bus: two A3 pages (more on A4), every
// page with the names of its rows and columns, the text as written.
TEST(FareBoardPrint, SixtyStopsOnTwoA3Pages)
{
    feed::FareBoardPrint board;
    board.title = QStringLiteral("1 西大寺線　運賃表");
    for (int i = 0; i < 60; ++i) {
        board.names << (i == 59 ? QStringLiteral("西大寺ふれあいセンター") : QStringLiteral("停留所%1").arg(i + 1));
        QStringList row;
        for (int j = 0; j < i; ++j)
            row << QString::number(170 + 10 * (i - j));
        board.prices.push_back(row);
    }
    board.footer = QStringLiteral("テストバス　有効期間 2026年4月1日〜2027年3月31日");
    QTemporaryDir dir;
    const auto pages = [&](const QString &pdf) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        EXPECT_TRUE(info.waitForFinished(60000)) << "pdfinfo (poppler-utils) is needed";
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const QString a3 = dir.filePath("a3.pdf"), a4 = dir.filePath("a4.pdf");
    ASSERT_TRUE(feed::WriteFareBoardPdf(a3, board, QPageSize::A3));
    ASSERT_TRUE(feed::WriteFareBoardPdf(a4, board, QPageSize::A4));
    EXPECT_EQ(pages(a3), 2);
    EXPECT_GT(pages(a4), 2);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {a3, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QStringList onPages = QString::fromUtf8(text.readAllStandardOutput()).split(QChar(u'\f'), Qt::SkipEmptyParts);
    ASSERT_GE(onPages.size(), 2);
    for (const QString &page : onPages.mid(0, 2)) {
        // The last row's name stands on every page, and its fare from the first stop on the first.
        EXPECT_TRUE(page.contains(QStringLiteral("西大寺ふれあいセンター"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("運賃表"))) << page.toStdString();
    }
    EXPECT_TRUE(onPages[0].contains(QStringLiteral("760")));
    EXPECT_FALSE(feed::WriteFareBoardPdf(dir.filePath("no/such/folder/x.pdf"), board, QPageSize::A3));
}

} // namespace
