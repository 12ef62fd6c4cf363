/*
 * Turns ticked day types and typed dates into a feed::CalendarRequest. The constructor lays out
 * the form, and its 作成 button closes the dialog only when Request() succeeds; otherwise
 * Label_problem shows the reason and the form stays open. Request() reads the widgets afresh at
 * each call and leaves the parsing of the dates to ReadDates(), which does not depend on the
 * dialog.
 */
#include "forms/day_type_calendar_dialog.h"

#include "forms/ui_helpers.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

// Appends to dates without clearing it, so the caller starts with an empty vector. On failure the
// dates before the bad word stay in it. Empty text succeeds with no dates.
bool ReadDates(const QString &text, std::vector<QDate> &dates, QString *bad)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,、，]+"));
    static const QRegularExpression written(QStringLiteral("^(\\d{4})[/\\-年](\\d{1,2})[/\\-月](\\d{1,2})日?$"));
    for (const QString &word : text.split(separators, Qt::SkipEmptyParts)) {
        // The eight-digit form is tried first, the pattern only when that fails: "2026/8/13" is no
        // yyyyMMdd, so its captures 2026, 8 and 13 make the date.
        QDate d = QDate::fromString(word, QStringLiteral("yyyyMMdd"));
        if (const QRegularExpressionMatch m = written.match(word); !d.isValid() && m.hasMatch())
            d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // A word of the right shape can still be no date: 2026/2/30 matches the pattern but gives
        // an invalid QDate.
        if (!d.isValid()) {
            if (bad)
                *bad = word;
            return false;
        }
        dates.push_back(d);
    }
    return true;
}

DayTypeCalendarDialog::DayTypeCalendarDialog(const QDate &from, const QDate &to, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DayTypeCalendarDialog"));
    setWindowTitle(QStringLiteral("曜日区分から運行日を作る"));
    setFont(ui::Font(12));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("期間 %1〜%2 の calendar.txt と、祝日・運休日の calendar_dates.txt を作ります。")
                                     .arg(from.toString(QStringLiteral("yyyy年M月d日")), to.toString(QStringLiteral("yyyy年M月d日"))),
                                 this));
    const char16_t *notes[] = {u"月〜金、祝日は運休", u"土曜、祝日は運休", u"日曜と祝日", u"土曜・日曜と祝日", u"祝日も運行"};
    int i = 0;
    // Request() casts a box's index back to a DayType, and notes is read in step with this loop,
    // so all three must keep the same order.
    for (const feed::DayType t : {feed::DayType::Weekday, feed::DayType::Saturday, feed::DayType::SundayHoliday,
                                  feed::DayType::WeekendHoliday, feed::DayType::EveryDay}) {
        auto *box = new QCheckBox(QStringLiteral("%1（%2）").arg(feed::DayTypeName(t), QString::fromUtf16(notes[i++])), this);
        box->setObjectName(QStringLiteral("chk_day_type_%1").arg(int(t)));
        chk_day_types.push_back(box);
        layout->addWidget(box);
    }
    chk_year_end = new QCheckBox(QStringLiteral("年末年始運休（12月29日〜1月3日）"), this);
    chk_year_end->setObjectName(QStringLiteral("chk_year_end"));
    layout->addWidget(chk_year_end);
    layout->addWidget(new QLabel(QStringLiteral("ほかの運休日（例 2026/8/13 2026/8/14）"), this));
    Edit_days_off = new QLineEdit(this);
    Edit_days_off->setObjectName(QStringLiteral("Edit_days_off"));
    layout->addWidget(Edit_days_off);
    Label_problem = new QLabel(this);
    Label_problem->setObjectName(QStringLiteral("Label_problem"));
    ui::SetTextColour(Label_problem, QColor(200, 0, 0));
    layout->addWidget(Label_problem);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *make = buttons->addButton(QStringLiteral("作成"), QDialogButtonBox::AcceptRole);
    make->setObjectName(QStringLiteral("btn_make"));
    make->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The request built here is dropped; it only decides whether the dialog may close.
    connect(make, &QPushButton::clicked, this, [this] {
        feed::CalendarRequest r;
        if (Request(r))
            accept();
    });
}

bool DayTypeCalendarDialog::Request(feed::CalendarRequest &request)
{
    request.dayTypes.clear();
    for (size_t i = 0; i < chk_day_types.size(); ++i) {
        if (chk_day_types[i]->isChecked())
            request.dayTypes.push_back(feed::DayType(i));
    }
    request.yearEndOff = chk_year_end->isChecked();
    // ReadDates() appends, so dates from an earlier attempt have to go first.
    request.daysOff.clear();
    QString bad;
    if (!ReadDates(Edit_days_off->text(), request.daysOff, &bad)) {
        Label_problem->setText(QStringLiteral("×日付として読めません: %1").arg(bad));
        return false;
    }
    if (request.dayTypes.empty()) {
        Label_problem->setText(QStringLiteral("×曜日区分を一つ以上選んでください。"));
        return false;
    }
    Label_problem->clear();
    return true;
}
