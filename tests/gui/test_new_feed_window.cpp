// "新しいフィードを作る" in the real window: the corporate number's check
// digit as it is typed, a refusal that writes nothing, the new folder opened
// and checked; and "曜日区分から運行日を作る" on the operating days page.
#include "feed_fixture.h"

#include "forms/day_type_calendar_dialog.h"
#include "forms/findings_page.h"
#include "forms/new_feed_dialog.h"
#include "forms/service_days_page.h"
#include "platform/gui/directory_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <functional>
#include <set>

namespace {

// Pumps events between tries, since work that reports back through the event loop would otherwise
// never be seen to finish. 6000 rounds of 5 ms give it at least 30 seconds. The closing call
// evaluates pred once more, so pred must be repeatable and free of side effects.
bool WaitFor(const std::function<bool()> &pred)
{
    for (int i = 0; i < 6000 && !pred(); ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    return pred();
}

// Leaves the edition and the dates at the dialog's defaults, so a caller varies only the number
// and the folder.
void Fill(NewFeedDialog &d, const QString &number, const QString &folder)
{
    d.Edit_agency_name->setText(QStringLiteral("みなと交通"));
    d.Edit_corporate_number->setText(number);
    d.Edit_url->setText(QStringLiteral("https://bus.example.jp/"));
    d.Edit_phone->setText(QStringLiteral("03-1234-5678"));
    d.Edit_folder->setText(folder);
}

TEST(NewFeedWindow, CheckDigitShownAsTypedAndARefusalWritesNothing)
{
    NewFeedDialog d(nullptr, QDate(2026, 4, 1));
    // The newest edition and a year from today by default.
    EXPECT_EQ(d.cmb_new_edition->currentText(), QStringLiteral("第4.0版"));
    EXPECT_EQ(d.Date_start->date(), QDate(2026, 4, 1));
    // The end date is inclusive: one year from 2026-04-01 less a day.
    EXPECT_EQ(d.Date_end->date(), QDate(2027, 3, 31));
    struct Case
    {
        const char *typed;
        const char *shown;
    };
    // The first digit checks the other twelve: from the right they are weighted 1, 2, 1, 2 and so
    // on, and the digit is 9 less the sum modulo 9. For 234567890123 the sum is 28 + 2 × 22 = 72,
    // remainder 0, so 9; ending in 4 instead makes it 73, remainder 1, so 8. The last case has the
    // full 13 characters, so its letter is what gets refused.
    const Case cases[] = {
        {"", ""},
        {"923456", "あと7桁"},
        {"9234567890123", "◎検査用数字が合っています"},
        {"8000020130001", "◎検査用数字が合っています"},
        {"9234567890124", "×検査用数字が合いません（先頭は「8」のはず）"},
        {"1234567890123", "×検査用数字が合いません（先頭は「9」のはず）"},
        {"923456789012x", "×13桁の半角数字で入力してください"},
    };
    for (const Case &c : cases) {
        // setText emits textChanged but not textEdited, and no events are processed before the
        // label is read, so the label has to follow within this call.
        d.Edit_corporate_number->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(d.Label_corporate_check->text(), QString::fromUtf8(c.shown)) << c.typed;
    }

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("新しいフィード"));
    Fill(d, QStringLiteral("9234567890124"), folder);
    EXPECT_FALSE(d.Make());
    EXPECT_TRUE(d.Label_problem->text().startsWith(QStringLiteral("×法人番号「9234567890124」"))) << d.Label_problem->text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    // 0 is QDialog::Rejected: the refusal has not accepted the dialog.
    EXPECT_EQ(d.result(), 0);
}

TEST(NewFeedWindow, TheButtonMakesTheFeedOpensItAndChecksIt)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("新しいフィード"));
    auto windows = MakeWindows();
    TForm1 *f = windows->form.get();
    // The button stands beside the page tabs on every page.
    EXPECT_EQ(f->PageControl1->cornerWidget(Qt::TopRightCorner), f->btn_new_feed->parentWidget());
    EXPECT_TRUE(f->btn_new_feed->isVisible());

    bool seen = false;
    // Queued before the click because the click does not return while the dialog is open; the
    // timer fires in the dialog's own event loop. An ASSERT in the lambda leaves only the lambda,
    // so seen tells the test whether its body got past that point.
    QTimer::singleShot(0, f, [&] {
        ASSERT_TRUE(f->NewFeedDialog1);
        seen = true;
        Fill(*f->NewFeedDialog1, QStringLiteral("9234567890123"), folder);
        f->NewFeedDialog1->cmb_new_edition->setCurrentIndex(2);   // 第3版
        f->NewFeedDialog1->btn_make->click();
    });
    f->btn_new_feed->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(f->dir1->Directory(), QDir::toNativeSeparators(folder));
    // The check disables the button while it runs, so its being enabled again marks the findings
    // as ready to read.
    ASSERT_TRUE(WaitFor([&] { return f->btn_v_check->isEnabled(); }));
    EXPECT_EQ(f->PageControl1->currentWidget(), static_cast<QWidget *>(f->TabSheet4));
    EXPECT_EQ(f->Session->EditionInForce(), Edition::Third);
    // Only what the feed still lacks.
    std::set<QString> codes;
    // A set keeps each code once, so the comparison is about the kinds of finding and not how many
    // files raise them.
    for (const check::Finding &finding : f->Session->FindingsOfFeed())
        codes.insert(finding.code);
    EXPECT_EQ(codes, (std::set<QString>{QStringLiteral("empty_required_file"), QStringLiteral("unused_agency")}));

    // The operating days page makes the calendars from day types.
    f->PageControl1->setCurrentWidget(f->TabSheet7);
    feed::CalendarRequest r;
    r.dayTypes = {feed::DayType::Weekday, feed::DayType::WeekendHoliday};
    r.yearEndOff = true;
    bool made = false;
    // MakeCalendars reports in a modal box, which has to be answered before it can return; its
    // result comes out through made.
    const ModalAnswer said = AnswerNextModal([&] { made = f->TabSheet7->MakeCalendars(r); });
    ASSERT_TRUE(made);
    const QString changed = dir.filePath(QStringLiteral("新しいフィード(変更)"));
    // The period runs from today, so the number of dates varies.
    EXPECT_TRUE(said.text.startsWith(QStringLiteral("◎変更フォルダ「%1」の calendar.txt・calendar_dates.txt に運行日「平日」「土日祝」を書き込みました（祝日・運休日 ")
                                         .arg(QDir::toNativeSeparators(changed))))
        << said.text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(changed + QStringLiteral("/calendar.txt")));
    // ASSERT rather than EXPECT, since the next lines index two services.
    ASSERT_EQ(f->TabSheet7->Reading->calendarServices, 2);
    EXPECT_EQ(f->TabSheet7->Reading->services[0], QStringLiteral("平日"));
    EXPECT_EQ(f->TabSheet7->Reading->services[1], QStringLiteral("土日祝"));
}

TEST(NewFeedWindow, DayTypeDialogReadsItsBoxesAndDates)
{
    DayTypeCalendarDialog d(QDate(2026, 4, 1), QDate(2027, 3, 31));
    feed::CalendarRequest r;
    EXPECT_FALSE(d.Request(r));
    EXPECT_EQ(d.Label_problem->text(), QStringLiteral("×曜日区分を一つ以上選んでください。"));
    d.chk_day_types[0]->setChecked(true);
    d.chk_day_types[2]->setChecked(true);
    d.chk_year_end->setChecked(true);
    // Four spellings of a date, with a comma, an ideographic comma and a plain space between them;
    // the result keeps the typed order.
    d.Edit_days_off->setText(QStringLiteral("2026/8/13, 20260814、2026年8月15日 2026-08-16"));
    ASSERT_TRUE(d.Request(r));
    EXPECT_EQ(r.dayTypes, (std::vector<feed::DayType>{feed::DayType::Weekday, feed::DayType::SundayHoliday}));
    EXPECT_TRUE(r.yearEndOff);
    EXPECT_EQ(r.daysOff, (std::vector<QDate>{QDate(2026, 8, 13), QDate(2026, 8, 14), QDate(2026, 8, 15), QDate(2026, 8, 16)}));
    // 2026/2/30 has a readable form but is no real day. One such entry refuses the whole request,
    // even beside a good date, and the message names just that entry.
    d.Edit_days_off->setText(QStringLiteral("2026/8/13 2026/2/30"));
    EXPECT_FALSE(d.Request(r));
    EXPECT_EQ(d.Label_problem->text(), QStringLiteral("×日付として読めません: 2026/2/30"));
}

} // namespace
