// Starting programs on POSIX systems: the command line becomes an argument
// list (no shell sees it), and the program runs detached so that it outlives
// us and leaves no zombie behind.
#include "platform/process.h"

#include <QProcess>

qint64 StartProcess(const QString &commandLine, int showStyle)
{
    // The show style chooses a Windows show command for the new process's
    // first window. X11 and Wayland let a program place its own windows and
    // offer no such request at start, so the style is ignored here.
    Q_UNUSED(showStyle);

    QStringList args = SplitCommandLine(commandLine);
    if (args.isEmpty() || args.first().isEmpty())
        return 0;
    const QString program = args.takeFirst();
    qint64 pid = 0;
    // startDetached forks twice and reaps the middle process itself, and it
    // reports a failed exec as false, so a missing or non-executable program
    // answers 0.
    if (!QProcess::startDetached(program, args, QString(), &pid) || pid <= 0)
        return 0;
    return pid;
}
