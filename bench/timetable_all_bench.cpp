// Every pole's timetable into one PDF (and a CSV per pole), against the
// built-in checker on the same feed, in one run: the generated million-line
// feed, or a feed folder of your own (gen_feed.py's feed, whose every trip
// has a headsign of its own, is the hardest: hundreds of marks a pole). Prints check_ms, all_ms (the feed
// read, every pole's timetable made, the CSVs and the PDF written: what
// --timetable-all does), the poles and pages, and the ratio, bound 30 on the
// generated feed and 10 on a real one (or BOUND). Each the quickest of three.
//
//     timetable_all_bench [FOLDER [BOUND]]
#include "bench_support.h"
#include "generated_feed.h"

#include "check/checker.h"
#include "feed/all_timetables.h"
#include "feed/gui/timetable_book.h"

#include <QDir>
#include <QFile>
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
    double readMs = 1e9, tablesMs = 1e9, pdfMs = 1e9;
    const auto lap = [&](double &best) {
        best = std::min(best, phase.nsecsElapsed() / 1e6);
        phase.restart();
    };
    size_t poles = 0;
    qsizetype pages = 0;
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
        if (!feed::WriteTimetableBook(reading, all, pdf, csv))
            return 2;
        lap(pdfMs);
        allMs = std::min(allMs, clock.nsecsElapsed() / 1e6);
        poles = all.tables.size();
        if (run == 0) {
            QFile file(pdf);
            file.open(QIODevice::ReadOnly);
            // The page objects, not the page tree's nodes ("/Type /Pages").
            const QByteArray bytes = file.readAll();
            pages = bytes.count("/Type /Page") - bytes.count("/Type /Pages");
        }
    }
    bench::Print("poles", double(poles), "");
    bench::Print("pages", double(pages), "");
    bench::Print("check_ms", checkMs, "ms");
    bench::Print("all_ms", allMs, "ms");
    std::printf("# of which: read %.1f, timetables %.1f, pages, PDF and CSVs %.1f ms\n", readMs, tablesMs, pdfMs);
    const double ratio = allMs / checkMs;
    const double bound = app.arguments().size() > 2 ? app.arguments().at(2).toDouble() : app.arguments().size() > 1 ? 10 : 30;
    std::printf("# all poles / check: %.2f (bound %g) %s\n", ratio, bound, ratio <= bound ? "ok" : "OVER");
    return 0;
}
