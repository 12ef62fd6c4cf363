// "曜日区分から運行日を作る": the day types the operator runs (平日, 土曜,
// 日曜・祝日, 土日祝, 毎日), 年末年始運休 and other dates off; the page
// makes calendar.txt and calendar_dates.txt from them for the feed's period.
#pragma once

#include "feed/day_type_calendars.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;

class DayTypeCalendarDialog : public QDialog
{
    Q_OBJECT
public:
    DayTypeCalendarDialog(const QDate &from, const QDate &to, QWidget *parent = nullptr);

    std::vector<QCheckBox *> chk_day_types;   // in the order of feed::DayType
    QCheckBox *chk_year_end = nullptr;        // 年末年始運休
    QLineEdit *Edit_days_off = nullptr;       // "2026/8/13 20260814 …"
    QLabel *Label_problem = nullptr;

    // The request of the ticked boxes and the dates off; false with the text
    // that could not be read as a date shown.
    bool Request(feed::CalendarRequest &request);
};

// Dates written as 20260813, 2026/8/13, 2026-08-13 or 2026年8月13日,
// separated by blanks, commas or 、; false with the first that is no date.
bool ReadDates(const QString &text, std::vector<QDate> &dates, QString *bad = nullptr);
