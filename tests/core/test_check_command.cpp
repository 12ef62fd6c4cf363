// The checker on the command line: one line per finding, a summary, and the
// exit status scripts rely on; the real program runs it without a display.
#include "check_fixture.h"
#include "command_capture.h"

#include "app/commands/check_command.h"
#include "check/report.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

using namespace checktest;

namespace {

using commandtest::CommandRun;

// The command checks against the real today: the feed's period is moved to
// stand around it.
Feed AroundToday(Feed feed)
{
    // Read once, so that the start, the end and the holiday rows are reckoned from the same day
    // even if midnight passes meanwhile.
    const QDate today = QDate::currentDate();
    const std::string start = today.addDays(-60).toString(QStringLiteral("yyyyMMdd")).toStdString();
    const std::string end = today.addDays(300).toString(QStringLiteral("yyyyMMdd")).toStdString();
    for (auto &[name, lines] : feed) {
        // These rows hold single days, not the period, so they are left to SetHolidayRows below.
        if (name == "calendar_dates.txt")
            continue;
        for (std::string &line : lines) {
            for (const auto &[from, to] : {std::pair<std::string, std::string>{"20260401", start}, {"20270331", end}}) {
                for (size_t at = line.find(from); at != std::string::npos; at = line.find(from))
                    line.replace(at, from.size(), to);
            }
        }
    }
    // Takes the same two dates as the period above; the two windows have to stay equal.
    SetHolidayRows(feed, today.addDays(-60), today.addDays(300));
    return feed;
}

// Runs the command inside the test process, with streams that Capture hands over, so status and
// both outputs can be compared without starting the program.
CommandRun RunCommand(const QString &path)
{
    return commandtest::Capture([&](std::FILE *out, std::FILE *err) { return check::RunCheckCommand(path, out, err); });
}

TEST(CheckCommand, LinesSummaryAndStatus)
{
    QTemporaryDir dir;
    Feed feed = AroundToday(CleanFeed());
    feed["stop_times.txt"][2] = "T1,08:05:00,08:05:00,S9,2,,0,0,1000,";   // an error
    feed["routes.txt"][0] += ",route_memo";                                // a note
    // The row gets a value for the added column too, so that the unknown column is the one thing
    // to report in this file.
    feed["routes.txt"][1] += ",1";
    WriteFeed(dir.path(), feed);
    const CommandRun run = RunCommand(dir.path());
    EXPECT_EQ(run.status, check::kExitErrors);
    // The edition it was checked by, and why: the old translations layout
    // and routes_jp.txt both say the 2nd edition or before.
    EXPECT_EQ(run.err, QStringLiteral("規格：第2版（推定：translations.txt の形式、routes_jp.txt）\n"));
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two findings and the summary. It is an ASSERT because the lines are indexed next, and a
    // shorter list would be read past its end.
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    // The note comes before the error, so the lines are not ordered by severity.
    EXPECT_EQ(lines[0], QStringLiteral("routes.txt:1:route_memo: info: 項目「route_memo」はroutes.txtの項目にありません。 [unknown_column]"));
    EXPECT_EQ(lines[1], QStringLiteral("stop_times.txt:3:stop_id: error: stop_id「S9」はstops.txtにありません。 [unknown_stop_id]"));
    EXPECT_EQ(lines[2], QStringLiteral("エラー 1件、警告 0件、情報 1件"));
}

TEST(CheckCommand, CleanFeedExitsZeroEvenWithWarnings)
{
    QTemporaryDir dir;
    Feed feed = AroundToday(CleanFeed());
    // No trip names O2. The warning is counted in the summary but leaves the exit status at
    // kExitClean.
    feed["office_jp.txt"].push_back("O2,北営業所,,");   // unused: a warning
    WriteFeed(dir.path(), feed);
    const CommandRun run = RunCommand(dir.path());
    EXPECT_EQ(run.status, check::kExitClean) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral(": warning: ")));
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("エラー 0件、警告 1件、情報 0件\n")));
}

TEST(CheckCommand, UnreadablePathExitsTwo)
{
    QTemporaryDir dir;
    // A folder that does not exist and an empty path end alike: nothing on the output stream, a
    // message on the error stream.
    for (const QString &path : {dir.filePath(QStringLiteral("missing")), QString()}) {
        const CommandRun run = RunCommand(path);
        EXPECT_EQ(run.status, check::kExitUnreadable);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("×"))) << run.err.toStdString();
    }
}

// Fields and messages may hold any character; the line keeps its shape.
TEST(CheckCommand, FindingLineForm)
{
    check::Finding f;
    f.severity = check::Severity::Warning;
    f.file = QStringLiteral("stops.txt");
    f.line = 12;
    f.field = QStringLiteral("stop_name");
    f.message = QStringLiteral("同じ名前「駅前」");
    f.code = QStringLiteral("same_name_stops_far_apart");
    EXPECT_EQ(check::FindingLine(f), QStringLiteral("stops.txt:12:stop_name: warning: 同じ名前「駅前」 [same_name_stops_far_apart]"));
    // An empty field keeps its colon, giving "stops.txt:0::", so a script that splits the line at
    // colons finds the severity in the same place.
    f.field.clear();
    f.line = 0;
    f.severity = check::Severity::Info;
    EXPECT_EQ(check::FindingLine(f), QStringLiteral("stops.txt:0:: info: 同じ名前「駅前」 [same_name_stops_far_apart]"));
}

// The program itself, started as a script would start it: no display, no
// platform plugin named.
TEST(CheckCommand, ProgramRunsWithoutDisplay)
{
    QTemporaryDir dir;
    Feed feed = AroundToday(CleanFeed());
    feed["trips.txt"][1] = "R1,平日,T1,病院,,0,,SH9,,,,,O1";
    WriteFeed(dir.path(), feed);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Taken out of the child's environment only. A desktop session would otherwise lend the
    // program its display and hide a need for one.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const auto run = [&](const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(EDITOR_EXE), args);
        // EXPECT and not ASSERT, since the lambda returns a value. The limit is two minutes for
        // each run.
        EXPECT_TRUE(p.waitForFinished(120000));
        return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                               QString::fromUtf8(p.readAllStandardError()));
    };
    const auto [status, out, err] = run({QStringLiteral("--check"), dir.path()});
    // Bare numbers, unlike the constants in the tests above: they pin what a script sees, so
    // renumbering the constants fails here.
    EXPECT_EQ(status, 1) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("trips.txt:2:shape_id: error: ")));
    EXPECT_TRUE(out.contains(QStringLiteral("[unknown_shape_id]")));
    const auto [missingStatus, missingOut, missingErr] = run({QStringLiteral("--check"), dir.filePath(QStringLiteral("none"))});
    EXPECT_EQ(missingStatus, 2);
    EXPECT_TRUE(missingErr.startsWith(QStringLiteral("×")));
    // Back to a shape that exists, in the same folder, so the status falls from 1 to 0 through
    // this row alone.
    feed["trips.txt"][1] = "R1,平日,T1,病院,,0,,SH1,,,,,O1";
    WriteFeed(dir.path(), feed);
    const auto [cleanStatus, cleanOut, cleanErr] = run({QStringLiteral("--check"), dir.path()});
    EXPECT_EQ(cleanStatus, 0) << cleanOut.toStdString();
    // A mistake on the command line: the usage on the error stream, status 2,
    // still without a display.
    const QStringList mistakes[] = {{QStringLiteral("--frobnicate")},
                                    {QStringLiteral("--check")},
                                    {QStringLiteral("--check"), dir.path(), dir.path()}};
    for (const QStringList &args : mistakes) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const auto [badStatus, badOut, badErr] = run(args);
        EXPECT_EQ(badStatus, 2) << badErr.toStdString();
        EXPECT_TRUE(badOut.isEmpty());
        EXPECT_TRUE(badErr.startsWith(QStringLiteral("×"))) << badErr.toStdString();
        // The line break in front makes sure that the usage starts on a line of its own, below the
        // message.
        EXPECT_TRUE(badErr.contains(QStringLiteral("\n使い方: gtfs-jp-editor"))) << badErr.toStdString();
    }
}

} // namespace

namespace {

// Without --edition the program checks a folder by the edition chosen for
// it: a conversion's, here; --edition auto still guesses.
TEST(CheckCommand, FolderKeepsItsChosenEdition)
{
    // The second folder serves as the program's home, so what the runs store there is kept from
    // the user's own settings and starts out empty.
    QTemporaryDir dir, home;
    const QString folder = dir.filePath(QStringLiteral("feed"));
    WriteFeed(folder, AroundToday(CleanFeed()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    // Each call is a new process with the same environment, so a chosen edition has to outlive the
    // process that chose it. The error stream alone is returned, as it opens with the edition.
    const auto run = [&](const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(EDITOR_EXE), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return QString::fromUtf8(p.readAllStandardError());
    };
    // Before the conversion nothing is chosen, so the edition is marked 推定, a guess; afterwards it
    // reads 指定, chosen.
    EXPECT_TRUE(run({QStringLiteral("--check"), folder}).startsWith(QStringLiteral("規格：第2版（推定")));
    // Its output is not looked at; the next check shows whether the conversion and its choice took
    // hold.
    run({QStringLiteral("--convert-edition"), QStringLiteral("4"), folder});
    EXPECT_TRUE(run({QStringLiteral("--check"), folder}).startsWith(QStringLiteral("規格：第4.0版（指定）")));
    // A trailing slash names the same folder and must find the same choice.
    EXPECT_TRUE(run({QStringLiteral("--check"), folder + QStringLiteral("/")}).startsWith(QStringLiteral("規格：第4.0版（指定）")));
    // Asks only that the stored choice is passed over; which edition is guessed for the converted
    // feed is left open.
    EXPECT_FALSE(run({QStringLiteral("--check"), folder, QStringLiteral("--edition"), QStringLiteral("auto")})
                     .startsWith(QStringLiteral("規格：第4.0版（指定）")));
}

} // namespace
