// ShellRun: starting a program from a command line in the manner of the
// classic Visual Basic Shell function, answering the new process's id.
#include "platform/vbfunc.h"

#include "platform/process.h"

qint64 ShellRun(const QString &commandLine, int showStyle)
{
    return StartProcess(commandLine, showStyle);
}
