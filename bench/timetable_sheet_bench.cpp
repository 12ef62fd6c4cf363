// A route's timetable pasted from a spreadsheet: a sheet of 200 trips over a
// route of 60 stops, read into trips (its cells, the stops by name, the
// times, the ids) and added to trips.txt and stop_times.txt as they stand,
// in the generated feed of 40,000 trips. Prints the paste's time, the
// slowest of five (it should stay well under a second), and the time
// --import-timetable takes for the same sheet, reading the feed included.
//
//     timetable_sheet_bench
#include "bench_support.h"
#include "generated_feed.h"

#include "app/commands/import_timetable_command.h"
#include "feed/timetable_sheet.h"
#include "feed/timetable_sheet_write.h"
#include "io/feed_source.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kStops = 60;
constexpr int kTrips = 200;

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Append(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::Append))
        f.write(bytes);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = temporary.path() + "/feed";
    QDir().mkpath(folder);
    bench::WriteGeneratedFeed(folder);
    // Route RS over the stops S100..S159 (each its own name), with one trip.
    Append(folder + "/routes.txt", "RS,A,S,貼り付け線,3\n");
    Append(folder + "/trips.txt", "RS,WD,RS_1,停留所159,0\n");
    QByteArray times;
    for (int k = 0; k < kStops; ++k)
        times += "RS_1,06:" + QByteArray::number(10 + k / 2) + ":00,06:" + QByteArray::number(10 + k / 2) + ":00,S"
                 + QByteArray::number(100 + k) + "," + QByteArray::number(k + 1) + "\n";
    Append(folder + "/stop_times.txt", times);

    // The sheet: the stops' names down the side, a trip every 5 minutes
    // across, some passing a stop.
    QString sheet = QStringLiteral("停留所");
    for (int t = 0; t < kTrips; ++t)
        sheet += QStringLiteral("\t%1便").arg(t + 1);
    sheet += u'\n';
    for (int k = 0; k < kStops; ++k) {
        sheet += QStringLiteral("停留所%1").arg(100 + k);
        for (int t = 0; t < kTrips; ++t) {
            const int minutes = 6 * 60 + t * 5 + k * 2;
            sheet += k % 7 == 3 && t % 4 == 1 ? QStringLiteral("\tレ") : QStringLiteral("\t%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
        }
        sheet += u'\n';
    }

    feed::Reading reading;
    QString error;
    if (!feed::ReadFeed(folder, {}, reading, error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 2;
    }
    bool zip = false;
    const auto source = io::OpenFeedSource(folder, zip, error);
    feed::TextTable tripsTable;
    if (!source || !feed::ReadTextTable(*source, QStringLiteral("trips.txt"), tripsTable, error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 2;
    }
    const QByteArray tripsBytes = ReadAll(folder + "/trips.txt");
    const QByteArray timesBytes = ReadAll(folder + "/stop_times.txt");
    bench::Print("sheet_cells", double(kTrips) * kStops, "");

    double slowest = 0;
    size_t made = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer clock;
        clock.start();
        feed::SheetOptions options;
        options.route = reading.RouteIndex("RS");
        options.dayType = QStringLiteral("平日");
        const feed::SheetImport import = feed::ReadTimetableSheet(reading, feed::SheetCellsOfText(sheet), options, tripsTable);
        feed::SheetFiles files;
        if (!import.Ok() || !feed::AppendSheetTrips(reading, import, tripsBytes, timesBytes, files, error)) {
            std::fprintf(stderr, "%s\n", (import.Messages().join(u'\n') + error).toUtf8().constData());
            return 2;
        }
        made = import.trips.size();
        slowest = std::max(slowest, clock.nsecsElapsed() / 1e6);
    }
    bench::Print("trips_made", double(made), "");
    bench::Print("paste_ms", slowest, "ms");

    // The command: the feed read, the sheet read from its file, the files written.
    QFile file(temporary.path() + "/sheet.tsv");
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(sheet.toUtf8());
    file.close();
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    QElapsedTimer clock;
    clock.start();
    const int status = RunImportTimetableCommand(file.fileName(), folder, QStringLiteral("RS"), QStringLiteral("平日"), out, err);
    bench::Print("command_ms", clock.nsecsElapsed() / 1e6, "ms");
    std::fclose(out);
    std::fclose(err);
    return status;
}
