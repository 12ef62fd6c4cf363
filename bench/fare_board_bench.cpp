// Fare boards of big feeds, written in memory by itself: a route of 2,000
// stops in 100 zones (20 stops a zone) with a rule for every pair of zones
// both ways (10,000 rules), and a route of 1,414 stops each its own zone
// with a rule for every pair both ways plus rules of other kinds, 2,000,000
// rows of fare_rules.txt. Prints how long each takes to read, to build its
// board (the slowest of three), to find its flat fares and to fill the page
// "運賃表". With a folder, the same for its route of the most stops, and
// --pdf writes that route's board as printed (A3) to look at.
//
//     fare_board_bench [FOLDER [--pdf OUT.pdf]]
#include "bench_support.h"

#include "feed/fares.h"
#include "feed/gui/fare_board_print.h"
#include "forms/fares_page.h"
#include "io/feed_source.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// One route R through stops S0..S{stops-1} by one trip; stop i in zone
// Z{i / perZone}; a rule for every ordered pair of zones, priced by how far
// apart they are; extra rows of other kinds up to `rules` rows.
std::map<QString, QByteArray> BoardFeed(int stops, int perZone, long long rules)
{
    QByteArray stopRows = "stop_id,stop_name,stop_lat,stop_lon,zone_id\n", times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    for (int i = 0; i < stops; ++i) {
        stopRows += "S" + QByteArray::number(i) + ",停留所" + QByteArray::number(i + 1) + ",35," + QByteArray::number(135 + i * 1e-4, 'f', 4)
                    + ",Z" + QByteArray::number(i / perZone) + "\n";
        const int seconds = 6 * 3600 + i * 30;
        char line[96];
        std::snprintf(line, sizeof line, "T1,%02d:%02d:%02d,%02d:%02d:%02d,S%d,%d\n", seconds / 3600, seconds / 60 % 60, seconds % 60,
                      seconds / 3600, seconds / 60 % 60, seconds % 60, i, i + 1);
        times += line;
    }
    const int zones = (stops + perZone - 1) / perZone;
    QByteArray fares = "fare_id,price,currency_type\n";
    for (int d = 0; d < zones; ++d)
        fares += "F" + QByteArray::number(d) + "," + QByteArray::number(170 + 10 * d) + ",JPY\n";
    fares += "FLAT,200,JPY\n";
    QByteArray fareRules = "fare_id,route_id,origin_id,destination_id,contains_id\n";
    fareRules.reserve(qsizetype(rules) * 24 + 64);
    long long written = 0;
    for (int a = 0; a < zones; ++a) {
        for (int b = 0; b < zones; ++b, ++written)
            fareRules += "F" + QByteArray::number(std::abs(a - b)) + ",R,Z" + QByteArray::number(a) + ",Z" + QByteArray::number(b) + ",\n";
    }
    // Rows the board passes over: a flat rule of the route, rules of
    // another route and contains_id rules.
    fareRules += "FLAT,R,,,\n";
    for (++written; written < rules; ++written)
        fareRules += written % 2 ? "F1,OTHER,Z0,Z1,\n" : "F2,OTHER,Z0,Z1,Z" + QByteArray::number(written % zones) + "\n";
    return {{QStringLiteral("stops.txt"), stopRows},
            {QStringLiteral("routes.txt"), "route_id,route_short_name,route_long_name,route_type\nR,1,本線,3\nOTHER,2,支線,3\n"},
            {QStringLiteral("trips.txt"), "route_id,service_id,trip_id\nR,毎日,T1\n"},
            {QStringLiteral("stop_times.txt"), times},
            {QStringLiteral("fare_attributes.txt"), fares},
            {QStringLiteral("fare_rules.txt"), fareRules}};
}

// Reads the feed, then times its board (of route, or of the route of the
// most stops when -1), flat fares and page; prints them under name.
bool Measure(const char *name, std::unique_ptr<io::FeedSource> source, const QString &pdf)
{
    QElapsedTimer clock;
    clock.start();
    auto reading = std::make_shared<feed::Reading>();
    QString error;
    if (!source || !feed::Read(*source, *reading, error, feed::kFareParts)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return false;
    }
    const std::string prefix(name);
    bench::Print((prefix + "_fare_rules").c_str(), double(reading->fareRules.size()), "");
    bench::Print((prefix + "_read_ms").c_str(), clock.nsecsElapsed() / 1e6, "ms");
    int route = 0;
    for (int r = 0; r < int(reading->routeStops.size()); ++r) {
        if (reading->routeStops[size_t(r)].size() > reading->routeStops[size_t(route)].size())
            route = r;
    }
    double boardMs = 0;
    feed::FareBoard board;
    for (int run = 0; run < 3; ++run) {
        clock.restart();
        board = feed::BuildFareBoard(*reading, route);
        boardMs = std::max(boardMs, clock.nsecsElapsed() / 1e6);
    }
    size_t priced = 0;
    for (const auto &row : board.cells)
        priced += size_t(std::count_if(row.begin(), row.end(), [](const feed::FareCell &c) { return !c.prices.isEmpty(); }));
    bench::Print((prefix + "_board_stops").c_str(), double(board.stops.size()), "");
    bench::Print((prefix + "_board_priced_pairs").c_str(), double(priced), "");
    bench::Print((prefix + "_board_ms").c_str(), boardMs, "ms");
    clock.restart();
    const size_t flat = feed::FlatFares(*reading).size();
    bench::Print((prefix + "_flat_fares").c_str(), double(flat), "");
    bench::Print((prefix + "_flat_fares_ms").c_str(), clock.nsecsElapsed() / 1e6, "ms");

    FaresPage page;
    page.resize(1200, 800);
    page.show();
    page.Reading = reading;
    const double pageMs = bench::Timed("page", [&] { page.ShowReading(); });
    bench::Print((prefix + "_page_ms").c_str(), pageMs, "ms");
    if (!pdf.isEmpty()) {
        page.ChooseRoute(route);
        if (!page.ExportPdf(pdf)) {
            std::fprintf(stderr, "cannot write %s\n", pdf.toUtf8().constData());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString error;
    bool zip = false;
    if (!args.isEmpty()) {
        const qsizetype at = args.indexOf(QStringLiteral("--pdf"));
        return Measure("feed", io::OpenFeedSource(args.front(), zip, error), at > 0 ? args.value(at + 1) : QString()) ? 0 : 2;
    }
    QTemporaryDir empty;
    const auto inMemory = [&](std::map<QString, QByteArray> files) {
        return io::WithFilesInMemory(io::OpenFeedSource(empty.path(), zip, error), std::move(files));
    };
    if (!Measure("stops_2000", inMemory(BoardFeed(2000, 20, 10001)), QString()))
        return 2;
    if (!Measure("rules_2m", inMemory(BoardFeed(1414, 1, 2000000)), QString()))
        return 2;
    return 0;
}
