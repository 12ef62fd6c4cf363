// The command line: what each list of arguments asks of the program.
#include "app/start_options.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Sends every row's arguments through ParseStartOptions, which needs no application object, and
// compares the action and path it returns. The error text is the third thing checked: it begins
// with × when the action is Fail and is empty otherwise. The fields that belong to single options,
// such as output, stopId or flat, are left to the tests below, so a new option needs a row here
// and a check of its values there.
TEST(StartOptions, ArgumentsGiveTheirAction)
{
    // One command line and its expected outcome. The arguments are those after the program's name,
    // so an empty list stands for a start without arguments.
    struct Case
    {
        QStringList args;
        StartAction action;
        // The main path of the request, which is not always the first value typed: for
        // --timetable-pdf it is the third value, after the PDF and the stop, and for --compare it
        // is the first of the two feeds. It stays empty where there is none, as with --holidays,
        // and for every refused line.
        QString path;
    };
    // Most options appear in an accepted row and beside it in rows with one value too few or too
    // many, so the count of plain values is what decides. Some rows fail on the value itself:
    // 20260231 has eight digits but names no day of February, size 640 lacks its height, and
    // 99999x10 has the right form but too large a width.
    const Case cases[] = {
        {{}, StartAction::OpenWindow, {}},
        {{"/data/feed"}, StartAction::OpenWindow, "/data/feed"},
        {{"feed/stops.txt"}, StartAction::OpenWindow, "feed/stops.txt"},
        {{"フィード (変更)"}, StartAction::OpenWindow, "フィード (変更)"},
        {{"--help"}, StartAction::PrintUsage, {}},
        {{"-h"}, StartAction::PrintUsage, {}},
        {{"--version"}, StartAction::PrintVersion, {}},
        // Printing wins over a path; the first printing option decides.
        {{"/data/feed", "--help"}, StartAction::PrintUsage, {}},
        {{"--version", "--help"}, StartAction::PrintVersion, {}},
        // After "--" everything is a path, also what looks like an option.
        {{"--", "--help"}, StartAction::OpenWindow, "--help"},
        {{"--", "-x.txt"}, StartAction::OpenWindow, "-x.txt"},
        // A lone "-" is a name, not an option.
        {{"-"}, StartAction::OpenWindow, "-"},
        // The checker takes its path as the next argument or after "=".
        {{"--check", "/data/feed"}, StartAction::Check, "/data/feed"},
        {{"--check=/data/feed.zip"}, StartAction::Check, "/data/feed.zip"},
        // --check takes exactly one path.
        {{"--check"}, StartAction::Fail, {}},
        {{"--check="}, StartAction::Fail, {}},
        {{"--check", "a", "b"}, StartAction::Fail, {}},
        // The map image: its file, a size, and one feed.
        {{"--map-image", "out.png", "/data/feed"}, StartAction::MapImage, "/data/feed"},
        {{"--map-image=out.png", "--size", "640x480", "/data/feed.zip"}, StartAction::MapImage, "/data/feed.zip"},
        {{"--map-image", "out.png"}, StartAction::Fail, {}},
        {{"--map-image"}, StartAction::Fail, {}},
        {{"--map-image", "out.png", "--size", "640", "/data/feed"}, StartAction::Fail, {}},
        {{"--map-image", "out.png", "--size=99999x10", "/data/feed"}, StartAction::Fail, {}},
        {{"--map-image", "out.png", "a", "b"}, StartAction::Fail, {}},
        // Timetables: the stop, then the feed.
        {{"--timetable", "ST", "/data/feed"}, StartAction::Timetable, "/data/feed"},
        {{"--timetable=ST", "/data/feed.zip"}, StartAction::Timetable, "/data/feed.zip"},
        {{"--timetable", "ST"}, StartAction::Fail, {}},
        {{"--timetable-pdf", "o.pdf", "ST", "/data/feed"}, StartAction::TimetablePdf, "/data/feed"},
        {{"--timetable-pdf", "o.pdf", "/data/feed"}, StartAction::Fail, {}},
        {{"--timetable-pdf", "o.pdf", "ST", "a", "b"}, StartAction::Fail, {}},
        // Every pole: the PDF, the feed, and a folder for the CSVs only with it.
        {{"--timetable-all", "all.pdf", "/data/feed"}, StartAction::TimetableAll, "/data/feed"},
        {{"--timetable-all", "all.pdf", "/data/feed", "--csv-dir", "csv"}, StartAction::TimetableAll, "/data/feed"},
        {{"--timetable-all", "all.pdf"}, StartAction::Fail, {}},
        {{"--timetable-all", "all.pdf", "a", "b"}, StartAction::Fail, {}},
        {{"--timetable-all", "all.pdf", "/data/feed", "--csv-dir"}, StartAction::Fail, {}},
        {{"--csv-dir", "csv", "--timetable", "ST", "/data/feed"}, StartAction::Fail, {}},
        {{"--timetable", "ST", "/data/feed", "--date", "20260401"}, StartAction::Timetable, "/data/feed"},
        {{"--timetable", "ST", "/data/feed", "--date", "20260231"}, StartAction::Fail, {}},
        {{"--timetable", "ST", "/data/feed", "--date"}, StartAction::Fail, {}},
        {{"--timetable-pdf", "o.pdf", "ST", "/data/feed", "--date", "20260401"}, StartAction::Fail, {}},
        // Operating days, holidays and fares.
        {{"--service-days", "/data/feed"}, StartAction::ServiceDays, "/data/feed"},
        {{"--service-days"}, StartAction::Fail, {}},
        {{"--holidays", "2026"}, StartAction::Holidays, {}},
        {{"--holidays"}, StartAction::Fail, {}},
        {{"--holidays", "2026", "/data/feed"}, StartAction::Fail, {}},
        {{"--fare", "A", "B", "/data/feed"}, StartAction::Fare, "/data/feed"},
        {{"--fare", "A", "/data/feed"}, StartAction::Fail, {}},
        // Comparing and publishing.
        {{"--compare", "old.zip", "new"}, StartAction::Compare, "old.zip"},
        {{"--compare", "old.zip"}, StartAction::Fail, {}},
        {{"--compare", "a", "b", "c"}, StartAction::Fail, {}},
        {{"--publish", "out.zip", "/data/feed"}, StartAction::Publish, "/data/feed"},
        {{"--publish", "out.zip"}, StartAction::Fail, {}},
        // Proposed readings.
        {{"--suggest-readings", "/data/feed"}, StartAction::SuggestReadings, "/data/feed"},
        {{"--suggest-readings", "/data/feed", "--all"}, StartAction::SuggestReadings, "/data/feed"},
        {{"--suggest-readings"}, StartAction::Fail, {}},
        {{"--suggest-readings", "a", "b"}, StartAction::Fail, {}},
        {{"--all", "--check", "/data/feed"}, StartAction::Fail, {}},
        // A new feed: its folder and the four values of the operator.
        {{"--new-feed", "nf", "--agency-name", "A", "--corporate-number", "9234567890123", "--url", "https://a.jp/",
          "--phone", "03-1234-5678"}, StartAction::NewFeed, "nf"},
        {{"--agency-name=A", "--corporate-number=1", "--url=u", "--phone=p", "--new-feed=nf", "--edition", "2"},
         StartAction::NewFeed, "nf"},
        {{"--new-feed", "nf", "--agency-name", "A", "--url", "u", "--phone", "p"}, StartAction::Fail, {}},
        {{"--new-feed", "nf", "--agency-name", "A", "--corporate-number", "1", "--url", "u", "--phone", "p", "--edition",
          "auto"}, StartAction::Fail, {}},
        {{"--new-feed"}, StartAction::Fail, {}},
        {{"--new-feed", "nf", "other", "--agency-name", "A", "--corporate-number", "1", "--url", "u", "--phone", "p"},
         StartAction::Fail, {}},
        {{"--check", "/data/feed", "--agency-name", "A"}, StartAction::Fail, {}},
        {{"--frobnicate"}, StartAction::Fail, {}},
        {{"a", "b"}, StartAction::Fail, {}},
        // Qt's own options, with their values, are left to Qt: judged known
        // before any application object exists.
        {{"-platform", "offscreen"}, StartAction::OpenWindow, {}},
        {{"--platform", "offscreen", "/data/feed"}, StartAction::OpenWindow, "/data/feed"},
        {{"-style", "fusion", "-reverse", "/data/feed"}, StartAction::OpenWindow, "/data/feed"},
        {{"-style=fusion", "--check", "/data/feed"}, StartAction::Check, "/data/feed"},
        {{"-display", ":1", "-geometry", "800x600", "--version"}, StartAction::PrintVersion, {}},
        {{"-platformx"}, StartAction::Fail, {}},
        {{"--", "-platform"}, StartAction::OpenWindow, "-platform"},
    };
    // The expectations inside do not stop the loop, so one wrong row still lets the following ones
    // run and report.
    for (const Case &c : cases) {
        // Adds the joined arguments to any failure message of this round; without it a failure
        // would give the same source line for every row and not tell which one it was.
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const StartRequest r = ParseStartOptions(c.args);
        EXPECT_EQ(r.action, c.action);
        // Compared for refused lines too: "--check a b" has to return an empty path, not the "a"
        // that was read before the surplus "b" turned up.
        EXPECT_EQ(r.path, c.path);
        if (c.action == StartAction::Fail) {
            // Only the leading mark is fixed here, so the wording of a message can change freely;
            // FailureNamesTheArgument checks what it must mention.
            EXPECT_TRUE(r.error.startsWith(u'×')) << r.error.toStdString();
        } else {
            // An empty error goes with every action but Fail, so the two fields may never
            // disagree.
            EXPECT_TRUE(r.error.isEmpty());
        }
    }
}

// The table above expects SuggestReadings with and without --all; allNames is the only thing that
// tells the two requests apart.
TEST(StartOptions, AllGoesWithSuggestReadings)
{
    // The flag comes after the feed's path, so options are still recognised once a plain value has
    // been read. Only a preceding "--" ends that.
    EXPECT_TRUE(ParseStartOptions({QStringLiteral("--suggest-readings"), QStringLiteral("f"), QStringLiteral("--all")}).allNames);
    EXPECT_FALSE(ParseStartOptions({QStringLiteral("--suggest-readings"), QStringLiteral("f")}).allNames);
}

TEST(StartOptions, MapImageTakesItsFileAndSize)
{
    // No --size is given, so the size must come back as the default of 1200 by 800 and not as an
    // invalid QSize.
    const StartRequest plain = ParseStartOptions({"--map-image", "out.png", "feed"});
    EXPECT_EQ(plain.output, QStringLiteral("out.png"));
    EXPECT_EQ(plain.size, QSize(1200, 800));
    // Here --size precedes the --map-image it belongs to. Whether an option suits the action
    // therefore must not depend on their order; the same holds for --csv-dir before --timetable,
    // which the table expects to fail.
    const StartRequest sized = ParseStartOptions({"--size=640x480", "--map-image", "o.png", "feed"});
    EXPECT_EQ(sized.output, QStringLiteral("o.png"));
    EXPECT_EQ(sized.size, QSize(640, 480));
}

// The plain values are handed out by position, and the action decides which field each one fills.
// A change to that order for one action shows up here as a stop in the place of a file or a feed.
TEST(StartOptions, TimetableTakesItsStop)
{
    EXPECT_EQ(ParseStartOptions({"--timetable", "ST_1", "feed"}).stopId, QStringLiteral("ST_1"));
    // The date stands between the stop and the feed: with the option taken out, the remaining
    // values are still ST_1 and feed, in that order. The eight digits are turned into a QDate as
    // year, month and day.
    EXPECT_EQ(ParseStartOptions({"--timetable", "ST_1", "--date=20260401", "feed"}).date, QDate(2026, 4, 1));
    // Three values in a row: o.pdf becomes the output, ST_1 the stop and feed the path. With one
    // value fewer the line is refused, since nothing would tell whether the stop or the feed was
    // left out.
    const StartRequest pdf = ParseStartOptions({"--timetable-pdf", "o.pdf", "ST_1", "feed"});
    EXPECT_EQ(pdf.output, QStringLiteral("o.pdf"));
    EXPECT_EQ(pdf.stopId, QStringLiteral("ST_1"));
    EXPECT_EQ(pdf.path, QStringLiteral("feed"));
    // This action covers all poles and takes no stop, so the value after the PDF is already the
    // feed. The folder for the CSV files has a field of its own and does not count as a plain
    // value.
    const StartRequest all = ParseStartOptions({"--timetable-all", "all.pdf", "feed", "--csv-dir", "csv"});
    EXPECT_EQ(all.output, QStringLiteral("all.pdf"));
    EXPECT_EQ(all.csvDir, QStringLiteral("csv"));
    EXPECT_EQ(all.path, QStringLiteral("feed"));
}

TEST(StartOptions, FareAndHolidaysTakeTheirValues)
{
    const StartRequest fare = ParseStartOptions({"--fare", "A", "B", "feed"});
    // The stop the ride begins at shares stopId with the timetable actions; only the other end has
    // a separate field. Code that reads stopId must therefore look at the action first.
    EXPECT_EQ(fare.stopId, QStringLiteral("A"));
    EXPECT_EQ(fare.toStopId, QStringLiteral("B"));
    // The year is handed on as text, just as typed.
    EXPECT_EQ(ParseStartOptions({"--holidays=2019"}).year, QStringLiteral("2019"));
    // The second feed of a comparison; the first one is in path, as the table above checks.
    EXPECT_EQ(ParseStartOptions({"--compare", "old", "new"}).newPath, QStringLiteral("new"));
    EXPECT_EQ(ParseStartOptions({"--publish=o.zip", "feed"}).output, QStringLiteral("o.zip"));
}

TEST(StartOptions, ImportTimetableTakesItsSheetRouteAndDayType)
{
    // Both ways of giving a value are mixed in one line, "--route R1" and "--day-type=…", and the
    // options follow the two plain values, which are the sheet and then the feed.
    const StartRequest full = ParseStartOptions({"--import-timetable", "平日.csv", "feed", "--route", "R1", "--day-type=日曜・祝日"});
    EXPECT_EQ(full.action, StartAction::ImportTimetable);
    EXPECT_EQ(full.sheet, QStringLiteral("平日.csv"));
    EXPECT_EQ(full.path, QStringLiteral("feed"));
    EXPECT_EQ(full.routeId, QStringLiteral("R1"));
    EXPECT_EQ(full.dayType, QStringLiteral("日曜・祝日"));
    // Left out, the route and the day type are not errors: both come back empty, and that is how
    // the caller learns that neither was chosen.
    const StartRequest plain = ParseStartOptions({"--import-timetable=s.tsv", "feed"});
    EXPECT_EQ(plain.action, StartAction::ImportTimetable);
    EXPECT_TRUE(plain.routeId.isEmpty() && plain.dayType.isEmpty());
    // A day type the sheet cannot be for, no feed, or the options without the import.
    for (const QStringList &args : {QStringList{"--import-timetable", "s.csv", "feed", "--day-type", "月曜"},
                                    QStringList{"--import-timetable", "s.csv"}, QStringList{"--import-timetable"},
                                    QStringList{"--check", "feed", "--route", "R1"}}) {
        // The four lines fail for different reasons: a day type that is not accepted, one path
        // where two are needed, no path at all, and --route beside an action that does not take
        // it.
        const StartRequest r = ParseStartOptions(args);
        EXPECT_EQ(r.action, StartAction::Fail) << args.join(' ').toStdString();
        EXPECT_TRUE(r.error.startsWith(u'×')) << r.error.toStdString();
    }
    // The message must quote the refused value itself, since naming the option alone would not
    // show what was wrong with it.
    EXPECT_TRUE(ParseStartOptions({"--import-timetable", "s.csv", "feed", "--day-type", "月曜"}).error.contains(QStringLiteral("月曜")));
}

TEST(StartOptions, NewFeedTakesTheOperatorAndEdition)
{
    // The values come in both forms and in any order around one another; each is stored under its
    // own option, so only the folder nf is a plain value.
    const StartRequest r = ParseStartOptions({"--new-feed", "nf", "--agency-name", "みなと交通", "--corporate-number",
                                              "9234567890123", "--url=https://a.jp/", "--phone", "03-1234-5678", "--edition", "3"});
    EXPECT_EQ(r.action, StartAction::NewFeed);
    EXPECT_EQ(r.agencyName, QStringLiteral("みなと交通"));
    // Kept as text: the thirteen digits would not fit a 32-bit integer. The parser wants the value
    // to be present but does not judge it, for the table above accepts a corporate number of 1 and
    // a URL of "u".
    EXPECT_EQ(r.corporateNumber, QStringLiteral("9234567890123"));
    EXPECT_EQ(r.url, QStringLiteral("https://a.jp/"));
    EXPECT_EQ(r.phone, QStringLiteral("03-1234-5678"));
    // Unlike the operator's values the edition becomes a number, so with --new-feed a word such as
    // "auto" is refused.
    EXPECT_EQ(r.edition, 3);
    // Says that the edition was typed, which the number in edition alone could not tell from a
    // value nobody gave.
    EXPECT_TRUE(r.editionGiven);
}

TEST(StartOptions, ImportFaresTakesASheetOrAFlatPrice)
{
    // Without --flat there are two plain values, the fare sheet and then the feed, and flat stays
    // empty. An empty flat is thus the sign that the fares come from the sheet.
    const StartRequest board = ParseStartOptions({"--import-fares", "運賃.csv", "feed", "--route", "R1"});
    EXPECT_EQ(board.action, StartAction::ImportFares);
    EXPECT_EQ(board.sheet, QStringLiteral("運賃.csv"));
    EXPECT_EQ(board.path, QStringLiteral("feed"));
    EXPECT_EQ(board.routeId, QStringLiteral("R1"));
    EXPECT_TRUE(board.flat.isEmpty());
    // With --flat the one path is the feed's, the price before or after it.
    for (const QStringList &args : {QStringList{"--import-fares", "feed", "--flat", "200"},
                                    QStringList{"--import-fares", "--flat=200", "feed"}}) {
        // The single path changes its meaning with --flat: "--import-fares feed --flat 200" takes
        // it as the feed and leaves sheet empty, while one path without --flat is an error. As
        // --flat may come last, the path's role is settled only after the whole line is read.
        const StartRequest flat = ParseStartOptions(args);
        EXPECT_EQ(flat.action, StartAction::ImportFares) << args.join(' ').toStdString();
        EXPECT_TRUE(flat.sheet.isEmpty());
        EXPECT_EQ(flat.path, QStringLiteral("feed"));
        EXPECT_EQ(flat.flat, QStringLiteral("200"));
    }
    // Sheet and flat price exclude each other, so two paths together with --flat are refused, as
    // is an empty price. --day-type belongs to the timetable import and is not accepted here,
    // although --route is shared by both imports.
    for (const QStringList &args : {QStringList{"--import-fares", "s.csv"}, QStringList{"--import-fares"},
                                    QStringList{"--import-fares", "s.csv", "feed", "--flat", "200"},
                                    QStringList{"--import-fares", "s.csv", "feed", "more"},
                                    QStringList{"--import-fares", "feed", "--flat", ""},
                                    QStringList{"--check", "feed", "--flat", "200"},
                                    QStringList{"--import-fares", "s.csv", "feed", "--day-type", "平日"}}) {
        const StartRequest r = ParseStartOptions(args);
        EXPECT_EQ(r.action, StartAction::Fail) << args.join(' ').toStdString();
        EXPECT_TRUE(r.error.startsWith(u'×')) << r.error.toStdString();
    }
}

TEST(StartOptions, FailureNamesTheArgument)
{
    EXPECT_TRUE(ParseStartOptions({"--frobnicate"}).error.contains("--frobnicate"));
    // One feed can be opened at a time: "a" is taken as the path, and the message names "b", the
    // argument that was too many.
    EXPECT_TRUE(ParseStartOptions({"a", "b"}).error.contains(u'b'));
    EXPECT_TRUE(ParseStartOptions({"--check", "a", "b"}).error.contains(u'b'));
    // With a value missing there is no wrong argument to quote, so the message names the option
    // that lacks it.
    EXPECT_TRUE(ParseStartOptions({"--check"}).error.contains(QStringLiteral("--check")));
}

TEST(StartOptions, UsageNamesEveryOptionAndVersionTheNumber)
{
    const QString usage = UsageText();
    EXPECT_TRUE(usage.startsWith(QStringLiteral("使い方: gtfs-jp-editor")));
    // The list is written out by hand, so an option added to the parser is looked for in the usage
    // text only once it is added here as well.
    for (const char *option : {"--help", "-h", "--version", "--check", "--map-image", "--size", "--timetable", "--timetable-pdf", "--timetable-all", "--csv-dir", "--date", "--service-days", "--holidays", "--fare", "--compare", "--publish", "--suggest-readings", "--all", "--fix", "--import-timetable", "--route", "--day-type", "--new-feed", "--agency-name", "--corporate-number", "--url", "--phone", "--import-fares", "--flat"})
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(usage.endsWith(u'\n'));
    // Each option begins a line of its own.
    for (const QString &line : usage.split(u'\n'))
        EXPECT_FALSE(QRegularExpression(QStringLiteral("\\S\\s+--[a-z]+ (auto|PATH|OUT)")).match(line).hasMatch()) << line.toStdString();
    // The whole output has to be one line with its line feed. The version needs at least two
    // numbers joined by a dot: 1.2 and 1.2.3 match, a bare 1 does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Tamarack GTFS Editor \\(gtfs-jp-editor\\) [0-9]+(\\.[0-9]+)+\n$"))
                    .match(VersionText())
                    .hasMatch())
        << VersionText().toStdString();
}

} // namespace
