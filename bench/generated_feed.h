// A generated feed for the benchmarks, shaped as ../shared/tools/gen_feed.py
// shapes its feeds, written without Python.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <random>
#include <vector>

namespace bench {

// 40,000 trips (or as many as asked) of 25 stops over 2,000 stops and 60
// routes: a stop_times.txt of a million lines. A variant changes a few
// hundred places: every 20th stop's name and every 40th stop's place, every
// 400th trip five minutes later.
inline void WriteGeneratedFeed(const QString &folder, int variant = 0, int trips = 40000)
{
    std::mt19937 random(1);
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    const int stops = 2000, routes = 60, perTrip = 25;
    QByteArray text = "stop_id,stop_name,stop_lat,stop_lon\n";
    for (int s = 0; s < stops; ++s)
        text += "S" + QByteArray::number(s) + ",停留所" + QByteArray::number(s) + (variant && s % 20 == 0 ? "新" : "") + ",35."
                + QByteArray::number(100000 + s + (variant && s % 40 == 0 ? 700 : 0)) + ",139.5\n";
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
        int at = 5 * 3600 + int(random() % (19 * 3600)) + (variant && t % 400 == 0 ? 300 : 0);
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

} // namespace bench
