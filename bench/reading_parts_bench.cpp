// Each command reads only what it shows: --service-days against the same
// command on a folder that holds only the feed's calendar files, and
// --timetable against a folder that holds only the files a timetable needs,
// also when the feed has a large shapes.txt and fare files. Prints each
// time (the quickest of five) and the ratio; bounds 1.5 and 1.2.
//
//     reading_parts_bench [FOLDER]
#include "app/commands/days_fares_command.h"
#include "app/commands/timetable_command.h"
#include "bench_support.h"
#include "generated_feed.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double Quickest(const std::function<void()> &run)
{
    double best = 1e18;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        run();
        best = std::min(best, clock.nsecsElapsed() / 1e6);
    }
    return best;
}

void CopyFiles(const QString &from, const QString &to, const QStringList &names)
{
    QDir().mkpath(to);
    for (const QString &name : names)
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    QString folder = app.arguments().value(1);
    if (folder.isEmpty()) {
        folder = temporary.filePath("feed");
        QDir().mkpath(folder);
        bench::WriteGeneratedFeed(folder);
        // A large shapes.txt and fare files, which a timetable does not need.
        QFile shapes(QDir(folder).filePath("shapes.txt"));
        shapes.open(QIODevice::WriteOnly);
        shapes.write("shape_id,shape_pt_lat,shape_pt_lon,shape_pt_sequence\n");
        for (int i = 0; i < 1000000; ++i)
            shapes.write("SH" + QByteArray::number(i / 1000) + ",35." + QByteArray::number(100000 + i % 900) + ",139.5,"
                         + QByteArray::number(i % 1000) + "\n");
        shapes.close();
        QFile fares(QDir(folder).filePath("fare_rules.txt"));
        fares.open(QIODevice::WriteOnly);
        fares.write("fare_id,route_id,origin_id,destination_id,contains_id\n");
        for (int i = 0; i < 200000; ++i)
            fares.write("F1,R" + QByteArray::number(i % 60) + ",Z" + QByteArray::number(i) + ",Z" + QByteArray::number(i + 1) + ",\n");
    }
    const QString calendarsOnly = temporary.filePath("calendars");
    CopyFiles(folder, calendarsOnly, {"calendar.txt", "calendar_dates.txt", "feed_info.txt"});
    const QString timetableOnly = temporary.filePath("timetable");
    CopyFiles(folder, timetableOnly,
              {"stops.txt", "trips.txt", "stop_times.txt", "routes.txt", "calendar.txt", "calendar_dates.txt", "feed_info.txt",
               "agency.txt"});
    std::FILE *null = std::fopen("/dev/null", "w");
    const double days = Quickest([&] { RunServiceDaysCommand(folder, null, null); });
    const double daysAlone = Quickest([&] { RunServiceDaysCommand(calendarsOnly, null, null); });
    const double table = Quickest([&] { RunTimetableCommand("S0", folder, null, null); });
    const double tableAlone = Quickest([&] { RunTimetableCommand("S0", timetableOnly, null, null); });
    std::fclose(null);
    bench::Print("service_days_ms", days, "ms");
    bench::Print("service_days_calendars_only_ms", daysAlone, "ms");
    bench::Print("timetable_ms", table, "ms");
    bench::Print("timetable_own_files_only_ms", tableAlone, "ms");
    std::printf("# --service-days %.2f times (bound 1.5) %s; --timetable %.2f times (bound 1.2) %s\n", days / daysAlone,
                days / daysAlone <= 1.5 ? "ok" : "OVER", table / tableAlone, table / tableAlone <= 1.2 ? "ok" : "OVER");
    return 0;
}
