#include "feed/edition_choice.h"

#include "io/changed_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// One key however the folder's path was written: absolute and clean, a
// changed folder standing for its feed folder.
QString EditionKey(const QString &folder)
{
    const QString absolute = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(folder)).absoluteFilePath());
    const QString feed = QDir::cleanPath(changedfolder::FeedFolderOf(absolute));
    return QStringLiteral("edition/") + QString::fromLatin1(feed.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

} // namespace

int SavedEditionChoice(const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    const int chosen = QSettings(QStringLiteral("gtfs-jp-editor"), QStringLiteral("gtfs-jp-editor")).value(EditionKey(folder), 0).toInt();
    return chosen >= 1 && chosen <= 4 ? chosen : 0;
}

void SaveEditionChoice(const QString &folder, int edition)
{
    if (!folder.isEmpty())
        QSettings(QStringLiteral("gtfs-jp-editor"), QStringLiteral("gtfs-jp-editor")).setValue(EditionKey(folder), edition);
}
