// Checks the layout and key rows of the built-in GTFS-JP field help table.
#include "data/help_table.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace {

// Holds the lines from BuiltinHelpLines against fixed expectations: the full order of headers,
// field rows and blank lines, some rows word for word, a pattern for the field rows, and phrases
// tied to one field of one section. Each test fetches the lines itself, so the order of the tests
// does not matter. ExpectedSections gives the layout test its names and their order, and
// IsSectionLine tells headers from field rows wherever a test walks the lines. Adding or removing
// a field means changing that table and also the totals checked after the walk.
struct Section {
    const char *header;
    std::vector<const char *> fields;
};

const std::vector<Section> &ExpectedSections()
{
    // Headers are compared whole, so the kind of blank counts: office_jp.txt has one U+3000 before
    // its closing mark, calendar_dates.txt two plain spaces.
    static const std::vector<Section> sections = {
        {"◆agency.txt:4-2-1. 事業者情報",
         {"agency_id", "agency_name", "agency_url", "agency_timezone", "agency_lang", "agency_phone",
          "agency_fare_url", "agency_email"}},
        {"◆agency_jp.txt:4-2-1.事業者追加情報",
         {"agency_id", "agency_official_name", "agency_zip_number", "agency_address",
          "agency_president_pos", "agency_president_name"}},
        {"◆stops.txt:4-2-2. 停留所・標柱情報",
         {"stop_id", "stop_code", "stop_name", "stop_desc", "stop_lat", "stop_lon", "zone_id", "stop_url",
          "location_type", "parent_station", "stop_timezone", "wheelchair_boarding"}},
        {"◆routes.txt:4-2-3. 経路情報",
         {"route_id", "agency_id", "route_short_name", "route_long_name", "route_desc", "route_type",
          "route_url", "route_color", "route_text_color", "jp_parent_route_id"}},
        {"◆routes_jp.txt:4-2-3. 経路追加情報",
         {"route_id", "route_update_date", "origin_stop", "via_stop", "destination_stop"}},
        {"◆trips.txt:4-2-4. 便情報",
         {"route_id", "service_id", "trip_id", "trip_headsign", "trip_short_name", "direction_id",
          "block_id", "shape_id", "wheelchair_accessible", "bikes_allowed", "jp_trip_desc",
          "jp_trip_desc_symbol", "jp_office_id"}},
        {"◆office_jp.txt:4-2-5. 営業所情報\u3000※任意",
         {"office_id", "office_name", "office_url", "office_phone"}},
        {"◆stop_times.txt:4-2-6. 通過時刻情報",
         {"trip_id", "arrival_time", "departure_time", "stop_id", "stop_sequence", "stop_headsign",
          "pickup_type", "drop_off_type", "shape_dist_traveled", "timepoint"}},
        {"◆calendar.txt:4-2-7. 運行区分情報",
         {"service_id", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday",
          "start_date", "end_date"}},
        {"◆calendar_dates.txt:4-2-7. 運行日情報  ※任意", {"service_id", "date", "exception_type"}},
        {"◆fare_attributes.txt:4-2-8. 運賃属性情報\u3000※推奨",
         {"fare_id", "price", "currency_type", "payment_method", "transfers", "transfer_duration"}},
        {"◆fare_rules.txt:4-2-8. 運賃定義情報\u3000※推奨",
         {"fare_id", "route_id", "origin_id", "destination_id", "contains_id"}},
        {"◆shapes.txt:4-2-9. 描画情報\u3000※任意",
         {"shape_id", "shape_pt_lat", "shape_pt_lon", "shape_pt_sequence", "shape_dist_traveled"}},
        {"◆frequencies.txt:4-2-10. 運行間隔情報\u3000※任意",
         {"trip_id", "start_time", "end_time", "headway_secs", "exact_times"}},
        {"◆transfers.txt:4-2-11. 乗換情報\u3000※任意",
         {"from_stop_id", "to_stop_id", "transfer_type", "min_transfer_time"}},
        {"◆feed_info.txt:4-2-12. 提供情報",
         {"feed_publisher_name", "feed_publisher_url", "feed_lang", "feed_start_date", "feed_end_date",
          "feed_version"}},
        {"◆translations.txt:4-2-13. 翻訳情報", {"trans_id", "lang", "translation"}},
    };
    return sections;
}

bool IsSectionLine(const QString &line)
{
    // U+25C6 is the ◆ that opens each header. An empty line gives false, so callers that must tell
    // blanks from fields test isEmpty as well.
    return line.startsWith(QChar(0x25C6));
}

}  // namespace

TEST(HelpTable, LayoutFollowsSectionTable)
{
    const QStringList lines = BuiltinHelpLines();
    const auto &sections = ExpectedSections();

    // Walk the table and the lines together: header, fields, then one blank
    // line before the next header and none after the last section.
    qsizetype pos = 0;
    for (size_t s = 0; s < sections.size(); ++s) {
        const Section &sec = sections[s];
        SCOPED_TRACE(sec.header);
        ASSERT_LT(pos, lines.size());
        EXPECT_EQ(lines[pos].toStdString(), std::string(sec.header));
        ++pos;
        for (const char *field : sec.fields) {
            ASSERT_LT(pos, lines.size());
            const QString &line = lines[pos];
            EXPECT_FALSE(IsSectionLine(line)) << line.toStdString();
            // The colon belongs to the prefix: without it the row of jp_trip_desc_symbol would
            // also pass for jp_trip_desc.
            EXPECT_TRUE(line.startsWith(QString::fromUtf8(field) + QLatin1Char(':')))
                << "expected " << field << " got " << line.toStdString();
            ++pos;
        }
        // With 17 sections this holds for s from 0 to 15, which gives the 16 blank lines counted
        // below.
        if (s + 1 < sections.size()) {
            ASSERT_LT(pos, lines.size());
            EXPECT_TRUE(lines[pos].isEmpty()) << "no blank line after " << sec.header;
            ++pos;
        }
    }
    EXPECT_EQ(pos, lines.size()) << "unexpected trailing lines";
    // 17 headers, 115 fields and 16 blank lines make 148.
    EXPECT_EQ(lines.size(), 148);

    // Counts again from the lines alone, without the table, so the same edit made to both table
    // and data still shows up as a changed total.
    qsizetype headers = 0, blanks = 0, fields = 0;
    for (const QString &line : lines) {
        if (line.isEmpty())
            ++blanks;
        else if (IsSectionLine(line))
            ++headers;
        else
            ++fields;
    }
    EXPECT_EQ(headers, 17);
    EXPECT_EQ(blanks, 16);
    EXPECT_EQ(fields, 115);
}

TEST(HelpTable, QuotedRowsAreExact)
{
    const QStringList lines = BuiltinHelpLines();
    const char *const rows[] = {
        "agency_timezone:タイムゾーン（必須：固定）。日本の場合、「Asia/Tokyo」を設定。",
        "stop_lat:緯度（必須)。",
        "location_type:停留所・標柱区分（推奨)。登録するデータが、停留所なのか標柱なのか設定。"
        "停車時刻を設定できるのは標柱のみであることに留意。\u30000：標柱\u30001：停留所",
        "route_type:経路タイプ（必須\u3000固定)。 バス事業者は 3 を設定。",
        "monday:月曜日（必須）",
        "currency_type:通貨（必須\u3000固定)。日本の場合、「JPY」を設定。",
    };
    // QStringList::contains compares whole elements, so a row with an extra or missing character
    // fails.
    for (const char *row : rows)
        EXPECT_TRUE(lines.contains(QString::fromUtf8(row))) << "missing: " << row;

    // The agency_id row of agency_jp.txt is the line right after its header.
    const qsizetype jp = lines.indexOf(QString::fromUtf8("◆agency_jp.txt:4-2-1.事業者追加情報"));
    ASSERT_GE(jp, 0);
    ASSERT_LT(jp + 1, lines.size());
    EXPECT_EQ(lines[jp + 1].toStdString(),
              std::string("agency_id:事業者ID（必須）。紐づける事業者ID[agency.id(agency.txt)]を設定。"));
}

TEST(HelpTable, FieldDescriptionsFollowPattern)
{
    // name ":" a Japanese name (may hold letters such as ID or URL), then a
    // bracket holding a status word.
    static const QRegularExpression pattern(QString::fromUtf8(
        "^[a-z_]+:[^\\x{0000}-\\x{007F}（][^（:]*（[^）)]*(必須|任意|推奨|固定|不要)"));
    // Traced on "stop_lat:緯度（必須)。": the name and colon match, 緯 is the required non-ASCII
    // character, 度 fills the rest of the name, and 必須 follows the bracket. The class before the
    // status word excludes both closing brackets, since rows mix ） and ), so the word must stand
    // inside the first bracket.
    ASSERT_TRUE(pattern.isValid()) << pattern.errorString().toStdString();

    for (const QString &line : BuiltinHelpLines()) {
        if (line.isEmpty() || IsSectionLine(line))
            continue;
        EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            << line.toStdString();
        EXPECT_TRUE(pattern.match(line).hasMatch()) << line.toStdString();
        const QString description = line.mid(line.indexOf(QLatin1Char(':')) + 1);
        // size() counts UTF-16 units, not bytes, so a kanji in the basic plane counts as one.
        EXPECT_LE(description.size(), 290) << line.toStdString();
    }
}

// Rows that say what the first edition says about a field's status and use.
TEST(HelpTable, RowsFollowTheFirstEdition)
{
    const QStringList lines = BuiltinHelpLines();
    // The field line of field within the section of file.
    auto row = [&](const QString &file, const QString &field) {
        // Holds the latest header passed. It starts empty, so a field row before the first header
        // cannot match.
        QString section;
        for (const QString &line : lines) {
            if (IsSectionLine(line))
                section = line;
            else if (section.startsWith(QChar(0x25C6) + file + u':') && line.startsWith(field + u':'))
                return line;
        }
        return QString();
    };
    struct Case
    {
        const char *file, *field;
        const char *status;
        // All phrases in says must occur in the row, and none of those in never.
        std::vector<const char *> says, never;
    };
    const Case cases[] = {
        {"stops.txt", "zone_id", "（任意）", {"標柱にのみ", "停留所には設定しない", "運賃情報を設定する場合は必須", "均一運賃", "運賃エリア", "距離制運賃", "標柱自身のID"}, {"contains_id"}},
        {"fare_rules.txt", "contains_id", "（不要）", {"使用しない"}, {}},
        {"stop_times.txt", "timepoint", "（任意）", {"正確", "日本では使用しない", "0：おおよその時刻", "1：正確な時刻"}, {"不要"}},
        {"translations.txt", "lang", "（必須）", {"原則としてISO 639-1の2文字", "ja-Hrkt", "読み仮名"}, {"zh-Hans", "zh-Hant"}},
    };
    for (const Case &c : cases) {
        const QString line = row(QString::fromUtf8(c.file), QString::fromUtf8(c.field));
        SCOPED_TRACE(line.toStdString());
        // Needed before the bracket check: on an empty line both indexOf calls would give -1 and
        // compare equal.
        ASSERT_FALSE(line.isEmpty()) << c.file << " " << c.field;
        // The status is the first bracket after the Japanese name.
        EXPECT_EQ(line.indexOf(u'（'), line.indexOf(QString::fromUtf8(c.status)));
        for (const char *text : c.says)
            EXPECT_TRUE(line.contains(QString::fromUtf8(text))) << text;
        for (const char *text : c.never)
            EXPECT_FALSE(line.contains(QString::fromUtf8(text))) << text;
    }
}
