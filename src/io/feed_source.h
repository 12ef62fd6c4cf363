// Where the feed's files come from: a folder, or a zip file read into memory
// and inflated one file at a time with libzip (never unpacked to disk).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>

namespace io {

// The bytes of one file, held as long as this lives.
class FileBytes
{
public:
    FileBytes() = default;
    virtual ~FileBytes() = default;
    QByteArrayView View() const { return m_view; }

protected:
    QByteArrayView m_view;
};

class FeedSource
{
public:
    virtual ~FeedSource() = default;
    // The feed's files by name, with the folder part a zip may give them
    // stripped (see Subfolder).
    virtual QStringList Names() const = 0;
    // The folder inside a zip that holds the feed's files, when they are not
    // at its root; empty otherwise.
    virtual QString Subfolder() const { return QString(); }
    // Size of the file in bytes (inflated), or -1 when unknown.
    virtual qint64 Size(const QString &name) const = 0;
    // Reads the file; on failure returns null and sets error (Japanese).
    virtual std::unique_ptr<FileBytes> Read(const QString &name, QString &error) const = 0;
    // The first bytes of the file (at most n), for a look at its header
    // without reading it whole; empty when it cannot be read.
    virtual QByteArray ReadHead(const QString &name, qsizetype n) const
    {
        QString error;
        const std::unique_ptr<FileBytes> bytes = Read(name, error);
        return bytes ? bytes->View().first(std::min(n, bytes->View().size())).toByteArray() : QByteArray();
    }
    // Whether Read may be called from another thread while this one reads
    // another file: true for files on disk, not for the one archive a zip's
    // files are inflated from.
    virtual bool ReadsInParallel() const { return false; }
};

// Opens a folder or a .zip file. On failure returns null and sets error.
std::unique_ptr<FeedSource> OpenFeedSource(const QString &path, bool &zip, QString &error);

// A feed folder with its changed folder laid over it: each file from the
// changed folder where it is there, else from the feed folder. changedFiles
// receives the names taken from the changed folder.
std::unique_ptr<FeedSource> OpenLayeredSource(const QString &feedFolder, const QString &changedFolder,
                                              QStringList &changedFiles);

// The feed folder and its changed folder that reading path means: path is
// either of the two, both exist, and the changed folder holds a feed file.
// Both empty when path is to be read alone.
struct FeedLayers
{
    QString feed;
    QString changed;
};
FeedLayers LayersOf(const QString &path);

// The one rule of the layer: the folder the file `name` of the feed at path
// is read from. With a changed folder laid over the feed (see LayersOf), the
// changed folder where the file stands there, else the feed folder; path
// itself for a folder read alone; empty for a zip.
QString FolderOfFile(const QString &path, const QString &name);

// The feed at path as the user now has it: a folder with its changed folder
// laid over it (see LayersOf), else the folder or zip alone. layers and
// changedFiles say what was laid over. On failure returns null and sets error.
std::unique_ptr<FeedSource> OpenFeedAsUserHasIt(const QString &path, bool &zip, QString &error,
                                                FeedLayers &layers, QStringList &changedFiles);

// source with some files replaced (or added) by texts held in memory: the
// open table's edits that are not saved yet.
std::unique_ptr<FeedSource> WithFilesInMemory(std::unique_ptr<FeedSource> source,
                                              std::map<QString, QByteArray> files);

// The bytes of the file name, empty when the feed has no such file; ok false
// (and error set) when it has one that cannot be read.
QByteArray BytesIfThere(const FeedSource &source, const QString &name, bool &ok, QString &error);

// Every file of source read once and held: reading the result gives the
// same bytes (or the same failure) however often it is read and whatever
// happens to the files meanwhile, so that what was checked is what is used.
std::unique_ptr<FeedSource> HeldInMemory(const FeedSource &source);

// Largest file the checker inflates from a zip: a guard against archives
// that claim or unpack to more than any feed holds.
inline constexpr qint64 kMaxInflatedFile = qint64(1) << 30;

} // namespace io
