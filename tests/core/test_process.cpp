// Command lines, starting programs, and the validator script "Chk.bat".
#include "tools/check_script.h"
#include "platform/process.h"
#include "platform/vbfunc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <ostream>
#include <sys/wait.h>

// Takes command lines from text to running process: splitting and quoting them, starting a
// detached program from one, and building the validator script and the line that opens it. Pure
// text is compared with tables of expected results. Where a process matters, small shell scripts
// in temporary folders are run and leave a file to read back, so a wrongly quoted character shows
// as a changed argument or a stray file. PrintTo stands in the global namespace, where QString
// lives, because GoogleTest finds it by argument-dependent lookup.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

std::string Show(const QStringList &list)
{
    std::string out;
    for (const QString &s : list)
        out += "[" + s.toStdString() + "]";
    return out;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    // Closing comes before the permissions and before anyone runs the file: it flushes Qt's
    // buffer, and Linux can refuse to execute a file that is still open for writing.
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return true;
}

// Waits until a detached program has written path (completely: it renames a
// finished file into place). Generous, since the machine may be busy.
QByteArray WaitForFile(const QString &path)
{
    // At most 1000 sleeps of 10 ms, so about ten seconds. When the time runs out the result is
    // empty, which splits into one empty line and fails the comparison of process ids.
    for (int i = 0; i < 1000 && !QFileInfo::exists(path); ++i)
        QThread::msleep(10);
    return ReadAll(path);
}

// A program that writes its process id and then each argument on a line of
// its own to the file named by its first argument.
const QByteArray kEchoArgs = "#!/bin/sh\n"
                             "out=\"$1\"; shift\n"
                             "{ echo $$; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.part\"\n"
                             "/bin/mv \"$out.part\" \"$out\"\n";

// Names that a shell would act on if it saw them unquoted.
const QString kHostile = QStringLiteral("a'b $(touch x) ;c");

struct SplitCase
{
    const char16_t *line;
    QStringList args;
};

// After the program name, backslashes are escapes just in front of a quote, and there in pairs.
// Two backslashes and a quote give one backslash and a working quote, so a\\"b c" becomes a\b c;
// three give one backslash and a literal quote. A doubled quote inside quotes gives one quote, and
// an unclosed quote runs to the end of the line. Blank input gives no arguments, but a pair of
// quotes gives an empty one.
TEST(SplitCommandLine, QuotesAndBlanks)
{
    const SplitCase cases[] = {
        {u"", {}},
        {u"   \t ", {}},
        {u"prog", {"prog"}},
        {u"  prog   a  b ", {"prog", "a", "b"}},
        {u"prog\ta\tb", {"prog", "a", "b"}},
        {u"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
        {u"\"/opt/my tools/run\"", {"/opt/my tools/run"}},
        // The program name takes backslashes literally, even before a quote.
        {u"\"C:\\dir\\\" a", {"C:\\dir\\", "a"}},
        {u"p \"a b\" c", {"p", "a b", "c"}},
        {u"p a\"b c\"d", {"p", "ab cd"}},
        {u"p \"\"", {"p", ""}},
        {u"p \"\" \"\"", {"p", "", ""}},
        {u"p a\\\\b", {"p", "a\\\\b"}},
        {u"p a\\\"b", {"p", "a\"b"}},
        {u"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {u"p a\\\\\\\"b", {"p", "a\\\"b"}},
        {u"p \"a\"\"b\"", {"p", "a\"b"}},
        {u"p \"D:\\\\\" -o x", {"p", "D:\\", "-o", "x"}},
        {u"p \"unterminated arg", {"p", "unterminated arg"}},
        {u"p $(touch x) ;c `id` 'q'", {"p", "$(touch", "x)", ";c", "`id`", "'q'"}},
    };
    for (const SplitCase &c : cases) {
        const QString line = QString::fromUtf16(c.line);
        EXPECT_EQ(SplitCommandLine(line), c.args) << line.toStdString() << " -> " << Show(SplitCommandLine(line));
    }
}

TEST(SplitCommandLine, QuotedArgumentsComeBackWhole)
{
    const QStringList args = {
        "plain",   "",         "with blank",        "tab\there",  "quote\"inside", "\"",
        "\\",      "dir\\",    "dir\\\\",           "a\\\"b",     "D:\\",          "C:\\Program Files\\",
        kHostile,  "$HOME",    "`touch y`",         "semi;colon", "new\nline",     "日本語 フォルダ",
        "100%",    "'single'", "\\\\server\\share",
    };
    // A plain word goes first because the program name is split by other rules: there backslashes
    // stay literal even before a quote, so arguments quoted for later places would not come back.
    QString line = QStringLiteral("prog");
    for (const QString &a : args)
        line += u' ' + QuoteCommandArgument(a);
    EXPECT_EQ(SplitCommandLine(line), QStringList{"prog"} + args) << line.toStdString();
    EXPECT_EQ(QuoteCommandArgument("plain"), "plain");
    // The backslash at the end is doubled because the closing quote follows it; left single, it
    // would turn that quote into part of the argument.
    EXPECT_EQ(QuoteCommandArgument("a b\\"), "\"a b\\\\\"");
    EXPECT_EQ(QuoteCommandArgument("D:\\", true), "\"D:\\\\\"");
    EXPECT_EQ(QuoteCommandArgument("", true), "\"\"");
}

TEST(ShellRun, StartsARealProgramAndAnswersItsId)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/shell run XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath("echo args");
    ASSERT_TRUE(WriteAll(program, kEchoArgs, true));
    const QString out = dir.filePath("out");
    const QStringList args = {"two words", kHostile, "`touch y`", "$HOME", ""};

    QString line = QuoteCommandArgument(program) + u' ' + QuoteCommandArgument(out);
    for (const QString &a : args)
        line += u' ' + QuoteCommandArgument(a);
    const qint64 pid = ShellRun(line, 1);
    ASSERT_GT(pid, 0);

    // The id is that of the program itself (its own $$), and the arguments
    // arrive exactly, with no shell acting on them.
    const QList<QByteArray> lines = WaitForFile(out).split('\n');
    ASSERT_GE(lines.size(), 1);
    EXPECT_EQ(lines[0].toLongLong(), pid);
    QStringList received;
    // The last newline leaves one empty piece at the end of the split. Five arguments make seven
    // pieces: the id, pieces 1 to 5, and that last one, which the bound i + 1 leaves out. The
    // empty fifth argument is kept.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i)
        received << QString::fromUtf8(lines[i]);
    EXPECT_EQ(received, args);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("y")));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("x")));

    // Nothing is left for us to reap: the program is not our child.
    int status = 0;
    // With WNOHANG, 0 would mean a child still running and a positive number one that has ended;
    // -1 with ECHILD means that this process has no children. errno is cleared first so that the
    // value checked comes from this call.
    errno = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ShellRun, AnswersZeroWhenNothingStarts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notExecutable = dir.filePath("data.txt");
    ASSERT_TRUE(WriteAll(notExecutable, "text\n"));
    // By the splitting rules the first entry names a program ending in "no", with "such" and
    // "program" as arguments, while the quoted third entry names the whole path.
    const QString lines[] = {
        dir.filePath("no such program"),
        QStringLiteral("no-such-program-anywhere-7f3a"),
        QuoteCommandArgument(dir.filePath("no such program")) + QStringLiteral(" arg"),
        notExecutable,
        dir.path(),
        QString(),
        QStringLiteral("   "),
    };
    for (int style : {1, 0, 5, 7, -1}) {
        for (const QString &line : lines)
            EXPECT_EQ(ShellRun(line, style), 0) << line.toStdString() << " style " << style;
    }
    int status = 0;
    errno = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

struct ScriptCase
{
    QString exeDir;
    QString feed;
    QByteArray bytes;
};

// Single quotes keep everything literal for sh except the single quote itself, which is written as
// close, escaped quote, reopen: o'k becomes 'o'\''k'. Blanks, $HOME and backquotes therefore stand
// unchanged.
TEST(CheckScript, ShBytes)
{
    const ScriptCase cases[] = {
        {"/opt/gtfs/", "/home/user/feed",
         "cd '/opt/gtfs/feedvalidator'\n"
         "'/opt/gtfs/feedvalidator/feedvalidator' '/home/user/feed' -o '/opt/gtfs/chk.html'\n"},
        {"/opt/gtfs/", "/",
         "cd '/opt/gtfs/feedvalidator'\n"
         "'/opt/gtfs/feedvalidator/feedvalidator' '/' -o '/opt/gtfs/chk.html'\n"},
        {"/opt/my tools/", "/data/バス feed",
         "cd '/opt/my tools/feedvalidator'\n"
         "'/opt/my tools/feedvalidator/feedvalidator' '/data/\xE3\x83\x90\xE3\x82\xB9 feed' -o "
         "'/opt/my tools/chk.html'\n"},
        {"/opt/gtfs/", "/home/u/a'b $(touch x) ;c",
         "cd '/opt/gtfs/feedvalidator'\n"
         "'/opt/gtfs/feedvalidator/feedvalidator' '/home/u/a'\\''b $(touch x) ;c' -o '/opt/gtfs/chk.html'\n"},
        {"/o'k/", "/f/`id` \"q\" $HOME",
         "cd '/o'\\''k/feedvalidator'\n"
         "'/o'\\''k/feedvalidator/feedvalidator' '/f/`id` \"q\" $HOME' -o '/o'\\''k/chk.html'\n"},
    };
    for (const ScriptCase &c : cases) {
        const QStringList lines = CheckScriptLinesSh(c.exeDir, c.feed);
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += line.toUtf8() + '\n';
        EXPECT_EQ(bytes, c.bytes) << c.feed.toStdString();
        EXPECT_EQ(CheckScriptBytes(c.exeDir, c.feed), c.bytes) << c.feed.toStdString();
    }
}

// Batch files use double quotes, and a percent sign is doubled because the command interpreter
// would otherwise look for a variable: 100% feed is written as 100%% feed.
TEST(CheckScript, BatchLines)
{
    struct BatchCase
    {
        QString exeDir, feed;
        QStringList lines;
    };
    const BatchCase cases[] = {
        {"C:\\gtfs\\", "D:\\feed",
         {"cd \"C:\\gtfs\\feedvalidator\"",
          "\"C:\\gtfs\\feedvalidator\\feedvalidator.exe\" \"D:\\feed\" -o \"C:\\gtfs\\chk.html\""}},
        // The root's backslash is doubled so that it does not escape the quote.
        {"C:\\gtfs\\", "D:\\",
         {"cd \"C:\\gtfs\\feedvalidator\"",
          "\"C:\\gtfs\\feedvalidator\\feedvalidator.exe\" \"D:\\\\\" -o \"C:\\gtfs\\chk.html\""}},
        {"C:\\my tools\\", "D:\\100% feed",
         {"cd \"C:\\my tools\\feedvalidator\"",
          "\"C:\\my tools\\feedvalidator\\feedvalidator.exe\" \"D:\\100%% feed\" -o \"C:\\my tools\\chk.html\""}},
    };
    for (const BatchCase &c : cases)
        EXPECT_EQ(CheckScriptLinesBatch(c.exeDir, c.feed), c.lines) << c.feed.toStdString();
}

// Runs the script the way the program does, with a stand-in validator that
// records its folder and arguments, and checks that nothing else ran.
TEST(CheckScript, RunsTheValidatorWithExactlyThePath)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString feedNames[] = {
        QStringLiteral("feed"),
        kHostile,
        QStringLiteral("`touch x` \"q\" $HOME \\n 100%"),
        QStringLiteral("new\nline;c"),
    };
    for (const QString &exeName : {QStringLiteral("prog"), QStringLiteral("my 'prog' $(touch x)")}) {
        const QString exeDir = base.filePath(exeName) + u'/';
        // The script calls the validator with the feed, -o and the report path, so $3 is the
        // report. Writing pwd there first shows whether the script's own cd took effect, since sh
        // is started in another folder.
        ASSERT_TRUE(WriteAll(exeDir + "feedvalidator/feedvalidator",
                             "#!/bin/sh\n"
                             "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$3\"\n",
                             true));
        for (const QString &name : feedNames) {
            const QString feed = base.filePath(name);
            ASSERT_TRUE(QDir().mkpath(feed));
            const QString script = exeDir + "Chk.bat";
            ASSERT_TRUE(WriteAll(script, CheckScriptBytes(exeDir, feed)));
            // The report path is the same for each feed name; without the removal, a script that
            // failed to write would be judged by the previous round's report.
            QFile::remove(exeDir + "chk.html");

            QProcess sh;
            sh.setWorkingDirectory(base.path());
            sh.start(QStringLiteral("/bin/sh"), {script});
            ASSERT_TRUE(sh.waitForFinished(60000));
            EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();

            const QString report = QString::fromUtf8(ReadAll(exeDir + "chk.html"));
            // The text is compared whole and not line by line, because one feed path contains a
            // newline itself.
            const QString expected = exeDir + "feedvalidator\n" + feed + "\n-o\n" + exeDir + "chk.html\n";
            EXPECT_EQ(report, expected) << name.toStdString();
            for (const QString &dir : {base.path(), exeDir, exeDir + "feedvalidator"}) {
                EXPECT_FALSE(QFileInfo::exists(dir + "/x")) << dir.toStdString();
                EXPECT_FALSE(QFileInfo::exists(dir + "/c")) << dir.toStdString();
            }
        }
    }
}

TEST(CheckScript, CommandLineUsesATerminalWhenThereIsOne)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray oldPath = qgetenv("PATH");
    const QString script = QStringLiteral("/opt/my tools/Chk.bat");

    // A search path of one empty folder hides the machine's own terminals, so the first answer has
    // to be the plain /bin/sh line.
    qputenv("PATH", bin.path().toUtf8());
    EXPECT_EQ(SplitCommandLine(CheckScriptCommandLine(script)), (QStringList{"/bin/sh", script}));

    ASSERT_TRUE(WriteAll(bin.filePath("x-terminal-emulator"), "#!/bin/sh\n", true));
    EXPECT_EQ(SplitCommandLine(CheckScriptCommandLine(script)),
              (QStringList{"x-terminal-emulator", "-e", "/bin/sh", script}));
    // PATH belongs to the whole process, so without this, tests that run later would look for
    // programs in the temporary folder.
    qputenv("PATH", oldPath);
}

} // namespace
