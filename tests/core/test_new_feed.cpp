// A feed made from nothing: the operator's values refused before anything is
// written, the files of each edition with exactly the edition's headers, the
// check of the new feed naming only what it still lacks, and --new-feed's
// exit status with nothing written on a refusal.
#include "app/commands/new_feed_command.h"
#include "check_fixture.h"
#include "command_capture.h"
#include "feed/edition_choice.h"
#include "feed/new_feed.h"
#include "io/line_buffer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <set>

namespace {

// The edition chosen for a folder is kept in the user's settings: in a folder
// of the test's own.
class TemporaryHome : public ::testing::Environment
{
public:
    // Runs before the first test, so the settings paths are redirected before any test calls
    // WriteNewFeed or SavedEditionChoice. QSettings::setPath does not affect QSettings objects
    // that already exist, so the order matters.
    void SetUp() override
    {
        m_home = std::make_unique<QTemporaryDir>();
        // The environment and QSettings are both pointed at the same temporary folder, so code
        // that finds its configuration through either one stays out of the real user's settings.
        qputenv("HOME", m_home->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home->path() + QStringLiteral("/.config")).toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home->path() + QStringLiteral("/.config"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home->path() + QStringLiteral("/.config"));
    }
    // Destroying the QTemporaryDir deletes the folder with the settings written in it.
    void TearDown() override { m_home.reset(); }

private:
    // Held from SetUp to TearDown, because the folder disappears with this object and the tests in
    // between share it.
    std::unique_ptr<QTemporaryDir> m_home;
};
// Registered while globals are initialised, before the tests run. GoogleTest takes ownership of
// the environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment *const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

// A request that NewFeedValueProblem accepts. The refusal tests change one value of it, so a
// refusal can only come from that value.
feed::NewFeedRequest Minato(Edition edition = kNewestEdition)
{
    feed::NewFeedRequest r;
    r.agencyName = QStringLiteral("みなと交通");
    // The first digit checks the other twelve. Counted from the right, 234567890123 has
    // 3+1+9+7+5+3 = 28 in the odd places and 2+0+8+6+4+2 = 22 in the even ones; 28 + 2×22 = 72, 72
    // mod 9 is 0, and 9 − 0 gives the leading 9.
    r.corporateNumber = QStringLiteral("9234567890123");
    r.url = QStringLiteral("https://bus.example.jp/");
    r.phone = QStringLiteral("03-1234-5678");
    r.edition = edition;
    // Fills both dates from the first day: 2026-04-01 gives an end of 2027-03-31, the last day of
    // a full year.
    feed::DefaultFeedPeriod(QDate(2026, 4, 1), r.start, r.end);
    return r;
}

// Splits a written file into its lines after checking for the three-byte UTF-8 mark and dropping
// it. Empty parts are skipped, so the line break at the end adds no line: a file with only a
// header counts 1, one with a row counts 2.
QStringList Lines(const QByteArray &bytes)
{
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    return QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Hidden entries are listed too, so a dot file in the folder also shows up in the counts and
// comparisons. A folder that does not exist gives an empty list, the same as an empty one.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TEST(NewFeed, OperatorValuesAreRefusedWithTheirReason)
{
    struct Case
    {
        // A name that matches no branch in the loop below leaves Minato's request as it is.
        const char *field;   // which value is changed
        const char *value;
        const char *problem;   // a part of the message; empty when accepted
    };
    // Changing the last digit of Minato's number from 3 to 4 raises the weighted sum from 72 to
    // 73; 73 mod 9 is 1, so the message names 9 − 1 = 8. The number cases also cover 12 and 14
    // digits, a full-width digit, a letter, and 13 good digits with a suffix.
    const Case cases[] = {
        {"", "", ""},
        {"number", "8000020130001", ""},            // 東京都, the standard's example
        {"number", " 7000012050002 ", ""},          // blanks around are left out
        {"number", "9234567890124", "検査用数字が合いません（残りの12桁からは「8」）"},
        {"number", "1234567890123", "検査用数字が合いません（残りの12桁からは「9」）"},
        {"number", "923456789012", "13桁の半角数字"},
        {"number", "92345678901234", "13桁の半角数字"},
        {"number", "９234567890123", "13桁の半角数字"},
        {"number", "A234567890123", "13桁の半角数字"},
        {"number", "9234567890123_1", "13桁の半角数字"},
        {"name", "  ", "事業者名を入力"},
        {"url", "bus.example.jp", "http:// か https://"},
        {"url", "ftp://bus.example.jp/", "http:// か https://"},
        {"url", "", "http:// か https://"},
        {"url", "http://bus.example.jp/", ""},
        {"phone", "0312345678", ""},
        {"phone", "090-1234-5678", ""},
        {"phone", "0120-123-456", ""},
        {"phone", "03-1234-567", "電話番号"},
        {"phone", "０３-1234-5678", "電話番号"},
        {"phone", "", "電話番号"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        feed::NewFeedRequest r = Minato();
        const QString value = QString::fromUtf8(c.value);
        const std::string field = c.field;
        if (field == "number")
            r.corporateNumber = value;
        else if (field == "name")
            r.agencyName = value;
        else if (field == "url")
            r.url = value;
        else if (field == "phone")
            r.phone = value;
        const QString problem = feed::NewFeedValueProblem(r);
        // An accepted value must give no message at all, so a case without expected text checks
        // for emptiness instead of searching for a part.
        if (*c.problem == 0) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        } else {
            // Refusals carry this mark in the message itself; the command test below expects the
            // same mark at the start of its error output.
            EXPECT_TRUE(problem.startsWith(u'×')) << problem.toStdString();
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
        }
    }
}

TEST(NewFeed, EachEditionsFilesWithItsHeadersAndTheOperatorsRows)
{
    // The order of the names counts as well: they are compared as a list with the order in which
    // NewFeedFiles returns the files.
    const std::map<Edition, QStringList> kFiles = {
        {Edition::First,
         {"agency.txt", "agency_jp.txt", "stops.txt", "routes.txt", "trips.txt", "stop_times.txt", "calendar.txt",
          "fare_attributes.txt", "fare_rules.txt", "feed_info.txt", "translations.txt"}},
        {Edition::Second,
         {"agency.txt", "agency_jp.txt", "stops.txt", "routes.txt", "trips.txt", "stop_times.txt", "calendar.txt",
          "fare_attributes.txt", "fare_rules.txt", "feed_info.txt", "translations.txt"}},
        {Edition::Third,
         {"agency.txt", "agency_jp.txt", "stops.txt", "routes.txt", "trips.txt", "stop_times.txt", "calendar.txt",
          "fare_attributes.txt", "fare_rules.txt", "feed_info.txt", "translations.txt"}},
        {Edition::Fourth,
         {"agency.txt", "agency_jp.txt", "stops.txt", "routes.txt", "trips.txt", "stop_times.txt", "calendar.txt",
          "fare_attributes.txt", "fare_rules.txt", "shapes.txt", "transfers.txt", "feed_info.txt", "translations.txt",
          "attributions.txt"}},
    };
    for (const auto &[edition, names] : kFiles) {
        SCOPED_TRACE(EditionName(edition).toStdString());
        // Every header exactly as the edition's template writes it.
        LineBuffer table;
        // The expected headers come from the edition's own help text, not from a copy in this
        // test, so a changed template changes what is expected here.
        for (const QString &line : EditionHelpLines(edition))
            table.Add(line);
        std::map<QString, QString> headers;
        for (const TemplateFile &f : TemplateFiles(table))
            headers[f.name] = f.header;

        const auto files = feed::NewFeedFiles(Minato(edition));
        QStringList written;
        for (const auto &[name, bytes] : files) {
            written << name;
            const QStringList lines = Lines(bytes);
            // Stops the test here, since the next check reads the first line.
            ASSERT_FALSE(lines.isEmpty()) << name.toStdString();
            // A file the template does not know gets an empty header from the map, which can never
            // equal a line from Lines, so it fails here too.
            EXPECT_EQ(lines[0], headers[name]) << name.toStdString();
            // These files describe the operator and get one row under the header; the others hold
            // the header alone.
            const bool operatorFile = name == u"agency.txt" || name == u"agency_jp.txt" || name == u"feed_info.txt"
                                      || name == u"attributions.txt";
            EXPECT_EQ(lines.size(), operatorFile ? 2 : 1) << name.toStdString();
        }
        EXPECT_EQ(written, names);

        // Pairs each header name with the value in the same column. The plain split at commas is
        // enough because none of Minato's values contains one. It needs a file with a data row,
        // and a name not among the files gives an empty map.
        const auto rowOf = [&](const QString &file) {
            std::map<QString, QString> row;
            for (const auto &[name, bytes] : files) {
                if (name != file)
                    continue;
                const QStringList lines = Lines(bytes);
                const QStringList head = lines[0].split(u','), values = lines[1].split(u',');
                // value() gives an empty string when the row is shorter than the header, so a
                // missing trailing value reads as empty.
                for (qsizetype i = 0; i < head.size(); ++i)
                    row[head[i]] = values.value(i);
            }
            return row;
        };
        // Not const, because looking up a column with [] may insert it; a column that is absent
        // then reads as empty.
        auto agency = rowOf(QStringLiteral("agency.txt"));
        EXPECT_EQ(agency["agency_id"], QStringLiteral("9234567890123"));
        EXPECT_EQ(agency["agency_name"], QStringLiteral("みなと交通"));
        EXPECT_EQ(agency["agency_url"], QStringLiteral("https://bus.example.jp/"));
        EXPECT_EQ(agency["agency_timezone"], QStringLiteral("Asia/Tokyo"));
        EXPECT_EQ(agency["agency_lang"], QStringLiteral("ja"));
        EXPECT_EQ(agency["agency_phone"], QStringLiteral("03-1234-5678"));
        auto jp = rowOf(QStringLiteral("agency_jp.txt"));
        EXPECT_EQ(jp["agency_id"], QStringLiteral("9234567890123"));
        EXPECT_EQ(jp["agency_official_name"], QStringLiteral("みなと交通"));
        auto info = rowOf(QStringLiteral("feed_info.txt"));
        EXPECT_EQ(info["feed_publisher_name"], QStringLiteral("みなと交通"));
        EXPECT_EQ(info["feed_publisher_url"], QStringLiteral("https://bus.example.jp/"));
        EXPECT_EQ(info["feed_lang"], QStringLiteral("ja"));
        EXPECT_EQ(info["feed_start_date"], QStringLiteral("20260401"));
        EXPECT_EQ(info["feed_end_date"], QStringLiteral("20270331"));
        // The version is expected to be the first day of the period, in the same form as
        // feed_start_date.
        EXPECT_EQ(info["feed_version"], QStringLiteral("20260401"));
        if (edition == Edition::Fourth) {
            // Who made the feed: the operator, as producer and operator.
            auto attribution = rowOf(QStringLiteral("attributions.txt"));
            EXPECT_EQ(attribution["organization_name"], QStringLiteral("みなと交通"));
            EXPECT_EQ(attribution["is_producer"], QStringLiteral("1"));
            EXPECT_EQ(attribution["is_operator"], QStringLiteral("1"));
            // Left empty, since the operator is credited only as producer and operator.
            EXPECT_EQ(attribution["is_authority"], QString());
            EXPECT_EQ(attribution["attribution_url"], QStringLiteral("https://bus.example.jp/"));
        }
    }
}

// What the check of a new feed finds is what the feed still lacks: the rows
// of its empty files and the routes of its agency; nothing about what it was
// written with.
TEST(NewFeed, ChecksWithOnlyWhatIsStillMissing)
{
    using Findings = std::set<std::pair<QString, QString>>;   // code, file
    // The same empty file is reported under a different code depending on whether the edition
    // requires it.
    const auto empty = [](const QString &file, bool required) {
        return std::pair{required ? QStringLiteral("empty_required_file") : QStringLiteral("empty_file"), file};
    };
    // Expected in every edition; the sets below add only what differs between editions.
    const Findings core = {
        {QStringLiteral("unused_agency"), QStringLiteral("agency.txt")},
        empty("stops.txt", true),  empty("routes.txt", true), empty("trips.txt", true),
        empty("stop_times.txt", true), empty("calendar.txt", true), empty("translations.txt", true),
    };
    const auto with = [&](Findings more) {
        more.insert(core.begin(), core.end());
        return more;
    };
    // The fare files make the difference: both optional in the first edition, both required in the
    // second and third, and only fare_attributes.txt required in the fourth, which also has the
    // optional shapes.txt and transfers.txt.
    const std::map<Edition, Findings> kExpected = {
        {Edition::First, with({empty("fare_attributes.txt", false), empty("fare_rules.txt", false)})},
        {Edition::Second, with({empty("fare_attributes.txt", true), empty("fare_rules.txt", true)})},
        {Edition::Third, with({empty("fare_attributes.txt", true), empty("fare_rules.txt", true)})},
        {Edition::Fourth, with({empty("fare_attributes.txt", true), empty("fare_rules.txt", false), empty("shapes.txt", false),
                                empty("transfers.txt", false)})},
    };
    for (const auto &[edition, expected] : kExpected) {
        SCOPED_TRACE(EditionName(edition).toStdString());
        QTemporaryDir dir;
        // The folder does not exist yet and its name is not ASCII, so creating it and saving its
        // edition are tried with such a path.
        const QString folder = dir.filePath(QStringLiteral("新しいフィード"));
        QString error;
        ASSERT_TRUE(feed::WriteNewFeed(folder, Minato(edition), &error)) << error.toStdString();
        // WriteNewFeed also records the edition for the folder, so a later opening can find it.
        EXPECT_EQ(SavedEditionChoice(folder), int(edition));
        // The check is run as of a day inside the feed's period, 2026-04-01 to 2027-03-31, so no
        // finding about its dates is expected.
        const check::Result r = checktest::CheckFolder(folder, QDate(2026, 6, 1), int(edition));
        Findings found;
        // A set keeps each pair of code and file once, so repeated findings do not matter, while a
        // missing or an additional pair fails.
        for (const check::Finding &f : r.findings)
            found.insert({f.code, f.file});
        EXPECT_EQ(found, expected) << checktest::Listing(r);
    }
}

TEST(NewFeed, OnlyAnEmptyOrMissingFolderAndNothingWrittenOnARefusal)
{
    QTemporaryDir dir;
    // A missing folder, and the folders above it, are made.
    const QString deep = dir.filePath(QStringLiteral("a/b/feed"));
    QString error;
    EXPECT_TRUE(feed::WriteNewFeed(deep, Minato(), &error)) << error.toStdString();
    // The newest edition's 14 files and nothing else, such as a leftover temporary file.
    EXPECT_EQ(Entries(deep).size(), 14);
    // An empty folder is taken.
    const QString emptyFolder = dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(emptyFolder);
    EXPECT_TRUE(feed::WriteNewFeed(emptyFolder, Minato(Edition::Second), &error)) << error.toStdString();
    EXPECT_EQ(Entries(emptyFolder).size(), 11);

    // A folder with anything in it (a hidden file too) is refused untouched.
    const QString used = dir.filePath(QStringLiteral("used"));
    QDir().mkpath(used);
    QFile hidden(QDir(used).filePath(QStringLiteral(".memo")));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    // Opening and closing is enough to create the file; it stays empty, yet its presence must
    // still cause the refusal.
    hidden.close();
    EXPECT_FALSE(feed::WriteNewFeed(used, Minato(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("空ではありません"))) << error.toStdString();
    EXPECT_EQ(Entries(used), QStringList{QStringLiteral(".memo")});
    // A file is no folder.
    EXPECT_FALSE(feed::WriteNewFeed(hidden.fileName(), Minato(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("フォルダではありません"))) << error.toStdString();
    // A wrong value writes nothing, not even the folder.
    feed::NewFeedRequest wrong = Minato();
    // Only the last digit differs from the accepted number, so the leading 9 no longer fits and
    // the expected check digit is 8.
    wrong.corporateNumber = QStringLiteral("9234567890124");
    const QString never = dir.filePath(QStringLiteral("never"));
    EXPECT_FALSE(feed::WriteNewFeed(never, wrong, &error));
    EXPECT_FALSE(QFileInfo::exists(never));
}

TEST(NewFeed, CommandExitsZeroOrTwoWithNothingWritten)
{
    QTemporaryDir dir;
    // Runs the command with both output streams captured, so its status, normal output and error
    // output can be checked separately.
    const auto run = [](const QString &folder, const feed::NewFeedRequest &r) {
        return commandtest::Capture([&](std::FILE *out, std::FILE *err) { return RunNewFeedCommand(folder, r, out, err); });
    };
    const QString folder = dir.filePath(QStringLiteral("feed"));
    feed::NewFeedRequest r = Minato(Edition::Third);
    // Null dates leave the period to the command.
    r.start = r.end = QDate();   // the command's own period: from today for a year
    const commandtest::CommandRun ok = run(folder, r);
    EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
    EXPECT_TRUE(ok.out.startsWith(QStringLiteral("◎第3版の新しいフィードをフォルダ"))) << ok.out.toStdString();
    EXPECT_TRUE(ok.err.isEmpty());
    EXPECT_EQ(Entries(folder).size(), 11);
    QFile info(QDir(folder).filePath(QStringLiteral("feed_info.txt")));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    QDate start, end;
    feed::DefaultFeedPeriod(QDate::currentDate(), start, end);
    // Language, start and end are matched as neighbouring columns, with the dates worked out again
    // from today by the same function.
    EXPECT_TRUE(info.readAll().contains(QStringLiteral(",ja,%1,%2,").arg(start.toString(u"yyyyMMdd"), end.toString(u"yyyyMMdd")).toUtf8()));

    struct Refusal
    {
        const char *why;
        QString folder;
        feed::NewFeedRequest request;
        QString message;
    };
    feed::NewFeedRequest badDigit = Minato(), badUrl = Minato();
    badDigit.corporateNumber = QStringLiteral("1234567890123");
    badUrl.url = QStringLiteral("www.example.jp");
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    // Messages are compared whole, including the final line break. The last case reuses the folder
    // filled by the successful run above, so that run must come first.
    const Refusal refusals[] = {
        {"check digit", fresh, badDigit, QStringLiteral("×法人番号「1234567890123」の先頭の検査用数字が合いません（残りの12桁からは「9」）。\n")},
        {"url", fresh, badUrl, QStringLiteral("×URLは http:// か https:// で始まるアドレスを入力してください: www.example.jp\n")},
        {"not empty", folder, Minato(),
         QStringLiteral("×フォルダ「%1」は空ではありません。新しいフィードは空のフォルダか、まだないフォルダに作ります。\n")
             .arg(QDir::toNativeSeparators(folder))},
    };
    for (const Refusal &c : refusals) {
        SCOPED_TRACE(c.why);
        // Listed before the run so that the refusal can be shown to leave the folder's entries as
        // they were.
        const QStringList before = Entries(c.folder);
        const commandtest::CommandRun run2 = run(c.folder, c.request);
        EXPECT_EQ(run2.status, 2);
        EXPECT_EQ(run2.err, c.message);
        EXPECT_TRUE(run2.out.isEmpty());
        EXPECT_EQ(Entries(c.folder), before);
    }
    // Entries gives the same empty list for a missing folder and an empty one, so only this shows
    // that the refused runs did not create the folder.
    EXPECT_FALSE(QFileInfo::exists(fresh));
}

} // namespace
