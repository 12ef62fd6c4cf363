/*
 * Lays out one block per service, a heading and then its months, and paints, hit-tests and labels
 * the days from that layout. Layout turns a width into boxes; SetReading and resizeEvent keep them
 * in m_months and m_headings, which paintEvent and DayAt then read, so they must be laid out again
 * whenever the width or the period changes. Day states are not kept but asked of feed::StateOn for
 * each day painted or hovered. ServiceDaysPage puts the view in a scroll area and hands it the
 * page's reading, with the period and a legend above.
 */
#include "forms/service_days_page.h"

#include "data/japan_holidays.h"
#include "feed/day_columns.h"
#include "feed/service_days.h"
#include "forms/ui_helpers.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Layout, paintEvent and DayAt all work from these sizes, so painted days and the days found under
// the mouse move together. A month is 168 by 192 pixels.
constexpr int kCell = 24;                 // a day's square
constexpr int kMonthWidth = kCell * 7;
constexpr int kMonthHeight = kCell * 8;   // title, weekdays, six weeks
constexpr int kGap = 14;
constexpr int kHeading = 44;              // a service's id and summary

// The legend in ServiceDaysPage::ShowReading writes these colours out again as HTML, so a change
// here needs one there.
const QColor kRuns(0x4f, 0x8f, 0xd8);
const QColor kAdded(0x2e, 0xa0, 0x4a);
const QColor kRemoved(0xf1, 0xd0, 0xd0);
const QColor kHolidayText(0xd0, 0x10, 0x10);

// d must be valid: dayOfWeek() runs from 1 for Monday to 7, but is 0 for an invalid date, which
// would index before the array.
QString DateText(const QDate &d)
{
    static const char16_t *kDays[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};
    return QStringLiteral("%1年%2月%3日（%4）").arg(d.year()).arg(d.month()).arg(d.day()).arg(QString::fromUtf16(kDays[d.dayOfWeek() - 1]));
}

} // namespace

ServiceCalendarView::ServiceCalendarView(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Lays the boxes out at once, since new months at an unchanged width may bring no resizeEvent to
// do it.
void ServiceCalendarView::SetReading(std::shared_ptr<const feed::Reading> reading)
{
    m_reading = std::move(reading);
    feed::FeedPeriod(*m_reading, m_from, m_to);
    // A period of more than five years shows its first five.
    if (m_from.isValid() && m_to.isValid() && m_to > m_from.addYears(5))
        m_to = m_from.addYears(5).addDays(-1);
    const int height = Layout(std::max(width(), kMonthWidth), &m_months, &m_headings);
    setMinimumHeight(height);
    updateGeometry();
    update();
}

// Gives the height needed for a width and, where lists are passed, fills them with the boxes.
// Without a valid period the lists are left empty and the height is 0, so just the white ground is
// painted. At width 800 four months fit a row ((800 - 14) / 182), and one service of 12 months
// takes 14 + 44 + 3 * 206 + 14 = 690 pixels.
int ServiceCalendarView::Layout(int width, std::vector<Month> *months, std::vector<Heading> *headings) const
{
    if (months)
        months->clear();
    if (headings)
        headings->clear();
    if (!m_from.isValid() || !m_to.isValid() || m_to < m_from)
        return 0;
    // At least one month a row: with perRow at 0 the column count would never match it and no row
    // would end.
    const int perRow = std::max(1, (width - kGap) / (kMonthWidth + kGap));
    int y = kGap;
    for (int s = 0; s < m_reading->calendarServices; ++s) {
        if (headings)
            headings->push_back({s, QRect(kGap, y, width - 2 * kGap, kHeading)});
        y += kHeading;
        int column = 0;
        // Months are shown whole and stepped from the 1st: a period from 10 April to 5 June gives
        // April, May and June.
        for (QDate first(m_from.year(), m_from.month(), 1); first <= m_to; first = first.addMonths(1)) {
            if (months)
                months->push_back({s, first, QRect(kGap + column * (kMonthWidth + kGap), y, kMonthWidth, kMonthHeight)});
            if (++column == perRow) {
                column = 0;
                y += kMonthHeight + kGap;
            }
        }
        // Closes a row left part full. Twelve months at four a row end with column at 0, their
        // last row already counted; fourteen leave it at 2.
        if (column != 0)
            y += kMonthHeight + kGap;
        y += kGap;
    }
    return y;
}

QSize ServiceCalendarView::sizeHint() const
{
    return QSize(4 * (kMonthWidth + kGap) + kGap, heightForWidth(4 * (kMonthWidth + kGap) + kGap));
}

// Passing no lists keeps the boxes in use as they are while a layout tries out widths.
int ServiceCalendarView::heightForWidth(int width) const
{
    return Layout(width, nullptr, nullptr);
}

void ServiceCalendarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scroll area resizes the view to its viewport but not below the minimum height, so this
    // is what makes a long calendar scroll.
    setMinimumHeight(Layout(width(), &m_months, &m_headings));
}

// Undoes the cell arithmetic of paintEvent. service is set only when a day is found.
QDate ServiceCalendarView::DayAt(QPoint at, int &service) const
{
    for (const Month &m : m_months) {
        if (!m.box.contains(at))
            continue;
        const int row = (at.y() - m.box.top()) / kCell - 2;
        const int col = (at.x() - m.box.left()) / kCell;
        if (row < 0 || col < 0 || col > 6)
            return QDate();
        const int offset = m.first.dayOfWeek() - 1;   // Monday first
        // In a month starting on a Thursday the offset is 3, so row 1, column 0 is 7 + 0 - 3 = 4
        // days after the 1st, Monday the 5th. Squares before the 1st or after the last day land in
        // another month and are refused below.
        const QDate day = m.first.addDays(row * 7 + col - offset);
        if (day.month() != m.first.month())
            return QDate();
        service = m.service;
        return day;
    }
    return QDate();
}

QString ServiceCalendarView::DayText(int service, const QDate &day) const
{
    QString text = DateText(day);
    if (const QString holiday = jpholiday::HolidayName(day); !holiday.isEmpty())
        text += QStringLiteral("　") + holiday;
    switch (feed::StateOn(*m_reading, service, day)) {
    case feed::DayState::Runs: text += QStringLiteral("\n運行"); break;
    case feed::DayState::Added: text += QStringLiteral("\n運行（calendar_dates.txt で追加）"); break;
    case feed::DayState::Removed: text += QStringLiteral("\n運休（calendar_dates.txt で除外）"); break;
    case feed::DayState::Off: text += QStringLiteral("\n運行なし"); break;
    }
    return text;
}

bool ServiceCalendarView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        int service = -1;
        const QDate day = DayAt(help->pos(), service);
        if (day.isValid())
            QToolTip::showText(help->globalPos(), DayText(service, day), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void ServiceCalendarView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRect dirty = event->rect();
    const feed::Reading &r = *m_reading;
    p.setFont(ui::Font(14, true));
    for (const Heading &h : m_headings) {
        // Headings and months outside the exposed area are skipped, which spares the state and
        // holiday lookups for months scrolled out of sight.
        if (!h.box.intersects(dirty))
            continue;
        p.setPen(Qt::black);
        p.setFont(ui::Font(14, true));
        // The day type as a pole names it, the service's id beside it.
        p.drawText(h.box.adjusted(0, 0, 0, -kHeading / 2), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1　%2").arg(feed::DayTypeOf(r, h.service), r.services[size_t(h.service)]));
        p.setFont(ui::Font(12));
        p.drawText(h.box.adjusted(0, kHeading / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, feed::ServiceSummary(r, h.service));
    }
    static const char16_t *kDays[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};
    for (const Month &m : m_months) {
        if (!m.box.intersects(dirty))
            continue;
        p.setFont(ui::Font(12, true));
        p.setPen(Qt::black);
        p.drawText(QRect(m.box.left(), m.box.top(), kMonthWidth, kCell), Qt::AlignCenter,
                   QStringLiteral("%1年%2月").arg(m.first.year()).arg(m.first.month()));
        p.setFont(ui::Font(11));
        for (int c = 0; c < 7; ++c) {
            p.setPen(c == 6 ? kHolidayText : QColor(0x40, 0x40, 0x40));
            p.drawText(QRect(m.box.left() + c * kCell, m.box.top() + kCell, kCell, kCell), Qt::AlignCenter,
                       QString::fromUtf16(kDays[c]));
        }
        const int offset = m.first.dayOfWeek() - 1;
        for (QDate d = m.first; d.month() == m.first.month(); d = d.addDays(1)) {
            // Squares count from the Monday on or before the 1st. A month of 31 days starting on a
            // Sunday ends at index 36, in the sixth week, which is the last the box has room for.
            const int index = offset + d.day() - 1;
            const QRect cell(m.box.left() + (index % 7) * kCell + 1, m.box.top() + (2 + index / 7) * kCell + 1, kCell - 2, kCell - 2);
            const feed::DayState state = feed::StateOn(r, m.service, d);
            const bool inPeriod = d >= m_from && d <= m_to;
            QColor text = d.dayOfWeek() == 7 || !jpholiday::HolidayName(d).isEmpty() ? kHolidayText : QColor(Qt::black);
            switch (state) {
            case feed::DayState::Runs:
                p.fillRect(cell, kRuns);
                // On the filled squares the red of a Sunday or holiday turns to a pale pink, so it
                // still differs from the white of other days.
                text = text == kHolidayText ? QColor(0xff, 0xe0, 0xe0) : QColor(Qt::white);
                break;
            case feed::DayState::Added:
                p.fillRect(cell, kAdded);
                text = text == kHolidayText ? QColor(0xff, 0xe0, 0xe0) : QColor(Qt::white);
                break;
            case feed::DayState::Removed:
                p.fillRect(cell, kRemoved);
                p.setPen(QPen(QColor(0xb0, 0x30, 0x30), 1.5));
                p.drawLine(cell.topLeft(), cell.bottomRight());
                break;
            case feed::DayState::Off:
                if (!inPeriod)
                    text = text.lighter(250);
                break;
            }
            if (!jpholiday::HolidayName(d).isEmpty() && (state == feed::DayState::Runs || state == feed::DayState::Added)) {
                // A holiday the service runs on: a red corner shows it.
                p.setBrush(kHolidayText);
                p.setPen(Qt::NoPen);
                p.drawPolygon(QPolygon({cell.topRight() + QPoint(1, 0), cell.topRight() + QPoint(-7, 0), cell.topRight() + QPoint(1, 8)}));
                p.setBrush(Qt::NoBrush);
            }
            p.setPen(text);
            QFont font = ui::Font(11, state == feed::DayState::Added);
            p.setFont(font);
            p.drawText(cell, Qt::AlignCenter, QString::number(d.day()));
            if (d == today) {
                p.setPen(QPen(Qt::black, 2));
                p.drawRect(cell.adjusted(0, 0, -1, -1));
            }
        }
    }
}

ServiceDaysPage::ServiceDaysPage(QWidget *parent) : FeedPage(parent)
{
    setObjectName(QStringLiteral("TabSheet7"));
    Parts = feed::kServiceDayParts;
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    Label_days_period = new QLabel(this);
    Label_days_period->setObjectName(QStringLiteral("Label_days_period"));
    Label_days_period->setFont(ui::Font(12));
    Label_days_period->setTextFormat(Qt::RichText);
    Label_days_period->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    btn_make_calendars = new QPushButton(QStringLiteral("曜日区分から運行日を作る"), this);
    btn_make_calendars->setObjectName(QStringLiteral("btn_make_calendars"));
    btn_make_calendars->setFont(ui::Font(12));
    btn_make_calendars->setToolTip(QStringLiteral("平日・土曜・日曜・祝日などから calendar.txt と祝日の calendar_dates.txt を作り、変更フォルダに書き込みます。"));
    connect(btn_make_calendars, &QPushButton::clicked, this, [this] { btn_make_calendarsClick(); });
    auto *top = new QHBoxLayout;
    top->addWidget(Label_days_period, 1);
    top->addWidget(btn_make_calendars, 0, Qt::AlignTop);
    page->addLayout(top);
    Scroll_days = new QScrollArea(this);
    Scroll_days->setObjectName(QStringLiteral("Scroll_days"));
    Scroll_days->setWidgetResizable(true);
    view_days = new ServiceCalendarView;
    view_days->setObjectName(QStringLiteral("view_days"));
    Scroll_days->setWidget(view_days);
    page->addWidget(Scroll_days, 1);
}

void ServiceDaysPage::ShowReading()
{
    view_days->SetReading(Reading);
    QDate from, to;
    // The period is read afresh, so the label gives the whole of it even where the view has cut it
    // to five years.
    feed::FeedPeriod(*Reading, from, to);
    const QString legend = QStringLiteral(
        "<span style='background:#4f8fd8;color:white'>&nbsp;運行&nbsp;</span>　"
        "<span style='background:#2ea04a;color:white'>&nbsp;<b>追加</b>&nbsp;</span>（calendar_dates.txt 1）　"
        "<span style='background:#f1d0d0'>&nbsp;╲運休&nbsp;</span>（calendar_dates.txt 2）　"
        "<span style='color:#d01010'>赤字：日曜・祝日</span>（名前はマウスを重ねると表示）　太枠：今日");
    // The label takes rich text, so the error is escaped; it also comes before the period,
    // whatever dates the reading holds.
    if (!ReadingError.isEmpty())
        Label_days_period->setText(ReadingError.toHtmlEscaped());
    else if (!from.isValid())
        Label_days_period->setText(QStringLiteral("運行日（calendar.txt・calendar_dates.txt）がありません。"));
    else
        Label_days_period->setText(QStringLiteral("期間 %1〜%2　　").arg(from.toString(QStringLiteral("yyyy年M月d日")),
                                                                    to.toString(QStringLiteral("yyyy年M月d日")))
                                   + legend);
}
