// What changed between the feed published before and the new one: stops,
// routes, trips, the departures at each stop, the service days, the fares
// and the feed's info, each change with where it stands in the new feed.
#pragma once

#include "feed/feed_reading.h"

#include <QString>
#include <QStringList>

#include <QHash>

#include <limits>
#include <vector>

namespace feed {

// The groups of changes, in the order they are shown.
enum class ChangeGroup { Stops, Routes, Trips, Departures, ServiceDays, Fares, FeedInfo };
QString GroupName(ChangeGroup group);
// A kind as the page and the report name it: "停留所の名称変更", "便の時刻変更", ...
QString KindTitle(const QString &kind);

struct Change
{
    ChangeGroup group;
    QString kind;     // "stop_added", "stop_moved", ... (see KindTitle)
    QString id;       // the stop, route, trip, service or fare id
    QString detail;   // Japanese; for stop_moved it begins with the metres
    QString file;     // where it stands in the new feed; empty for a removal
    int record = 0;
    // For the summary: the route it is on (a trip's, a ride's; empty for
    // none), its way for a ride (+1 added, -1 removed, 0 priced anew), and
    // its numbers where it has them (a ride's one price in yen, a route's
    // trips), NaN where not.
    QString route{};
    int way = 0;
    double from = std::numeric_limits<double>::quiet_NaN();
    double to = std::numeric_limits<double>::quiet_NaN();
    // A renumbering's id in the feed before.
    QString idBefore{};
};

struct Comparison
{
    std::vector<Change> changes;
    // Each feed's feed_info: "テストバス　版 2025.1　有効期間 2025年4月1日〜2026年3月31日".
    QString infoBefore, infoAfter;
    // Each route's name as riders call it ("2系統 市役所線"), as the new
    // feed gives it, else the old.
    QHash<QString, QString> routeNames;
    // "停留所 追加3・削除1・移動2・名称変更1、便 追加12・削除4、…"; "変更はありません" when none.
    QString Summary() const;
};

// A stop that moves no more than this is the same place.
inline constexpr double kMovedMetres = 10;

Comparison CompareFeeds(const Reading &before, const Reading &after);

// Reads the two feeds side by side: the one before as it stands (a zip or
// folder published), the new one as the user has it. False with a Japanese
// error when either cannot be read.
bool ReadBoth(const QString &beforePath, const QString &afterPath, Reading &before, Reading &after, QString &error);

// One change a line, "KIND<TAB>ID<TAB>DETAIL".
QString ComparisonText(const Comparison &comparison);
// The page's HTML report (self-contained: the summary and each feed's
// information first, then each group under its heading, its summary lines
// (see compare_summary.h) closed, each opening to its first kLinesShown
// lines and the count of the rest) and CSV (UTF-8 with a byte order mark,
// every change).
inline constexpr int kLinesShown = 200;
QByteArray ComparisonHtml(const Comparison &comparison, const QString &before, const QString &after);
QByteArray ComparisonCsv(const Comparison &comparison);

// The distance in metres between two places on the earth.
double Metres(double lat1, double lon1, double lat2, double lon2);

} // namespace feed
