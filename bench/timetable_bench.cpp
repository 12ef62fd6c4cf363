// Timetables of a big feed: the generated million-line stop_times.txt
// (40,000 trips of 25 stops over 2,000 stops and 60 routes, as the
// generated feeds are), or a feed folder of your own. Prints how long the
// feed takes to read, then how long the page takes to show the timetable of
// the busiest stop and that of the route with the most trips (made and put
// into the page's grid), each the slowest of five.
//
//     timetable_bench [FOLDER]
#include "bench_support.h"

#include "feed/timetable.h"
#include "forms/timetable_page.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <random>

namespace {

void WriteFeed(const QString &folder)
{
    std::mt19937 random(1);
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    const int stops = 2000, routes = 60, trips = 40000, perTrip = 25;
    QByteArray text = "stop_id,stop_name,stop_lat,stop_lon\n";
    for (int s = 0; s < stops; ++s)
        text += "S" + QByteArray::number(s) + ",停留所" + QByteArray::number(s) + ",35." + QByteArray::number(100000 + s) + ",139.5\n";
    write("stops.txt", text);
    text = "route_id,agency_id,route_short_name,route_long_name,route_type\n";
    std::vector<std::vector<int>> routeStops(routes);
    for (int r = 0; r < routes; ++r) {
        text += "R" + QByteArray::number(r) + ",A," + QByteArray::number(r) + ",系統" + QByteArray::number(r) + ",3\n";
        for (int k = 0; k < perTrip; ++k)
            routeStops[size_t(r)].push_back(int(random() % stops));
    }
    write("routes.txt", text);
    write("calendar.txt", "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
                          "WD,1,1,1,1,1,0,0,20260401,20270331\nWE,0,0,0,0,0,1,1,20260401,20270331\n");
    QByteArray tripsText = "route_id,service_id,trip_id,trip_headsign,direction_id\n";
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    times.reserve(qsizetype(trips) * perTrip * 44);
    const auto hms = [](int s) {
        char b[16];
        std::snprintf(b, sizeof b, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
        return QByteArray(b);
    };
    for (int t = 0; t < trips; ++t) {
        const int r = t % routes;
        const QByteArray id = "T" + QByteArray::number(t);
        tripsText += "R" + QByteArray::number(r) + "," + (t % 3 ? "WD" : "WE") + "," + id + ",行先" + QByteArray::number(r)
                     + "," + QByteArray::number(t % 2) + "\n";
        int at = 5 * 3600 + int(random() % (19 * 3600));
        for (int k = 0; k < perTrip; ++k) {
            const QByteArray time = hms(at);
            times += id + "," + time + "," + time + ",S" + QByteArray::number(routeStops[size_t(r)][size_t(k)]) + ","
                     + QByteArray::number(k + 1) + "\n";
            at += 60 + int(random() % 180);
        }
    }
    write("trips.txt", tripsText);
    write("stop_times.txt", times);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    QString folder = app.arguments().value(1);
    if (folder.isEmpty()) {
        folder = temporary.path();
        WriteFeed(folder);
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
    return 0;
}
