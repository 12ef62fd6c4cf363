// The feed as its pages read it (the map, the timetables, the operating
// days, the fares), from files of any content, and what the pages make of
// it. Properties: reading never fails for want of a file but
// only for a file it cannot read, and then says which; every index it gives names what it
// says (a stop's parent, a route's stops, a stop_times record's stop, a
// shape's points and route, a stop's routes, ascending and each once, a
// fare rule's fare and route, a board's rule, a departure's row); a
// service's days ascend, each once; the
// scene's runs lie inside its points and every point is a finite place; a
// finding's place, when it has one, is a finite place too.
//
// fuzz-options: -max_len=16384 -timeout=30
#include "fuzz_support.h"

#include "feed/feed_reading.h"
#include "feed/fares.h"
#include "feed/service_days.h"
#include "feed/timetable.h"
#include "map/map_scene.h"

#include <QTemporaryDir>

#include <cmath>
#include <map>

namespace {

// The input picks a name by its index here, so adding or reordering entries changes which files an
// already saved input builds.
const char *const kNames[] = {"stops.txt",    "routes.txt",         "trips.txt",     "stop_times.txt",  "shapes.txt",
                              "calendar.txt", "calendar_dates.txt", "feed_info.txt", "translations.txt",
                              "fare_attributes.txt", "fare_rules.txt"};

bool Finite(map::World w)
{
    // isfinite is false for NaN as well as for both infinities, so one bad coordinate is enough to
    // fail a point.
    return std::isfinite(w.x) && std::isfinite(w.y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    std::map<QString, QByteArray> files;
    // The limit counts distinct names: a name drawn again replaces its earlier bytes and adds
    // nothing to the size. With eleven names and at most eight files, at least three are absent
    // from every feed, which keeps the missing-file paths in play.
    while (!in.Empty() && files.size() < 8) {
        const QString name = QString::fromLatin1(kNames[in.Number(int(std::size(kNames)) - 1)]);
        files[name] = in.Bytes(0x3FFF);
    }
    // Static, so one folder serves every run of the process. Nothing is written to it, since the
    // files are laid over it in memory.
    static QTemporaryDir empty;
    bool zip = false;
    QString error;
    auto source = io::WithFilesInMemory(io::OpenFeedSource(empty.path(), zip, error), files);
    FUZZ_CHECK(source != nullptr, "the empty folder");
    auto reading = std::make_shared<feed::Reading>();
    const bool read = feed::Read(*source, *reading, error);
    // A refusal must carry a message with a file name in it; success asks nothing of the message.
    FUZZ_CHECK(read || (!error.isEmpty() && error.contains(QStringLiteral(".txt"))), error);
    // A refused feed is a valid outcome, and its reading is not looked at any further.
    if (!read)
        return 0;
    const feed::Reading &r = *reading;
    const int stops = int(r.stops.size());
    const int routes = int(r.routes.size());
    for (int s = 0; s < stops; ++s) {
        FUZZ_CHECK(r.stops[size_t(s)].parent >= -1 && r.stops[size_t(s)].parent < stops, "parent");
        // The way back from id to index also shows that ids are unique: if stops 2 and 5 shared
        // one, StopIndex could answer only one of them and the check would fail for the other.
        FUZZ_CHECK(r.StopIndex(r.stops[size_t(s)].id.toUtf8()) == s, "stop id");
        FUZZ_CHECK(r.StopOfRecord(r.stops[size_t(s)].record) == s, "stop record");
        const std::vector<int32_t> at = r.RoutesAt(s);
        for (size_t i = 0; i < at.size(); ++i) {
            FUZZ_CHECK(at[i] >= 0 && at[i] < routes, "route of stop");
            // Strictly ascending, so 3, 3 fails as a repeat just as 4, 3 fails as disorder. The
            // test of i comes first to keep at[i - 1] in range.
            FUZZ_CHECK(i == 0 || at[i - 1] < at[i], "routes of a stop ascending, once each");
        }
    }
    FUZZ_CHECK(r.routeStops.size() == r.routes.size(), "a stop list per route");
    for (const auto &list : r.routeStops) {
        for (const int32_t s : list)
            FUZZ_CHECK(s >= 0 && s < stops, "route's stop");
    }
    // This list runs by file record and is longer-lived than the rows: -1 marks a record without a
    // known stop. The loop over stopTimes below ties the two together.
    for (const int32_t s : r.stopTimeStop)
        FUZZ_CHECK(s >= -1 && s < stops, "stop_times record's stop");
    FUZZ_CHECK(r.trips.size() == size_t(r.tripIds.Size()), "trips");
    size_t rowsOfTrips = 0;
    for (size_t t = 0; t < r.trips.size(); ++t) {
        FUZZ_CHECK(r.trips[t].route >= -1 && r.trips[t].route < routes, "trip's route");
        FUZZ_CHECK(r.trips[t].shape >= -1 && r.trips[t].shape < int(r.shapes.size()), "trip's shape");
        FUZZ_CHECK(r.trips[t].service >= -1 && r.trips[t].service < int(r.services.size()), "trip's service");
        const std::vector<int32_t> rows = r.TripRows(int(t));
        for (size_t i = 0; i < rows.size(); ++i) {
            FUZZ_CHECK(r.stopTimes[size_t(rows[i])].trip == int(t), "trip's row");
            // Equal neighbours pass here, unlike in the route lists, because two rows of a trip
            // may carry the same stop_sequence.
            FUZZ_CHECK(i == 0 || r.stopTimes[size_t(rows[i - 1])].sequence <= r.stopTimes[size_t(rows[i])].sequence,
                       "trip's rows in stop_sequence order");
        }
        rowsOfTrips += rows.size();
    }
    size_t rowsOfStops = 0, knownTrip = 0, knownStop = 0;
    for (int s = 0; s < stops; ++s) {
        for (const int32_t row : r.StopRows(s))
            FUZZ_CHECK(r.stopTimes[size_t(row)].stop == s, "stop's row");
        rowsOfStops += r.StopRows(s).size();
        for (const int32_t pole : r.Poles(s))
            FUZZ_CHECK(r.stops[size_t(pole)].parent == s, "pole");
    }
    for (const feed::StopTime &row : r.stopTimes) {
        knownTrip += row.trip >= 0;
        knownStop += row.stop >= 0;
        FUZZ_CHECK(row.arrival >= -1 && row.departure >= -1, "times");
        // The cast turns a negative record into a huge number, so the first half rejects it before
        // the second half uses it as an index.
        FUZZ_CHECK(size_t(row.record) < r.stopTimeStop.size() && r.stopTimeStop[size_t(row.record)] == row.stop, "record's stop");
    }
    // Rows with -1 belong to no list. Of 10 rows with two at trip -1, the trips' lists must total
    // 8; the stops' lists are held to their own count in the same way.
    FUZZ_CHECK(rowsOfTrips == knownTrip && rowsOfStops == knownStop, "every row of a known trip and stop listed once");
    qsizetype covered = 0;
    for (const feed::Shape &shape : r.shapes) {
        FUZZ_CHECK(shape.first >= 0 && shape.count >= 0 && size_t(shape.first + shape.count) <= r.shapePoints.size(),
                   "shape's points");
        FUZZ_CHECK(shape.route >= -1 && shape.route < routes, "shape's route");
        covered += shape.count;
    }
    // Shapes with 4 and 6 points need exactly 10 in the shared array, so points left over without
    // a shape are caught.
    FUZZ_CHECK(size_t(covered) == r.shapePoints.size(), "every point in one shape");

    // Services: one calendar each; the days they run ascending, each once.
    FUZZ_CHECK(r.calendars.size() == r.services.size() && r.calendarServices <= int(r.services.size()), "calendars");
    for (int s = 0; s < int(r.services.size()); ++s) {
        const std::vector<QDate> days = feed::ServiceDays(r, s);
        for (size_t i = 0; i < days.size(); ++i)
            FUZZ_CHECK(days[i].isValid() && (i == 0 || days[i - 1] < days[i]), "service days");
    }
    for (const feed::FareRule &rule : r.fareRules) {
        FUZZ_CHECK(rule.fare >= -1 && rule.fare < int(r.fares.size()), "rule's fare");
        FUZZ_CHECK(rule.route >= -1 && rule.route < routes, "rule's route");
    }
    // Every route's fare board and timetables index what they show.
    for (int route = 0; route < routes; ++route) {
        const feed::FareBoard board = feed::BuildFareBoard(r, route);
        FUZZ_CHECK(board.cells.size() == board.stops.size(), "board");
        for (size_t i = 0; i < board.cells.size(); ++i) {
            // Only the cells below the diagonal are read, which needs row i to hold at least i
            // cells. For 4 stops that is 0 + 1 + 2 + 3 = 6 cells.
            for (size_t j = 0; j < i; ++j) {
                // -1 is allowed and means the pair of stops has no rule.
                const int rule = board.cells[i][j].rule;
                FUZZ_CHECK(rule >= -1 && rule < int(r.fareRules.size()), "board's rule");
            }
        }
        // Only directions and services that the feed reports for the route are asked for, so each
        // timetable is built from a combination a page could offer.
        for (const int direction : feed::DirectionsOf(r, route)) {
            for (const int service : feed::ServicesOf(r, route, direction)) {
                const feed::RouteTimetable t = feed::BuildRouteTimetable(r, route, direction, service);
                // Cells are held by column: one column per trip, and in it one entry per stop.
                FUZZ_CHECK(t.cells.size() == t.trips.size(), "route timetable");
                for (const auto &column : t.cells)
                    FUZZ_CHECK(column.size() == t.stops.size(), "route timetable column");
            }
        }
    }
    for (int s = 0; s < stops; ++s) {
        // In the check below, the size is cast to int so that a negative mark compares as signed
        // and passes; against an unsigned size, -1 would become huge and fail.
        const feed::StopTimetable t = feed::BuildStopTimetable(r, s);
        for (const auto &column : t.columns)
            for (const auto &hour : column.hours)
                for (const feed::Departure &d : hour)
                    FUZZ_CHECK(d.row >= 0 && size_t(d.row) < r.stopTimes.size() && d.mark < int(t.marks.size()), "departure");
    }

    map::MapScene scene(reading);
    for (const map::MapScene::Run &run : scene.Runs()) {
        // A run needs two points to draw a line, so a run of one or none is an error. The sign
        // tests come before the cast that compares the end with the point count.
        FUZZ_CHECK(run.first >= 0 && run.count >= 2 && size_t(run.first + run.count) <= scene.Points().size(), "run");
        FUZZ_CHECK(run.line >= 0 && size_t(run.line) < scene.Lines().size(), "run's line");
    }
    for (const map::World &w : scene.Points())
        FUZZ_CHECK(Finite(w), "point");
    std::vector<int> chosen;
    // Every second route, so that shown and hidden routes mix: 5 routes give 0, 2 and 4. Without
    // routes the choice is empty.
    for (int route = 0; route < routes; route += 2)
        chosen.push_back(route);
    scene.ShowRoutes(chosen);
    // Runs past both ends on purpose: with 3 stop_times records it asks for -1 to 4. The same
    // range serves all three files, whatever their own record counts.
    for (int record = -1; record <= int(r.stopTimeStop.size()) + 1; ++record) {
        for (const char *file : {"stops.txt", "stop_times.txt", "shapes.txt"}) {
            check::Finding f;
            f.file = QString::fromLatin1(file);
            f.record = record;
            // Having no place is a proper answer for a finding; only a place that is given has to
            // be finite.
            if (const auto place = scene.PlaceOf(f))
                FUZZ_CHECK(Finite(*place), "finding's place");
        }
    }
    return 0;
}
