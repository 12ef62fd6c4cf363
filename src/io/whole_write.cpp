/*
 * Puts new bytes in place of old files by way of temporary files beside them, so a target path is
 * touched only after its new content has been written out and synced. There are three routes: one
 * file through QSaveFile, a batch that shares one sync on Linux, and a FileSet that moves old
 * files to backups and can restore them. A FileSet is used in order: Add hands out a device, the
 * caller writes to it, Commit swaps the files. The batch has no backups, so a rename that fails
 * partway leaves the earlier files replaced.
 */
#include "io/whole_write.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace wholewrite {

namespace {

// Pushes what the device still buffers to the file and waits for the disk;
// false when any write to it failed. A file system that cannot sync (EINVAL)
// is taken at its word.
bool Flushed(QFileDevice &file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return false;
#ifdef Q_OS_UNIX
    // fsync covers only what has left Qt's own buffer, so the flush has to come first. Without a
    // native handle (-1) the sync is skipped, and EROFS passes just as EINVAL does.
    if (const int fd = file.handle(); fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return false;
#endif
    return true;
}

} // namespace

bool Commit(QSaveFile &file)
{
    if (!file.isOpen())
        return false;
    if (!Flushed(file)) {
        file.cancelWriting();
        file.commit();   // discards the temporary file
        return false;
    }
    return file.commit();
}

bool WriteFile(const QString &path, QByteArrayView bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return Commit(file);
}

bool WriteFiles(const std::vector<std::pair<QString, QByteArray>> &files, QString *failedPath)
{
#ifdef Q_OS_LINUX
    std::vector<QString> temps;
    const auto fail = [&](const QString &path) {
        for (const QString &t : temps)
            QFile::remove(t);
        if (failedPath)
            *failedPath = path;
        return false;
    };
    for (const auto &[path, bytes] : files) {
        QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
        // The QTemporaryFile object ends with each pass of the loop but its file must last until
        // the renames; from here on fail deletes it by name.
        temp.setAutoRemove(false);
        if (!temp.open())
            return fail(path);
        temps.push_back(temp.fileName());
        if (temp.write(bytes) != bytes.size() || !temp.flush() || temp.error() != QFileDevice::NoError)
            return fail(path);
        // QTemporaryFile creates its file for the owner alone, and the rename carries the mode
        // along, so reading is opened to group and others here.
        temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
                            | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        temp.close();
        if (temp.error() != QFileDevice::NoError)
            return fail(path);
    }
    if (files.empty())
        return true;
    // One sync for the whole batch: every file's bytes on the disk before
    // any takes its place.
    const QByteArray folder = QFile::encodeName(QFileInfo(files.front().first).absolutePath());
    // syncfs acts on the whole file system holding this folder, so the paths of one batch need to
    // share the first one's file system.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    const bool synced = dir >= 0 && ::syncfs(dir) == 0;
    if (!synced) {
        if (dir >= 0)
            ::close(dir);
        return fail(files.front().first);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        // The system call replaces an existing target in one step, where QFile::rename would
        // refuse.
        if (::rename(QFile::encodeName(temps[i]).constData(), QFile::encodeName(files[i].first).constData()) != 0) {
            // With i = 2 of five files, the first two temporary names have already become targets;
            // dropping them leaves three for fail to delete.
            temps.erase(temps.begin(), temps.begin() + qsizetype(i));
            ::close(dir);
            return fail(files[i].first);
        }
    }
    ::fsync(dir);
    ::close(dir);
    return true;
#else
    for (const auto &[path, bytes] : files) {
        if (!WriteFile(path, bytes)) {
            if (failedPath)
                *failedPath = path;
            return false;
        }
    }
    return true;
#endif
}

FileSet::FileSet() = default;

// Temporary files not renamed remove themselves.
FileSet::~FileSet() = default;

QIODevice *FileSet::Add(const QString &path)
{
    Entry e;
    e.path = path;
    e.temp = std::make_unique<QTemporaryFile>(path + QStringLiteral(".XXXXXX"));
    QIODevice *device = nullptr;
    if (e.temp->open())
        device = e.temp.get();
    else
        e.temp.reset();
    // An entry without a temp is kept too, since Commit stops at it. The set owns the device; its
    // address survives growth of m_entries because only the unique_ptr moves.
    m_entries.push_back(std::move(e));
    return device;
}

// Undoes the swaps from last to first, which matters when one path was added twice: the second
// entry's backup is the first one's new file, and must return before the first entry restores the
// original. Entries not reached yet have neither flag nor backup and are passed over.
void FileSet::PutBack()
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        Entry &e = *it;
        if (e.replaced) {
            // The new file has to go first, because QFile::rename does not overwrite.
            QFile::remove(e.path);
            e.replaced = false;
        }
        if (!e.backup.isEmpty()) {
            QFile::rename(e.backup, e.path);
            e.backup.clear();
        }
    }
}

// Works in passes: finish and close every temp, sync, swap, delete backups. A failure before the
// swap has moved no old file; one during it goes through PutBack.
bool FileSet::Commit(QString *failedPath)
{
    const auto fail = [&](const Entry &e) {
        if (failedPath)
            *failedPath = e.path;
        return false;
    };
    // Every new file whole on the disk first: on Linux one sync of each
    // disk for the whole set (a set of thousands of files would wait for a
    // sync each), elsewhere a sync each.
    for (Entry &e : m_entries) {
#ifdef Q_OS_LINUX
        if (!e.temp || !e.temp->flush() || e.temp->error() != QFileDevice::NoError)
            return fail(e);
#else
        if (!e.temp || !Flushed(*e.temp))
            return fail(e);
#endif
        const QFileInfo old(e.path);
        if (old.exists() && !old.isFile())
            return fail(e);   // a folder of that name is not replaced
        // A replaced file keeps the permissions it had; a new one becomes readable by all.
        e.temp->setPermissions(old.exists() ? old.permissions()
                                            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                  | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        e.temp->close();
        if (e.temp->error() != QFileDevice::NoError)
            return fail(e);
    }
#ifdef Q_OS_LINUX
    // Keyed by folder: three files in two folders cause two syncs, even on one disk.
    QSet<QString> synced;
    for (const Entry &e : m_entries) {
        const QString folder = QFileInfo(e.path).absolutePath();
        if (synced.contains(folder))
            continue;
        const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        const bool ok = dir >= 0 && ::syncfs(dir) == 0;
        if (dir >= 0)
            ::close(dir);
        if (!ok)
            return fail(e);
        synced.insert(folder);
    }
#endif
    // Then each old file steps aside for its new one; the old ones go only
    // when all new ones stand.
    for (Entry &e : m_entries) {
        if (QFileInfo::exists(e.path)) {
            const QString backup = e.path + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            if (!QFile::rename(e.path, backup)) {
                PutBack();
                return fail(e);
            }
            // Recorded only once the rename succeeded, so PutBack looks for no backup that was not
            // made.
            e.backup = backup;
        }
        if (!e.temp->rename(e.path)) {
            PutBack();
            return fail(e);
        }
        // The temp is now the real file; with auto-removal left on, destroying the set would
        // delete it.
        e.temp->setAutoRemove(false);
        e.replaced = true;
    }
    for (Entry &e : m_entries) {
        if (!e.backup.isEmpty())
            QFile::remove(e.backup);
        e.backup.clear();
    }
    return true;
}

bool ReplaceFilesIn(const QString &folder, const std::vector<std::pair<QString, QByteArrayView>> &files,
                    QString *failedPath)
{
    if (!QDir().mkpath(folder)) {
        if (failedPath)
            *failedPath = folder;
        return false;
    }
    // An early return below leaves the set uncommitted, and its destructor removes the temps
    // written so far.
    FileSet set;
    for (const auto &[name, bytes] : files) {
        const QString path = QDir(folder).filePath(name);
        QIODevice *device = set.Add(path);
        if (!device || device->write(bytes.data(), bytes.size()) != bytes.size()) {
            if (failedPath)
                *failedPath = path;
            return false;
        }
    }
    return set.Commit(failedPath);
}

} // namespace wholewrite
