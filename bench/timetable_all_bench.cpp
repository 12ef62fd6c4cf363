// Every pole's timetable into one PDF (and a CSV per pole), against the
// built-in checker on the same feed, in one run: the generated million-line
// feed, or a feed folder of your own. Prints check_ms, all_ms (the feed read,
// every pole's timetable made, the CSVs and the PDF written: what
// --timetable-all does), the poles and pages, and the ratio, bound 10. Each
// the quickest of three.
//
//     timetable_all_bench [FOLDER]
#include "bench_support.h"
#include "generated_feed.h"

#include "check/checker.h"
#include "feed/all_timetables.h"
#include "feed/gui/pole_print.h"
#include "io/whole_write.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir temporary;
    QString folder = app.arguments().value(1);
    if (folder.isEmpty()) {
        folder = temporary.filePath(QStringLiteral("feed"));
        QDir().mkpath(folder);
        bench::WriteGeneratedFeed(folder);
    }
    const QString pdf = temporary.filePath(QStringLiteral("all.pdf")), csv = temporary.filePath(QStringLiteral("csv"));
    QElapsedTimer clock, phase;
    double checkMs = 1e9, allMs = 1e9;
    double readMs = 1e9, tablesMs = 1e9, csvMs = 1e9, printMs = 1e9, pdfMs = 1e9;
    const auto lap = [&](double &best) {
        best = std::min(best, phase.nsecsElapsed() / 1e6);
        phase.restart();
    };
    size_t poles = 0;
    for (int run = 0; run < 3; ++run) {
        clock.start();
        const check::Result checked = check::CheckFeed(folder);
        checkMs = std::min(checkMs, clock.nsecsElapsed() / 1e6);
        clock.restart();
        phase.start();
        feed::Reading reading;
        QString error;
        if (!feed::ReadFeed(folder, {}, reading, error, feed::kTimetableParts)) {
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            return 2;
        }
        lap(readMs);
        const feed::PoleTimetables all = feed::AllPoleTimetables(reading, QDate::currentDate());
        lap(tablesMs);
        QDir(csv).removeRecursively();
        QDir().mkpath(csv);
        QSet<QString> taken;
        std::vector<std::pair<QString, QByteArray>> files;
        for (const feed::StopTimetable &table : all.tables)
            files.emplace_back(QDir(csv).filePath(feed::CsvFileName(reading.stops[size_t(table.stop)].id, taken)),
                               feed::CsvOf(feed::StopTimetableCells(reading, table, true)));
        if (!wholewrite::WriteFiles(files))
            return 2;
        lap(csvMs);
        std::vector<feed::PolePrint> printed;
        for (const feed::StopTimetable &table : all.tables)
            printed.push_back(feed::PrintedPole(reading, table, all.validity));
        lap(printMs);
        if (!feed::WritePolesPdf(pdf, QStringLiteral("全停留所の時刻表"), printed))
            return 2;
        lap(pdfMs);
        allMs = std::min(allMs, clock.nsecsElapsed() / 1e6);
        poles = all.tables.size();
    }
    bench::Print("poles", double(poles), "");
    bench::Print("check_ms", checkMs, "ms");
    bench::Print("all_ms", allMs, "ms");
    std::printf("# of which: read %.1f, timetables %.1f, CSV %.1f, pages laid out %.1f, PDF %.1f ms\n", readMs, tablesMs, csvMs,
                printMs, pdfMs);
    const double ratio = allMs / checkMs;
    std::printf("# all poles / check: %.2f (bound 10) %s\n", ratio, ratio <= 10 ? "ok" : "OVER");
    return 0;
}
