/*
 * Turns a sheet of cells into trips and adds them to the feed's present trips and stop times. The
 * sheet, the folder, the route and the cells are judged one after another, and the first that
 * fails ends the run with status 2 before the single write near the end. The feed is held in
 * memory once opened, so the parsed reading and the raw bytes that get the new rows come from one
 * state of the files. Trip lines go to out, notes and messages to err.
 */
#include "app/commands/import_timetable_command.h"

#include "app/commands/command_reading.h"
#include "feed/timetable_sheet.h"
#include "feed/timetable_sheet_write.h"
#include "io/changed_folder.h"
#include "io/feed_source.h"
#include "io/whole_write.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

void Print(std::FILE *f, const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), f);
    std::fflush(f);
}

// The reading's errors say what failed without the mark of a failure.
QString Failure(const QString &error)
{
    // A message that already has the mark passes unchanged, so it is not shown twice.
    return error.startsWith(u'×') ? error : QStringLiteral("×") + error;
}

} // namespace

int RunImportTimetableCommand(const QString &sheetPath, const QString &given, const QString &routeId, const QString &dayType,
                              std::FILE *out, std::FILE *err)
{
    feed::SheetCells cells;
    QString error;
    if (!feed::ReadSheetFile(sheetPath, cells, error)) {
        Print(err, error);
        return 2;
    }
    // The changed folder stands beside the folder however its path was written.
    const QString path = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    bool zip = false;
    io::FeedLayers layers;
    QStringList changed;
    const std::unique_ptr<io::FeedSource> opened = io::OpenFeedAsUserHasIt(path, zip, error, layers, changed);
    if (!opened) {
        Print(err, error.isEmpty() ? QStringLiteral("×%1 を読めません。").arg(path) : error);
        return 2;
    }
    // Opening can succeed for a zip, so it needs a refusal of its own: the result is written into
    // a folder.
    if (zip) {
        Print(err, QStringLiteral("×zipファイルには書き込めません。フィードのフォルダを指定してください。"));
        return 2;
    }
    // What is read is what the rows are added to.
    const std::unique_ptr<io::FeedSource> source = io::HeldInMemory(*opened);
    feed::Reading reading;
    if (!feed::Read(*source, reading, error,
                    feed::kStops | feed::kRoutes | feed::kCalendars | feed::kTrips | feed::kStopTimes | feed::kTranslations)) {
        Print(err, Failure(error));
        return 2;
    }
    PrintReadingNotes(reading, err);
    feed::SheetOptions options;
    options.dayType = dayType;
    if (!routeId.isEmpty()) {
        // An unknown route_id gives a negative index, which must not reach the sheet reader.
        options.route = reading.RouteIndex(routeId.toUtf8());
        if (options.route < 0) {
            Print(err, QStringLiteral("×系統「%1」は routes.txt にありません。").arg(routeId));
            return 2;
        }
    } else if (reading.routes.size() == 1) {
        // Without --route only a feed with exactly one route is clear; none and several get
        // different messages below.
        options.route = 0;
    } else {
        Print(err, reading.routes.empty() ? QStringLiteral("×routes.txt に系統がありません。先に系統を作ってください。")
                                          : QStringLiteral("×系統が複数あります。--route で route_id を指定してください。"));
        return 2;
    }
    feed::TextTable tripsTable;
    if (!feed::ReadTextTable(*source, QStringLiteral("trips.txt"), tripsTable, error)) {
        Print(err, Failure(error));
        return 2;
    }
    const feed::SheetImport import = feed::ReadTimetableSheet(reading, cells, options, tripsTable);
    if (!import.Ok()) {
        for (const QString &line : import.Messages())
            Print(err, line);
        Print(err, QStringLiteral("×読めないところがあるため、何も書き込みませんでした。"));
        return 2;
    }
    bool okTrips = false, okTimes = false;
    const QByteArray trips = io::BytesIfThere(*source, QStringLiteral("trips.txt"), okTrips, error);
    const QByteArray stopTimes = io::BytesIfThere(*source, QStringLiteral("stop_times.txt"), okTimes, error);
    feed::SheetFiles files;
    if (!okTrips || !okTimes || !feed::AppendSheetTrips(reading, import, trips, stopTimes, files, error)) {
        Print(err, Failure(error));
        return 2;
    }
    // A layer left empty falls back: the given path is the feed's folder, and the changed folder
    // is derived from it.
    const QString feedFolder = layers.feed.isEmpty() ? path : layers.feed;
    const QString changedFolder = layers.changed.isEmpty() ? changedfolder::ChangedFolderOf(feedFolder) : layers.changed;
    QString failed;
    // Both files go in one call, because stop times refer to trips by trip_id and one file without
    // the other would not fit.
    if (!wholewrite::ReplaceFilesIn(changedFolder, {{QStringLiteral("trips.txt"), files.trips},
                                                    {QStringLiteral("stop_times.txt"), files.stopTimes}},
                                    &failed)) {
        Print(err, QStringLiteral("×ファイル「%1」を書き込めません。何も書き込みませんでした。").arg(QDir::toNativeSeparators(failed)));
        return 2;
    }
    // front() relies on each imported trip having at least one time.
    for (const feed::SheetTrip &t : import.trips)
        Print(out, QStringLiteral("%1\t%2\t%3").arg(t.id, feed::TimeText(t.seconds.front())).arg(t.stops.size()));
    Print(err, QStringLiteral("◎変更フォルダ「%1」に%2便を書き込みました（trips.txt、stop_times.txt）。")
                   .arg(QDir::toNativeSeparators(changedFolder))
                   .arg(import.trips.size()));
    return 0;
}
