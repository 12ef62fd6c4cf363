// Writes that are done only when their bytes are on the disk. A QSaveFile
// alone is not enough: its last buffered bytes go out in commit(), which in
// the Qt that Debian ships renames the temporary file over the old one even
// when that flush failed (a full disk, a quota, a size limit), leaving an
// empty or cut file where a good one stood.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <QByteArray>

#include <memory>
#include <utility>
#include <vector>

class QIODevice;
class QSaveFile;
class QTemporaryFile;

namespace wholewrite {

// Flushes file, checks that every write reached the file and that it is on
// the disk, and only then commits; on any failure the write is cancelled, so
// the old file stays as it was. False when the file was not replaced.
bool Commit(QSaveFile &file);

// Replaces path with bytes through a temporary file, or leaves it as it was.
bool WriteFile(const QString &path, QByteArrayView bytes);

// Many files written as one batch (a folder of exports): each whole beside
// its place, then all made durable with one sync of their disk (on Linux; a
// sync each elsewhere), then put in place. False, with failedPath, when any
// could not be written or put in place; when a write fails, none is.
bool WriteFiles(const std::vector<std::pair<QString, QByteArray>> &files, QString *failedPath = nullptr);

// Several files replaced as one: each is first written whole beside its old
// file; the old files are replaced only once every new one was written, and
// those already replaced are put back when a later one cannot be.
class FileSet
{
public:
    FileSet();
    ~FileSet();   // removes what was not committed
    FileSet(const FileSet &) = delete;
    FileSet &operator=(const FileSet &) = delete;

    // A device to write path's new bytes into; null when none can be made
    // beside it (Commit then fails at path).
    QIODevice *Add(const QString &path);
    // Replaces the files. False when any could not be written or replaced,
    // with every old file as it was and failedPath the one that failed.
    bool Commit(QString *failedPath = nullptr);

private:
    struct Entry
    {
        QString path;
        std::unique_ptr<QTemporaryFile> temp;
        QString backup;   // the old file while the set is being replaced
        bool replaced = false;
    };
    void PutBack();
    std::vector<Entry> m_entries;
};

// Files of folder (made when missing) replaced as one FileSet, each by its
// name and new bytes: the changed folder's share of a conversion or a mend.
bool ReplaceFilesIn(const QString &folder, const std::vector<std::pair<QString, QByteArrayView>> &files,
                    QString *failedPath = nullptr);

} // namespace wholewrite
