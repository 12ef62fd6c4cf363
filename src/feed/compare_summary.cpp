#include "feed/compare_summary.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace feed {

namespace {

// What a line counts: places for stops and departures, routes, trips, the
// rides of fare rules, else changes.
QString Unit(const QString &kind)
{
    if (kind.startsWith(QLatin1String("stop_")) || kind == QLatin1String("departures_changed"))
        return QStringLiteral("か所");
    if (kind.startsWith(QLatin1String("route_")))
        return QStringLiteral("系統");
    if (kind == QLatin1String("fare_ride_changed"))
        return QStringLiteral("区間");
    if (kind.startsWith(QLatin1String("trip_")))
        return QStringLiteral("便");
    return QStringLiteral("件");
}

// The kinds a rider meets on a route: its trips and its fares. A trip
// renumbered is no change a rider sees, so all of them make one line.
bool ByRoute(const QString &kind)
{
    return kind == QLatin1String("fare_ride_changed") || kind == QLatin1String("trip_added") || kind == QLatin1String("trip_removed")
           || kind == QLatin1String("trip_times_changed") || kind == QLatin1String("trip_count_changed");
}

// A line of its route's: not a trip on no route the feed has (a ride of no
// route is a ride of every route).
bool OnRoute(const Change &change)
{
    return ByRoute(change.kind) && (!change.route.isEmpty() || change.kind == QLatin1String("fare_ride_changed"));
}

QString Count(qsizetype n)
{
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(qlonglong(n));
}

QString Yen(double v)
{
    const QString number = v == std::floor(v) ? Count(qsizetype(std::abs(v))) : QString::number(std::abs(v));
    return (v > 0 ? QStringLiteral("+") : v < 0 ? QStringLiteral("-") : QString()) + number;
}

// Its name as the comparison gives it, else its id; "全系統" for the rides
// of every route. Routes of one name are one route to riders (an operator
// often numbers each direction or variant of a line apart).
QString RouteName(const Comparison &c, const QString &route)
{
    return route.isEmpty() ? QStringLiteral("全系統") : c.routeNames.value(route, route);
}

QString Title(const Change &change)
{
    if (change.kind == QLatin1String("fare_ride_changed"))
        return change.way > 0 ? QStringLiteral("運賃の追加") : change.way < 0 ? QStringLiteral("運賃の削除") : QStringLiteral("運賃改定");
    return KindTitle(change.kind);
}

struct Building
{
    SummaryLine line;
    std::vector<const Change *> members;
};

QString LineText(const Comparison &c, const Building &b, const QSet<QString> &timesChanged)
{
    const Change &first = *b.members.front();
    const QString unit = Unit(first.kind);
    QString text = Title(first) + QLatin1Char(' ');
    if (first.kind == QLatin1String("trip_count_changed")) {
        double from = 0, to = 0;
        for (const Change *m : b.members) {
            from += std::isnan(m->from) ? 0 : m->from;
            to += std::isnan(m->to) ? 0 : m->to;
        }
        text += QStringLiteral("%1便 → %2便").arg(Count(qsizetype(from)), Count(qsizetype(to)));
    } else {
        text += Count(qsizetype(b.members.size())) + unit;
    }
    if (first.kind == QLatin1String("trip_renumbered")) {
        const qsizetype moved = std::count_if(b.members.begin(), b.members.end(), [&](const Change *m) { return timesChanged.contains(m->id); });
        text += moved == 0 ? QStringLiteral("（時刻と停留所は同じ）") : QStringLiteral("（うち%1便は時刻か停留所も変更）").arg(Count(moved));
    } else if (first.kind == QLatin1String("fare_ride_changed") && first.way == 0) {
        double low = 0, high = 0;
        bool any = false;
        for (const Change *m : b.members) {
            if (std::isnan(m->from) || std::isnan(m->to))
                continue;
            const double d = m->to - m->from;
            low = any ? std::min(low, d) : d;
            high = any ? std::max(high, d) : d;
            any = true;
        }
        if (any)
            text += low == high ? QStringLiteral("（%1円）").arg(Yen(low)) : QStringLiteral("（%1〜%2円）").arg(Yen(low), Yen(high));
    }
    return OnRoute(first) ? RouteName(c, first.route) + QStringLiteral("：") + text : text;
}

// Lines of one detail are one, with their count.
std::vector<AlikeLines> Fold(const Comparison &c, const std::vector<const Change *> &members)
{
    struct Alike
    {
        QStringList ids;
        QSet<QString> seen;
        AlikeLines line;
    };
    std::vector<Alike> alike;
    QHash<QString, size_t> byDetail;
    for (const Change *m : members) {
        const auto it = byDetail.constFind(m->detail);
        Alike *a = nullptr;
        if (it == byDetail.constEnd()) {
            byDetail.insert(m->detail, alike.size());
            alike.push_back({{}, {}, {QString(), m->detail, 0, int(m - c.changes.data())}});
            a = &alike.back();
        } else {
            a = &alike[*it];
        }
        ++a->line.count;
        if (!a->seen.contains(m->id)) {
            a->seen.insert(m->id);
            a->ids << m->id;
        }
    }
    std::vector<AlikeLines> out;
    out.reserve(alike.size());
    const QString unit = members.empty() ? QString() : Unit(members.front()->kind);
    for (Alike &a : alike) {
        a.line.ids = a.ids.mid(0, 10).join(QLatin1Char(' '));
        if (a.ids.size() > 10)
            a.line.ids += QStringLiteral(" ほか%1").arg(a.ids.size() - 10);
        if (a.line.count > 1)
            a.line.detail += QStringLiteral("（%1%2）").arg(Count(a.line.count), unit);
        out.push_back(std::move(a.line));
    }
    return out;
}

} // namespace

std::vector<SummaryLine> SummaryLines(const Comparison &comparison)
{
    std::vector<Building> building;
    QHash<QString, size_t> byKey;
    QSet<QString> timesChanged;
    for (const Change &change : comparison.changes) {
        if (change.kind == QLatin1String("trip_times_changed"))
            timesChanged.insert(change.id);
        QString key = change.kind;
        if (change.kind == QLatin1String("fare_ride_changed"))
            key += QLatin1Char('\x1f') + QString::number(change.way);
        if (ByRoute(change.kind))
            key += QLatin1Char('\x1f') + RouteName(comparison, change.route);
        const auto it = byKey.constFind(key);
        if (it == byKey.constEnd()) {
            byKey.insert(key, building.size());
            building.push_back({{change.group, change.kind, QString(), 0, {}}, {&change}});
        } else {
            building[*it].members.push_back(&change);
        }
    }
    std::vector<SummaryLine> out;
    out.reserve(building.size());
    for (Building &b : building) {
        b.line.text = LineText(comparison, b, timesChanged);
        b.line.changes = int(b.members.size());
        b.line.lines = Fold(comparison, b.members);
        out.push_back(std::move(b.line));
    }
    // The groups in their order; in a group the lines of no route first,
    // then route by route (as their first changes come), each line where
    // its first change stands.
    QHash<QString, int> routeOrder;
    std::vector<int> order(out.size(), -1);
    for (size_t i = 0; i < out.size(); ++i) {
        const Change &first = *building[i].members.front();
        if (!OnRoute(first))
            continue;
        const QString route = RouteName(comparison, first.route);
        if (!routeOrder.contains(route))
            routeOrder.insert(route, int(routeOrder.size()));
        order[i] = routeOrder.value(route);
    }
    std::vector<size_t> index(out.size());
    for (size_t i = 0; i < index.size(); ++i)
        index[i] = i;
    std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) {
        return out[a].group != out[b].group ? out[a].group < out[b].group : order[a] < order[b];
    });
    std::vector<SummaryLine> sorted;
    sorted.reserve(out.size());
    for (const size_t i : index)
        sorted.push_back(std::move(out[i]));
    return sorted;
}

} // namespace feed
