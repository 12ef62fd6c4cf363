/*
 * Plans a fare import into a feed folder and writes it as a separate step. PlanFareImport reads
 * the feed, builds a fare table from a zone sheet or a flat fare, and keeps the new file contents
 * in the plan; WriteFareImport later puts them into the changed folder. A plan is ready to write
 * when its ok is true.
 */
#include "feed/fare_import.h"

#include "check/edition_guess.h"
#include "feed/fare_table_write.h"
#include "io/changed_folder.h"
#include "io/feed_source.h"
#include "io/whole_write.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace feed {

namespace {

QString Failure(const QString &error)
{
    // Messages from the readers and writers may or may not carry the mark already, so it is never
    // doubled.
    return error.startsWith(u'×') ? error : QStringLiteral("×") + error;
}

} // namespace

QStringList FareImport::FileNames() const
{
    QStringList names;
    for (const auto &file : files)
        names << file.first;
    return names;
}

FareImport PlanFareImport(const QString &given, const SheetCells &sheet, const QString &flat, const QString &routeId,
                          int edition)
{
    FareImport plan;
    // The changed folder stands beside the folder however its path was written.
    const QString path = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    bool zip = false;
    io::FeedLayers layers;
    QStringList changed;
    QString error;
    const std::unique_ptr<io::FeedSource> opened = io::OpenFeedAsUserHasIt(path, zip, error, layers, changed);
    if (!opened) {
        plan.error = error.isEmpty() ? QStringLiteral("×%1 を読めません。").arg(path) : Failure(error);
        return plan;
    }
    if (zip) {
        plan.error = QStringLiteral("×zipファイルには書き込めません。フィードのフォルダを指定してください。");
        return plan;
    }
    // What is read is what the rows are written into.
    const std::unique_ptr<io::FeedSource> source = io::HeldInMemory(*opened);
    Reading reading;
    if (!Read(*source, reading, error, kStops | kRoutes | kTrips | kStopTimes | kFares | kTranslations | kAgencies)) {
        plan.error = Failure(error);
        return plan;
    }
    // An edition outside 1 to 4, such as 0, means guessing it from the feed.
    plan.options.edition = edition >= 1 && edition <= 4 ? Edition(edition) : check::GuessEdition(*source).edition;
    // An empty routeId leaves the route option at its default; an unknown one stops the plan.
    if (!routeId.isEmpty()) {
        plan.options.route = reading.RouteIndex(routeId.toUtf8());
        if (plan.options.route < 0) {
            plan.error = QStringLiteral("×系統「%1」は routes.txt にありません。").arg(routeId);
            return plan;
        }
    }
    // A non-empty flat wins, and the sheet is then not looked at.
    plan.table = flat.isEmpty() ? ReadZoneFareSheet(reading, sheet, plan.options) : FlatFareTable(reading, flat, plan.options);
    // The plan's own error stays empty here; the caller has to look at plan.table for the reason.
    if (!plan.table.Ok())
        return plan;
    bool okFares = false, okRules = false, okStops = false;
    const QByteArray fares = io::BytesIfThere(*source, QStringLiteral("fare_attributes.txt"), okFares, error);
    const QByteArray rules = io::BytesIfThere(*source, QStringLiteral("fare_rules.txt"), okRules, error);
    const QByteArray stops = io::BytesIfThere(*source, QStringLiteral("stops.txt"), okStops, error);
    // The fares are written only after all three files were read, on top of their present bytes.
    if (!okFares || !okRules || !okStops
        || !WriteFareTable(reading, plan.table, plan.options, fares, rules, stops, plan.files, error)) {
        plan.error = Failure(error);
        return plan;
    }
    const QString feedFolder = layers.feed.isEmpty() ? path : layers.feed;
    plan.changedFolder = layers.changed.isEmpty() ? changedfolder::ChangedFolderOf(feedFolder) : layers.changed;
    // Reached only when the table, the files and the target folder are all set.
    plan.ok = true;
    return plan;
}

bool WriteFareImport(const FareImport &plan, QString *failedPath)
{
    // Holds views into plan.files, so the plan must stay unchanged until the call returns.
    std::vector<std::pair<QString, QByteArrayView>> files;
    for (const auto &[name, bytes] : plan.files)
        files.emplace_back(name, bytes);
    return wholewrite::ReplaceFilesIn(plan.changedFolder, files, failedPath);
}

} // namespace feed
