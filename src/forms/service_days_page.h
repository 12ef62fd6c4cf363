// The page "運行日": for each service, a summary line and the months of the
// feed's period as grids from Monday: the days it runs filled, days added
// and removed by calendar_dates.txt marked, national holidays in red (their
// names on hover), today outlined.
#pragma once

#include "forms/feed_page.h"

#include <QDate>
#include <QRect>

#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace feed {
struct CalendarRequest;
}

// The months of every service, drawn from the reading.
class ServiceCalendarView : public QWidget
{
    Q_OBJECT
public:
    explicit ServiceCalendarView(QWidget *parent = nullptr);

    void SetReading(std::shared_ptr<const feed::Reading> reading);
    // The day and service under a point; an invalid date outside the grids.
    QDate DayAt(QPoint at, int &service) const;
    // The text shown on hover for a day of a service.
    QString DayText(int service, const QDate &day) const;
    QDate today = QDate::currentDate();

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Where each month of each service lies, for the width now.
    struct Month
    {
        int service;
        QDate first;
        QRect box;
    };
    struct Heading
    {
        int service;
        QRect box;
    };
    int Layout(int width, std::vector<Month> *months, std::vector<Heading> *headings) const;

    std::shared_ptr<const feed::Reading> m_reading = std::make_shared<feed::Reading>();
    QDate m_from, m_to;
    std::vector<Month> m_months;
    std::vector<Heading> m_headings;
};

class ServiceDaysPage : public FeedPage
{
    Q_OBJECT
public:
    explicit ServiceDaysPage(QWidget *parent = nullptr);
    void ShowReading() override;

    QLabel *Label_days_period = nullptr;   // the period shown, and the legend
    QPushButton *btn_make_calendars = nullptr;   // "曜日区分から運行日を作る"

    // The button: the dialog, then the calendars written
    // (service_days_page_actions.cpp).
    void btn_make_calendarsClick();
    // Adds the day types' calendars to the feed's calendar.txt and
    // calendar_dates.txt in its changed folder, after the question about the
    // table's unsaved edits; the table is read again when it shows either
    // file. False, with the message shown, when nothing was written.
    bool MakeCalendars(const feed::CalendarRequest &request);
    QScrollArea *Scroll_days = nullptr;
    ServiceCalendarView *view_days = nullptr;
};
