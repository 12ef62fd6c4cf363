// "--check PATH": runs the built-in checker without a window, for scripts.
#include "app/check_command.h"

#include "check/command.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

bool IsCheckCommand(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0 || std::strncmp(argv[i], "--check=", 8) == 0)
            return true;
    }
    return false;
}

int RunCheckCommand(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // A windowed program has no console of its own: print to the one it was
    // started from.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gtfs-jp-editor"));
    const QStringList args = QCoreApplication::arguments();
    QString path;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--check")) {
            path = i + 1 < args.size() ? args[i + 1] : QString();
            break;
        }
        if (args[i].startsWith(QLatin1String("--check="))) {
            path = args[i].mid(8);
            break;
        }
    }
    return check::RunCheckCommand(path, stdout, stderr);
}
