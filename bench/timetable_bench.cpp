// Timetables of a big feed: the generated million-line stop_times.txt
// (40,000 trips of 25 stops over 2,000 stops and 60 routes, as the
// generated feeds are), or a feed folder of your own. Prints how long the
// feed takes to read, then how long the page takes to show the timetable of
// the busiest stop and that of the route with the most trips (made and put
// into the page's grid), each the slowest of five. Then a hostile feed:
// one trip that passes one stop 1.6 million times, its stop and route
// timetables made.
//
//     timetable_bench [FOLDER]
#include "bench_support.h"
#include "generated_feed.h"

#include "feed/timetable.h"
#include "forms/timetable_page.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    QString folder = app.arguments().value(1);
    if (folder.isEmpty()) {
        folder = temporary.path();
        bench::WriteGeneratedFeed(folder);
    }
    QElapsedTimer clock;
    clock.start();
    auto reading = std::make_shared<feed::Reading>();
    QString error;
    if (!feed::ReadFeed(folder, {}, *reading, error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 2;
    }
    bench::Print("stop_times_rows", double(reading->stopTimes.size()), "");
    bench::Print("read_ms", clock.nsecsElapsed() / 1e6, "ms");

    TimetablePage page;
    page.resize(1200, 800);
    page.show();
    page.Reading = reading;
    clock.restart();
    page.ShowReading();
    bench::Print("page_fill_ms", clock.nsecsElapsed() / 1e6, "ms");

    // The busiest stop, and the route, direction and service with the most trips.
    int busiest = 0;
    for (int s = 0; s < int(reading->stops.size()); ++s) {
        if (reading->StopRows(s).size() > reading->StopRows(busiest).size())
            busiest = s;
    }
    std::map<std::tuple<int, int, int>, int> count;
    for (const feed::Trip &t : reading->trips)
        ++count[{t.route, t.direction, t.service}];
    const auto most = std::max_element(count.begin(), count.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    const auto [route, direction, service] = most->first;

    double stopMs = 0, routeMs = 0;
    for (int run = 0; run < 5; ++run) {
        page.PageControl_tt->setCurrentIndex(0);
        clock.restart();
        page.ChooseStop(busiest);
        QCoreApplication::processEvents();
        stopMs = std::max(stopMs, clock.nsecsElapsed() / 1e6);
        page.PageControl_tt->setCurrentIndex(1);
        clock.restart();
        page.ChooseRoute(route, direction, service);
        QCoreApplication::processEvents();
        routeMs = std::max(routeMs, clock.nsecsElapsed() / 1e6);
    }
    bench::Print("stop_departures", double(reading->StopRows(busiest).size()), "");
    bench::Print("stop_timetable_ms", stopMs, "ms");
    bench::Print("route_trips", double(most->second), "");
    bench::Print("route_timetable_ms", routeMs, "ms");
    std::printf("# stop: %.0f ms (bound 200) %s; route: %.0f ms (bound 500) %s\n", stopMs, stopMs <= 200 ? "ok" : "OVER",
                routeMs, routeMs <= 500 ? "ok" : "OVER");

    // One trip round a loop of two stops, passing L 1.6 million times: the
    // cost must grow with the rows, not with their square.
    constexpr int kPasses = 1600000;
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    times.reserve(qsizetype(kPasses) * 2 * 48);
    for (int i = 0; i < kPasses * 2; ++i) {
        const int seconds = 6 * 3600 + i % 60000;
        char line[80];
        std::snprintf(line, sizeof line, "LOOP,%02d:%02d:%02d,%02d:%02d:%02d,%s,%d\n", seconds / 3600, seconds / 60 % 60, seconds % 60,
                      seconds / 3600, seconds / 60 % 60, seconds % 60, i % 2 ? "M" : "L", i + 1);
        times += line;
    }
    std::map<QString, QByteArray> loop{
        {QStringLiteral("stops.txt"), "stop_id,stop_name,stop_lat,stop_lon\nL,環,35,135\nM,中,35.01,135\n"},
        {QStringLiteral("routes.txt"), "route_id,route_short_name,route_type\nR,環状,3\n"},
        {QStringLiteral("trips.txt"), "route_id,service_id,trip_id,direction_id\nR,毎日,LOOP,0\n"},
        {QStringLiteral("calendar.txt"), "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
                                         "毎日,1,1,1,1,1,1,1,20260401,20270331\n"},
        {QStringLiteral("stop_times.txt"), times}};
    QTemporaryDir empty;
    bool zip = false;
    auto source = io::WithFilesInMemory(io::OpenFeedSource(empty.path(), zip, error), loop);
    feed::Reading hostile;
    if (!source || !feed::Read(*source, hostile, error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 2;
    }
    clock.restart();
    const feed::StopTimetable loopStop = feed::BuildStopTimetable(hostile, hostile.StopIndex("L"));
    const double loopStopMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    const feed::RouteTimetable loopRoute = feed::BuildRouteTimetable(hostile, 0, 0, 0);
    const double loopRouteMs = clock.nsecsElapsed() / 1e6;
    size_t departures = 0;
    for (const auto &column : loopStop.columns)
        for (const auto &hour : column.hours)
            departures += hour.size();
    bench::Print("loop_passes", double(kPasses), "");
    bench::Print("loop_stop_departures", double(departures), "");
    bench::Print("loop_stop_timetable_ms", loopStopMs, "ms");
    bench::Print("loop_route_rows", double(loopRoute.stops.size()), "");
    bench::Print("loop_route_timetable_ms", loopRouteMs, "ms");
    return 0;
}
