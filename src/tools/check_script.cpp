// Building the validator script. A feed path is outside input (any folder
// name the user has), so it is quoted for the interpreter that reads the
// script, never pasted in raw.
#include "tools/check_script.h"

#include "io/line_buffer.h"
#include "platform/process.h"
#include "tools/program_files.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A path in double quotes for the command interpreter and the C runtime
// behind the validator: backslashes before the closing quote are doubled (a
// root folder "D:\" would otherwise swallow the quote), and % is doubled
// because a batch file expands %NAME% even inside quotes.
QString BatchQuote(const QString &path)
{
    return QuoteCommandArgument(path, true).replace(u'%', QStringLiteral("%%"));
}

} // namespace

QString ShellQuote(const QString &s)
{
    QString out(1, u'\'');
    for (QChar c : s) {
        if (c == u'\'')
            out += QStringLiteral("'\\''");
        else
            out += c;
    }
    out += u'\'';
    return out;
}

QStringList CheckScriptLinesSh(const QString &validatorBase, const QString &reportDir, const QString &feed)
{
    return {
        QStringLiteral("cd ") + ShellQuote(validatorBase + QStringLiteral("feedvalidator")),
        ShellQuote(validatorBase + QStringLiteral("feedvalidator/feedvalidator")) + u' ' + ShellQuote(feed)
            + QStringLiteral(" -o ") + ShellQuote(reportDir + QStringLiteral("chk.html")),
    };
}

QStringList CheckScriptLinesBatch(const QString &validatorBase, const QString &reportDir, const QString &feed)
{
    return {
        QStringLiteral("cd ") + BatchQuote(validatorBase + QStringLiteral("feedvalidator")),
        BatchQuote(validatorBase + QStringLiteral("feedvalidator\\feedvalidator.exe")) + u' ' + BatchQuote(feed)
            + QStringLiteral(" -o ") + BatchQuote(reportDir + QStringLiteral("chk.html")),
    };
}

QStringList CheckScriptLinesSh(const QString &exeDir, const QString &feed)
{
    return CheckScriptLinesSh(exeDir, exeDir, feed);
}

QStringList CheckScriptLinesBatch(const QString &exeDir, const QString &feed)
{
    return CheckScriptLinesBatch(exeDir, exeDir, feed);
}

QByteArray CheckScriptBytes(const QString &validatorBase, const QString &reportDir, const QString &feed)
{
#ifdef Q_OS_WIN
    LineBuffer lines;
    for (const QString &line : CheckScriptLinesBatch(validatorBase, reportDir, feed))
        lines.Add(line);
    return lines.ToBytes(LineBuffer::Encoding::Ansi);
#else
    QByteArray bytes;
    for (const QString &line : CheckScriptLinesSh(validatorBase, reportDir, feed))
        bytes += line.toUtf8() + '\n';
    return bytes;
#endif
}

QByteArray CheckScriptBytes(const QString &exeDir, const QString &feed)
{
    return CheckScriptBytes(exeDir, exeDir, feed);
}

QString CheckScriptCommandLine(const QString &scriptPath)
{
#ifdef Q_OS_WIN
    // The bare path: CreateProcessW hands a .bat to the command interpreter,
    // which shows it in a console window of its own, and it tries the
    // blank-separated beginnings of an unquoted path in turn.
    return scriptPath;
#else
    QString line = QStringLiteral("/bin/sh ") + QuoteCommandArgument(scriptPath);
    // What the validator prints is for the user to read, as in the console
    // window on Windows; without a terminal it still runs.
    if (!QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator")).isEmpty())
        line.prepend(QStringLiteral("x-terminal-emulator -e "));
    return line;
#endif
}

bool ValidatorInstalled(const QString &baseDir)
{
#ifdef Q_OS_WIN
    return QFileInfo(baseDir + QStringLiteral("feedvalidator\\feedvalidator.exe")).isFile();
#else
    return QFileInfo(baseDir + QStringLiteral("feedvalidator/feedvalidator")).isFile();
#endif
}

bool ValidatorInstalledBesideProgram()
{
    const QString base = FolderHolding(QStringLiteral("feedvalidator"));
    return !base.isEmpty() && ValidatorInstalled(base);
}
