// Comparing two feeds with million-line stop_times.txt files that differ in
// a few hundred places (stop names and places, trips moved), against the
// built-in checker on the two of them, in one run. Prints check_old_ms,
// check_new_ms, check_ms (the two checks), compare_ms (both feeds read side by
// side, then compared) and its ratio to check_ms, bound 3; and, for the
// record, its ratio to the new feed's check alone.
//
//     compare_bench [--trips N] [OLD NEW]
//
// --trips 200000 makes the generated pair five-million-line feeds.
#include "bench_support.h"
#include "generated_feed.h"

#include "check/checker.h"
#include "feed/compare.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>


int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    QStringList args = app.arguments().mid(1);
    int trips = 40000;
    if (args.value(0) == QStringLiteral("--trips")) {
        trips = std::max(args.value(1).toInt(), 1);
        args = args.mid(2);
    }
    QString before = args.value(0), after = args.value(1);
    if (before.isEmpty() || after.isEmpty()) {
        before = temporary.filePath(QStringLiteral("old"));
        after = temporary.filePath(QStringLiteral("new"));
        QDir().mkpath(before);
        QDir().mkpath(after);
        bench::WriteGeneratedFeed(before, 0, trips);
        bench::WriteGeneratedFeed(after, 1, trips);
    }
    QElapsedTimer clock;
    double checkOldMs = 1e9, checkNewMs = 1e9, compareMs = 1e9;
    size_t changes = 0;
    // The quickest of three runs of each, alternately.
    for (int run = 0; run < 3; ++run) {
        clock.start();
        const check::Result checkedOld = check::CheckFeed(before);
        checkOldMs = std::min(checkOldMs, clock.nsecsElapsed() / 1e6);
        clock.restart();
        const check::Result checkedNew = check::CheckFeed(after);
        checkNewMs = std::min(checkNewMs, clock.nsecsElapsed() / 1e6);
        clock.restart();
        feed::Reading a, b;
        QString error;
        if (!feed::ReadBoth(before, after, a, b, error)) {
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            return 2;
        }
        const feed::Comparison comparison = feed::CompareFeeds(a, b);
        compareMs = std::min(compareMs, clock.nsecsElapsed() / 1e6);
        changes = comparison.changes.size();
    }
    bench::Print("changes", double(changes), "");
    const double checkMs = checkOldMs + checkNewMs;
    bench::Print("check_old_ms", checkOldMs, "ms");
    bench::Print("check_new_ms", checkNewMs, "ms");
    bench::Print("check_ms", checkMs, "ms");
    bench::Print("compare_ms", compareMs, "ms");
    const double ratio = compareMs / checkMs;
    std::printf("# compare / check of the two: %.2f (bound 3) %s\n", ratio, ratio <= 3 ? "ok" : "OVER");
    std::printf("# compare / check of the new one: %.2f\n", compareMs / checkNewMs);
    return 0;
}
