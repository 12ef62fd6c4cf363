/*
 * Builds a page with two timetables of one feed, a stop's by hour and a route's by trip, and
 * prints or exports them. ShowReading starts from a newly read feed: it refills the choice boxes,
 * keeps earlier choices where the feed still has them and fills both grids. The days come first:
 * DayColumnsShown sets m_days and returns the columns stored in m_columns, which the grids, the
 * day-type box and the exports then depend on. A stop choice runs through ChooseEntry, ChooseStops
 * or ChooseStop into StopTable, a route choice through FillRouteChoices into the table held by
 * RouteModel. Many members are plain indexes into Reading, so they hold good for that one reading.
 */
#include "forms/timetable_page.h"

#include "document/search_fold.h"
#include "feed/all_timetables.h"
#include "feed/gui/timetable_book.h"

#include "forms/route_timetable_model.h"
#include "forms/minute_marks_delegate.h"
#include "forms/page_export.h"
#include "io/whole_write.h"
#include "forms/ui_helpers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The value is an index into Reading->stopTimes. FillStopGrid sets it on departure cells, so the
// heads and the hour column give an invalid variant, which the double-click handler ignores.
constexpr int kRowRole = Qt::UserRole;        // a cell's stop_times row
// What is stored is the position in m_entries, as ChooseEntry takes it, not an index into the
// feed's stops: one entry can stand for several poles.
constexpr int kStopRole = Qt::UserRole + 1;   // a completion's stop
constexpr int kSearchRole = Qt::UserRole + 2; // its text as searched (FoldForSearch)

// A completer that folds what is typed as its entries are folded.
class FoldingCompleter : public QCompleter
{
public:
    using QCompleter::QCompleter;
    // The typed text gets the same fold as the entries' kSearchRole text, so both sides of the
    // match have one form. A single element is returned because the model is a flat list; with
    // more elements QCompleter would look for the later ones in child rows.
    QStringList splitPath(const QString &path) const override { return {FoldForSearch(path)}; }
};

QString DirectionText(int direction)
{
    // Any negative number means that the trips have no direction; 0 and above are shown with their
    // number.
    return direction < 0 ? QStringLiteral("方向なし") : QStringLiteral("方向 %1").arg(direction);
}

// Room a cell leaves beside its text (its margins and grid line).
constexpr int kHeadPadding = 16;

} // namespace

// Gives seconds counted from 0:00, or -1 when the text is no time. Hours are not capped at 23, so
// a trip past midnight can be typed: 25:10 gives 25 * 3600 + 10 * 60 = 90600.
int ParseShownTime(const QString &text)
{
    // One or two digits for the hour, exactly two for the minutes, seconds optional: 7:05 and
    // 7:05:30 fit, 7:5 does not. Spaces around the time are accepted.
    static const QRegularExpression time(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const QRegularExpressionMatch m = time.match(text);
    if (!m.hasMatch())
        return -1;
    const int minutes = m.captured(2).toInt();
    // Without a seconds part the group is empty and counts as 0, so 7:05 becomes 7 * 3600 + 5 * 60
    // = 25500.
    const int seconds = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    // The pattern checks digits, not their range: 7:75 matches it and is turned away here.
    if (minutes > 59 || seconds > 59)
        return -1;
    return m.captured(1).toInt() * 3600 + minutes * 60 + seconds;
}

// Widgets are made and given their first values before the boxes and buttons are connected, so
// that building the page does not run handlers that read the feed. A control added here should
// keep that order.
TimetablePage::TimetablePage(QWidget *parent) : FeedPage(parent)
{
    setObjectName(QStringLiteral("TabSheet6"));
    Parts = feed::kTimetableParts;
    // Double clicks, edited times, shifts and copies travel as the page's own signals, and these
    // four connections lead them to the methods that carry them out. The handlers further down
    // just emit.
    connect(this, &TimetablePage::StopTimeActivated, this, &TimetablePage::OpenStopTime);
    connect(this, &TimetablePage::CellTimeEdited, this, &TimetablePage::WriteEditedTime);
    connect(this, &TimetablePage::ShiftRequested, this, &TimetablePage::ShiftTrip);
    connect(this, &TimetablePage::CopyRequested, this, &TimetablePage::CopyTrip);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    // Which days both timetables show: a period of the feed by day types, or one date.
    auto *dayBar = new QHBoxLayout;
    auto *periodLabel = new QLabel(QStringLiteral("期間"), this);
    periodLabel->setFont(ui::Font(12));
    cmb_tt_period = new QComboBox(this);
    cmb_tt_period->setObjectName(QStringLiteral("cmb_tt_period"));
    cmb_tt_period->setFont(ui::Font(12));
    cmb_tt_period->setToolTip(QStringLiteral("この期間に走る便を、平日・土曜・日曜・祝日などの曜日別に表示します。"));
    chk_tt_date = new QCheckBox(QStringLiteral("日付で見る"), this);
    chk_tt_date->setObjectName(QStringLiteral("chk_tt_date"));
    chk_tt_date->setFont(ui::Font(12));
    edt_tt_date = new QDateEdit(this);
    edt_tt_date->setObjectName(QStringLiteral("edt_tt_date"));
    edt_tt_date->setFont(ui::Font(12));
    edt_tt_date->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    // Needed before calendarWidget() is called below: QDateEdit returns a null pointer from it
    // while the popup is off.
    edt_tt_date->setCalendarPopup(true);
    // The calendar reads in Japanese (4月, 日 月 火 …, the week from Sunday)
    // whatever the system's language; the calendar takes its first day from
    // the system's language when made, not from the locale set after.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    edt_tt_date->setLocale(japanese);
    edt_tt_date->calendarWidget()->setLocale(japanese);
    edt_tt_date->calendarWidget()->setFirstDayOfWeek(japanese.firstDayOfWeek());
    edt_tt_date->setDate(QDate::currentDate());
    // Matches the unticked check box; its toggled handler keeps the two in step from then on.
    edt_tt_date->setEnabled(false);
    edt_tt_date->setToolTip(QStringLiteral("この日に走る便だけを表示します。"));
    dayBar->addWidget(periodLabel);
    dayBar->addWidget(cmb_tt_period);
    dayBar->addSpacing(16);
    dayBar->addWidget(chk_tt_date);
    dayBar->addWidget(edt_tt_date);
    dayBar->addStretch(1);
    page->addLayout(dayBar);
    PageControl_tt = new QTabWidget(this);
    PageControl_tt->setObjectName(QStringLiteral("PageControl_tt"));
    PageControl_tt->setFont(ui::Font(12));
    page->addWidget(PageControl_tt, 1);

    // A stop's timetable.
    auto *stopPage = new QWidget;
    auto *stopLayout = new QVBoxLayout(stopPage);
    auto *stopBar = new QHBoxLayout;
    auto *stopLabel = new QLabel(QStringLiteral("停留所（名前・よみ・ID）"), stopPage);
    stopLabel->setFont(ui::Font(12));
    edt_tt_stop = new QLineEdit(stopPage);
    edt_tt_stop->setObjectName(QStringLiteral("edt_tt_stop"));
    edt_tt_stop->setFont(ui::Font(12));
    edt_tt_stop->setMinimumWidth(320);
    StopCompleter = new FoldingCompleter(this);
    // An empty model to start with; ShowReading puts one built from the feed's entries in its
    // place.
    StopCompleter->setModel(new QStandardItemModel(this));
    StopCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    // A piece from the middle of an entry finds it too, so a stop can be looked up by its id or
    // reading although the text begins with something else.
    StopCompleter->setFilterMode(Qt::MatchContains);
    // Matched against each entry's folded text, shown as written.
    StopCompleter->setCompletionRole(kSearchRole);
    edt_tt_stop->setCompleter(StopCompleter);
    // Wide enough for a name, its reading and its id.
    StopCompleter->popup()->setMinimumWidth(520);
    Label_tt_stop = new QLabel(stopPage);
    Label_tt_stop->setObjectName(QStringLiteral("Label_tt_stop"));
    Label_tt_stop->setFont(ui::Font(13, true));
    Label_tt_stop->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A long stop and direction wrap rather than being cut.
    Label_tt_stop->setWordWrap(true);
    cmb_tt_pole = new QComboBox(stopPage);
    cmb_tt_pole->setObjectName(QStringLiteral("cmb_tt_pole"));
    cmb_tt_pole->setFont(ui::Font(12));
    cmb_tt_pole->setToolTip(QStringLiteral("同じ名前の停留所の、どののりばの時刻表を表示するか選びます。"));
    // Shown by ChooseStops when an entry has several poles and hidden again by ChooseStop.
    cmb_tt_pole->setVisible(false);
    stopBar->addWidget(stopLabel);
    stopBar->addWidget(edt_tt_stop);
    stopBar->addWidget(cmb_tt_pole);
    stopBar->addSpacing(12);
    stopBar->addWidget(Label_tt_stop, 1);
    stopLayout->addLayout(stopBar);
    grid_tt_stop = new QTableWidget(stopPage);
    grid_tt_stop->setObjectName(QStringLiteral("grid_tt_stop"));
    grid_tt_stop->setFont(ui::Font(12));
    // A double click here opens the stop_times row behind the cell, so it must not start an editor
    // as well.
    grid_tt_stop->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid is passed as parent because a view does not take ownership of its delegate.
    grid_tt_stop->setItemDelegate(new MinuteMarksDelegate(grid_tt_stop));
    grid_tt_stop->horizontalHeader()->setVisible(false);
    grid_tt_stop->verticalHeader()->setVisible(false);
    stopLayout->addWidget(grid_tt_stop, 1);
    Label_tt_legend = new QLabel(stopPage);
    Label_tt_legend->setObjectName(QStringLiteral("Label_tt_legend"));
    Label_tt_legend->setFont(ui::Font(12));
    // Long texts wrap or are cut, never widen the window.
    Label_tt_legend->setWordWrap(true);
    Label_tt_legend->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stopLayout->addWidget(Label_tt_legend);
    PageControl_tt->addTab(stopPage, QStringLiteral("停留所時刻表"));

    // A route's timetable.
    auto *routePage = new QWidget;
    auto *routeLayout = new QVBoxLayout(routePage);
    auto *routeBar = new QHBoxLayout;
    cmb_tt_route = new QComboBox(routePage);
    cmb_tt_route->setObjectName(QStringLiteral("cmb_tt_route"));
    cmb_tt_route->setMinimumWidth(260);
    cmb_tt_direction = new QComboBox(routePage);
    cmb_tt_direction->setObjectName(QStringLiteral("cmb_tt_direction"));
    cmb_tt_service = new QComboBox(routePage);
    cmb_tt_service->setObjectName(QStringLiteral("cmb_tt_service"));
    for (QComboBox *box : {cmb_tt_route, cmb_tt_direction, cmb_tt_service}) {
        box->setFont(ui::Font(12));
        // The whole text of a choice too long for the box.
        connect(box, &QComboBox::currentTextChanged, box, &QWidget::setToolTip);
    }
    spn_tt_minutes = new QSpinBox(routePage);
    spn_tt_minutes->setObjectName(QStringLiteral("spn_tt_minutes"));
    // A day either way: 1440 minutes are 24 hours. Negative values move a trip earlier.
    spn_tt_minutes->setRange(-1440, 1440);
    spn_tt_minutes->setValue(10);
    spn_tt_minutes->setSuffix(QStringLiteral(" 分"));
    spn_tt_minutes->setFont(ui::Font(12));
    btn_tt_shift = ui::Button(routePage, "btn_tt_shift", QStringLiteral("便をずらす"));
    btn_tt_shift->setToolTip(QStringLiteral("選んだ列の便の時刻をすべて、指定した分だけずらします。"));
    btn_tt_copy = ui::Button(routePage, "btn_tt_copy", QStringLiteral("便を複製"));
    btn_tt_copy->setToolTip(QStringLiteral("選んだ列の便を、指定した分だけ後に複製します（trips.txt と stop_times.txt）。"));
    routeBar->addWidget(cmb_tt_route);
    routeBar->addWidget(cmb_tt_direction);
    routeBar->addWidget(cmb_tt_service);
    routeBar->addSpacing(16);
    routeBar->addWidget(spn_tt_minutes);
    routeBar->addWidget(btn_tt_shift);
    routeBar->addWidget(btn_tt_copy);
    routeBar->addStretch(1);
    routeLayout->addLayout(routeBar);
    grid_tt_route = new QTableView(routePage);
    grid_tt_route->setObjectName(QStringLiteral("grid_tt_route"));
    // The route grid shows this model alone; FillRouteGrid replaces the model's timetable and
    // leaves the view's model in place, so the connections to it last as long as the page.
    RouteModel = new RouteTimetableModel(this);
    grid_tt_route->setModel(RouteModel);
    // Columns as wide as a few hundred rows need, not as all of them.
    grid_tt_route->horizontalHeader()->setResizeContentsPrecision(100);
    grid_tt_route->setFont(ui::Font(12));
    grid_tt_route->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed);
    // With this policy the view emits customContextMenuRequested, which opens the sheet menu;
    // under the default policy the signal would not come.
    grid_tt_route->setContextMenuPolicy(Qt::CustomContextMenu);
    PasteAction = new QAction(QStringLiteral("時刻表を貼り付け"), grid_tt_route);
    PasteAction->setShortcut(QKeySequence::Paste);
    // The shortcut acts when the grid itself has the focus. In an open cell editor, which is a
    // widget of its own, Ctrl+V stays an ordinary paste of text.
    PasteAction->setShortcutContext(Qt::WidgetShortcut);
    grid_tt_route->addAction(PasteAction);
    routeLayout->addWidget(grid_tt_route, 1);
    auto *hint = new QLabel(QStringLiteral("時刻はダブルクリックで直せます（到着と発車が一緒に動きます）。赤い時刻はその前の時刻より早い時刻です。"
                                           "右端の列に時刻を入力すると便を作ります。表計算ソフトの時刻表は Ctrl+V で貼り付けられます。"),
                              routePage);
    hint->setWordWrap(true);
    hint->setFont(ui::Font(11));
    routeLayout->addWidget(hint);
    PageControl_tt->addTab(routePage, QStringLiteral("系統時刻表"));

    auto *bottom = new QHBoxLayout;
    btn_tt_print = ui::Button(this, "btn_tt_print", QStringLiteral("印刷"));
    btn_tt_pdf = ui::Button(this, "btn_tt_pdf", QStringLiteral("PDFに書き出す"));
    btn_tt_csv = ui::Button(this, "btn_tt_csv", QStringLiteral("CSVに書き出す"));
    btn_tt_all = ui::Button(this, "btn_tt_all", QStringLiteral("全停留所の時刻表"));
    btn_tt_all->setToolTip(QStringLiteral("発車する便のあるすべての標柱の時刻表を、選んだ期間（または日付）で一つのPDFに書き出します。"));
    bottom->addWidget(btn_tt_all);
    bottom->addStretch(1);
    bottom->addWidget(btn_tt_print);
    bottom->addWidget(btn_tt_pdf);
    bottom->addWidget(btn_tt_csv);
    page->addLayout(bottom);

    // Enter resolves the text by StopTextEntered, while a completion picked from the list already
    // knows its entry and skips that search.
    connect(edt_tt_stop, &QLineEdit::returnPressed, this, [this] { StopTextEntered(); });
    // Queued: the line edit first takes the completion's searched (folded)
    // text, then the stop chosen writes its name as written.
    connect(
        StopCompleter, qOverload<const QModelIndex &>(&QCompleter::activated), this,
        [this](const QModelIndex &index) { ChooseEntry(index.data(kStopRole).toInt()); }, Qt::QueuedConnection);
    // Cells without a stop_times row, such as heads and hours, carry no kRowRole value and do
    // nothing.
    connect(grid_tt_stop, &QTableWidget::itemDoubleClicked, this, [this](QTableWidgetItem *item) {
        const QVariant row = item->data(kRowRole);
        if (row.isValid())
            emit StopTimeActivated(row.toInt());
    });
    // QComboBox emits activated when the user picks an item, not on setCurrentIndex. Code that
    // sets an index therefore has to call FillRouteChoices or FillRouteGrid itself, as ShowReading
    // and ChooseRoute do.
    connect(cmb_tt_route, &QComboBox::activated, this, [this] { FillRouteChoices(); });
    connect(cmb_tt_direction, &QComboBox::activated, this, [this] { FillRouteChoices(); });
    // The day type is the last of the three choices and changes no other box, so refilling the
    // grid is enough.
    connect(cmb_tt_service, &QComboBox::activated, this, [this] { FillRouteGrid(); });
    connect(cmb_tt_period, &QComboBox::activated, this, [this] { ChooseDays(); });
    // The poles stay the same; ChooseStops reads the box again to see which of them to show.
    connect(cmb_tt_pole, &QComboBox::activated, this, [this] { ChooseStops(m_poles); });
    connect(chk_tt_date, &QCheckBox::toggled, this, [this](bool on) {
        edt_tt_date->setEnabled(on);
        ChooseDays();
    });
    // ChooseDays would rebuild both timetables for nothing while the period decides the days, so a
    // new date counts only with the box ticked.
    connect(edt_tt_date, &QDateEdit::dateChanged, this, [this] {
        if (chk_tt_date->isChecked())
            ChooseDays();
    });
    // After the cell's editor has closed: writing the time reads the feed
    // anew, which resets the model under the view.
    connect(RouteModel, &RouteTimetableModel::TimeEdited, this, [this](int row, int seconds) { RouteTimeEdited(row, seconds); },
            Qt::QueuedConnection);
    // Queued for the same reason as the connection before it: a new trip also changes the feed
    // while the typed cell's editor is closing.
    connect(RouteModel, &RouteTimetableModel::NewTripTyped, this, [this](int line, int seconds) { CreateTypedTrip(line, seconds); },
            Qt::QueuedConnection);
    connect(grid_tt_route, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) { ShowSheetMenu(at); });
    connect(PasteAction, &QAction::triggered, this, [this] { PasteSheet(QApplication::clipboard()->text()); });
    // A shift by 0 minutes would change nothing and is not sent. CurrentTrip gives -1 when no
    // trip's column is current, and the click then has no effect.
    connect(btn_tt_shift, &QPushButton::clicked, this, [this] {
        if (const int trip = CurrentTrip(); trip >= 0 && spn_tt_minutes->value() != 0)
            emit ShiftRequested(trip, spn_tt_minutes->value());
    });
    // Unlike the shift, 0 is let through: it asks for a copy at the same times.
    connect(btn_tt_copy, &QPushButton::clicked, this, [this] {
        if (const int trip = CurrentTrip(); trip >= 0)
            emit CopyRequested(trip, spn_tt_minutes->value());
    });
    connect(btn_tt_print, &QPushButton::clicked, this, [this] { Print(); });
    connect(btn_tt_pdf, &QPushButton::clicked, this, [this] { ChooseExport(true); });
    connect(btn_tt_csv, &QPushButton::clicked, this, [this] { ChooseExport(false); });
    connect(btn_tt_all, &QPushButton::clicked, this, [this] {
        ui::ExportFile(this, QStringLiteral("全停留所の時刻表"), QStringLiteral("全停留所の時刻表.pdf"), QStringLiteral("PDF (*.pdf)"),
                       [this](const QString &path) { return ExportAllPdf(path); });
    });
}

// Call it whenever Reading has been replaced. The order matters: the old choices are read before
// their boxes are cleared, and the day columns are set before the stop and route tables that are
// built from them.
void TimetablePage::ShowReading()
{
    const feed::Reading &r = *Reading;
    // The stops to choose from, as people look them up: stations, poles of a
    // station, and the poles of one name as one entry ("天満屋（5のりば）");
    // poles without a departure are not offered.
    m_entries = feed::StopEntries(r);
    auto *model = new QStandardItemModel(StopCompleter);
    for (size_t e = 0; e < m_entries.size(); ++e) {
        const QString text = m_entries[e].Text(r);
        auto *item = new QStandardItem(text);
        // Positions in m_entries stay right because the list and this model are rebuilt together.
        item->setData(int(e), kStopRole);
        item->setData(FoldForSearch(text), kSearchRole);
        model->appendRow(item);
    }
    // The model before belongs to the completer, which deletes it.
    StopCompleter->setModel(model);

    // The stop and the route shown before, by id, when the feed has them still.
    const QString stopId = StopTable.stop >= 0 && size_t(StopTable.stop) < m_stopIds.size() ? m_stopIds[size_t(StopTable.stop)] : QString();
    const QString routeId = cmb_tt_route->currentData().toString();
    m_stopIds.clear();
    for (const feed::Stop &stop : r.stops)
        m_stopIds.push_back(stop.id);
    // -2 says that no direction was chosen; -1 cannot serve, as a negative direction is itself a
    // choice that DirectionText names.
    const int direction = cmb_tt_direction->currentData().isValid() ? cmb_tt_direction->currentData().toInt() : -2;
    const QString service = cmb_tt_service->currentText();
    {
        // The period chosen before when the feed has it still, else the one
        // that holds today, else the first.
        const QString period = cmb_tt_period->currentText();
        // Clearing and refilling the box would otherwise send out index and text changes for
        // states that last a moment.
        const QSignalBlocker quiet(cmb_tt_period);
        m_periods = feed::TimetablePeriods(r);
        cmb_tt_period->clear();
        for (const feed::TimetablePeriod &p : m_periods)
            cmb_tt_period->addItem(p.Text());
        const int kept = cmb_tt_period->findText(period);
        // The period is matched by its shown text, so one whose text has changed counts as new and
        // the choice falls back to the period around today.
        cmb_tt_period->setCurrentIndex(kept >= 0 ? kept : feed::PeriodHolding(m_periods, QDate::currentDate()));
        cmb_tt_period->setEnabled(!m_periods.empty());
        if (!m_periods.empty() && !chk_tt_date->isChecked()) {
            // The index is raised to at least 0, which is valid here because m_periods is not
            // empty.
            const feed::TimetablePeriod &p = m_periods[size_t(std::max(cmb_tt_period->currentIndex(), 0))];
            const QSignalBlocker quietDate(edt_tt_date);
            // While the page goes by period, the date waits inside the chosen one: today if the
            // period holds it, else its first day. A period from 1 April to 30 September seen on
            // 10 May gives 10 May, seen on 1 March it gives 1 April. With the date box ticked the
            // user's date is left alone.
            edt_tt_date->setDate(p.from <= QDate::currentDate() && QDate::currentDate() <= p.to ? QDate::currentDate() : p.from);
        }
    }
    // Has to come before ChooseStop and FillRouteChoices: both read m_columns or m_days, which
    // still belong to the feed before.
    m_columns = DayColumnsShown();
    ChooseStop(stopId.isEmpty() ? -1 : r.StopIndex(stopId.toUtf8()));
    {
        const QSignalBlocker quiet(cmb_tt_route);
        cmb_tt_route->clear();
        for (const feed::Route &route : r.routes)
            cmb_tt_route->addItem(route.Label(), route.id);
        const int at = cmb_tt_route->findData(routeId);
        cmb_tt_route->setCurrentIndex(at >= 0 ? at : 0);
    }
    FillRouteChoices();
    // FillRouteChoices has just filled the directions of the chosen route; if the old direction is
    // among them it is set, and the day types are filled again, since they depend on the
    // direction.
    if (const int at = cmb_tt_direction->findData(direction); at >= 0 && direction != -2) {
        cmb_tt_direction->setCurrentIndex(at);
        FillRouteChoices();
    }
    // The day type's text was saved at the start because the refills in between may have moved the
    // box to another one.
    if (const int at = cmb_tt_service->findText(service); at >= 0) {
        cmb_tt_service->setCurrentIndex(at);
        FillRouteGrid();
    }
}

// Tries the readings of the text from the most exact to the loosest: an entry's whole text, a stop
// id, then a name. The first that fits wins; when none does, the label says so and the timetable
// shown stays.
void TimetablePage::StopTextEntered()
{
    const QString text = edt_tt_stop->text().trimmed();
    const feed::Reading &r = *Reading;
    for (size_t e = 0; e < m_entries.size(); ++e) {
        if (m_entries[e].Text(r) == text) {
            ChooseEntry(int(e));
            return;
        }
    }
    // A completion's text ends with the id after a full-width space.
    const QString id = text.section(QStringLiteral("　"), -1);
    if (const int s = r.StopIndex(id.toUtf8()); s >= 0) {
        ChooseStop(s);
        return;
    }
    const std::vector<int> found = feed::StopsNamed(r, text);
    if (found.empty()) {
        Label_tt_stop->setText(QStringLiteral("×「%1」という停留所はありません。").arg(text));
        return;
    }
    // A name of several poles: all of them, as the completer offers them.
    for (size_t e = 0; e < m_entries.size(); ++e) {
        const auto &stops = m_entries[e].stops;
        // Looking for the first stop found in entries of several poles turns a plain name into the
        // group it belongs to, instead of showing one pole.
        if (stops.size() > 1 && std::find(stops.begin(), stops.end(), found.front()) != stops.end()) {
            ChooseEntry(int(e));
            return;
        }
    }
    ChooseStop(found.front());
}

// Besides returning the columns it sets m_days, which StopTableOf and ExportAllPdf use in period
// mode. Callers store the result in m_columns, so that both describe the same days.
std::vector<feed::DayColumn> TimetablePage::DayColumnsShown()
{
    const feed::Reading &r = *Reading;
    const int period = cmb_tt_period->currentIndex();
    // With no period chosen, as in an empty feed, the index is -1 and m_days becomes an empty
    // value rather than keeping the days of the feed before.
    m_days = period >= 0 && size_t(period) < m_periods.size() ? feed::DaysOfPeriod(r, m_periods[size_t(period)]) : feed::PeriodDays();
    if (chk_tt_date->isChecked())
        return {feed::DateColumn(r, edt_tt_date->date())};
    return feed::DayColumnsOf(r, m_days);
}

// Takes the days from m_columns in date mode and from m_days in period mode, so DayColumnsShown
// must have run since the last change of period, date or feed.
feed::StopTimetable TimetablePage::StopTableOf(const std::vector<int> &poles) const
{
    if (chk_tt_date->isChecked())
        return feed::BuildStopTimetable(*Reading, poles, m_columns);
    return feed::BuildStopTimetable(*Reading, poles, m_days);
}

// Keeps the stop, the poles and the route, and rebuilds their tables for the new days.
void TimetablePage::ChooseDays()
{
    m_columns = DayColumnsShown();
    if (m_poles.size() > 1)
        ChooseStops(m_poles);
    else
        ChooseStop(StopTable.stop);
    // The day-type box stores positions in m_columns, which has just been replaced, so it has to
    // be refilled and not just the grid.
    FillRouteChoices();
}

// A negative or too large position is ignored. One stop goes straight to ChooseStop; several fill
// the pole box first, because ChooseStops reads its choice from there.
void TimetablePage::ChooseEntry(int entry)
{
    if (entry < 0 || size_t(entry) >= m_entries.size())
        return;
    const feed::StopEntry &e = m_entries[size_t(entry)];
    if (e.stops.size() == 1) {
        ChooseStop(e.stops.front());
        return;
    }
    {
        const QSignalBlocker quiet(cmb_tt_pole);
        cmb_tt_pole->clear();
        // -1 marks all poles together; the other items carry the pole's position in the entry's
        // stops, not its index in the feed.
        cmb_tt_pole->addItem(QStringLiteral("すべてののりば"), -1);
        for (size_t p = 0; p < e.stops.size(); ++p) {
            const feed::Stop &pole = Reading->stops[size_t(e.stops[p])];
            cmb_tt_pole->addItem(QStringLiteral("%1番のりば（%2）").arg(feed::PlatformOf(*Reading, e.stops, p), pole.id), int(p));
        }
        cmb_tt_pole->setCurrentIndex(0);
    }
    ChooseStops(e.stops);
}

// Shows a group of poles, either together or the one picked in the pole box. Fewer than two are
// passed to ChooseStop, and an empty list becomes -1, no stop.
void TimetablePage::ChooseStops(const std::vector<int> &poles)
{
    if (poles.size() < 2) {
        ChooseStop(poles.empty() ? -1 : poles.front());
        return;
    }
    // From ChooseDays and the pole box the argument is m_poles itself; the assignment then leaves
    // it as it is.
    m_poles = poles;
    // The pole box keeps its choice when the days change, so the pole looked at stays on screen.
    const int one = cmb_tt_pole->currentData().isValid() ? cmb_tt_pole->currentData().toInt() : -1;
    if (one >= 0 && size_t(one) < poles.size()) {
        StopTable = StopTableOf(std::vector<int>{poles[size_t(one)]});
    } else {
        StopTable = StopTableOf(poles);
        // With several poles in one table the departures need a mark telling which pole they leave
        // from; for a single pole the table is left as built.
        StopTable.poleMarks = true;
    }
    cmb_tt_pole->setVisible(true);
    const feed::Stop &s = Reading->stops[size_t(poles.front())];
    {
        const QSignalBlocker quiet(edt_tt_stop);
        edt_tt_stop->setText(QStringLiteral("%1（%2のりば）").arg(s.name).arg(poles.size()));
    }
    FillStopGrid();
}

// Shows one stop together with what StopAndPoles adds to it; -1 shows none and leaves the typed
// text alone. Clearing m_poles is what tells ChooseDays that no group is shown.
void TimetablePage::ChooseStop(int stop)
{
    m_poles.clear();
    cmb_tt_pole->setVisible(false);
    StopTable = StopTableOf(feed::StopAndPoles(*Reading, stop));
    if (stop >= 0) {
        const feed::Stop &s = Reading->stops[size_t(stop)];
        const QSignalBlocker quiet(edt_tt_stop);
        edt_tt_stop->setText(s.name + QStringLiteral("　") + s.id);
    }
    FillStopGrid();
}

// Draws StopTable: row 0 holds the day types, column 0 the hours, and a departure takes one cell.
// It reads the table and Reading alone, so StopTable must be set for the current feed before the
// call.
void TimetablePage::FillStopGrid()
{
    const feed::Reading &r = *Reading;
    grid_tt_stop->clear();
    const feed::StopTimetable &t = StopTable;
    if (t.stop < 0) {
        grid_tt_stop->setRowCount(0);
        grid_tt_stop->setColumnCount(0);
        // An empty page says what to type.
        Label_tt_stop->setText(Reading->stops.empty() ? QStringLiteral("フィードのフォルダを選ぶと、その停留所の時刻表を表示できます。")
                                                      : QStringLiteral("停留所の名前・よみ・IDを入力すると、その時刻表を表示します。"));
        Label_tt_legend->clear();
        return;
    }
    Label_tt_stop->setText(t.columns.empty() ? feed::StopTitle(r, t) + (chk_tt_date->isChecked() ? QStringLiteral("　（この日に発車する便はありません）")
                                                                                              : QStringLiteral("　（発車する便はありません）"))
                                             : feed::StopTitle(r, t));
    // Each service's minutes take as many columns as its busiest hour.
    std::vector<int> widths;
    int columns = 1;
    // Column 0 is for the hours, hence the start at 1. Day types with at most 5 and 3 departures
    // an hour give widths 5 and 3 and 9 columns in all; the second one begins at column 6. A day
    // type without departures still gets one column for its head.
    for (const auto &column : t.columns) {
        size_t most = 1;
        for (const auto &hour : column.hours)
            most = std::max(most, hour.size());
        widths.push_back(int(most));
        columns += int(most);
    }
    // Both ends count: from hour 6 to hour 22 there are 17 rows. A last hour before the first
    // means no departures and gives 0.
    const int hours = t.lastHour >= t.firstHour ? t.lastHour - t.firstHour + 1 : 0;
    grid_tt_stop->setRowCount(1 + hours);
    grid_tt_stop->setColumnCount(columns);
    auto *corner = new QTableWidgetItem(QStringLiteral("時"));
    corner->setTextAlignment(Qt::AlignCenter);
    grid_tt_stop->setItem(0, 0, corner);
    int at = 1;
    for (size_t c = 0; c < t.columns.size(); ++c) {
        auto *head = new QTableWidgetItem(t.columns[c].title);
        head->setToolTip(feed::DayColumn{t.columns[c].title, t.columns[c].services}.ServicesText(r));
        head->setTextAlignment(Qt::AlignCenter);
        head->setFont(ui::Font(12, true));
        grid_tt_stop->setItem(0, at, head);
        // A day type one column wide needs no span, and Qt warns when asked for one of a single
        // cell.
        if (widths[c] > 1)
            grid_tt_stop->setSpan(0, at, 1, widths[c]);
        for (int h = 0; h < hours; ++h) {
            const int hour = t.firstHour + h;
            // A day type's list of hours can end before the table's last hour; the rest of its
            // rows stay empty.
            if (size_t(hour) >= t.columns[c].hours.size())
                continue;
            const auto &list = t.columns[c].hours[size_t(hour)];
            for (size_t i = 0; i < list.size(); ++i) {
                const feed::Departure &d = list[i];
                auto *item = new QTableWidgetItem(feed::DepartureText(r, t, d));
                // Lets the double click find the stop_times row again from the cell alone.
                item->setData(kRowRole, d.row);
                const feed::StopTime &row = r.stopTimes[size_t(d.row)];
                const feed::Trip &trip = r.trips[size_t(row.trip)];
                item->setToolTip(QStringLiteral("%1　%2\n便 %3%4\nstop_times.txt %5行目の記録")
                                     .arg(feed::TimeText(d.seconds), r.stops[size_t(row.stop)].name, trip.id,
                                          trip.headsign.isEmpty() ? QString() : QStringLiteral("（%1行）").arg(trip.headsign))
                                     .arg(row.record));
                grid_tt_stop->setItem(1 + h, at + int(i), item);
            }
        }
        at += widths[c];
    }
    for (int h = 0; h < hours; ++h) {
        auto *item = new QTableWidgetItem(QString::number(t.firstHour + h));
        item->setTextAlignment(Qt::AlignCenter);
        item->setFont(ui::Font(12, true));
        grid_tt_stop->setItem(1 + h, 0, item);
    }
    grid_tt_stop->resizeColumnsToContents();
    // The widths above leave out a head that spans its columns: a head wider
    // than them widens them, so that none is drawn cut.
    at = 1;
    for (size_t c = 0; c < t.columns.size(); ++c) {
        const QTableWidgetItem *head = grid_tt_stop->item(0, at);
        const int need = QFontMetrics(head->font()).horizontalAdvance(head->text()) + kHeadPadding;
        int have = 0;
        for (int k = 0; k < widths[c]; ++k)
            have += grid_tt_stop->columnWidth(at + k);
        for (int k = 0; k < widths[c] && need > have; ++k) {
            // Shares what is missing over the columns left, rounded up so that the last one closes
            // the gap. Lacking 10 pixels over 3 columns, they get 4, then 3 of the remaining 6,
            // then 3.
            const int more = (need - have + widths[c] - k - 1) / (widths[c] - k);
            grid_tt_stop->setColumnWidth(at + k, grid_tt_stop->columnWidth(at + k) + more);
            have += more;
        }
        at += widths[c];
    }
    Label_tt_legend->setText(feed::MarkLegend(r, t).join(QStringLiteral("　　")));
}

// Refills directions and day types for the chosen route, in that order because the day types
// depend on the direction, then fills the grid. Earlier choices are kept where the new lists still
// have them.
void TimetablePage::FillRouteChoices()
{
    const feed::Reading &r = *Reading;
    const int route = cmb_tt_route->currentIndex();
    const int direction = cmb_tt_direction->currentData().isValid() ? cmb_tt_direction->currentData().toInt() : -2;
    {
        const QSignalBlocker quiet(cmb_tt_direction);
        // After a change of route the first direction is taken; otherwise the old one is looked
        // up. sender() tells the two apart, and an empty direction box counts as a new route,
        // which ChooseRoute uses by clearing it.
        const bool routeChanged = sender() == cmb_tt_route || cmb_tt_direction->count() == 0;
        cmb_tt_direction->clear();
        for (const int d : route >= 0 ? feed::DirectionsOf(r, route) : std::vector<int>{})
            cmb_tt_direction->addItem(DirectionText(d), d);
        const int at = routeChanged ? 0 : cmb_tt_direction->findData(direction);
        // findData gives -1 for a direction the route does not have, and the first is taken
        // instead.
        cmb_tt_direction->setCurrentIndex(std::max(at, 0));
    }
    {
        const QSignalBlocker quiet(cmb_tt_service);
        const QString service = cmb_tt_service->currentText();
        cmb_tt_service->clear();
        if (route >= 0 && cmb_tt_direction->count() > 0) {
            // Read anew from the box, since the direction now chosen may differ from the one kept
            // above.
            const int direction = cmb_tt_direction->currentData().toInt();
            for (size_t c = 0; c < m_columns.size(); ++c) {
                // Day types on which the route does not run in this direction are left out, so an
                // item's place in the box is not its place in m_columns. If the second of three
                // drops out, the two items carry 0 and 2, and that number is what readers must
                // use.
                if (feed::DayColumnsOfRoute(r, {m_columns[c]}, route, direction).empty())
                    continue;
                cmb_tt_service->addItem(m_columns[c].title, int(c));
                cmb_tt_service->setItemData(cmb_tt_service->count() - 1, m_columns[c].ServicesText(r), Qt::ToolTipRole);
            }
        }
        // The day type is kept by its title, because positions change with the route, the
        // direction and the days.
        const int at = cmb_tt_service->findText(service);
        cmb_tt_service->setCurrentIndex(std::max(at, 0));
    }
    FillRouteGrid();
}

// Selects a route from code, by route index, direction and service index. If the direction or the
// service is not found, the first choice made by FillRouteChoices stays.
void TimetablePage::ChooseRoute(int route, int direction, int service)
{
    cmb_tt_route->setCurrentIndex(route);
    {
        const QSignalBlocker quiet(cmb_tt_direction);
        // Emptied so that FillRouteChoices treats the route as new; sender() cannot show that
        // here.
        cmb_tt_direction->clear();
    }
    FillRouteChoices();
    if (const int at = cmb_tt_direction->findData(direction); at >= 0) {
        cmb_tt_direction->setCurrentIndex(at);
        FillRouteChoices();
    }
    // The day type that holds the service.
    for (int i = 0; i < cmb_tt_service->count(); ++i) {
        const auto &services = m_columns[size_t(cmb_tt_service->itemData(i).toInt())].services;
        if (std::find(services.begin(), services.end(), service) != services.end()) {
            cmb_tt_service->setCurrentIndex(i);
            FillRouteGrid();
            break;
        }
    }
}

// The model gets a table even when a choice is missing: an empty one then replaces the old, whose
// indexes may belong to an earlier feed.
void TimetablePage::FillRouteGrid()
{
    const int route = cmb_tt_route->currentIndex();
    feed::RouteTimetable table;
    const int column = cmb_tt_service->currentData().isValid() ? cmb_tt_service->currentData().toInt() : -1;
    if (route >= 0 && cmb_tt_direction->count() > 0 && column >= 0 && size_t(column) < m_columns.size())
        table = feed::BuildRouteTimetable(*Reading, route, cmb_tt_direction->currentData().toInt(), m_columns[size_t(column)]);
    RouteModel->SetTimetable(Reading, std::move(table));
    grid_tt_route->resizeColumnsToContents();
}

// The grid, CurrentTrip, printing and CSV export share this one table, so what is exported is what
// is shown.
const feed::RouteTimetable &TimetablePage::RouteTable() const
{
    return RouteModel->Timetable();
}

void TimetablePage::RouteTimeEdited(int row, int seconds)
{
    // A negative number stands for text that could not be read as a time. Nothing is written then,
    // and the user is told the expected form.
    if (seconds < 0) {
        ShowMessage(QStringLiteral("×時刻は「7:05」のように時と分で入力してください。"));
        return;
    }
    emit CellTimeEdited(row, seconds);
}

// Trips are the grid's columns, so the current column is the index into trips. Without a current
// cell the column is -1, and a column after the last trip, such as the one for typing a new trip,
// is out of range; both give -1.
int TimetablePage::CurrentTrip() const
{
    const int c = grid_tt_route->currentIndex().column();
    return c >= 0 && size_t(c) < RouteTable().trips.size() ? RouteTable().trips[size_t(c)] : -1;
}

bool TimetablePage::StopViewShown() const
{
    // Relies on the stop's tab being added first in the constructor; another order of tabs would
    // swap what is printed and exported.
    return PageControl_tt->currentIndex() == 0;
}

// Print, the PDF export and the suggested file name all take the visible tab's table from here.
feed::PrintedTable TimetablePage::Printed() const
{
    if (!StopViewShown())
        return feed::PrintedRouteTimetable(*Reading, RouteTable());
    return feed::PrintedStopTimetable(*Reading, StopTable, DaysText());
}

bool TimetablePage::ExportPdf(const QString &path) const
{
    return feed::WritePdf(path, Printed());
}

bool TimetablePage::ExportCsv(const QString &path) const
{
    const std::vector<QStringList> cells = StopViewShown() ? feed::StopTimetableCells(*Reading, StopTable, true)
                                                           : feed::RouteTimetableCells(*Reading, RouteTable());
    return wholewrite::WriteFile(path, feed::CsvOf(cells));
}

// Covers the poles of the whole feed, whatever tab or stop is shown. The choice between m_columns
// and m_days follows StopTableOf. With no table to write it returns false before touching the
// file.
bool TimetablePage::ExportAllPdf(const QString &path) const
{
    const feed::PoleTimetables all = chk_tt_date->isChecked() ? feed::AllPoleTimetables(*Reading, m_columns, DaysText())
                                                              : feed::AllPoleTimetables(*Reading, m_days, DaysText());
    return !all.tables.empty() && feed::WriteTimetableBook(*Reading, all, path, QString());
}

// Names the days in printed titles: the date in date mode, else the period's text, or an empty
// string when there is no period.
QString TimetablePage::DaysText() const
{
    const int period = cmb_tt_period->currentIndex();
    return chk_tt_date->isChecked()                                 ? feed::JapaneseDate(edt_tt_date->date())
           : period >= 0 && size_t(period) < m_periods.size() ? m_periods[size_t(period)].Text()
                                                               : QString();
}

void TimetablePage::Print()
{
    ui::PrintTable(this, Printed());
}

void TimetablePage::ChooseExport(bool pdf)
{
    // The suggested file name is the title up to its first full-width space; a title without one
    // is used whole.
    const QString name = Printed().title.section(QStringLiteral("　"), 0, 0);
    if (pdf)
        ui::ExportFile(this, QStringLiteral("PDFに書き出す"), name + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"),
                       [this](const QString &path) { return ExportPdf(path); });
    else
        ui::ExportFile(this, QStringLiteral("CSVに書き出す"), name + QStringLiteral(".csv"), QStringLiteral("CSV (*.csv)"),
                       [this](const QString &path) { return ExportCsv(path); });
}
