// How the checker reads what the window would also read: past an unclosed
// quote, files in Shift_JIS or UTF-16, the GTFS reference's own fields, and
// findings that name the line of the file their value stands in.
#include "check_fixture.h"

#include "app/commands/check_command.h"
#include "check/report.h"
#include "io/csv_reader.h"

#include <gtest/gtest.h>

#include "check/rules.h"

using namespace checktest;

namespace {

check::Result CheckFeedText(const Feed &feed)
{
    QTemporaryDir dir;
    WriteFeed(dir.path(), feed);
    return CheckFolder(dir.path());
}

qint64 CountOf(const check::Result &r, const char *code)
{
    const auto it = r.countByCode.find(QString::fromLatin1(code));
    return it == r.countByCode.end() ? 0 : it->second;
}

// The record reader, read on past each unclosed quote: the records and their
// first lines.
TEST(CheckReading, RecordReaderReadsOnPastAnUnclosedQuote)
{
    struct Case
    {
        const char *text;
        std::vector<std::pair<int, std::vector<QByteArray>>> records;
    };
    const Case cases[] = {
        {"a,\"b,c\nd,e\n", {{1, {"a", "\"b", "c"}}, {2, {"d", "e"}}}},
        // A closed quoted field before the unclosed one keeps its rules.
        {"\"x,y\",\"b\r\nd,e\r\n", {{1, {"x,y", "\"b"}}, {2, {"d", "e"}}}},
        // On the last line, without a line end.
        {"a\n\"b,c", {{1, {"a"}}, {2, {"\"b", "c"}}}},
        // A quote that closes on a later line is no fault: it stays one value.
        {"a,\"b\nc\",d\ne\n", {{1, {"a", "b\nc", "d"}}, {3, {"e"}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        csv::RecordReader reader(QByteArrayView(c.text, qsizetype(std::strlen(c.text))));
        std::vector<std::pair<int, std::vector<QByteArray>>> got;
        while (reader.Next()) {
            while (reader.End() == csv::RecordEnd::UnclosedQuote)
                ASSERT_TRUE(reader.ReadAgainWithQuoteAsText());
            std::vector<QByteArray> fields;
            for (int i = 0; i < reader.FieldCount(); ++i)
                fields.push_back(reader.Field(i).toByteArray());
            got.push_back({reader.Line(), fields});
        }
        EXPECT_EQ(got, c.records);
    }
    // Without the call the reader keeps the loader's reading: one value to the end.
    csv::RecordReader reader(QByteArrayView("a,\"b,c\nd,e\n"));
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.End(), csv::RecordEnd::UnclosedQuote);
    EXPECT_EQ(reader.Field(1), QByteArrayView("b,c\nd,e\n"));
    EXPECT_FALSE(reader.Next());
}

TEST(CheckReading, UnclosedQuoteIsReportedAndTheRestStillChecked)
{
    Feed feed = CleanFeed();
    feed["stops.txt"][3] = "S2_1,,\"市役所,,35.690000,139.770000,Z1,,0,,,";
    feed["stops.txt"][4] = "S3_1,,病院,,35.700000,東経139度,Z2,,0,,,";
    const check::Result r = CheckFeedText(feed);
    EXPECT_NE(Find(r, QStringLiteral("unclosed_quote"), QStringLiteral("stops.txt"), 4, QString()), nullptr) << Listing(r);
    // The line after it is checked, and the stops it defines are known.
    EXPECT_NE(Find(r, QStringLiteral("invalid_number"), QStringLiteral("stops.txt"), 5, QStringLiteral("stop_lon")), nullptr)
        << Listing(r);
    EXPECT_EQ(CountOf(r, "unknown_stop_id"), 0) << Listing(r);
    EXPECT_EQ(CountOf(r, "unclosed_quote"), 1);
}

TEST(CheckReading, UnclosedQuoteInTheHeaderStillReadsTheRows)
{
    Feed feed = CleanFeed();
    feed["office_jp.txt"] = {"office_id,\"office_name,office_url,office_phone", "O1,本町営業所,,03-1234-5679",
                             "O1,北営業所,,"};
    const check::Result r = CheckFeedText(feed);
    EXPECT_NE(Find(r, QStringLiteral("unclosed_quote"), QStringLiteral("office_jp.txt"), 1, QString()), nullptr)
        << Listing(r);
    EXPECT_NE(Find(r, QStringLiteral("duplicate_key"), QStringLiteral("office_jp.txt"), 3, QStringLiteral("office_id")),
              nullptr)
        << Listing(r);
    EXPECT_EQ(CountOf(r, "unknown_office_id"), 0) << Listing(r);
}

// The feed's stop names in code page 932.
QByteArray Cp932(QByteArray utf8)
{
    const std::pair<const char *, const char *> names[] = {
        {"駅前", "\x89\x77\x91\x4f"}, {"市役所", "\x8e\x73\x96\xf0\x8f\x8a"}, {"病院", "\x95\x61\x89\x40"}};
    for (const auto &[name, sjis] : names)
        utf8.replace(name, sjis);
    return utf8;
}

QByteArray Utf16Le(const char *utf8)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : QString::fromUtf8(utf8)) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// A file that is not UTF-8 is said once, then checked as the window reads it
// after asking.
TEST(CheckReading, ShiftJisAndUtf16FilesAreCheckedAsDecoded)
{
    Feed feed = CleanFeed();
    const char *stops =
        "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,stop_url,location_type,parent_station,"
        "stop_timezone,wheelchair_boarding\n"
        "S1,,駅前,,35.681000,139.767000,Z1,,1,,,\n"
        "S1_1,,駅前,,35.681200,139.767100,Z1,,0,S1,,\n"
        "S2_1,,市役所,,35.69x,139.770000,Z1,,0,,,\n"
        "S3_1,,病院,,35.700000,139.775000,Z2,,3,,,\n";
    const QByteArray sjis = Cp932(stops);
    feed.erase("stops.txt");
    feed["agency.txt"][1] = "9234567890123,みなと交通,bus.example.jp,Asia/Tokyo,ja,03-1234-5678,,info@example.jp";
    const std::string agency = feed["agency.txt"][0] + "\n" + feed["agency.txt"][1] + "\n";
    feed.erase("agency.txt");
    QTemporaryDir dir;
    WriteFeed(dir.path(), feed);
    for (const auto &[name, bytes] : {std::pair<QString, QByteArray>{QStringLiteral("stops.txt"), sjis},
                                      {QStringLiteral("agency.txt"), Utf16Le(agency.c_str())}}) {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const check::Result r = CheckFolder(dir.path());
    EXPECT_NE(Find(r, QStringLiteral("not_utf8"), QStringLiteral("stops.txt"), 0, QString()), nullptr) << Listing(r);
    EXPECT_NE(Find(r, QStringLiteral("not_utf8"), QStringLiteral("agency.txt"), 0, QString()), nullptr) << Listing(r);
    EXPECT_EQ(CountOf(r, "not_utf8"), 2);
    EXPECT_NE(Find(r, QStringLiteral("invalid_number"), QStringLiteral("stops.txt"), 4, QStringLiteral("stop_lat")), nullptr)
        << Listing(r);
    EXPECT_NE(Find(r, QStringLiteral("invalid_enum_value"), QStringLiteral("stops.txt"), 5, QStringLiteral("location_type")),
              nullptr)
        << Listing(r);
    EXPECT_NE(Find(r, QStringLiteral("invalid_url"), QStringLiteral("agency.txt"), 2, QStringLiteral("agency_url")), nullptr)
        << Listing(r);
    // The decoded stops and agency are known to the files that name them.
    EXPECT_EQ(CountOf(r, "unknown_stop_id"), 0) << Listing(r);
    EXPECT_EQ(CountOf(r, "unknown_agency_id"), 0) << Listing(r);
    // The names read right: their readings in translations.txt match them.
    EXPECT_EQ(CountOf(r, "missing_stop_name_reading"), 0) << Listing(r);
}

// Fields of the GTFS reference that GTFS-JP's tables leave out are known and
// checked by their kind; a value in a field GTFS-JP calls 不要 is a note, once
// a field.
TEST(CheckReading, FieldsOfTheGtfsReferenceAreKnown)
{
    Feed feed = CleanFeed();
    feed["routes.txt"][0] += ",route_sort_order,continuous_pickup,continuous_drop_off";
    feed["routes.txt"][1] += ",x,5,1";
    feed["stops.txt"][0] += ",platform_code,tts_stop_name,level_id";
    for (size_t i = 1; i < feed["stops.txt"].size(); ++i)
        feed["stops.txt"][i] += ",1番のりば,えきまえ,L1";
    feed["stop_times.txt"][0] += ",continuous_pickup";
    feed["stop_times.txt"][1] += ",1";
    feed["stops.txt"][3] = "S2_1,,市役所,,35.690000,139.770000,Z1,,0,,,1,A,しやくしょ,L1";
    feed["stops.txt"][4] = "S3_1,,病院,,35.700000,139.775000,Z2,,0,,,2,B,びょういん,L1";
    feed["feed_info.txt"][0] += ",default_lang,feed_contact_email";
    feed["feed_info.txt"][1] += ",ja,info@example.jp";
    const check::Result r = CheckFeedText(feed);
    EXPECT_EQ(CountOf(r, "unknown_column"), 0) << Listing(r);
    EXPECT_NE(Find(r, QStringLiteral("invalid_integer"), QStringLiteral("routes.txt"), 2, QStringLiteral("route_sort_order")),
              nullptr)
        << Listing(r);
    EXPECT_NE(Find(r, QStringLiteral("invalid_enum_value"), QStringLiteral("routes.txt"), 2,
                   QStringLiteral("continuous_pickup")),
              nullptr)
        << Listing(r);
    EXPECT_EQ(CountOf(r, "invalid_enum_value"), 1) << Listing(r);
    const check::Finding *notNeeded = Find(r, QStringLiteral("value_in_not_needed_field"), QStringLiteral("stops.txt"), 4,
                                           QStringLiteral("wheelchair_boarding"));
    ASSERT_NE(notNeeded, nullptr) << Listing(r);
    EXPECT_EQ(notNeeded->severity, check::Severity::Info);
    EXPECT_EQ(CountOf(r, "value_in_not_needed_field"), 1) << Listing(r);
}

// A service whose calendar.txt row lacks values (so no period) and which
// calendar_dates.txt names too is reported at its calendar.txt row.
TEST(CheckReading, ServiceFindingsStandInTheFileOfTheirLine)
{
    Feed feed = CleanFeed();
    feed["calendar.txt"][2] = "土休日,0,0,0-0,0,1,1,20260401,20270331";
    feed["calendar_dates.txt"] = {"service_id,date,exception_type", "平日,20261231,2"};
    feed["trips.txt"].pop_back();
    feed["stop_times.txt"].resize(4);
    const check::Result r = CheckFeedText(feed);
    const check::Finding *unused =
        Find(r, QStringLiteral("unused_service"), QStringLiteral("calendar.txt"), 3, QStringLiteral("service_id"));
    EXPECT_NE(unused, nullptr) << Listing(r);
    for (const check::Finding &f : r.findings) {
        if (f.file == QStringLiteral("calendar_dates.txt")) {
            EXPECT_LE(f.line, 2) << f.code.toStdString();
        }
    }
    // And the service that runs on no day: in calendar.txt too.
    feed["trips.txt"].push_back("R1,土休日,T2,駅前,,1,,SH1,,,,,O1");
    feed["calendar_dates.txt"].push_back("土休日,20261231,2");
    const check::Result never = CheckFeedText(feed);
    EXPECT_NE(Find(never, QStringLiteral("service_never_active"), QStringLiteral("calendar.txt"), 3,
                   QStringLiteral("service_id")),
              nullptr)
        << Listing(never);
}

// Placeholders in file names and values stay text: a file named "%1.txt" and
// a stop named "%2" shift no field of a message or of the command's line.
TEST(CheckReading, PercentSignsInNamesAndValuesStayText)
{
    Feed feed = CleanFeed();
    feed["%1.txt"] = {"memo", "x"};
    feed["stops.txt"][4] = "S3_1,,%2,,35.700000,139.775000,Z2,,0,,,";
    feed["stop_times.txt"][3] = "T1,08:10:00,08:10:00,%1%2,3,,0,0,2200,";
    const check::Result r = CheckFeedText(feed);
    const check::Finding *file = Find(r, QStringLiteral("unknown_file"), QStringLiteral("%1.txt"), 0, QString());
    ASSERT_NE(file, nullptr) << Listing(r);
    EXPECT_EQ(file->message, QStringLiteral("%1.txt は規格にないファイルです。"));
    EXPECT_EQ(check::FindingLine(*file), QStringLiteral("%1.txt:0:: info: %1.txt は規格にないファイルです。 [unknown_file]"));
    const check::Finding *stop =
        Find(r, QStringLiteral("unknown_stop_id"), QStringLiteral("stop_times.txt"), 4, QStringLiteral("stop_id"));
    ASSERT_NE(stop, nullptr) << Listing(r);
    EXPECT_EQ(check::FindingLine(*stop),
              QStringLiteral("stop_times.txt:4:stop_id: error: stop_id「%1%2」はstops.txtにありません。 [unknown_stop_id]"));
    const check::Finding *reading = Find(r, QStringLiteral("missing_stop_name_reading"), QStringLiteral("stops.txt"), 5,
                                         QStringLiteral("stop_name"));
    ASSERT_NE(reading, nullptr) << Listing(r);
    EXPECT_TRUE(reading->message.contains(QStringLiteral("「%2」"))) << reading->message.toStdString();
}

} // namespace
