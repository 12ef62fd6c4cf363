/*
 * Gathers what a new route needs: its names and colours, an ordered list of poles and, if wanted,
 * a first trip. SetReading must come first, because it supplies the stops that completion, AddStop
 * and TypedStop work on. Stops enter the list through AddStop, whether called with a place or
 * reached by typing, and each list row keeps the stop_id and not an index. Spec turns the form
 * into a feed::RouteSpec by looking those ids up in the reading it is given. Problems from any of
 * these steps show in the one label under the form.
 */
#include "forms/route_maker_dialog.h"

#include "document/search_fold.h"
#include "feed/timetable_sheet.h"
#include "forms/ui_helpers.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The index of the stop in the current reading's stops. The route's own list uses Qt::UserRole
// instead, for the stop_id.
constexpr int kStopRole = Qt::UserRole + 1;   // a completion's stop
constexpr int kSearchRole = Qt::UserRole + 2; // its text as searched

// A completer that folds what is typed as its entries are folded.
class FoldingCompleter : public QCompleter
{
public:
    using QCompleter::QCompleter;
    // QCompleter compares what this returns with the data under kSearchRole, so both must go
    // through FoldForSearch. The whole text is returned as one part, as the list has no levels.
    QStringList splitPath(const QString &path) const override { return {FoldForSearch(path)}; }
};

QString PoleText(const feed::Reading &r, int s)
{
    const feed::Stop &stop = r.stops[size_t(s)];
    QString text = stop.name;
    if (!stop.reading.isEmpty())
        text += QStringLiteral("（%1）").arg(stop.reading);
    if (!stop.platform.isEmpty())
        text += QStringLiteral("（%1のりば）").arg(stop.platform);
    return text + QStringLiteral("　") + stop.id;
}

double Distance(const feed::Stop &s, double lat, double lon)
{
    // In degrees of latitude, good enough to rank nearby poles. A degree of longitude shrinks with
    // the cosine of the latitude: at 35° a difference of 0.01 counts as about 0.0082.
    return std::hypot(s.lat - lat, (s.lon - lon) * std::cos(lat * M_PI / 180));
}

} // namespace

RouteMakerDialog::RouteMakerDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RouteMakerDialog"));
    setWindowTitle(QStringLiteral("系統を作る"));
    setFont(ui::Font(12));
    auto *page = new QVBoxLayout(this);

    auto *names = new QFormLayout;
    edt_route_id = new QLineEdit(this);
    edt_route_id->setObjectName(QStringLiteral("edt_route_id"));
    names->addRow(QStringLiteral("route_id"), edt_route_id);
    edt_route_short = new QLineEdit(this);
    edt_route_short->setObjectName(QStringLiteral("edt_route_short"));
    edt_route_short->setPlaceholderText(QStringLiteral("系統番号（例：1）"));
    names->addRow(QStringLiteral("系統番号"), edt_route_short);
    edt_route_long = new QLineEdit(this);
    edt_route_long->setObjectName(QStringLiteral("edt_route_long"));
    edt_route_long->setPlaceholderText(QStringLiteral("系統名（例：駅前線）"));
    names->addRow(QStringLiteral("系統名"), edt_route_long);
    auto *colours = new QHBoxLayout;
    edt_route_color = new QLineEdit(this);
    edt_route_color->setObjectName(QStringLiteral("edt_route_color"));
    edt_route_color->setPlaceholderText(QStringLiteral("0066CC"));
    edt_route_text_color = new QLineEdit(this);
    edt_route_text_color->setObjectName(QStringLiteral("edt_route_text_color"));
    edt_route_text_color->setPlaceholderText(QStringLiteral("FFFFFF"));
    colours->addWidget(edt_route_color);
    colours->addWidget(new QLabel(QStringLiteral("文字色"), this));
    colours->addWidget(edt_route_text_color);
    names->addRow(QStringLiteral("色"), colours);
    page->addLayout(names);

    auto *stopsBox = new QGroupBox(QStringLiteral("停留所（順に）：地図をクリックするか、名前を入力"), this);
    auto *stops = new QVBoxLayout(stopsBox);
    edt_route_stop = new QLineEdit(stopsBox);
    edt_route_stop->setObjectName(QStringLiteral("edt_route_stop"));
    edt_route_stop->setPlaceholderText(QStringLiteral("停留所名（かな・カナどちらでも）"));
    m_completer = new FoldingCompleter(this);
    // Empty until SetReading puts in a model with the feed's poles.
    m_completer->setModel(new QStandardItemModel(m_completer));
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchContains);
    // A match may lie anywhere in the text, so part of a name, a reading or an id is enough.
    m_completer->setCompletionRole(kSearchRole);
    edt_route_stop->setCompleter(m_completer);
    stops->addWidget(edt_route_stop);
    auto *listRow = new QHBoxLayout;
    lst_route_stops = new QListWidget(stopsBox);
    lst_route_stops->setObjectName(QStringLiteral("lst_route_stops"));
    lst_route_stops->setMinimumHeight(180);
    listRow->addWidget(lst_route_stops, 1);
    auto *moves = new QVBoxLayout;
    btn_route_up = new QPushButton(QStringLiteral("上へ"), stopsBox);
    btn_route_down = new QPushButton(QStringLiteral("下へ"), stopsBox);
    btn_route_remove = new QPushButton(QStringLiteral("外す"), stopsBox);
    btn_route_reverse = new QPushButton(QStringLiteral("逆順"), stopsBox);
    btn_route_reverse->setObjectName(QStringLiteral("btn_route_reverse"));
    for (QPushButton *b : {btn_route_up, btn_route_down, btn_route_remove, btn_route_reverse})
        moves->addWidget(b);
    moves->addStretch(1);
    listRow->addLayout(moves);
    stops->addLayout(listRow);
    chk_route_return = new QCheckBox(QStringLiteral("復路（逆順）も作る"), stopsBox);
    chk_route_return->setObjectName(QStringLiteral("chk_route_return"));
    chk_route_return->setChecked(true);
    stops->addWidget(chk_route_return);
    page->addWidget(stopsBox);

    auto *tripBox = new QGroupBox(QStringLiteral("最初の便（停留所の順を便として残します）"), this);
    auto *trip = new QFormLayout(tripBox);
    cmb_route_day = new QComboBox(tripBox);
    cmb_route_day->setObjectName(QStringLiteral("cmb_route_day"));
    // Must stay the first entry: Spec takes index 0 as no trip and any later one as a day type.
    cmb_route_day->addItem(QStringLiteral("便を作らない"));
    cmb_route_day->addItems(feed::SheetDayTypes());
    trip->addRow(QStringLiteral("曜日区分"), cmb_route_day);
    edt_route_departure = new QLineEdit(tripBox);
    edt_route_departure->setObjectName(QStringLiteral("edt_route_departure"));
    edt_route_departure->setPlaceholderText(QStringLiteral("7:00"));
    trip->addRow(QStringLiteral("始発の発車時刻"), edt_route_departure);
    edt_route_return_departure = new QLineEdit(tripBox);
    edt_route_return_departure->setObjectName(QStringLiteral("edt_route_return_departure"));
    edt_route_return_departure->setPlaceholderText(QStringLiteral("7:30（空欄なら復路の便は作りません）"));
    trip->addRow(QStringLiteral("復路の発車時刻"), edt_route_return_departure);
    spn_route_minutes = new QSpinBox(tripBox);
    spn_route_minutes->setObjectName(QStringLiteral("spn_route_minutes"));
    spn_route_minutes->setRange(0, 120);
    spn_route_minutes->setValue(2);
    spn_route_minutes->setSuffix(QStringLiteral(" 分"));
    trip->addRow(QStringLiteral("停留所間"), spn_route_minutes);
    page->addWidget(tripBox);

    Label_route_problem = new QLabel(this);
    Label_route_problem->setObjectName(QStringLiteral("Label_route_problem"));
    Label_route_problem->setWordWrap(true);
    page->addWidget(Label_route_problem);
    auto *buttons = new QDialogButtonBox(this);
    btn_route_make = buttons->addButton(QStringLiteral("作る"), QDialogButtonBox::AcceptRole);
    btn_route_make->setObjectName(QStringLiteral("btn_route_make"));
    buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    // Together with keyPressEvent this keeps Enter in a field from making the route.
    btn_route_make->setAutoDefault(false);
    page->addWidget(buttons);

    // Goes to MakeAsked and not to QDialog::accept, so the press itself does not close the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &RouteMakerDialog::MakeAsked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edt_route_stop, &QLineEdit::returnPressed, this, [this] { TypedStop(); });
    // Queued: the line edit first takes the completion's folded text.
    connect(
        m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
        [this](const QModelIndex &index) {
            // Completions hold only stops of location type 0, so AddStop takes the pole as it is
            // and needs no place to measure from.
            AddStop(index.data(kStopRole).toInt());
            edt_route_stop->clear();
        },
        Qt::QueuedConnection);
    connect(btn_route_up, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(btn_route_down, &QPushButton::clicked, this, [this] { Move(1); });
    // Deleting an item also takes it out of the list. With no current item this deletes a null
    // pointer, which does nothing.
    connect(btn_route_remove, &QPushButton::clicked, this, [this] { delete lst_route_stops->currentItem(); });
    connect(btn_route_reverse, &QPushButton::clicked, this, [this] {
        // takeItem hands the items over without deleting them, and putting each in front of the
        // last turns A, B, C into C, B, A. The ids move with their items.
        QList<QListWidgetItem *> items;
        while (lst_route_stops->count() > 0)
            items.prepend(lst_route_stops->takeItem(0));
        for (QListWidgetItem *item : items)
            lst_route_stops->addItem(item);
    });
}

void RouteMakerDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter adds the stop typed; only "作る" itself makes the route.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // Other keys, such as Escape to close, keep the handling QDialog gives them.
    QDialog::keyPressEvent(event);
}

void RouteMakerDialog::SetReading(std::shared_ptr<const feed::Reading> reading, const QString &nextRouteId)
{
    // The shared pointer keeps the reading alive for as long as the dialog looks stops up in it.
    m_reading = std::move(reading);
    // The proposed id may be replaced by a newer one until the user edits the field; setText
    // clears the modified mark, so a proposal does not count as an edit.
    if (!nextRouteId.isEmpty() && !edt_route_id->isModified())
        edt_route_id->setText(nextRouteId);
    const feed::Reading &r = *m_reading;
    auto *model = new QStandardItemModel(m_completer);
    for (size_t s = 0; s < r.stops.size(); ++s) {
        // Only poles are offered. A station can still be typed by name or passed to AddStop, which
        // then chooses one of its poles.
        if (r.stops[s].locationType != 0)
            continue;
        const QString text = PoleText(r, int(s));
        auto *item = new QStandardItem(text);
        // The index holds only for this reading, so the model is built anew each time a reading is
        // set.
        item->setData(int(s), kStopRole);
        item->setData(FoldForSearch(text), kSearchRole);
        model->appendRow(item);
    }
    // The completer is the parent of the old model and deletes it when the new one is set.
    m_completer->setModel(model);
}

void RouteMakerDialog::ShowProblem(const QString &text)
{
    Label_route_problem->setText(text);
}

// Appends one pole to the list and returns true, or leaves the list as it was and returns false.
// An index out of range is refused without a message. The same pole may be added more than once,
// as a route that returns to its first stop needs.
bool RouteMakerDialog::AddStop(int stop, double nearLat, double nearLon)
{
    const feed::Reading &r = *m_reading;
    if (stop < 0 || size_t(stop) >= r.stops.size())
        return false;
    if (r.stops[size_t(stop)].locationType == 1) {
        // A station: its pole nearest to where it was picked.
        int best = -1;
        double bestDistance = 0;
        for (const int32_t pole : r.Poles(stop)) {
            const double d = Distance(r.stops[size_t(pole)], nearLat, nearLon);
            // best is -1 until the first pole is seen. Of poles equally near, the first stays.
            if (best < 0 || d < bestDistance) {
                best = pole;
                bestDistance = d;
            }
        }
        if (best < 0) {
            ShowProblem(QStringLiteral("×停留所「%1」に標柱がありません。「標柱を追加」で標柱を置いてください。").arg(r.stops[size_t(stop)].name));
            return false;
        }
        stop = best;
    } else if (r.stops[size_t(stop)].locationType != 0) {
        ShowProblem(QStringLiteral("×「%1」は標柱ではありません。").arg(r.stops[size_t(stop)].name));
        return false;
    }
    auto *item = new QListWidgetItem(PoleText(r, stop), lst_route_stops);
    // The id stays valid when a new reading numbers its stops differently; Spec finds the index
    // again from it.
    item->setData(Qt::UserRole, r.stops[size_t(stop)].id);
    // The new stop becomes the current one, so the move and remove buttons act on it next.
    lst_route_stops->setCurrentItem(item);
    ShowProblem(QString());
    return true;
}

// Handles Enter in the stop field. The folded text must equal a whole name, id or reading; partial
// matches are left to the completer.
void RouteMakerDialog::TypedStop()
{
    const QString typed = FoldForSearch(edt_route_stop->text().trimmed());
    if (typed.isEmpty())
        return;
    const feed::Reading &r = *m_reading;
    std::vector<int> poles, stations;
    for (size_t s = 0; s < r.stops.size(); ++s) {
        const feed::Stop &stop = r.stops[s];
        const bool named = FoldForSearch(stop.name) == typed || FoldForSearch(stop.id) == typed
                           || (!stop.reading.isEmpty() && FoldForSearch(stop.reading) == typed);
        if (!named)
            continue;
        (stop.locationType == 1 ? stations : poles).push_back(int(s));
    }
    // A single pole wins even when stations share its name. A single station counts only when no
    // pole matches, and AddStop then picks its pole. The typed text is cleared only if the stop
    // was added.
    if (poles.size() == 1 || (poles.empty() && stations.size() == 1)) {
        if (AddStop(poles.empty() ? stations.front() : poles.front()))
            edt_route_stop->clear();
        return;
    }
    if (poles.empty() && stations.empty()) {
        ShowProblem(QStringLiteral("×「%1」という停留所はありません。").arg(edt_route_stop->text().trimmed()));
        return;
    }
    QStringList ids;
    for (const int s : poles)
        ids << r.stops[size_t(s)].id;
    ShowProblem(QStringLiteral("×この名前の標柱が複数あります（%1）。候補から選ぶか、地図でクリックしてください。").arg(ids.join(QStringLiteral("、"))));
}

void RouteMakerDialog::Move(int by)
{
    const int row = lst_route_stops->currentRow();
    const int to = row + by;
    // Covers no selection, where the row is -1, and a move past either end.
    if (row < 0 || to < 0 || to >= lst_route_stops->count())
        return;
    QListWidgetItem *item = lst_route_stops->takeItem(row);
    // The item is already out of the list, so the target is its final position in both directions:
    // in A, B, C, moving B down takes it from 1 and inserts it at 2, giving A, C, B.
    lst_route_stops->insertItem(to, item);
    // Keeps the moved stop current, so pressing the button again moves it further.
    lst_route_stops->setCurrentRow(to);
}

QStringList RouteMakerDialog::StopIds() const
{
    QStringList ids;
    for (int i = 0; i < lst_route_stops->count(); ++i)
        ids << lst_route_stops->item(i)->data(Qt::UserRole).toString();
    return ids;
}

// Starts from an empty spec and fills it step by step. On false the reason is shown and the spec
// is only partly filled, so a caller should use it only on true.
bool RouteMakerDialog::Spec(const feed::Reading &reading, feed::RouteSpec &spec)
{
    spec = feed::RouteSpec();
    spec.routeId = edt_route_id->text().trimmed();
    spec.shortName = edt_route_short->text();
    spec.longName = edt_route_long->text();
    spec.color = edt_route_color->text();
    spec.textColor = edt_route_text_color->text();
    // One of the two names is enough. Blanks are trimmed for this test only; the spec gets the
    // names as typed.
    if (spec.shortName.trimmed().isEmpty() && spec.longName.trimmed().isEmpty()) {
        ShowProblem(QStringLiteral("×系統番号か系統名を入力してください。"));
        return false;
    }
    for (const QString &id : StopIds()) {
        // Looked up in the reading passed in, which need not be the one the stops were picked
        // from; a stop gone since then is named and ends the work.
        const int s = reading.StopIndex(id.toUtf8());
        if (s < 0) {
            ShowProblem(QStringLiteral("×停留所「%1」は stops.txt にありません。").arg(id));
            return false;
        }
        spec.stops.push_back(s);
    }
    spec.withReturn = chk_route_return->isChecked();
    // Without a day type the trip fields keep the defaults of RouteSpec and the times typed are
    // not read.
    if (cmb_route_day->currentIndex() > 0) {
        spec.dayType = cmb_route_day->currentText();
        // Reads one time field. A blank field that is not needed succeeds and leaves seconds
        // alone; a needed one goes on to ReadSheetTime even when blank.
        const auto time = [&](QLineEdit *edit, int &seconds, bool needed) {
            const QString text = edit->text().trimmed();
            if (text.isEmpty() && !needed)
                return true;
            const feed::SheetTime t = feed::ReadSheetTime(text);
            if (t.kind != feed::SheetTime::Time) {
                ShowProblem(QStringLiteral("×発車時刻「%1」を時刻として読めません（例：7:05）。").arg(text));
                return false;
            }
            seconds = t.seconds;
            return true;
        };
        if (!time(edt_route_departure, spec.departure, true))
            return false;
        // The return time is looked at only when a return is wanted, so unreadable text there does
        // no harm while the box is off.
        if (spec.withReturn && !time(edt_route_return_departure, spec.returnDeparture, false))
            return false;
        spec.minutesBetween = spn_route_minutes->value();
    }
    return true;
}
