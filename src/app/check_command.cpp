// "--check PATH": runs the built-in checker without a window, for scripts.
#include "app/check_command.h"

#include "check/command.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

int RunCheckCommand(int argc, char *argv[], const QString &path, int edition)
{
#ifdef Q_OS_WIN
    // A windowed program has no console of its own: print to the one it was
    // started from.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
#endif
    if (QCoreApplication::instance())
        return check::RunCheckCommand(path, stdout, stderr, edition);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gtfs-jp-editor"));
    return check::RunCheckCommand(path, stdout, stderr, edition);
}
