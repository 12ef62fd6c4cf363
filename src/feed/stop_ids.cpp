/*
 * Chooses ids for new stops by reading the pattern out of the ids already in use. A plan first
 * settles the id, by counting on from the commonest prefix or from the numbers behind a station's
 * id, and then the zone, which is derived from that id or the parent's. Each candidate id is tried
 * against the ids of all stops, of whatever type, before it is taken. The functions only read the
 * feed; adding the stop is left to the caller.
 */
#include "feed/stop_ids.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace feed {

namespace {

// More numbers than this are not counted on (they would overflow).
constexpr int kMaxDigits = 15;

// The prefix matches as little as it can, so the number gets all the closing digits: "S021" splits
// into "S" and "021", and "12" into an empty prefix and "12".
const QRegularExpression &Numbered()
{
    static const QRegularExpression kNumbered(QStringLiteral("^(.*?)(\\d+)$"));
    return kNumbered;
}

// "12_3" as a base, a separator and a number.
const QRegularExpression &Suffixed()
{
    static const QRegularExpression kSuffixed(QStringLiteral("^(.+?)([_-])(\\d+)$"));
    return kSuffixed;
}

bool IsAsciiDigits(QStringView text)
{
    return !text.isEmpty() && text.size() <= kMaxDigits
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; });
}

QSet<QString> StopIds(const Reading &reading)
{
    QSet<QString> ids;
    for (const Stop &s : reading.stops)
        ids.insert(s.id);
    return ids;
}

bool IsStation(const Stop &s)
{
    return s.locationType == 1;
}

bool IsPole(const Stop &s)
{
    return s.locationType == 0;
}

// The separator most of the feed's poles put between their station's id
// and their number ("12" → "12_1"); empty when most do not.
QString PoleSeparator(const Reading &reading)
{
    // Every pole with a parent counts here, also one whose id does not follow the parent's, so
    // that such poles weigh against a separator.
    int poles = 0;
    QHash<QString, int> bySeparator;
    for (const Stop &s : reading.stops) {
        if (!IsPole(s) || s.parent < 0)
            continue;
        ++poles;
        const QString &parent = reading.stops[size_t(s.parent)].id;
        // The id needs room for the separator and at least one digit: under parent "12", "12_1" is
        // long enough and "12_" is not.
        if (s.id.size() < parent.size() + 2 || !s.id.startsWith(parent))
            continue;
        const QString separator = s.id.mid(parent.size(), 1);
        if ((separator == QLatin1String("_") || separator == QLatin1String("-"))
            && IsAsciiDigits(QStringView(s.id).mid(parent.size() + 1)))
            ++bySeparator[separator];
    }
    QString best;
    int most = 0;
    for (auto it = bySeparator.cbegin(); it != bySeparator.cend(); ++it) {
        if (it.value() > most || (it.value() == most && it.key() == QLatin1String("_"))) {
            best = it.key();
            most = it.value();
        }
    }
    // More than half is needed: 3 of 5 poles settle it, 2 of 4 do not.
    return most * 2 > poles ? best : QString();
}

// The next of base + separator + number, among the ids the feed has.
QString NextSuffixed(const QString &base, const QString &separator, const QSet<QString> &taken)
{
    // width is -1 before the first number and 0 once two widths differ; as digits is not empty
    // here, 0 then stays. "12_01" and "12_02" lead to "12_03", while "12_9" and "12_10" lead to
    // "12_11".
    qint64 next = 1;
    int width = -1;
    const QString prefix = base + separator;
    for (const QString &id : taken) {
        if (!id.startsWith(prefix))
            continue;
        const QStringView digits = QStringView(id).mid(prefix.size());
        if (!IsAsciiDigits(digits))
            continue;
        next = std::max(next, digits.toLongLong() + 1);
        width = width < 0 || width == digits.size() ? int(digits.size()) : 0;
    }
    // "_01" stays two digits wide; "_1" and mixed widths are not padded.
    const int pad = width > 1 ? width : 0;
    for (;; ++next) {
        const QString id = prefix + QStringLiteral("%1").arg(next, pad, 10, QLatin1Char('0'));
        if (!taken.contains(id))
            return id;
    }
}

// Whether every zone the feed has names its own stop; or, for a pole of a
// station, the station.
enum class ZoneScheme { None, OwnId, StationId };

// Stops without a zone have no say, but a single zone that breaks a scheme rules that scheme out.
// Where both hold, as in a feed whose stops have no parents, OwnId wins.
ZoneScheme ZonesOf(const Reading &reading)
{
    bool any = false, own = true, station = true;
    for (const Stop &s : reading.stops) {
        if (s.zone.isEmpty())
            continue;
        any = true;
        own = own && s.zone == s.id;
        const bool ofStation = s.parent >= 0 ? s.zone == reading.stops[size_t(s.parent)].id : s.zone == s.id;
        station = station && ofStation;
    }
    if (!any)
        return ZoneScheme::None;
    return own ? ZoneScheme::OwnId : station ? ZoneScheme::StationId : ZoneScheme::None;
}

// Reads the id and parent of the plan, so both must be set before this is called.
QString ZoneFor(const Reading &reading, const NewStopIds &ids)
{
    switch (ZonesOf(reading)) {
    case ZoneScheme::OwnId:
        return ids.id;
    case ZoneScheme::StationId:
        return ids.parent >= 0 ? reading.stops[size_t(ids.parent)].id : ids.id;
    case ZoneScheme::None:
        break;
    }
    return QString();
}

} // namespace

bool UsesStations(const Reading &reading)
{
    return std::any_of(reading.stops.begin(), reading.stops.end(), IsStation);
}

QString NextNumberedId(const QStringList &ids, const QSet<QString> &taken, const QString &fallback)
{
    // Per prefix: how many, the highest number and the width all share (0 when they differ).
    struct Run
    {
        int count = 0;
        int order = 0;
        qint64 highest = 0;
        int width = -1;
    };
    QHash<QString, Run> runs;
    for (const QString &id : ids) {
        const QRegularExpressionMatch m = Numbered().match(id);
        if (!m.hasMatch() || m.capturedLength(2) > kMaxDigits)
            continue;
        const QString prefix = m.captured(1);
        Run &run = runs[prefix];
        // The lookup above has already inserted the prefix, so the first one seen gets order 1.
        // The order is kept because a QHash is not walked in the order of insertion, and ties
        // between prefixes go to the one seen first.
        if (run.count == 0)
            run.order = int(runs.size());
        ++run.count;
        run.highest = std::max(run.highest, m.captured(2).toLongLong());
        const int width = int(m.capturedLength(2));
        // Becomes 0 at the first differing width and stays so, since a matched number has at least
        // one digit.
        run.width = run.width < 0 || run.width == width ? width : 0;
    }
    QString prefix = fallback;
    Run best;
    for (auto it = runs.cbegin(); it != runs.cend(); ++it) {
        const Run &run = it.value();
        if (best.count == 0 || run.count > best.count || (run.count == best.count && run.order < best.order)) {
            best = run;
            prefix = it.key();
        }
    }
    // The padding is a least width, not a limit: "S999" is followed by "S1000". With no numbered
    // id, best is still empty and counting starts at fallback + 1.
    const int pad = best.width > 1 ? best.width : 0;
    // taken may hold ids that were not counted above. When the stations end at "12" but a pole is
    // called "13", the new station gets "14".
    for (qint64 next = best.highest + 1;; ++next) {
        const QString id = prefix + QStringLiteral("%1").arg(next, pad, 10, QLatin1Char('0'));
        if (!taken.contains(id))
            return id;
    }
}

// Three cases: a feed with stations gets a new station, numbered after the stations alone; a feed
// whose poles mostly carry a suffix gets a new base with number 1; any other feed gets the next
// number after all its ids.
NewStopIds PlanNewStop(const Reading &reading)
{
    const QSet<QString> taken = StopIds(reading);
    NewStopIds out;
    if (UsesStations(reading)) {
        QStringList stations;
        for (const Stop &s : reading.stops) {
            if (IsStation(s))
                stations << s.id;
        }
        out.locationType = 1;
        out.id = NextNumberedId(stations, taken);
    } else {
        // Poles numbered "12_1", "12_2" by a base per stop: a new base.
        QStringList bases, all;
        QHash<QString, int> separators;
        int poles = 0;
        for (const Stop &s : reading.stops) {
            all << s.id;
            if (!IsPole(s))
                continue;
            ++poles;
            const QRegularExpressionMatch m = Suffixed().match(s.id);
            if (m.hasMatch() && m.capturedLength(3) <= kMaxDigits) {
                bases << m.captured(1);
                ++separators[m.captured(2)];
            }
        }
        // For poles "12_1", "12_2" and "13_1" the bases are 12, 12 and 13, so the next base is
        // "14" and the new id "14_1". Half of the poles or fewer with a suffix is not enough.
        if (poles > 0 && bases.size() * 2 > poles) {
            const QString separator = separators.value(QStringLiteral("_")) >= separators.value(QStringLiteral("-"))
                                          ? QStringLiteral("_")
                                          : QStringLiteral("-");
            // A base such as "12" need not be an id itself, so the bases are barred along with the
            // ids.
            QSet<QString> baseTaken(bases.begin(), bases.end());
            baseTaken.unite(taken);
            for (;;) {
                const QString base = NextNumberedId(bases, baseTaken);
                out.id = base + separator + QLatin1Char('1');
                if (!taken.contains(out.id))
                    break;
                // Without this the next round would be given the same base again and the loop
                // would not end.
                baseTaken.insert(base);
            }
        } else {
            out.id = NextNumberedId(all, taken);
        }
    }
    out.zone = ZoneFor(reading, out);
    return out;
}

// station must be a valid index into reading.stops, as it is used unchecked. The parent is set
// first because ZoneFor needs it, and locationType keeps its default of 0.
NewStopIds PlanNewPole(const Reading &reading, int station)
{
    NewStopIds out;
    out.parent = station;
    const QString &base = reading.stops[size_t(station)].id;
    const QString separator = PoleSeparator(reading);
    // An underscore is used where the feed's poles show no clear separator. All stop ids are
    // passed, so numbers already used under this station are skipped whatever the type of stop.
    out.id = NextSuffixed(base, separator.isEmpty() ? QStringLiteral("_") : separator, StopIds(reading));
    out.zone = ZoneFor(reading, out);
    return out;
}

} // namespace feed
