// The zip to publish: the feed as the user has it (the changed folder laid
// over the folder) checked first, and written only without an error: its
// standard files at the zip's top level, deflated, with their modification
// times, through a temporary file that takes the zip's place when complete.
#pragma once

#include "check/checker.h"
#include "io/feed_source.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace feed {

struct PublishResult
{
    enum class Outcome {
        Written,
        Refused,      // the check found errors: nothing written
        Unreadable,   // the feed could not be read
        Failed,       // the zip could not be written: nothing left behind
        Checked,      // checked without an error, not written yet (CheckToPublish)
    };
    Outcome outcome = Outcome::Unreadable;
    qint64 errors = 0;
    qint64 warnings = 0;
    QStringList files;     // written, in the zip's order
    QStringList leftOut;   // files of the feed that are not the standard's
    qint64 bytes = 0;      // the zip's size
    QString message;       // Japanese: "◎…" or "×…"
    check::Result check;   // what the check found
};

// The feed checked for its zip: every file read once and held, so that the
// zip holds the bytes the check saw, whatever changes on the disk between.
struct CheckedFeed
{
    PublishResult result;   // Checked when the zip may be written
    QString path;
    io::FeedLayers layers;
    std::unique_ptr<io::FeedSource> files;
};
// edition: the standard's edition to check and zip by (1 to 4), 0 to guess it.
CheckedFeed CheckToPublish(const QString &path, int edition = 0);
// Writes the zip of a feed CheckToPublish passed; any other result as it is.
PublishResult WritePublished(const CheckedFeed &checked, const QString &zipPath);
// Both in one.
PublishResult PublishFeed(const QString &path, const QString &zipPath, int edition = 0);

} // namespace feed
