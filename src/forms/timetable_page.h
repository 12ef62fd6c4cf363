// The page "時刻表": a stop's timetable as posted at the pole and a route's
// as printed, from the feed's reading; each prints, and exports to PDF and
// CSV. What the user edits here is written into stop_times.txt's table.
#pragma once

#include "feed/gui/timetable_print.h"
#include "feed/timetable.h"
#include "feed/timetable_edit.h"
#include "forms/feed_page.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTableWidget;
class RouteTimetableModel;
class TableDocument;
namespace feed {
struct SheetImport;
struct SheetOptions;
}

class TimetablePage : public FeedPage
{
    Q_OBJECT
public:
    explicit TimetablePage(QWidget *parent = nullptr);

    // Shows the page's reading: the choosers filled anew, the stop and route
    // chosen before kept when the feed has them still.
    void ShowReading() override;
    void Refresh() override;

    // Chooses a stop (its timetable shown) and a route's timetable.
    void ChooseStop(int stop);
    // Chooses an entry of the completer (see feed::StopEntries), and poles
    // of one name shown together (or the one the のりば box names).
    void ChooseEntry(int entry);
    void ChooseStops(const std::vector<int> &poles);
    const std::vector<feed::StopEntry> &Entries() const { return m_entries; }
    void ChooseRoute(int route, int direction, int service);

    // The view in front, on paper and as cells.
    bool StopViewShown() const;
    feed::PrintedTable Printed() const;
    // Writes the view in front; false when the file could not be written.
    bool ExportPdf(const QString &path) const;
    bool ExportCsv(const QString &path) const;
    // "全停留所の時刻表": every pole with a departure, by the days chosen, one PDF.
    bool ExportAllPdf(const QString &path) const;

    // The trip of the route view's current cell; -1 when none.
    int CurrentTrip() const;

    // The route's sheet made bigger or smaller, each one step over trips.txt
    // and stop_times.txt: a trip copied count times, minutes apart ("+15分を5本");
    // a trip deleted with its times; a block from a spreadsheet read as new
    // trips (what cannot be read is shown cell by cell, and nothing written).
    // False when nothing was written.
    bool CopyTripRepeated(int trip, int minutes, int count);
    bool DeleteTrip(int trip);
    bool PasteSheet(const QString &text);

    QComboBox *cmb_tt_period = nullptr;     // the feed's periods
    QCheckBox *chk_tt_date = nullptr;       // "日付で見る"
    QDateEdit *edt_tt_date = nullptr;       // the date whose timetable is shown
    QTabWidget *PageControl_tt = nullptr;   // "停留所時刻表", "系統時刻表"
    QLineEdit *edt_tt_stop = nullptr;       // a stop's name, reading or id
    QComboBox *cmb_tt_pole = nullptr;       // "すべてののりば" or one pole, for poles of one name
    QCompleter *StopCompleter = nullptr;
    QLabel *Label_tt_stop = nullptr;        // the stop shown, or why none
    QTableWidget *grid_tt_stop = nullptr;   // hours down, each service's minutes across
    QLabel *Label_tt_legend = nullptr;
    QComboBox *cmb_tt_route = nullptr;
    QComboBox *cmb_tt_direction = nullptr;
    QComboBox *cmb_tt_service = nullptr;    // the day types the route runs on
    QTableView *grid_tt_route = nullptr;    // stops down, trips across
    RouteTimetableModel *RouteModel = nullptr;
    QAction *PasteAction = nullptr;         // "時刻表を貼り付け" (Ctrl+V on the route's sheet)
    QSpinBox *spn_tt_minutes = nullptr;
    QPushButton *btn_tt_shift = nullptr;    // "便をずらす"
    QPushButton *btn_tt_copy = nullptr;     // "便を複製"
    QPushButton *btn_tt_print = nullptr;
    QPushButton *btn_tt_pdf = nullptr;
    QPushButton *btn_tt_csv = nullptr;
    QPushButton *btn_tt_all = nullptr;      // "全停留所の時刻表"

    feed::StopTimetable StopTable;
    const feed::RouteTimetable &RouteTable() const;

signals:
    // A minute of the stop's timetable was double-clicked: its stop_times row.
    void StopTimeActivated(int row);
    // A time of the route's timetable was edited to seconds.
    void CellTimeEdited(int row, int seconds);
    void ShiftRequested(int trip, int minutes);
    void CopyRequested(int trip, int minutes);

private:
    // What the signals above ask, written into the table.
    void OpenStopTime(int row);
    void WriteEditedTime(int row, int seconds);
    void ShiftTrip(int trip, int minutes);
    void CopyTrip(int trip, int minutes);
    // A time typed into the sheet's empty column: a new trip, its other stops
    // filled from the route's running times.
    void CreateTypedTrip(int line, int seconds);
    // The sheet's service and route as the paste and a typed trip read them.
    feed::SheetOptions SheetOptionsShown() const;
    // stop_times.txt opened in the table and trips.txt linked to it; null
    // (and said, with what could not be done) when trips.txt cannot be read.
    TableDocument *OpenTripsBesideTimes(const QString &action);
    // Rows of trips.txt copied after the trip, one per id, each with its
    // stop_times rows moved by the offset at the same place; one step named text.
    bool CopyTripRows(int trip, const QStringList &ids, const std::vector<int> &offsets, const QString &text);
    // The sheet's trips added after the last rows of both files, one step named text.
    bool WriteSheetTrips(const feed::SheetImport &import, const QString &text);
    void ShowSheetMenu(const QPoint &at);
    // Writes the timetable's changes into stop_times.txt's table as one step
    // named text; false when the table could not take them.
    bool WriteTimeChanges(const QString &text, const std::vector<feed::TimeChange> &changes);

    // The columns the choice of days gives the route's timetable: the
    // period's day types, or the date's; m_days made for the period.
    std::vector<feed::DayColumn> DayColumnsShown();
    void ChooseDays();
    // The days shown: "2025年4月1日" for a date, else the period's.
    QString DaysText() const;
    void FillStopGrid();
    void FillRouteChoices();
    void FillRouteGrid();
    void StopTextEntered();
    void RouteTimeEdited(int row, int seconds);
    void Print();
    void ChooseExport(bool pdf);
    // The stops' ids of the reading shown, to keep the chosen stop across readings.
    std::vector<QString> m_stopIds;
    // A stop's timetable of the days chosen: the poles given, by the
    // period's day types or the date's departures.
    feed::StopTimetable StopTableOf(const std::vector<int> &poles) const;
    std::vector<feed::TimetablePeriod> m_periods;
    feed::PeriodDays m_days;                  // of the period chosen
    std::vector<feed::DayColumn> m_columns;   // of the route's timetable, or the date's
    std::vector<feed::StopEntry> m_entries;   // the completer's
    std::vector<int> m_poles;                 // the poles of one name shown, when they are
};

// "7:05", "07:05", "7:05:30" as seconds; -1 when it is none.
int ParseShownTime(const QString &text);
