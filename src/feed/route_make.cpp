/*
 * Plans the rows a new route adds to a GTFS feed, and writes them in a separate step. PlanNewRoute
 * opens the feed with the user's changes, reads the files the edition uses and hands their bytes
 * to MakeRouteFiles, which settles ids, patterns and trips first and then builds the full new
 * content of each file in the plan. Nothing on disk changes until WriteNewRoute puts those files
 * into the changed folder, so a plan has to be made and found ok before that call. The edition
 * decides whether pattern ends go to pattern_jp.txt or routes_jp.txt, and whether a return needs
 * its own route.
 */
#include "feed/route_make.h"

#include "check/schema.h"
#include "feed/fare_table_write.h"
#include "feed/stop_ids.h"
#include "feed/timetable_sheet.h"
#include "feed/timetable_sheet_write.h"
#include "io/changed_folder.h"
#include "io/csv_reader.h"
#include "io/feed_file.h"
#include "io/feed_source.h"
#include "io/feed_text.h"
#include "io/whole_write.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <memory>

namespace feed {

namespace {

const QString kRoutesFile = QStringLiteral("routes.txt");
const QString kRoutesJpFile = QStringLiteral("routes_jp.txt");
const QString kPatternsFile = QStringLiteral("pattern_jp.txt");
const QString kTripsFile = QStringLiteral("trips.txt");
const QString kStopTimesFile = QStringLiteral("stop_times.txt");

// From the third edition on, patterns have their own file and ids; before it, a pattern's ends are
// kept per route. Ids, file names, key columns and headers below all turn on this one test, so
// they must keep using it together.
bool KeepsPatterns(Edition edition)
{
    return edition >= Edition::Third;
}

// The header of a new file in the edition's layout: every field it does not
// call 不要.
QStringList FreshHeader(const QString &file, Edition edition, const QStringList &fallback)
{
    QStringList header;
    if (const check::FileRule *rule = check::FindFileRule(file, edition)) {
        for (const check::FieldRule &f : rule->fields) {
            if (f.status != check::Status::NotNeeded)
                header << QString::fromLatin1(f.spec.name);
        }
    }
    // The fallback fills in for an edition with no rule for the file, and otherwise adds the names
    // the rule left out. A column the caller depends on, such as the key, is therefore in the
    // header either way.
    for (const QString &name : fallback) {
        if (!header.contains(name))
            header << name;
    }
    return header;
}

// The values of a column of a file's bytes, records in order.
QStringList ColumnValues(QByteArrayView bytes, const QString &name)
{
    // Blank cells come back as empty strings, but a record too short to reach the column gives
    // nothing, so the list can be shorter than the file and its positions are not record numbers.
    // A file without the column gives an empty list.
    QStringList values;
    const int column = int(HeaderOf(bytes).indexOf(name));
    if (column < 0)
        return values;
    csv::RecordReader reader(feedfile::WithoutUtf8Mark(bytes));
    // Steps over the header record, so that the column's name is not taken for a value.
    reader.Next();
    while (reader.Next()) {
        if (column < reader.FieldCount())
            values << QString::fromUtf8(feedtext::TrimmedUtf8(reader.Field(column)));
    }
    return values;
}

// bytes with column added where its header has none (and a header).
bool WithColumn(const QByteArray &bytes, const QString &file, const QString &column, QByteArray &out, QString &error)
{
    // Empty content is passed on unchanged: a new file gets its columns from the fresh header
    // given to AppendRows, and there is no header here to extend.
    const QStringList header = HeaderOf(bytes);
    if (header.isEmpty() || header.contains(column)) {
        out = bytes;
        return true;
    }
    return EditRecords(bytes, file, {}, column, {}, out, error);
}

// Brings a colour to six upper-case digits without the #: "#0066cc" becomes "0066CC". An empty
// text is ok and means no colour was given. When ok is false the returned text is not a colour, so
// callers have to test ok before using it.
QString ColourOf(const QString &given, bool &ok)
{
    QString colour = given.trimmed();
    if (colour.startsWith(u'#'))
        colour.remove(0, 1);
    static const QRegularExpression kHex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    ok = colour.isEmpty() || kHex.match(colour).hasMatch();
    return colour.toUpper();
}

// Messages from other modules may or may not carry the × already; this makes sure there is one
// without doubling it.
QString Failure(const QString &error)
{
    return error.startsWith(u'×') ? error : QStringLiteral("×") + error;
}

} // namespace

QStringList RoutePlan::FileNames() const
{
    QStringList names;
    for (const auto &file : files)
        names << file.first;
    return names;
}

// The files whose present content MakeRouteFiles may need, in the order it adds them to the plan.
// The last two are read even when no trip is asked for, because trips.txt also supplies pattern
// ids already in use.
QStringList RouteFileNames(Edition edition)
{
    return {kRoutesFile, KeepsPatterns(edition) ? kPatternsFile : kRoutesJpFile, kTripsFile, kStopTimesFile};
}

// Fills the plan from content already in memory and touches no disk. The reading and the bytes
// must describe the same state of the feed, since route and trip ids are checked against the
// reading while rows are added to the bytes. A failure sets the error and empties plan.files, so
// no half-built set of files is left; ids and patterns settled by then may remain.
bool MakeRouteFiles(const Reading &reading, const RouteSpec &spec, Edition edition,
                    const std::map<QString, QByteArray> &bytes, RoutePlan &plan)
{
    plan.edition = edition;
    plan.routeIds.clear();
    plan.patterns.clear();
    plan.files.clear();
    QString &error = plan.error;
    const auto fail = [&](const QString &why) {
        error = Failure(why);
        plan.files.clear();
        return false;
    };
    // A file the feed lacks counts as empty, and the fresh header passed to AppendRows is there
    // for that case.
    const auto bytesOf = [&](const QString &name) {
        const auto it = bytes.find(name);
        return it == bytes.end() ? QByteArray() : it->second;
    };

    if (spec.stops.size() < 2)
        return fail(QStringLiteral("系統の停留所を2つ以上選んでください。"));
    // Later steps index reading.stops with these numbers without testing them again, so the range
    // must be settled here. Only location type 0 is accepted, because stop_times.txt rows are made
    // from these stops.
    for (const int s : spec.stops) {
        if (s < 0 || size_t(s) >= reading.stops.size())
            return fail(QStringLiteral("系統の停留所が stops.txt にありません。"));
        if (reading.stops[size_t(s)].locationType != 0)
            return fail(QStringLiteral("「%1」は停留所（親）です。標柱を選んでください。").arg(reading.stops[size_t(s)].name));
    }
    bool colourOk = false, textOk = false;
    const QString colour = ColourOf(spec.color, colourOk);
    const QString textColour = ColourOf(spec.textColor, textOk);
    if (!colourOk || !textOk)
        return fail(QStringLiteral("色は6桁の16進数（例：0066CC）で入力してください。"));

    // The routes: one, or one per pattern where the edition asks for it.
    QSet<QString> routeTaken;
    // The list and the set hold the same ids for NextNumberedId. The first new id goes into both
    // before a second is asked for, so that the return's route cannot get the same one.
    QStringList routeIds;
    for (const Route &r : reading.routes) {
        routeTaken.insert(r.id);
        routeIds << r.id;
    }
    QString first = spec.routeId.trimmed();
    if (first.isEmpty())
        first = NextNumberedId(routeIds, routeTaken);
    else if (routeTaken.contains(first))
        return fail(QStringLiteral("route_id「%1」は routes.txt にあります。ほかの ID を入力してください。").arg(first));
    plan.routeIds << first;
    routeTaken.insert(first);
    routeIds << first;
    // In the first edition a return is a route of its own; in later ones both patterns share the
    // first route, and routeIds.back() below is then that same id.
    const bool routePerPattern = edition == Edition::First;
    if (spec.withReturn && routePerPattern)
        plan.routeIds << NextNumberedId(routeIds, routeTaken);

    // The patterns, the return's stops reversed.
    MadePattern out;
    out.routeId = first;
    out.stops = spec.stops;
    // -1 says the route has no return. It stays in the plan only: trips.txt gets 0 for it.
    out.direction = spec.withReturn ? 0 : -1;
    plan.patterns.push_back(out);
    if (spec.withReturn) {
        MadePattern back;
        back.routeId = plan.routeIds.back();
        back.stops.assign(spec.stops.rbegin(), spec.stops.rend());
        back.direction = 1;
        plan.patterns.push_back(back);
    }
    if (KeepsPatterns(edition)) {
        // Ids are collected from trips.txt as well as the pattern file, since a trip may name a
        // pattern that has no row there, and a new pattern must not take over such trips.
        QStringList patternIds = ColumnValues(bytesOf(kPatternsFile), QStringLiteral("jp_pattern_id"));
        patternIds += ColumnValues(bytesOf(kTripsFile), QStringLiteral("jp_pattern_id"));
        patternIds.removeAll(QString());
        QSet<QString> taken(patternIds.begin(), patternIds.end());
        QStringList numbered = patternIds;
        // Each new id is recorded before the next is made, so that the outward and return
        // patterns, which share the prefix, get different ids.
        for (MadePattern &p : plan.patterns) {
            p.id = NextNumberedId(numbered, taken, first + QLatin1Char('_'));
            taken.insert(p.id);
            numbered << p.id;
        }
    }

    // The first trips, where a day type and departures are given.
    int service = -1;
    // Without a day type no trip is made: service stays -1, every tripId stays empty, and
    // departure times are not looked at. With one, a service for it must already exist, as none is
    // created here.
    if (!spec.dayType.isEmpty()) {
        service = ServiceOfDayType(reading, -1, spec.dayType);
        if (service < 0)
            return fail(QStringLiteral("曜日区分「%1」の運行日が calendar.txt にありません。先に運行日を作ってください。").arg(spec.dayType));
        if (spec.departure < 0)
            return fail(QStringLiteral("最初の便の発車時刻を入力してください。"));
        if (spec.minutesBetween < 0)
            return fail(QStringLiteral("停留所間の分は0以上で入力してください。"));
        QSet<QString> taken;
        for (const Trip &t : reading.trips)
            taken.insert(t.id);
        for (size_t i = 0; i < plan.patterns.size(); ++i) {
            // A negative return departure means that no return trip was asked for. The return
            // pattern keeps its row in the pattern files where it has one, but gets no trip.
            if (i > 0 && spec.returnDeparture < 0)
                break;
            MadePattern &p = plan.patterns[i];
            p.tripId = NextNumberedId({}, taken, p.routeId + QLatin1Char('_'));
            taken.insert(p.tripId);
        }
    }
    // The first pattern gets a trip whenever any pattern does, so testing it alone is enough.
    const bool anyTrip = !plan.patterns.front().tripId.isEmpty();

    // The operator: agency.txt's first, else the one the feed's routes name.
    QString agency = reading.agencies.empty() ? QString() : reading.agencies.front().id;
    if (agency.isEmpty() && !reading.routes.empty())
        agency = reading.routes.front().agencyId;
    const auto stopName = [&](int s) { return reading.stops[size_t(s)].name; };

    // routes.txt: the columns for the colours added where they are given.
    QByteArray routes = bytesOf(kRoutesFile);
    // A row can only fill columns the header has, so a colour given for a routes.txt without that
    // column would be lost. With no colour given, the file does not gain an empty column.
    if ((!colour.isEmpty() && !WithColumn(routes, kRoutesFile, QStringLiteral("route_color"), routes, error))
        || (!textColour.isEmpty() && !WithColumn(routes, kRoutesFile, QStringLiteral("route_text_color"), routes, error)))
        return fail(error);
    QByteArray written;
    const QStringList routeFresh{QStringLiteral("route_id"), QStringLiteral("agency_id"), QStringLiteral("route_short_name"),
                                 QStringLiteral("route_long_name"), QStringLiteral("route_type"), QStringLiteral("route_color"),
                                 QStringLiteral("route_text_color")};
    if (!AppendRows(routes, kRoutesFile, routeFresh, {QStringLiteral("route_id")},
                    [&](const QStringList &header) {
                        // Cells are made by walking the header handed in, so they line up with the
                        // file's own column order, and a column not known here is left blank. The
                        // route type 3 is GTFS's code for a bus. The other row builders below work
                        // the same way.
                        std::vector<QStringList> rows;
                        for (const QString &id : plan.routeIds) {
                            QStringList row;
                            for (const QString &name : header) {
                                if (name == QLatin1String("route_id"))
                                    row << id;
                                else if (name == QLatin1String("agency_id"))
                                    row << agency;
                                else if (name == QLatin1String("route_short_name"))
                                    row << spec.shortName.trimmed();
                                else if (name == QLatin1String("route_long_name"))
                                    row << spec.longName.trimmed();
                                else if (name == QLatin1String("route_type"))
                                    row << QStringLiteral("3");
                                else if (name == QLatin1String("route_color"))
                                    row << colour;
                                else if (name == QLatin1String("route_text_color"))
                                    row << textColour;
                                else
                                    row << QString();
                            }
                            rows.push_back(row);
                        }
                        return rows;
                    },
                    written, error))
        return fail(error);
    plan.files.emplace_back(kRoutesFile, written);

    // The pattern's ends: per route (routes_jp.txt) or per pattern (pattern_jp.txt).
    const QString patternFile = KeepsPatterns(edition) ? kPatternsFile : kRoutesJpFile;
    const QString key = KeepsPatterns(edition) ? QStringLiteral("jp_pattern_id") : QStringLiteral("route_id");
    const QStringList patternFresh =
        FreshHeader(patternFile, edition,
                    {key, QStringLiteral("route_update_date"), QStringLiteral("origin_stop"), QStringLiteral("via_stop"),
                     QStringLiteral("destination_stop")});
    if (!AppendRows(bytesOf(patternFile), patternFile, patternFresh, {key},
                    [&](const QStringList &header) {
                        std::vector<QStringList> rows;
                        QSet<QString> done;
                        for (const MadePattern &p : plan.patterns) {
                            const QString id = KeepsPatterns(edition) ? p.id : p.routeId;
                            // In the second edition a route and its return share one route_id, the
                            // key of routes_jp.txt, so a second row would repeat the key; the
                            // outward pattern comes first and its ends are kept. In the first
                            // edition the route ids differ, and from the third the pattern ids do,
                            // so both rows are written.
                            if (done.contains(id))
                                continue;   // a route's row tells its first pattern's ends
                            done.insert(id);
                            QStringList row;
                            for (const QString &name : header) {
                                if (name == key)
                                    row << id;
                                else if (name == QLatin1String("origin_stop"))
                                    row << stopName(p.stops.front());
                                else if (name == QLatin1String("destination_stop"))
                                    row << stopName(p.stops.back());
                                else
                                    row << QString();
                            }
                            rows.push_back(row);
                        }
                        return rows;
                    },
                    written, error))
        return fail(error);
    plan.files.emplace_back(patternFile, written);

    // A route without trips is a complete plan: it holds the route and pattern files, and
    // trips.txt and stop_times.txt are left as they are.
    if (!anyTrip)
        return plan.ok = true;

    // trips.txt and stop_times.txt: the first trip of each pattern.
    QByteArray trips = bytesOf(kTripsFile);
    // An existing trips.txt may lack these optional columns. Without direction_id the two ways
    // could not be told apart, and without jp_pattern_id the trips would not be tied to the
    // patterns just made.
    if (!WithColumn(trips, kTripsFile, QStringLiteral("direction_id"), trips, error)
        || (KeepsPatterns(edition) && !WithColumn(trips, kTripsFile, QStringLiteral("jp_pattern_id"), trips, error)))
        return fail(error);
    QStringList tripFresh{QStringLiteral("route_id"), QStringLiteral("service_id"), QStringLiteral("trip_id"),
                          QStringLiteral("trip_headsign"), QStringLiteral("direction_id")};
    if (KeepsPatterns(edition))
        tripFresh << QStringLiteral("jp_pattern_id");
    if (!AppendRows(trips, kTripsFile, tripFresh, tripFresh.mid(0, 3),
                    [&](const QStringList &header) {
                        std::vector<QStringList> rows;
                        for (const MadePattern &p : plan.patterns) {
                            // Passes over a return pattern that was given no departure; the stop
                            // times below do the same, so no stop time refers to a trip that is
                            // not in trips.txt.
                            if (p.tripId.isEmpty())
                                continue;
                            QStringList row;
                            for (const QString &name : header) {
                                if (name == QLatin1String("route_id"))
                                    row << p.routeId;
                                else if (name == QLatin1String("service_id"))
                                    row << reading.services[size_t(service)];
                                else if (name == QLatin1String("trip_id"))
                                    row << p.tripId;
                                else if (name == QLatin1String("trip_headsign"))
                                    row << stopName(p.stops.back());
                                else if (name == QLatin1String("direction_id"))
                                    row << (p.direction >= 0 ? QString::number(p.direction) : QStringLiteral("0"));
                                else if (name == QLatin1String("jp_pattern_id"))
                                    row << p.id;
                                else
                                    row << QString();
                            }
                            rows.push_back(row);
                        }
                        return rows;
                    },
                    written, error))
        return fail(error);
    plan.files.emplace_back(kTripsFile, written);

    const QStringList timeFresh{QStringLiteral("trip_id"), QStringLiteral("arrival_time"), QStringLiteral("departure_time"),
                                QStringLiteral("stop_id"), QStringLiteral("stop_sequence")};
    if (!AppendRows(bytesOf(kStopTimesFile), kStopTimesFile, timeFresh, timeFresh,
                    [&](const QStringList &header) {
                        std::vector<QStringList> rows;
                        for (size_t i = 0; i < plan.patterns.size(); ++i) {
                            const MadePattern &p = plan.patterns[i];
                            if (p.tripId.isEmpty())
                                continue;
                            const int start = i == 0 ? spec.departure : spec.returnDeparture;
                            for (size_t k = 0; k < p.stops.size(); ++k) {
                                // Times are counted in seconds and the gap in minutes: a start of
                                // 28800 (8:00) with 5 minutes between puts the third stop, k = 2,
                                // at 28800 + 2 * 5 * 60 = 29400 (8:10). The count is not wrapped
                                // at midnight, as GTFS lets a trip's times run past 24:00. Arrival
                                // and departure get the same time, so the bus has no waiting time
                                // at a stop.
                                const QString time = TimeText(start + int(k) * spec.minutesBetween * 60);
                                QStringList row;
                                for (const QString &name : header) {
                                    if (name == QLatin1String("trip_id"))
                                        row << p.tripId;
                                    else if (name == QLatin1String("arrival_time") || name == QLatin1String("departure_time"))
                                        row << time;
                                    else if (name == QLatin1String("stop_id"))
                                        row << reading.stops[size_t(p.stops[k])].id;
                                    else if (name == QLatin1String("stop_sequence"))
                                        row << QString::number(k + 1);
                                    else
                                        row << QString();
                                }
                                rows.push_back(row);
                            }
                        }
                        return rows;
                    },
                    written, error))
        return fail(error);
    plan.files.emplace_back(kStopTimesFile, written);
    return plan.ok = true;
}

// Reads the files as the user has them, changes included, so that rows are added to earlier
// unsaved-to-feed edits instead of replacing them. Nothing is written; when a step fails, the plan
// comes back with its error and an empty changedFolder.
RoutePlan PlanNewRoute(const QString &given, const Reading &reading, const RouteSpec &spec, Edition edition)
{
    RoutePlan plan;
    const QString path = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    bool zip = false;
    io::FeedLayers layers;
    QStringList changed;
    QString error;
    const std::unique_ptr<io::FeedSource> source = io::OpenFeedAsUserHasIt(path, zip, error, layers, changed);
    if (!source) {
        plan.error = error.isEmpty() ? QStringLiteral("×%1 を読めません。").arg(path) : Failure(error);
        return plan;
    }
    if (zip) {
        plan.error = QStringLiteral("×zipファイルには書き込めません。フィードのフォルダを開いてください。");
        return plan;
    }
    std::map<QString, QByteArray> bytes;
    for (const QString &name : RouteFileNames(edition)) {
        // A missing file is not an error: it is left out of the map and MakeRouteFiles starts it
        // afresh.
        if (!source->Names().contains(name))
            continue;
        const std::unique_ptr<io::FileBytes> read = source->Read(name, error);
        if (!read) {
            plan.error = Failure(error);
            return plan;
        }
        // The view points into what read owns, which is freed at the end of this pass, so the map
        // needs its own copy.
        bytes[name] = read->View().toByteArray();
    }
    if (!MakeRouteFiles(reading, spec, edition, bytes, plan))
        return plan;
    // When the layers name no feed folder, the opened path is the feed itself. An existing changed
    // folder is used again, else its place is derived from the feed folder; either way the feed's
    // own files are not the ones written.
    const QString feedFolder = layers.feed.isEmpty() ? path : layers.feed;
    plan.changedFolder = layers.changed.isEmpty() ? changedfolder::ChangedFolderOf(feedFolder) : layers.changed;
    return plan;
}

// Expects a plan whose ok is true. The views point into plan.files and are used only during the
// call, so the contents are not copied. All files go in one call, because trips, routes and stop
// times refer to each other's ids.
bool WriteNewRoute(const RoutePlan &plan, QString *failedPath)
{
    std::vector<std::pair<QString, QByteArrayView>> files;
    for (const auto &[name, bytes] : plan.files)
        files.emplace_back(name, bytes);
    return wholewrite::ReplaceFilesIn(plan.changedFolder, files, failedPath);
}

} // namespace feed
