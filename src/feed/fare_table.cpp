/*
 * Turns one stated price or a pasted fare board into a FareTable: the fares and rules to write,
 * zones for poles that have none, and the records they take the place of. A board is trimmed to
 * its rows, its diagonal names are matched to poles, poles are joined into stops, stops get zones,
 * and each price becomes a rule between zones. Cell problems are gathered along the way, and rules
 * are made only when there are none. Both kinds end alike: FareChooser finds or makes a fare per
 * price, then SetReplaced reads the chosen fares, so it must come last.
 */
#include "feed/fare_table.h"

#include "check/schema.h"
#include "document/search_fold.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <set>

namespace feed {

namespace {

// Compatibility normalization (NFKC) turns full-width digits, commas and yen signs into their
// plain forms, so ２００ reads as 200.
QString Plain(const QString &cell)
{
    return cell.normalized(QString::NormalizationForm_KC).trimmed();
}

bool IsYen(const QString &currency)
{
    return currency.isEmpty() || currency.compare(QLatin1String("JPY"), Qt::CaseInsensitive) == 0;
}

// The 1st edition asks every rule for its route: a table of the whole feed
// is then written once per route.
bool RouteRequired(Edition edition)
{
    // An edition with no rule for the file, or none for route_id, gives -1 and so false: one rule
    // without a route then covers the whole feed.
    const check::FileRule *rule = check::FindFileRule(QStringLiteral("fare_rules.txt"), edition);
    const int field = rule ? rule->Field("route_id") : -1;
    return field >= 0 && rule->fields[size_t(field)].status == check::Status::Required;
}

// row and column count from 0 in the sheet as given, not in the trimmed board; -1 for both means
// the problem belongs to no cell.
SheetProblem Problem(int row, int column, const QString &text, const QString &why)
{
    SheetProblem p;
    p.row = row;
    p.column = column;
    p.text = text.trimmed();
    p.why = why;
    return p;
}

// The fares of the table by price, each the feed's own fare of that price
// where one is (in yen), else a new one.
class FareChooser
{
public:
    FareChooser(const Reading &reading, FareTable &table) : m_reading(reading), m_table(table) {}

    int Of(const QString &price)
    {
        // A price met again gets the index of its first fare, so a price has one fare in the
        // table.
        if (const auto it = m_byPrice.constFind(price); it != m_byPrice.cend())
            return it.value();
        TableFare fare;
        fare.price = price;
        for (const Fare &f : m_reading.fares) {
            bool ok = false;
            // toLongLong gives 0 for text it cannot read, which would match a price of 0; ok,
            // tested after the call has set it, rules that out. A fare without an id cannot be
            // named by a rule.
            if (IsYen(f.currency) && f.price.trimmed().toLongLong(&ok) == price.toLongLong() && ok && !f.id.isEmpty()) {
                fare.id = f.id;
                fare.exists = true;
                break;
            }
        }
        if (!fare.exists) {
            // The new fares are not in m_reading, so m_taken carries their ids: without it, two
            // new prices in a feed with F1 and F2 would both get F3.
            fare.id = NewFareId(m_reading, price, m_taken);
            m_taken << fare.id;
        }
        m_table.fares.push_back(fare);
        const int index = int(m_table.fares.size()) - 1;
        m_byPrice.insert(price, index);
        return index;
    }

private:
    // Held by reference: the reading and the table must outlive the chooser, which adds its fares
    // straight to the table.
    const Reading &m_reading;
    FareTable &m_table;
    QHash<QString, int> m_byPrice;
    QStringList m_taken;
};

// The rules the table takes the place of, and the fares they alone named
// (unless the table keeps them).
void SetReplaced(const Reading &reading, const FareTableOptions &options, FareTable &table)
{
    // Two marks, as a fare may be named both by a rule that goes and by one that stays. A fare no
    // rule names gets neither and is left in the file.
    std::vector<uint8_t> replaced(reading.fares.size(), 0), kept(reading.fares.size(), 0);
    const QString routeId = options.route >= 0 ? reading.routes[size_t(options.route)].id : QString();
    for (const FareRule &rule : reading.fareRules) {
        const bool inScope = options.route < 0 || rule.routeId == routeId;
        if (inScope)
            table.replacedRules.push_back(rule.record);
        if (rule.fare >= 0)
            (inScope ? replaced : kept)[size_t(rule.fare)] = 1;
    }
    // The table's fares must be chosen by now: one it takes over would otherwise be listed for
    // removal while the new rules name it.
    QSet<QString> used;
    for (const TableFare &f : table.fares)
        used.insert(f.id);
    for (size_t f = 0; f < reading.fares.size(); ++f) {
        if (replaced[f] && !kept[f] && !used.contains(reading.fares[f].id))
            table.replacedFares.push_back(reading.fares[f].record);
    }
    // EditRecords looks records up by binary search, so both lists must be in ascending order.
    std::sort(table.replacedRules.begin(), table.replacedRules.end());
    std::sort(table.replacedFares.begin(), table.replacedFares.end());
}

// The routes a rule of the scope is written for: the route; for the whole
// feed none (an empty route_id), or every route where the edition asks
// rules for one.
QStringList RoutesOfScope(const Reading &reading, const FareTableOptions &options)
{
    if (options.route >= 0)
        return {reading.routes[size_t(options.route)].id};
    // One empty string, not an empty list: callers write a rule per entry, and take an empty list
    // as a feed without routes.
    if (!RouteRequired(options.edition))
        return {QString()};
    QStringList ids;
    for (const Route &r : reading.routes)
        ids << r.id;
    return ids;
}

bool IsPole(const Stop &stop)
{
    return stop.locationType == 0;
}

// The poles the scope's trips stop at, in the order they are met (the
// route's longest trip first); the feed's poles when no trip of it has rows.
std::vector<int> PolesOfScope(const Reading &reading, int route)
{
    std::vector<int> poles;
    std::vector<uint8_t> seen(reading.stops.size(), 0);
    const auto add = [&](int s) {
        if (s >= 0 && !seen[size_t(s)] && IsPole(reading.stops[size_t(s)])) {
            seen[size_t(s)] = 1;
            poles.push_back(s);
        }
    };
    // This sets the order; the stop times below add poles that only other trips use, and seen
    // keeps each pole to one entry.
    if (route >= 0 && size_t(route) < reading.routeStops.size()) {
        for (const int32_t s : reading.routeStops[size_t(route)])
            add(s);
    }
    for (const StopTime &st : reading.stopTimes) {
        if (st.trip >= 0 && (route < 0 || reading.trips[size_t(st.trip)].route == route))
            add(st.stop);
    }
    if (poles.empty()) {
        for (size_t s = 0; s < reading.stops.size(); ++s)
            add(int(s));
    }
    return poles;
}

// The folded keys a pole is found by: its name and its reading.
QStringList KeysOf(const Stop &stop)
{
    // A reading that folds to the same text as the name is left out, or the pole would stand twice
    // under one key.
    QStringList keys{FoldForSearch(stop.name)};
    if (!stop.reading.isEmpty() && !keys.contains(FoldForSearch(stop.reading)))
        keys << FoldForSearch(stop.reading);
    return keys;
}

bool HoldsValue(const QStringList &row)
{
    return std::any_of(row.begin(), row.end(), [](const QString &c) { return !c.trimmed().isEmpty(); });
}

int ValuesIn(const QStringList &row)
{
    return int(std::count_if(row.begin(), row.end(), [](const QString &c) { return !c.trimmed().isEmpty(); }));
}

} // namespace

QStringList FareTable::Messages() const
{
    QStringList out;
    for (const SheetProblem &p : problems)
        out << p.Message();
    return out;
}

bool ReadFarePrice(const QString &cell, QString &price, QString &why)
{
    QString text = Plain(cell);
    if (text.isEmpty()) {
        why = QStringLiteral("運賃がありません。");
        return false;
    }
    if (text.startsWith(u'※')) {
        why = QStringLiteral("運賃が一つに決まっていません。");
        return false;
    }
    // Commas must part groups of three: 1,200 matches, 12,00 does not. A backslash may lead as
    // well as a yen sign, since the two share a code in Japanese encodings.
    static const QRegularExpression kPrice(QStringLiteral("^[¥\\\\]?\\s*(\\d{1,3}(?:,\\d{3})+|\\d+)\\s*円?$"));
    const QRegularExpressionMatch m = kPrice.match(text);
    if (!m.hasMatch()) {
        why = QStringLiteral("運賃（円）として読めません。");
        return false;
    }
    bool ok = false;
    const qlonglong yen = m.captured(1).remove(u',').toLongLong(&ok);
    if (!ok || yen > 1000000) {
        why = QStringLiteral("運賃が大きすぎます。");
        return false;
    }
    // Written anew from the number, so 0200, 200 and 200円 become the same text, which FareChooser
    // uses as its key.
    price = QString::number(yen);
    return true;
}

QString NewFareId(const Reading &reading, const QString &price, const QStringList &taken)
{
    QSet<QString> ids(taken.begin(), taken.end());
    for (const Fare &f : reading.fares)
        ids.insert(f.id);
    QString id;
    if (!reading.fares.empty()) {
        // A prefix and the price, the same for every fare.
        QString prefix;
        bool byPrice = true;
        for (size_t i = 0; i < reading.fares.size() && byPrice; ++i) {
            const Fare &f = reading.fares[i];
            const QString p = f.price.trimmed();
            const QString head = f.id.endsWith(p) && !p.isEmpty() ? f.id.left(f.id.size() - p.size()) : QString();
            // Every fare must leave the same head, and a head ending in a digit is refused as a
            // chance match: F1200 priced 200 would leave F1.
            byPrice = f.id.endsWith(p) && !p.isEmpty() && (i == 0 || head == prefix)
                      && (head.isEmpty() || !head.back().isDigit());
            prefix = head;
        }
        if (byPrice) {
            id = prefix + price;
        } else {
            // A prefix and a number, continued (the width kept when all have one).
            static const QRegularExpression kNumbered(QStringLiteral("^(.*?\\D)?(\\d+)$"));
            int width = -1;
            qint64 highest = 0;
            bool numbered = true;
            for (size_t i = 0; i < reading.fares.size() && numbered; ++i) {
                const QRegularExpressionMatch m = kNumbered.match(reading.fares[i].id);
                numbered = m.hasMatch() && (i == 0 || m.captured(1) == prefix);
                if (!numbered)
                    break;
                prefix = m.captured(1);
                const int w = int(m.capturedLength(2));
                // Once two widths differ this becomes 0 and stays so, as a run of digits is never
                // 0 long: F01, F02 give F03, while F9, F10 give F11 without padding.
                width = i == 0 || w == width ? w : 0;
                highest = std::max(highest, m.captured(2).toLongLong());
            }
            if (numbered) {
                // The empty id forces a first pass; later passes step over numbers already held,
                // such as those in taken.
                for (qint64 n = highest + 1; id.isEmpty() || ids.contains(id); ++n)
                    id = prefix + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
            }
        }
    }
    if (id.isEmpty())
        id = QStringLiteral("F_") + price;
    // Also guards the ids that were not counted up: with F_200 held, F_200_2 is tried, then
    // F_200_3.
    const QString base = id;
    for (int n = 2; ids.contains(id); ++n)
        id = base + QLatin1Char('_') + QString::number(n);
    return id;
}

FareTable FlatFareTable(const Reading &reading, const QString &given, const FareTableOptions &options)
{
    FareTable table;
    QString price, why;
    if (!ReadFarePrice(given, price, why)) {
        table.problems.push_back(Problem(-1, -1, given, QStringLiteral("運賃「%1」：%2").arg(given.trimmed(), why)));
        return table;
    }
    const QStringList routes = RoutesOfScope(reading, options);
    if (routes.isEmpty()) {
        table.problems.push_back(Problem(-1, -1, QString(), QStringLiteral("routes.txt に系統がありません。先に系統を作ってください。")));
        return table;
    }
    FareChooser chooser(reading, table);
    const int fare = chooser.Of(price);
    for (const QString &route : routes) {
        // With origin and destination empty the price holds between any zones, so table.zones
        // stays empty and stops.txt needs no change.
        table.rules.push_back({fare, route, QString(), QString()});
        ++table.fares[size_t(fare)].rules;
    }
    SetReplaced(reading, options, table);
    return table;
}

FareTable ReadZoneFareSheet(const Reading &reading, const SheetCells &given, const FareTableOptions &options)
{
    FareTable table;
    const QStringList routes = RoutesOfScope(reading, options);
    if (routes.isEmpty()) {
        table.problems.push_back(Problem(-1, -1, QString(), QStringLiteral("routes.txt に系統がありません。先に系統を作ってください。")));
        return table;
    }
    // The poles a name may stand for, by their folded names and readings.
    const std::vector<int> poles = PolesOfScope(reading, options.route);
    QHash<QString, std::vector<int>> byKey;
    for (const int s : poles) {
        for (const QString &key : KeysOf(reading.stops[size_t(s)]))
            byKey[key].push_back(s);
    }
    const auto named = [&](const QString &cell) { return byKey.contains(FoldForSearch(Plain(cell))); };

    // The board's rows: a title above or a foot below, one cell that names
    // no stop, is passed over; so are empty rows.
    int first = 0, last = int(given.size()) - 1;
    // The first row of a triangle also holds a single value, the first stop's name, so what the
    // cell says decides, not the count alone. Only the ends are trimmed: an empty row inside the
    // board stays and is told as a missing name.
    const auto passedOver = [&](int r) {
        const QStringList &row = given[size_t(r)];
        if (!HoldsValue(row))
            return true;
        if (ValuesIn(row) > 1)
            return false;
        const auto cell = std::find_if(row.begin(), row.end(), [](const QString &c) { return !c.trimmed().isEmpty(); });
        return !named(*cell);
    };
    while (first <= last && passedOver(first))
        ++first;
    while (last >= first && passedOver(last))
        --last;
    const int n = last - first + 1;
    if (n < 2) {
        table.problems.push_back(Problem(-1, -1, QString(), QStringLiteral("運賃表に停留所が二つ以上ありません（停留所名は対角線に置きます）。")));
        return table;
    }
    // k counts from the board's first row but c from the sheet's first column, so the first stop's
    // name must stand in that column. Rows cut short read as empty cells.
    const auto cell = [&](int k, int c) -> QString {
        const QStringList &row = given[size_t(first + k)];
        return c < row.size() ? row[c] : QString();
    };

    // Each name on the diagonal: the stop (all poles of the name) it stands for.
    std::vector<int> stopOf(size_t(n), -1);
    std::vector<std::vector<int>> stops;   // the poles of each stop
    // A pole belongs to one stop at most. stopOf keeps -1 for a row whose name failed, and the
    // loop goes on so that all bad names are told together.
    QHash<int, int> stopOfPole;
    for (int k = 0; k < n; ++k) {
        const QString name = Plain(cell(k, k));
        if (name.isEmpty()) {
            table.problems.push_back(Problem(first + k, k, QString(), QStringLiteral("停留所名がありません（停留所名は対角線に置きます）。")));
            continue;
        }
        const QString key = FoldForSearch(name);
        const auto it = byKey.constFind(key);
        if (it == byKey.cend()) {
            table.problems.push_back(Problem(first + k, k, name, options.route >= 0 ? QStringLiteral("この系統の停留所にありません。")
                                                                                   : QStringLiteral("停留所にありません。")));
            continue;
        }
        // A name said twice (a loop), or once by name and once by reading,
        // is one stop: its poles are.
        int stop = -1;
        // In a loop A, B, C, A the last row finds A's poles already in stop 0, so stopOf becomes
        // 0, 1, 2, 0.
        for (const int pole : it.value()) {
            if (stop < 0)
                stop = stopOfPole.value(pole, -1);
        }
        // None of the name's poles has a stop yet, so the new stop gets at least one pole below;
        // stops[i].front() further down relies on that.
        if (stop < 0) {
            stop = int(stops.size());
            stops.emplace_back();
        }
        for (const int pole : it.value()) {
            if (!stopOfPole.contains(pole)) {
                stopOfPole.insert(pole, stop);
                stops[size_t(stop)].push_back(pole);
            }
        }
        stopOf[size_t(k)] = stop;
    }
    // Values beyond the board, and whether it is a full matrix.
    bool full = false;
    // One value above the diagonal, inside the board, makes it a full matrix; cells left empty
    // there are then told as missing fares.
    for (int k = 0; k < n; ++k) {
        const QStringList &row = given[size_t(first + k)];
        for (int c = k + 1; c < int(row.size()); ++c) {
            if (row[c].trimmed().isEmpty())
                continue;
            if (c >= n)
                table.problems.push_back(Problem(first + k, c, row[c], QStringLiteral("運賃表の外にあります。")));
            else
                full = true;
        }
    }
    // Every pole the scope's trips use is on the board.
    std::vector<uint8_t> onBoard(reading.stops.size(), 0);
    for (const std::vector<int> &s : stops) {
        for (const int pole : s)
            onBoard[size_t(pole)] = 1;
    }
    QStringList missing;
    // A pole that trips use but the board lacks would have rides without a fare. Marking it once
    // found lists it a single time, however many trips stop there.
    for (const StopTime &st : reading.stopTimes) {
        if (st.trip < 0 || st.stop < 0 || onBoard[size_t(st.stop)]
            || (options.route >= 0 && reading.trips[size_t(st.trip)].route != options.route))
            continue;
        onBoard[size_t(st.stop)] = 1;
        missing << QStringLiteral("%1（%2）").arg(reading.stops[size_t(st.stop)].name, reading.stops[size_t(st.stop)].id);
    }
    if (!missing.isEmpty())
        table.problems.push_back(Problem(-1, -1, QString(), QStringLiteral("運賃表にない停留所があります：") + missing.join(QStringLiteral("、"))));

    // The zones of each stop: the feed's where a pole has one (given to its
    // poles without), else one made.
    QSet<QString> zonesInUse;
    std::vector<uint8_t> ofBoard(reading.stops.size(), 0);
    for (const std::vector<int> &s : stops) {
        for (const int pole : s)
            ofBoard[size_t(pole)] = 1;
    }
    // Zones of stops off the board: a made zone of the same name would bring those stops under the
    // board's prices.
    for (size_t s = 0; s < reading.stops.size(); ++s) {
        if (!ofBoard[s] && !reading.stops[s].zone.isEmpty())
            zonesInUse.insert(reading.stops[s].zone);
    }
    std::vector<QStringList> zonesOf(stops.size());
    for (size_t i = 0; i < stops.size(); ++i) {
        QStringList &zones = zonesOf[i];
        // Poles of one stop may carry different zones; all are kept, and ride prices each of them.
        for (const int pole : stops[i]) {
            if (!reading.stops[size_t(pole)].zone.isEmpty() && !zones.contains(reading.stops[size_t(pole)].zone))
                zones << reading.stops[size_t(pole)].zone;
        }
        if (zones.isEmpty()) {
            // The station's id is the base only when all the poles have that same parent;
            // otherwise it is the first pole's. If S1 is already in use as a zone, S1_2 is tried
            // next.
            const int parent = reading.stops[size_t(stops[i].front())].parent;
            const bool oneStation = parent >= 0 && std::all_of(stops[i].begin(), stops[i].end(), [&](int p) {
                return reading.stops[size_t(p)].parent == parent;
            });
            const QString base = reading.stops[size_t(oneStation ? parent : stops[i].front())].id;
            QString zone = base;
            for (int m = 2; zonesInUse.contains(zone); ++m)
                zone = base + QLatin1Char('_') + QString::number(m);
            zones << zone;
        }
        zonesInUse.insert(zones.front());
        // Zones the feed already has are not overwritten: only poles without one are listed.
        for (const int pole : stops[i]) {
            if (reading.stops[size_t(pole)].zone.isEmpty())
                table.zones.emplace_back(pole, zones.front());
        }
    }

    // The rides: each cell's price from the column's stop to the row's, and
    // back when only the lower triangle is given.
    struct Priced
    {
        QString price;
        int row, column;
    };
    std::map<std::pair<QString, QString>, Priced> byZones;
    std::vector<std::pair<QString, QString>> order;   // zone pairs in the sheet's order
    std::set<std::pair<int, int>> told;               // cells told of a clash, once each
    // Prices every zone pair of two stops. emplace keeps the first price, so the same price again
    // adds nothing and a different one is told. A triangle's cell rides both ways and could clash
    // twice; told holds it to one message.
    const auto ride = [&](int from, int to, const QString &price, int row, int column) {
        for (const QString &a : zonesOf[size_t(from)]) {
            for (const QString &b : zonesOf[size_t(to)]) {
                const auto [it, added] = byZones.emplace(std::make_pair(a, b), Priced{price, row, column});
                if (added) {
                    order.emplace_back(a, b);
                } else if (it->second.price != price && told.insert({row, column}).second) {
                    table.problems.push_back(Problem(row, column, cell(row - first, column),
                                                     QStringLiteral("ゾーン「%1」から「%2」までの運賃が%3行目・%4列（%5円）と違います。")
                                                         .arg(a, b)
                                                         .arg(it->second.row + 1)
                                                         .arg(ColumnName(it->second.column), it->second.price)));
                }
            }
        }
    };
    for (int k = 0; k < n; ++k) {
        for (int c = 0; c < n; ++c) {
            // Row 3, column 0 prices the ride from stop 0 to stop 3. In a triangle it prices 3 to
            // 0 as well; in a full matrix row 0, column 3 does that.
            if (c == k || (c > k && !full))
                continue;
            QString price, why;
            if (!ReadFarePrice(cell(k, c), price, why)) {
                table.problems.push_back(Problem(first + k, c, cell(k, c), why));
                continue;
            }
            // The price is read before this test, so a bad price is told even where a name failed
            // too.
            if (stopOf[size_t(k)] < 0 || stopOf[size_t(c)] < 0)
                continue;
            ride(stopOf[size_t(c)], stopOf[size_t(k)], price, first + k, c);
            if (!full)
                ride(stopOf[size_t(k)], stopOf[size_t(c)], price, first + k, c);
        }
    }
    if (!table.problems.empty()) {
        // The problems come from several passes; sorted, they follow the sheet, with those of no
        // cell (-1) first.
        std::stable_sort(table.problems.begin(), table.problems.end(), [](const SheetProblem &a, const SheetProblem &b) {
            return std::make_pair(a.row, a.column) < std::make_pair(b.row, b.column);
        });
        // Fares and rules are filled only below, so with the zones cleared nothing is left to
        // write.
        table.zones.clear();
        return table;
    }
    FareChooser chooser(reading, table);
    // Following order rather than the map gives new fares their ids as the sheet meets the prices,
    // not by zone name.
    for (const auto &zones : order) {
        const int fare = chooser.Of(byZones.at(zones).price);
        for (const QString &route : routes) {
            // Three stops with a zone each make 3 cells in a triangle, so 6 pairs and 6 rules;
            // where each rule needs a route, two routes make 12.
            table.rules.push_back({fare, route, zones.first, zones.second});
            ++table.fares[size_t(fare)].rules;
        }
    }
    SetReplaced(reading, options, table);
    return table;
}

} // namespace feed
