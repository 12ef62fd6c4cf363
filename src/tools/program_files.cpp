// Files kept beside the program.
#include "tools/program_files.h"

#include "tools/line_tools.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Chooses between the program's own folder and the user's data folder for writing, and searches
// both when looking for a file. The choice is made anew on each call from the folder's permissions
// and a list of system folders. Folders are handed on with a closing separator, so that a name can
// be appended directly.
QString WithSeparator(const QString &dir)
{
    QString native = QDir::toNativeSeparators(dir);
    // An empty path stays empty; a separator alone would name the root.
    if (!native.isEmpty() && !native.endsWith(QDir::separator()))
        native += QDir::separator();
    return native;
}

// The system's folders for installed programs, with links resolved (/bin is
// a link to /usr/bin on Debian).
bool IsSystemProgramDir(const QString &dir)
{
#ifdef Q_OS_WIN
    Q_UNUSED(dir);
    return false;
#else
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    // A missing folder has an empty canonical path; without this test it would match any listed
    // folder that does not exist here.
    if (canonical.isEmpty())
        return false;
    const QString system[] = {
#ifdef EDITOR_INSTALL_BINDIR
        QStringLiteral(EDITOR_INSTALL_BINDIR),
#endif
        QStringLiteral("/bin"),       QStringLiteral("/sbin"),           QStringLiteral("/usr/bin"),
        QStringLiteral("/usr/sbin"),  QStringLiteral("/usr/local/bin"),  QStringLiteral("/usr/local/sbin"),
        QStringLiteral("/usr/games"), QStringLiteral("/usr/local/games"),
    };
    for (const QString &s : system) {
        if (QFileInfo(s).canonicalFilePath() == canonical)
            return true;
    }
    return false;
#endif
}

} // namespace

bool IsWritableProgramDir(const QString &programDir)
{
    const QFileInfo info(programDir);
    return info.isDir() && info.isWritable() && !IsSystemProgramDir(programDir);
}

QString ChooseBesideProgramDir(const QString &programDir, const QString &dataDir)
{
    return IsWritableProgramDir(programDir) ? programDir : dataDir;
}

QString UserDataDir()
{
    return WithSeparator(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString BesideProgramDir()
{
    const QString programDir = ExeDir();
    if (IsWritableProgramDir(programDir))
        return programDir;
    const QString dataDir = UserDataDir();
    QDir().mkpath(dataDir);
    return dataDir;
}

QString FolderHolding(const QString &name)
{
    for (const QString &dir : {ExeDir(), UserDataDir()}) {
        // The program's folder comes first, so its copy wins when both have one. An empty folder
        // is skipped, or the name would be looked up in the current directory.
        if (!dir.isEmpty() && QFileInfo::exists(dir + name))
            return dir;
    }
    return {};
}
