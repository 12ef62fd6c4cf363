// What the map makes: a stop placed where "停留所を追加" is on and the map
// is clicked (a station where the feed has stations, else a pole), a pole of
// the station clicked near while "標柱を追加" is on, each one row added to
// stops.txt's table as one step of its history, with its name and the ids
// the feed's scheme gives (the dialog lets the user type others); a stop no
// trip uses removed from its menu; and "系統を作る", whose window stays
// beside the map so that a click on a stop adds it to the route.
#include "forms/map_page.h"

#include "document/table_document.h"
#include "feed/stop_ids.h"
#include "forms/new_stop_dialog.h"
#include "forms/route_maker_dialog.h"
#include "forms/ui_helpers.h"

#include <QDir>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// How far from a station (or one of its poles) a click still adds a pole to it, in pixels.
constexpr double kStationReach = 40;

// The id offered for a new route is worked out from the ids the feed's routes already have, handed
// over both as a list in the reading's order and as a set.
QString NextRouteId(const feed::Reading &reading)
{
    QStringList ids;
    for (const feed::Route &r : reading.routes)
        ids << r.id;
    return feed::NextNumberedId(ids, QSet<QString>(ids.begin(), ids.end()));
}

} // namespace

// The three ways of using a click are folded into the view's one picking flag, so this has to run
// whenever one of them changes. The route window is only hidden when closed and its pointer stays
// set, which is why its visibility is tested as well.
void MapPage::UpdatePicking()
{
    const bool routeOpen = m_routeMaker && m_routeMaker->isVisible();
    view_map->picking = btn_map_add_stop->isChecked() || btn_map_add_pole->isChecked() || routeOpen;
    view_map->setCursor(view_map->picking ? Qt::CrossCursor : Qt::ArrowCursor);
}

// Only plans the row; nothing reaches the table here. A station of -1, or an index beyond the
// reading's stops, gives a stop on its own. A pole takes its parent id and its name from the
// station, while its place is the click's, not the station's.
feed::StopRow MapPage::PlannedStop(double lat, double lon, int station) const
{
    const feed::Reading &r = *Reading;
    const bool pole = station >= 0 && size_t(station) < r.stops.size();
    const feed::NewStopIds ids = pole ? feed::PlanNewPole(r, station) : feed::PlanNewStop(r);
    feed::StopRow row;
    row.id = ids.id;
    row.zone = ids.zone;
    row.locationType = ids.locationType;
    if (pole) {
        row.parent = r.stops[size_t(station)].id;
        row.name = r.stops[size_t(station)].name;
    }
    row.lat = lat;
    row.lon = lon;
    return row;
}

// Distances are measured on the screen, so the reach covers less ground the further the map is
// zoomed in. A pole's mark counts for its station: with a station 50 pixels away and its pole 30
// away, the station's own mark is out of reach, but the pole makes it the best at 30, and another
// station at 35 then loses.
int MapPage::StationNear(QPointF at) const
{
    const map::MapScene *scene = view_map->Scene();
    const feed::Reading &r = scene->Reading();
    int best = -1;
    double bestDistance = kStationReach;
    const auto consider = [&](int station, int shown) {
        if (!scene->HasPosition(shown))
            return;
        const QPointF p = view_map->View().ToScreen(scene->StopPos(shown));
        const double d = std::hypot(p.x() - at.x(), p.y() - at.y());
        // A mark exactly 40 pixels away still counts, and of two equally near marks the one
        // considered later wins.
        if (d <= bestDistance) {
            best = station;
            bestDistance = d;
        }
    };
    // The second bound keeps the index within the stops the scene holds, since the scene is asked
    // for positions by the same index.
    for (size_t s = 0; s < r.stops.size() && int(s) < scene->StopCount(); ++s) {
        if (r.stops[s].locationType != 1)
            continue;
        consider(int(s), int(s));
        for (const int32_t pole : r.Poles(int(s)))
            consider(int(s), pole);
    }
    return best;
}

// The placing buttons come before the route window: while one is on, the click is used up here and
// adds nothing to the route. The stop under the pointer matters only to the route window; placing
// looks at the position alone.
void MapPage::Clicked(QPointF at, double lat, double lon, int stop)
{
    if (btn_map_add_stop->isChecked()) {
        const feed::StopRow planned = PlannedStop(lat, lon, -1);
        AskStop(planned, planned.locationType == 1 ? QStringLiteral("停留所（親）") : QStringLiteral("標柱"));
        return;
    }
    if (btn_map_add_pole->isChecked()) {
        const int station = StationNear(at);
        if (station < 0) {
            ShowMessage(QStringLiteral("×停留所（親）の近くをクリックしてください。標柱はその停留所のものになります。"));
            return;
        }
        // The station is an index into the scene's reading. Refresh builds the scene from the
        // page's Reading, so the same index serves for both.
        AskStop(PlannedStop(lat, lon, station),
                QStringLiteral("標柱（停留所「%1」の）").arg(Reading->stops[size_t(station)].name));
        return;
    }
    if (m_routeMaker && m_routeMaker->isVisible() && stop >= 0) {
        m_routeMaker->AddStop(stop, lat, lon);
        m_routeMaker->raise();
    }
}

// One dialog object lives through the whole loop, so after a failed write it comes back for
// another try instead of a new one being built from the plan. The loop ends when the row is
// written or the user cancels.
void MapPage::AskStop(const feed::StopRow &planned, const QString &kind)
{
    NewStopDialog dialog(planned, kind, this);
    while (dialog.exec() == QDialog::Accepted) {
        if (WriteStop(dialog.Row()))
            return;
    }
}

bool MapPage::WriteStop(const feed::StopRow &row)
{
    if (!Host() || !Session() || Session()->Folder().isEmpty()) {
        ShowMessage(QStringLiteral("×フィードのフォルダを開いてから停留所を追加してください。"));
        return false;
    }
    // The row goes into the session's document, so stops.txt has to be the file open in the table
    // before AddStopRow is called.
    if (!Host()->OpenInTable(Session()->Folder(), QStringLiteral("stops.txt"))) {
        ForgetReading();
        Refresh();
        return false;
    }
    QString error;
    const QString text = row.parent.isEmpty() ? QStringLiteral("停留所の追加") : QStringLiteral("標柱の追加");
    if (!feed::AddStopRow(*Session()->Document(), row, text, error)) {
        ShowMessage(error);
        return false;
    }
    Refresh();
    return true;
}

bool MapPage::RemoveStop(int stop)
{
    // This shared pointer keeps the reading alive to the end: s refers into it, and Refresh can
    // put another reading in the page's member.
    const std::shared_ptr<const feed::Reading> reading = Reading;
    if (!Host() || !Session() || stop < 0 || size_t(stop) >= reading->stops.size())
        return false;
    const feed::Stop &s = reading->stops[size_t(stop)];
    if (const size_t used = reading->StopRows(stop).size(); used > 0) {
        ShowMessage(QStringLiteral("×「%1」（%2）は便が使っているため削除できません（stop_times.txt の %3 行）。")
                        .arg(s.name, s.id)
                        .arg(used));
        return false;
    }
    // Removing a station first would leave its poles naming a parent that is no longer in the
    // file.
    if (!reading->Poles(stop).empty()) {
        ShowMessage(QStringLiteral("×停留所「%1」には標柱があります。先に標柱を削除してください。").arg(s.name));
        return false;
    }
    // The row is found by id, because an index into the reading is not a row number of the table.
    const QString id = s.id;
    if (!Host()->OpenInTable(Session()->Folder(), QStringLiteral("stops.txt"))) {
        ForgetReading();
        Refresh();
        return false;
    }
    QString error;
    if (!feed::RemoveStopRow(*Session()->Document(), id, QStringLiteral("停留所の削除"), error)) {
        ShowMessage(error);
        return false;
    }
    Refresh();
    return true;
}

void MapPage::ShowStopMenu(int stop, QPoint global)
{
    QMenu menu(this);
    QAction *remove = menu.addAction(QStringLiteral("停留所を削除"));
    QAction *open = menu.addAction(QStringLiteral("stops.txt で開く"));
    QAction *chosen = menu.exec(global);
    // A menu closed without a choice gives null, which matches neither action, so nothing happens.
    if (chosen == remove)
        RemoveStop(stop);
    else if (chosen == open)
        OpenStop(stop);
}

std::shared_ptr<const feed::Reading> MapPage::RouteReading() const
{
    QString error;
    std::shared_ptr<const feed::Reading> reading =
        Session() ? Session()->CurrentReading(&error, feed::kMapParts | feed::kCalendars | feed::kAgencies) : nullptr;
    // The error text decides: a reading that came with one is not handed on, so callers need only
    // test for null.
    if (!error.isEmpty()) {
        ShowMessage(error);
        return nullptr;
    }
    return reading;
}

void MapPage::OpenRouteMaker()
{
    if (!Session() || Session()->Folder().isEmpty()) {
        ShowMessage(QStringLiteral("×フィードのフォルダを開いてから系統を作ってください。"));
        return;
    }
    // The window is built once and reused. It is not modal, as a modal one would block the clicks
    // on the map that add stops to the route.
    if (!m_routeMaker) {
        m_routeMaker = new RouteMakerDialog(this);
        m_routeMaker->setModal(false);
        // The spec is filled against a reading fetched at this moment, the same kind MakeRoute
        // fetches, since its stops are indices. The window closes only after the route is written,
        // so a failure leaves the entries there to correct.
        connect(m_routeMaker, &RouteMakerDialog::MakeAsked, this, [this] {
            feed::RouteSpec spec;
            const std::shared_ptr<const feed::Reading> reading = RouteReading();
            if (reading && m_routeMaker->Spec(*reading, spec) && MakeRoute(spec))
                m_routeMaker->accept();
        });
        // The signal comes after the dialog is hidden, whether accepted or rejected, so
        // UpdatePicking then sees it as closed.
        connect(m_routeMaker, &QDialog::finished, this, [this] { UpdatePicking(); });
        // At the window's right edge, so that the map's stops stay in reach.
        const QRect frame = window()->frameGeometry();
        m_routeMaker->adjustSize();
        // With the main window from x 100 to 1099, a dialog 300 wide goes to 799. One 1200 wide
        // would land at -101 and is held at 100.
        m_routeMaker->move(std::max(frame.left(), frame.right() - m_routeMaker->width()), frame.top());
    }
    m_routeMaker->SetReading(Reading, NextRouteId(*Reading));
    // A placing button left on would take the clicks meant for the route, as Clicked serves those
    // buttons first.
    btn_map_add_stop->setChecked(false);
    btn_map_add_pole->setChecked(false);
    m_routeMaker->show();
    m_routeMaker->raise();
    // Has to follow show(), because picking depends on the window being visible.
    UpdatePicking();
}

bool MapPage::MakeRoute(const feed::RouteSpec &spec)
{
    if (!Session() || Session()->Folder().isEmpty()) {
        ShowMessage(QStringLiteral("×フィードのフォルダを開いてから系統を作ってください。"));
        return false;
    }
    // The stops are the reading's now: kept while the table may be asked about.
    const std::shared_ptr<const feed::Reading> reading = RouteReading();
    if (!reading)
        return false;
    const Edition edition = Session()->EditionInForce();
    // The table's unsaved edits of a file the route writes are settled first.
    const TableDocument *doc = Session()->Document();
    // The user is asked only when the open file is one the route writes and has unsaved edits. A
    // refusal ends here, before anything is planned or written.
    if (doc && doc->HasUnsavedEdits() && feed::RouteFileNames(edition).contains(doc->FileName()) && Host()
        && !Host()->MayDropTable())
        return false;
    const feed::RoutePlan plan = feed::PlanNewRoute(Session()->Folder(), *reading, spec, edition);
    if (!plan.ok) {
        if (m_routeMaker)
            m_routeMaker->ShowProblem(plan.error);
        ShowMessage(plan.error);
        return false;
    }
    QString failed;
    if (!feed::WriteNewRoute(plan, &failed)) {
        ShowMessage(QStringLiteral("×ファイル「%1」を書き込めません。何も書き込みませんでした。").arg(QDir::toNativeSeparators(failed)));
        return false;
    }
    // A written file in the table is read again, from the changed folder.
    if (Host() && doc && plan.FileNames().contains(doc->FileName()))
        Host()->OpenInTable(Session()->Folder(), doc->FileName());
    QStringList patterns;
    // The plan's stops are indices into the reading it was made from, so names must come from that
    // one. A pattern from 駅前 to 港 with trip T1 reads "駅前→港（便 T1）"; without a trip id the bracket
    // is left out. The three texts go in with one arg call, so a "%1" inside a name is not
    // replaced.
    for (const feed::MadePattern &p : plan.patterns)
        patterns << QStringLiteral("%1→%2%3")
                        .arg(reading->stops[size_t(p.stops.front())].name, reading->stops[size_t(p.stops.back())].name,
                             p.tripId.isEmpty() ? QString() : QStringLiteral("（便 %1）").arg(p.tripId));
    ShowMessage(QStringLiteral("◎変更フォルダ「%1」に「%2」を書き込みました（系統 %3：%4）。")
                    .arg(QDir::toNativeSeparators(plan.changedFolder), plan.FileNames().join(QStringLiteral("」「")),
                         plan.routeIds.join(QStringLiteral("、")), patterns.join(QStringLiteral("、"))));
    // The route went into files, not through the table's history, so the old reading is dropped
    // before Refresh to have the feed read anew.
    ForgetReading();
    Refresh();
    return true;
}
