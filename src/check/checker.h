// The built-in feed checker: reads a feed folder or a zipped feed and reports
// what is wrong with it as findings. It needs no widget and no display, runs
// in whichever thread calls it, and reads the big files in one pass.
#pragma once

#include "io/feed_source.h"
#include "check/finding.h"
#include "data/help_table.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <vector>

namespace check {

struct Options
{
    // The date the feed's validity is measured against; an invalid date means
    // today.
    QDate today;
    // Findings kept per rule code. The counts still count every finding.
    int keptPerCode = 1000;
    // The edition of the standard the feed is checked by: 1 to 4, or 0 to
    // guess it from the feed (see GuessEdition).
    int edition = 0;
};

// Called from the checking thread now and then: how far the check has come
// (0 to 100) and what it is doing, in Japanese ("stop_times.txt を確認中").
using ProgressFn = std::function<void(int percent, const QString &stage)>;

struct Result
{
    enum class Status {
        Done,        // every rule ran
        Unreadable,  // the path is no feed folder or zip that can be read
        Cancelled,   // the cancel flag was raised; findings are partial
    };
    Status status = Status::Done;
    QString path;          // the folder or zip that was checked
    bool zip = false;      // true when path is a zip file
    QString failure;       // why the path could not be read (Japanese); Unreadable only

    // The feed folder read with its changed folder laid over it (a folder
    // check only).
    QString feedFolder;          // the feed folder (the base); empty when not layered
    QString changedFolder;       // its "(変更)" folder; empty when not layered
    QStringList changedFiles;    // names of the files taken from the changed folder

    // Findings kept (at most Options::keptPerCode per code), ordered by file
    // (feed-wide findings first, then the standard's files in their order,
    // then others), line and column.
    std::vector<Finding> findings;
    // Every finding counted, kept or not.
    std::map<QString, qint64> countByCode;
    // The rows that repeat an earlier row of their file value for value
    // (every one, kept or not), by file, in order: the repeating row's
    // record and the earlier one's. What the fix of repeated rows removes.
    std::map<QString, std::vector<std::pair<int32_t, int32_t>>> repeatedRecords;
    qint64 errors = 0;
    qint64 warnings = 0;
    qint64 infos = 0;

    // The edition checked by, whether it was chosen or guessed, and the
    // signals of the guess.
    Edition edition = Edition::Third;
    bool editionChosen = false;
    QStringList editionSignals;

    QDateTime checkedAt;   // when the check started, local time
    qint64 elapsedMs = 0;
};

// Checks the feed at path (a folder, or a file ending in .zip). progress may
// be empty; cancel may be null. Never throws.
//
// A folder is checked as the user now has it: when it has a changed folder
// beside it (or is one), each file is read from the changed folder where it
// is there, else from the feed folder; the result says which files came from
// where. A zip is read as it is.
Result CheckFeed(const QString &path, const Options &options = {}, const ProgressFn &progress = {},
                 const std::atomic<bool> *cancel = nullptr);

// Checks a feed already opened (by OpenFeedAsUserHasIt, say) as CheckFeed
// checks the feed at path: what the check reads is exactly source's bytes.
Result CheckSource(const QString &path, const io::FeedSource &source, const io::FeedLayers &layers,
                   const QStringList &changedFiles, bool zip, const Options &options = {},
                   const ProgressFn &progress = {}, const std::atomic<bool> *cancel = nullptr);

// The folder the finding's file was read from (for opening it): the changed
// folder for the files taken from there, else the checked folder (the feed
// folder when layered). Empty for a zip.
QString FolderOfFinding(const Result &result, const Finding &finding);
// "変更フォルダの2ファイルを重ねてチェックしました" (the number of
// changedFiles); empty when nothing was laid over.
QString LayerSummary(const Result &result);

} // namespace check
