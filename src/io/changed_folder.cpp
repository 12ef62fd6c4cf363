/*
 * Turns a feed folder's path into its changed folder's and back by adding or cutting the mark at
 * the end; it works on the text of the path alone and does not look at the disk.
 */
#include "io/changed_folder.h"

#include <QDir>

namespace changedfolder {

namespace {

QString Mark()
{
    return QString::fromUtf16(kMark);
}

// The path without separators at its end, except a volume's root.
QString WithoutTrailingSeparator(const QString &folder)
{
    QString path = QDir::fromNativeSeparators(folder);
    // "C:/" is kept by the test for three characters with a colon second, and "/" by the length
    // test.
    while (path.size() > 1 && path.endsWith(u'/') && !(path.size() == 3 && path[1] == u':'))
        path.chop(1);
    return QDir::toNativeSeparators(path);
}

} // namespace

QString ChangedFolderOf(const QString &feedFolder)
{
    return feedFolder + Mark();
}

bool IsChangedFolder(const QString &folder)
{
    const QString path = WithoutTrailingSeparator(folder);
    const qsizetype nameStart = QDir::fromNativeSeparators(path).lastIndexOf(u'/') + 1;
    return path.size() - nameStart >= Mark().size() && path.endsWith(Mark());
}

QString FeedFolderOf(const QString &folder)
{
    if (!IsChangedFolder(folder))
        return folder;
    // Separators at the end go first, or the chop would take them in place of part of the mark.
    QString path = WithoutTrailingSeparator(folder);
    path.chop(Mark().size());
    return path;
}

} // namespace changedfolder
