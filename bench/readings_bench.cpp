// The readings proposed for 2,000 stop names: the dictionary loaded once,
// then a feed of 1,000 read names learned and 2,000 names suggested (three
// candidates each). Prints each time; the suggestions' bound is 2 seconds.
//
//     readings_bench [FEED]    (a feed of your own: every name, as --all does)
#include "bench_support.h"

#include "feed/feed_reading.h"
#include "readings/feed_readings.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QElapsedTimer clock;
    clock.start();
    QString error;
    const readings::Dictionary *dictionary = readings::Dictionary::Shared(&error);
    if (!dictionary) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    bench::Print("dictionary_load", clock.nsecsElapsed() / 1e6, "ms");

    // Names as bus stops are named: a place, what stands there, a number.
    const QStringList places{QStringLiteral("天満屋"), QStringLiteral("本町"), QStringLiteral("大和"), QStringLiteral("中伏木"),
                             QStringLiteral("北野"), QStringLiteral("新川"), QStringLiteral("高砂"), QStringLiteral("緑ヶ丘"),
                             QStringLiteral("東山"), QStringLiteral("西大寺"), QStringLiteral("桜町"), QStringLiteral("松原"),
                             QStringLiteral("岡山"), QStringLiteral("倉敷"), QStringLiteral("三野"), QStringLiteral("宮前"),
                             QStringLiteral("若葉台"), QStringLiteral("上中島"), QStringLiteral("南郷"), QStringLiteral("春日")};
    const QStringList things{QStringLiteral("駅前"), QStringLiteral("前"), QStringLiteral("入口"), QStringLiteral("小学校前"),
                             QStringLiteral("市民病院"), QStringLiteral("公民館"), QStringLiteral("団地"), QStringLiteral("橋"),
                             QStringLiteral("郵便局前"), QStringLiteral("神社前")};
    QStringList names;
    for (int i = 0; names.size() < 2000; ++i) {
        const QString place = places[i % places.size()] + places[(i / places.size()) % places.size()];
        names << (i % 3 == 0 ? place + QString::number(i % 9 + 1) + QStringLiteral("丁目") : place + things[i % things.size()]);
    }
    feed::Reading reading;
    if (argc > 1 && !feed::ReadFeedAsItStands(QString::fromLocal8Bit(argv[1]), reading, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    if (argc > 1) {
        names.clear();
        for (const feed::Stop &s : reading.stops)
            names << s.name;
    } else {
        // Half of them read, as in a feed partly done.
        for (int i = 0; i < 1000; ++i) {
            feed::Stop s;
            s.name = names[i];
            const QStringList r = dictionary->Readings(names[i], 1);
            s.reading = r.value(0);
            reading.stops.push_back(s);
        }
    }
    clock.restart();
    const readings::Suggester suggester = readings::LearnFeedReadings(reading, *dictionary);
    bench::Print("learn", clock.nsecsElapsed() / 1e6, "ms");
    clock.restart();
    qsizetype candidates = 0;
    for (const QString &name : names)
        candidates += qsizetype(suggester.Suggest(name, 3).size());
    const double ms = clock.nsecsElapsed() / 1e6;
    bench::Print("suggest_names", double(names.size()), "names");
    bench::Print("suggest", ms, "ms");
    bench::Print("candidates", double(candidates), "");
    return ms < 2000 ? 0 : 1;
}
