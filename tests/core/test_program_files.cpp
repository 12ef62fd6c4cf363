// Where the files kept beside the program live: the program's folder of a
// portable copy, the user's data folder of an installed program.
#include "tools/check_script.h"
#include "tools/program_files.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

QString Slash(const QString &dir)
{
    return QDir::toNativeSeparators(dir) + QDir::separator();
}

#ifdef Q_OS_UNIX
// IsWritableProgramDir(dir) as an ordinary user sees it. Root may write into
// any folder whatever its permissions, so as root the answer comes from a
// child process that has become the user "nobody".
bool WritableForAUser(const QString &dir)
{
    if (geteuid() != 0)
        return IsWritableProgramDir(dir);
    const pid_t child = fork();
    if (child == 0) {
        const bool dropped = setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
        _exit(!dropped ? 3 : IsWritableProgramDir(dir) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "could not become another user";
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}
#endif

TEST(ProgramFiles, WritableProgramFolderKeepsTheFiles)
{
    QTemporaryDir program, data;
    EXPECT_TRUE(IsWritableProgramDir(Slash(program.path())));
    EXPECT_EQ(ChooseBesideProgramDir(Slash(program.path()), Slash(data.path())), Slash(program.path()));
}

#ifdef Q_OS_UNIX
TEST(ProgramFiles, ReadOnlyProgramFolderSendsThemToTheDataFolder)
{
    QTemporaryDir base;
    const QString program = Slash(base.filePath("program"));
    ASSERT_TRUE(QDir().mkpath(program));
    // Readable and searchable by everyone, writable by no one.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                   | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    QFile::setPermissions(base.path(), QFile::permissions(base.path()) | QFile::ExeOther | QFile::ReadOther);
    EXPECT_FALSE(WritableForAUser(program));
    if (geteuid() != 0) {
        EXPECT_EQ(ChooseBesideProgramDir(program, QStringLiteral("/data/")), QStringLiteral("/data/"));
    }
    QFile::setPermissions(program, QFile::permissions(program) | QFile::WriteOwner);
    EXPECT_TRUE(IsWritableProgramDir(program));
}

TEST(ProgramFiles, SystemProgramFoldersAreNeverWritten)
{
    // Root can write into /usr/bin, but an installed program must not leave
    // its files there.
    QTemporaryDir base;
    const QString link = base.filePath("bin-link");
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin"), link));
    for (const QString &dir : {QStringLiteral("/usr/bin/"), QStringLiteral("/bin/"), QStringLiteral("/usr/local/bin/"),
                               Slash(link)}) {
        SCOPED_TRACE(dir.toStdString());
        if (!QDir(dir).exists())
            continue;
        EXPECT_FALSE(IsWritableProgramDir(dir));
        EXPECT_EQ(ChooseBesideProgramDir(dir, QStringLiteral("/data/")), QStringLiteral("/data/"));
    }
}
#endif

TEST(ProgramFiles, MissingProgramFolderIsNotWritable)
{
    QTemporaryDir base;
    EXPECT_FALSE(IsWritableProgramDir(Slash(base.filePath("gone"))));
}

TEST(ProgramFiles, DataFolderIsTheApplicationsOwn)
{
    QTemporaryDir data;
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QCoreApplication::setApplicationName(QStringLiteral("gtfs-jp-editor"));
    EXPECT_EQ(UserDataDir(), Slash(data.filePath("gtfs-jp-editor")));
    QCoreApplication::setApplicationName(QString());
    if (old.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", old);
}

TEST(ProgramFiles, CheckScriptNamesTheValidatorAndReportFolders)
{
    // The validator the user put into the data folder, the report beside a
    // portable program, and the other way round.
    const QString feed = QStringLiteral("/feeds/it's here");
    EXPECT_EQ(CheckScriptLinesSh(QStringLiteral("/home/u/.local/share/gtfs-jp-editor/"), QStringLiteral("/opt/editor/"),
                                 feed),
              (QStringList{"cd '/home/u/.local/share/gtfs-jp-editor/feedvalidator'",
                           "'/home/u/.local/share/gtfs-jp-editor/feedvalidator/feedvalidator' '/feeds/it'\\''s here' "
                           "-o '/opt/editor/chk.html'"}));
    EXPECT_EQ(CheckScriptLinesBatch(QStringLiteral("C:\\gtfs\\"), QStringLiteral("D:\\data\\"), QStringLiteral("E:\\")),
              (QStringList{"cd \"C:\\gtfs\\feedvalidator\"",
                           "\"C:\\gtfs\\feedvalidator\\feedvalidator.exe\" \"E:\\\\\" -o \"D:\\data\\chk.html\""}));
    EXPECT_EQ(CheckScriptLinesSh(QStringLiteral("/p/"), feed), CheckScriptLinesSh(QStringLiteral("/p/"), QStringLiteral("/p/"), feed));
}

} // namespace
