// The validator script for any program folder and any feed folder name.
// Properties, for the sh script: every word is quoted so that nothing in it
// is active for the shell; a real /bin/sh reading the script's two lines
// hands "cd" exactly the validator's folder and the validator exactly its
// path, the feed, "-o" and the report's path; `sh -n` accepts the script
// file (checked on every 256th input, as it costs a process). For the batch
// file, with names that Windows allows: after the command interpreter's
// %-undoubling every special character stands inside quotes and the C
// runtime's splitting gives the same arguments. The command line that starts
// the script splits into the shell and the script's path.
//
// The shell runs the lines only after the pure check has found every word
// quoted, so the fuzzer's bytes never reach it as anything but text.
//
// fuzz-options: -max_len=1024
#include "fuzz_support.h"

#include "tools/check_script.h"
#include "platform/process.h"

#include <QDir>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;
#endif

namespace {

#ifndef Q_OS_WIN

// The words of one sh line of the form this program writes: unquoted runs of
// [A-Za-z0-9_./-], single-quoted text, and backslash-escaped characters other
// than a line feed. Anything else makes the line "not plainly quoted".
bool SplitPlainShWords(QByteArrayView line, QList<QByteArray> &words)
{
    words.clear();
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        QByteArray word;
        while (i < n && line[i] != ' ' && line[i] != '\t') {
            const char c = line[i];
            if (c == '\'') {
                const qsizetype close = line.indexOf('\'', i + 1);
                if (close < 0)
                    return false;
                word += line.sliced(i + 1, close - i - 1);
                i = close + 1;
            } else if (c == '\\') {
                if (i + 1 >= n || line[i + 1] == '\n')
                    return false;
                word += line[i + 1];
                i += 2;
            } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                       || c == '.' || c == '/' || c == '-') {
                word += c;
                ++i;
            } else {
                return false;
            }
        }
        words << word;
    }
    return true;
}

// One /bin/sh for the whole run, reading from a pipe: "cd" and "report" are
// functions that print their arguments as length:bytes, so the shell parses
// the script's lines as it would in the script and runs nothing else.
class Shell
{
public:
    Shell()
    {
        // A shell that ended must show as a failed write, not end this program.
        std::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // No search path, a folder of its own: the shell finds no program to run.
        const QByteArray home = m_dir.path().toLocal8Bit();
        posix_spawn_file_actions_addchdir_np(&actions, home.constData());
        char *argv[] = {const_cast<char *>("sh"), nullptr};
        const QByteArray homeVar = "HOME=" + home;
        char *env[] = {const_cast<char *>("PATH=/nonexistent"), const_cast<char *>("LC_ALL=C"),
                       const_cast<char *>(homeVar.constData()), nullptr};
        if (posix_spawn(&m_pid, "/bin/sh", &actions, nullptr, argv, env) != 0)
            std::abort();
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        m_to = in[1];
        m_from = out[0];
        Send("set -f\n"
             "emit() { printf '%d;' \"$#\"; for a; do printf '%d:%s' \"${#a}\" \"$a\"; done; }\n"
             "cd() { emit \"$@\"; }\n"
             "report() { emit \"$@\"; }\n");
    }

    ~Shell()
    {
        close(m_to);
        close(m_from);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }

    void Send(QByteArrayView text)
    {
        qsizetype done = 0;
        while (done < text.size()) {
            const ssize_t w = write(m_to, text.data() + done, size_t(text.size() - done));
            FUZZ_CHECK(w > 0 || errno == EINTR, "the shell stopped reading");
            if (w > 0)
                done += w;
        }
    }

    // Reads exactly what the lines should print; more or less is a finding.
    // libFuzzer's timer signal interrupts waiting, which is no reason to stop
    // (a shell that truly waits for more input runs into libFuzzer's own
    // time limit, or this one).
    QByteArray Read(qsizetype want)
    {
        QByteArray got;
        char buf[4096];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(25);
        while (got.size() < want) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{m_from, POLLIN, 0};
            const int ready = poll(&p, 1, int(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            const ssize_t r = read(m_from, buf, size_t(std::min<qsizetype>(want - got.size(), sizeof buf)));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            got.append(buf, r);
        }
        pollfd p{m_from, POLLIN, 0};
        if (poll(&p, 1, 0) > 0 && got.size() == want) {
            const ssize_t r = read(m_from, buf, sizeof buf);
            if (r > 0)
                got.append(buf, r);
        }
        return got;
    }

private:
    QTemporaryDir m_dir;
    pid_t m_pid = 0;
    int m_to = -1;
    int m_from = -1;
};

QByteArray Emitted(const QList<QByteArray> &args)
{
    QByteArray out = QByteArray::number(args.size()) + ';';
    for (const QByteArray &a : args)
        out += QByteArray::number(a.size()) + ':' + a;
    return out;
}

// sh -n on the script file: exit status 0 means it parses.
bool ShellAcceptsSyntax(const QByteArray &script)
{
    static QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("Chk.bat")).toLocal8Bit();
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        std::abort();
    file.close();
    pid_t pid;
    char *argv[] = {const_cast<char *>("sh"), const_cast<char *>("-n"), const_cast<char *>(path.constData()), nullptr};
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0)
        std::abort();
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void CheckSh(const QString &exeDir, const QString &feed)
{
    static Shell shell;
    static unsigned inputs = 0;
    const QStringList lines = CheckScriptLinesSh(exeDir, feed);
    FUZZ_CHECK(lines.size() == 2);
    const QList<QByteArray> wantCd{(exeDir + QStringLiteral("feedvalidator")).toUtf8()};
    const QList<QByteArray> wantRun{(exeDir + QStringLiteral("feedvalidator/feedvalidator")).toUtf8(), feed.toUtf8(),
                                    "-o", (exeDir + QStringLiteral("chk.html")).toUtf8()};
    QList<QByteArray> words;
    FUZZ_CHECK(SplitPlainShWords(lines[0].toUtf8(), words), fuzz::Show(lines[0]));
    FUZZ_CHECK(words.size() == 2 && words[0] == "cd" && words.mid(1) == wantCd, fuzz::Show(lines[0]));
    FUZZ_CHECK(SplitPlainShWords(lines[1].toUtf8(), words), fuzz::Show(lines[1]));
    FUZZ_CHECK(words == wantRun, fuzz::Show(lines[1]));

    // The script file holds exactly these two lines, each ended by LF.
    const QByteArray script = CheckScriptBytes(exeDir, feed);
    FUZZ_CHECK(script == lines[0].toUtf8() + '\n' + lines[1].toUtf8() + '\n');

    shell.Send(lines[0].toUtf8() + "\nreport " + lines[1].toUtf8() + "\n");
    const QByteArray want = Emitted(wantCd) + Emitted(wantRun);
    const QByteArray got = shell.Read(want.size());
    FUZZ_CHECK(got == want, "sh read " + fuzz::Show(got) + " instead of " + fuzz::Show(want));

    if (inputs++ % 256 == 0)
        FUZZ_CHECK(ShellAcceptsSyntax(script), fuzz::Show(script));
}

#endif

// Characters Windows does not allow in a file or folder name (":" stays: it
// belongs to a drive).
bool WindowsAllows(const QString &path)
{
    for (const QChar c : path) {
        if (c.unicode() < 32 || QStringView(u"\"<>|?*").contains(c))
            return false;
    }
    return true;
}

// What the command interpreter does to a batch line before the program sees
// it: "%%" becomes "%" (a lone "%" would start a variable and fails the
// check), and every one of & | < > ^ ( ) must stand inside double quotes.
bool CmdUndouble(const QString &line, QString &out)
{
    out.clear();
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'%') {
            if (i + 1 >= line.size() || line[i + 1] != u'%')
                return false;
            out += c;
            ++i;
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && QStringView(u"&|<>^()").contains(c))
            return false;
        out += c;
    }
    return !quoted;
}

void CheckBatch(const QString &exeDir, const QString &feed)
{
    if (!WindowsAllows(exeDir) || !WindowsAllows(feed))
        return;
    const QStringList lines = CheckScriptLinesBatch(exeDir, feed);
    FUZZ_CHECK(lines.size() == 2);
    QString line;
    FUZZ_CHECK(CmdUndouble(lines[0], line), fuzz::Show(lines[0]));
    FUZZ_CHECK(SplitCommandLine(line) == (QStringList{QStringLiteral("cd"), exeDir + QStringLiteral("feedvalidator")}),
               fuzz::Show(lines[0]));
    FUZZ_CHECK(CmdUndouble(lines[1], line), fuzz::Show(lines[1]));
    const QStringList want{exeDir + QStringLiteral("feedvalidator\\feedvalidator.exe"), feed, QStringLiteral("-o"),
                           exeDir + QStringLiteral("chk.html")};
    FUZZ_CHECK(SplitCommandLine(line) == want, fuzz::Show(lines[1]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const bool utf16 = in.Flag();
    const QByteArray dirBytes = in.Bytes(120);
    const QByteArray feedBytes = in.Rest();
    QString dir = utf16 ? fuzz::Utf16Of(dirBytes) : QString::fromUtf8(dirBytes);
    const QString feed = utf16 ? fuzz::Utf16Of(feedBytes) : QString::fromUtf8(feedBytes);
    // No path holds a NUL character.
    if (dir.contains(QChar(0)) || feed.contains(QChar(0)))
        return 0;

    CheckBatch(dir + u'\\', feed);
#ifndef Q_OS_WIN
    CheckSh(dir + u'/', feed);

    // The command line that starts the script: the shell, then the script's
    // path as one argument (after a terminal's own words when one is used).
    const QString script = dir + QStringLiteral("/Chk.bat");
    const QStringList args = SplitCommandLine(CheckScriptCommandLine(script));
    FUZZ_CHECK(args.size() >= 2 && args[args.size() - 2] == QStringLiteral("/bin/sh") && args.last() == script,
               fuzz::Show(CheckScriptCommandLine(script)));
#endif
    return 0;
}
