// Each rule of the feed checker on a small feed with one fault: the finding
// comes at the right file, line and field, with the rule's severity.
#include "check_fixture.h"

#include "check/entity_names.h"
#include "check/rules.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>

using namespace checktest;

namespace {

using Change = std::function<void(Feed &)>;

// The clean feed with change made, written out and checked.
check::Result CheckChanged(const Change &change, QDate today = Today(), int edition = 1)
{
    // Each call starts from a new clean feed, so a change made for one case cannot reach the next.
    // The feed is altered in memory first and written once, after which the checker reads it from
    // disk as it would a real folder.
    Feed feed = CleanFeed();
    change(feed);
    // The folder is deleted when this function returns. CheckFolder has finished by then, and
    // callers work from the returned result alone; they cannot go back to the files.
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    WriteFeed(dir.path(), feed);
    return CheckFolder(dir.path(), today, edition);
}

Change SetLine(const char *file, int line, std::string text)
{
    // Captures by copy, because the change is run long after this helper has returned. The text is
    // then owned by the change; file stays a pointer, so it has to be a string literal or
    // something that lives as long.
    return [=](Feed &f) { f[file].at(size_t(line - 1)) = text; };
}
Change AddLine(const char *file, std::string text)
{
    return [=](Feed &f) { f[file].push_back(text); };
}
// Puts the text in so that it becomes the given line and the old line moves down by one, as do the
// lines after it. A line one past the end appends. Expected numbers for rows below the insertion
// have to allow for the shift.
Change InsertLine(const char *file, int line, std::string text)
{
    return [=](Feed &f) { f[file].insert(f[file].begin() + (line - 1), text); };
}
// Takes a line out and moves the later ones up by one. The position is not checked against the
// length, so the line must exist.
Change RemoveLine(const char *file, int line)
{
    return [=](Feed &f) { f[file].erase(f[file].begin() + (line - 1)); };
}
// Replaces the whole file, or creates it when the clean feed has none, as for frequencies.txt. An
// empty list leaves the file in the feed without any line, which is a different fault from a file
// that is absent: the zero_bytes case expects empty_required_file, not missing_required_file.
Change SetFile(const char *file, std::vector<std::string> lines)
{
    return [=](Feed &f) { f[file] = lines; };
}
// Drops the file from the feed altogether, so that it is not written to the folder.
Change RemoveFile(const char *file)
{
    return [=](Feed &f) { f.erase(file); };
}
// Removes the rows of the file from line `from` on that start with prefix.
Change RemoveRowsFrom(const char *file, int from, std::string prefix)
{
    return [=](Feed &f) {
        auto &rows = f[file];
        for (size_t i = rows.size(); i-- > size_t(from - 1);) {
            // rfind with position 0 can match at the very start of the row alone, so this is a
            // starts-with test. The callers end the prefix with a comma or a date, which keeps an
            // id from matching a longer id that begins the same way.
            if (rows[i].rfind(prefix, 0) == 0)
                rows.erase(rows.begin() + std::ptrdiff_t(i));
        }
    };
}
Change Both(Change a, Change b)
{
    return [=](Feed &f) {
        a(f);
        b(f);
    };
}

// Has to match the S2_1 row of the clean stops.txt. The repeated_stop case appends it with a space
// in front and expects repeated_row. If another value differed, the two rows would share an id
// without being the same row, and the finding would be duplicate_key, as in the duplicate_stop
// case.
const char *kStopsRow4 = "S2_1,,市役所,,35.690000,139.770000,Z1,,0,,,";
// A row under this header points at its target in one of two ways: by record_id in the fifth
// column or by field_value in the seventh. The translation_target case fills in both, S1 and 駅前,
// and expects a finding for it.
const char *kNewerTranslationsHeader = "table_name,field_name,language,translation,record_id,record_sub_id,field_value";

// One row of the fault table: what to do to the clean feed, and the place and code of the finding
// that must follow. The last two members have defaults, so a row gives them just when the date or
// the edition matters. Some tests below define a local struct of the same name, which hides this
// one inside them.
struct Case
{
    // Becomes the last part of the GoogleTest name, so it must be unique in the table and hold
    // nothing but ASCII letters, digits and underscores.
    const char *name;
    Change change;
    // The rule expected to fire. CoversEveryRule also reads it to see which rules have a case.
    const char *code;
    const char *file;
    // The line as the finding reports it, header as 1. It is 0 when the finding is about the file
    // as a whole, such as one that is missing or not in UTF-8.
    int line;
    // The column name, or an empty string when the finding concerns a row or a file and no one
    // field.
    const char *field;
    // The date the feed is checked on, passed in so that results do not depend on the day the
    // tests run. With a timetable ending on 2027-03-31, the expires_soon case sets 2027-03-15, and
    // the expired case sets 2027-06-01.
    QDate today = Today();
    int edition = 1;   // checked by the rules of this edition (0: guessed)
};

// Builds the table anew on each call; the parameterised test and CoversEveryRule each ask for it.
// A new rule needs a row here, or CoversEveryRule fails. A change may set off further rules, since
// the test looks for the expected finding and does not demand that it be the only one.
std::vector<Case> Cases()
{
    return {
        // Files and their structure.
        {"missing_file", RemoveFile("stops.txt"), "missing_required_file", "stops.txt", 0, ""},
        {"missing_recommended", RemoveFile("fare_attributes.txt"), "missing_recommended_file", "fare_attributes.txt", 0, ""},
        {"zero_bytes", SetFile("agency.txt", {}), "empty_required_file", "agency.txt", 0, ""},
        {"header_only_required", SetFile("trips.txt", {"route_id,service_id,trip_id"}), "empty_required_file", "trips.txt", 0, ""},
        {"header_only_optional", SetFile("frequencies.txt", {"trip_id,start_time,end_time,headway_secs"}), "empty_file",
         "frequencies.txt", 0, ""},
        {"unknown_file", SetFile("notes.txt", {"memo"}), "unknown_file", "notes.txt", 0, ""},
        // 駅前, 市役所 and 病院 in Shift_JIS.
        {"shift_jis",
         SetFile("stops.txt", {"stop_id,stop_name,stop_lat,stop_lon", "S1_1,\x89\x77\x91\x4f,35.681200,139.767100",
                               "S2_1,\x8e\x73\x96\xf0\x8f\x8a,35.690000,139.770000",
                               "S3_1,\x95\x61\x89\x40,35.700000,139.775000"}),
         "not_utf8", "stops.txt", 0, ""},
        {"latin1_byte", SetLine("routes_jp.txt", 2, "R1,20260401,Caf\xe9 s,市役所,病院"), "not_utf8", "routes_jp.txt", 2, ""},
        {"bad_byte", SetLine("routes_jp.txt", 2, "R1,20260401,駅前,市役所,病\xff"), "not_utf8", "routes_jp.txt", 2, ""},
        {"utf16", SetFile("agency.txt", {std::string("\xFF\xFE" "a\0g", 5)}), "not_utf8", "agency.txt", 0, ""},
        {"missing_column", SetFile("routes.txt", {"route_id,agency_id,route_short_name,route_long_name", "R1,9234567890123,1,駅前線"}),
         "missing_required_column", "routes.txt", 1, "route_type"},
        {"missing_recommended_column",
         SetFile("stops.txt", {"stop_id,stop_name,stop_lat,stop_lon,location_type", "S1_1,駅前,35.681200,139.767100,0",
                               "S2_1,市役所,35.690000,139.770000,0", "S3_1,病院,35.700000,139.775000,0"}),
         "missing_recommended_column", "stops.txt", 1, "parent_station"},
        {"duplicate_column",
         SetFile("routes.txt", {"route_id,agency_id,route_short_name,route_long_name,route_type,route_type",
                                "R1,9234567890123,1,駅前線,3,3"}),
         "duplicate_column", "routes.txt", 1, "route_type"},
        {"empty_column_name",
         Both(SetLine("routes.txt", 1, "route_id,agency_id,route_short_name,route_long_name,route_type,"),
              SetLine("routes.txt", 2, "R1,9234567890123,1,駅前線,3,")),
         "empty_column_name", "routes.txt", 1, ""},
        {"unknown_column",
         Both(SetLine("routes.txt", 1, "route_id,agency_id,route_short_name,route_long_name,route_type,route_memo"),
              SetLine("routes.txt", 2, "R1,9234567890123,1,駅前線,3,1")),
         "unknown_column", "routes.txt", 1, "route_memo"},
        {"not_needed_value", SetLine("stops.txt", 4, "S2_1,,市役所,,35.690000,139.770000,Z1,,0,,,1"),
         "value_in_not_needed_field", "stops.txt", 4, "wheelchair_boarding"},
        {"too_many_values", SetLine("routes.txt", 2, "R1,9234567890123,1,駅前線,,3,,1E73BE,FFFFFF,,extra"),
         "too_many_values", "routes.txt", 2, ""},
        {"too_few_values", SetLine("trips.txt", 3, "R1,土休日,T2,駅前"), "too_few_values", "trips.txt", 3, ""},
        {"unclosed_quote", SetLine("stops.txt", 4, "S2_1,,\"市役所,,35.690000,139.770000,Z1,,0,,,"), "unclosed_quote",
         "stops.txt", 4, ""},
        {"stray_after_quote", SetLine("stops.txt", 4, "S2_1,,\"市役所\"前,,35.690000,139.770000,Z1,,0,,,"),
         "stray_after_quote", "stops.txt", 4, ""},
        {"line_break", SetLine("stops.txt", 4, "S2_1,,市役所,\"北口\n南口\",35.690000,139.770000,Z1,,0,,,"),
         "line_break_in_value", "stops.txt", 4, ""},
        {"control_character", SetLine("stops.txt", 4, "S2_1,,市役所\x01,,35.690000,139.770000,Z1,,0,,,"),
         "control_character", "stops.txt", 4, ""},
        {"delete_character", SetLine("stops.txt", 4, "S2_1,,\x7F市役所前,,35.690000,139.770000,Z1,,0,,,"),
         "control_character", "stops.txt", 4, ""},
        {"blank_line", InsertLine("trips.txt", 3, ""), "empty_row", "trips.txt", 3, ""},
        {"commas_only", InsertLine("trips.txt", 3, ",,,,,,,,,,,,"), "empty_row", "trips.txt", 3, ""},
        {"two_feed_infos", AddLine("feed_info.txt", "みなと交通,https://bus.example.jp/,ja,20260401,20270331,2"),
         "more_than_one_row", "feed_info.txt", 3, ""},
        // Values.
        {"empty_required", SetLine("stops.txt", 4, "S2_1,,,,35.690000,139.770000,Z1,,0,,,"), "missing_required_value",
         "stops.txt", 4, "stop_name"},
        {"no_route_name", SetLine("routes.txt", 2, "R1,9234567890123,,,,3,,1E73BE,FFFFFF,"),
         "missing_either_required_value", "routes.txt", 2, "route_short_name"},
        {"blank_around_id", SetLine("stop_times.txt", 3, "T1,08:05:00,08:05:00, S2_1,2,,0,0,1000,"),
         "leading_or_trailing_whitespace", "stop_times.txt", 3, "stop_id"},
        {"full_width_number", SetLine("stop_times.txt", 3, "T1,08:05:00,08:05:00,S2_1,２,,0,0,1000,"),
         "full_width_in_value", "stop_times.txt", 3, "stop_sequence"},
        {"full_width_time", SetLine("stop_times.txt", 3, "T1,０８:05:00,08:05:00,S2_1,2,,0,0,1000,"),
         "full_width_in_value", "stop_times.txt", 3, "arrival_time"},
        {"full_width_id", AddLine("stops.txt", "Ｓ４,,駅前,,35.681200,139.767100,Z1,,0,S1,,"), "full_width_in_id",
         "stops.txt", 6, "stop_id"},
        {"not_integer", SetLine("fare_attributes.txt", 2, "F1,210.5,JPY,0,0,"), "invalid_integer",
         "fare_attributes.txt", 2, "price"},
        {"not_number", SetLine("stops.txt", 4, "S2_1,,市役所,,abc,139.770000,Z1,,0,,,"), "invalid_number", "stops.txt",
         4, "stop_lat"},
        {"negative_sequence", SetLine("stop_times.txt", 3, "T1,08:05:00,08:05:00,S2_1,-1,,0,0,1000,"),
         "number_out_of_range", "stop_times.txt", 3, "stop_sequence"},
        {"latitude_range", SetLine("shapes.txt", 2, "SH1,95.0,139.767100,1,"), "number_out_of_range", "shapes.txt", 2,
         "shape_pt_lat"},
        {"time_format", SetLine("stop_times.txt", 3, "T1,8:05,08:05:00,S2_1,2,,0,0,1000,"), "invalid_time",
         "stop_times.txt", 3, "arrival_time"},
        {"time_minutes", SetLine("stop_times.txt", 3, "T1,08:65:00,08:65:00,S2_1,2,,0,0,1000,"), "time_out_of_range",
         "stop_times.txt", 3, "arrival_time"},
        {"date", SetLine("calendar.txt", 2, "平日,1,1,1,1,1,0,0,20260401,20270230"), "invalid_date", "calendar.txt", 2,
         "end_date"},
        {"color", SetLine("routes.txt", 2, "R1,9234567890123,1,駅前線,,3,,#1E73BE,FFFFFF,"), "invalid_color",
         "routes.txt", 2, "route_color"},
        {"url", SetLine("agency.txt", 2, "9234567890123,みなと交通,www.example.jp,Asia/Tokyo,ja,,,"), "invalid_url",
         "agency.txt", 2, "agency_url"},
        {"email", SetLine("agency.txt", 2, "9234567890123,みなと交通,https://bus.example.jp/,Asia/Tokyo,ja,,,info.example.jp"),
         "invalid_email", "agency.txt", 2, "agency_email"},
        {"timezone", SetLine("agency.txt", 2, "9234567890123,みなと交通,https://bus.example.jp/,Asia/Tokio,ja,,,"),
         "invalid_timezone", "agency.txt", 2, "agency_timezone"},
        {"language", SetLine("feed_info.txt", 2, "みなと交通,https://bus.example.jp/,jp,20260401,20270331,1"),
         "invalid_language_code", "feed_info.txt", 2, "feed_lang"},
        {"currency", SetLine("fare_attributes.txt", 2, "F1,210,YEN,0,0,"), "invalid_currency_code",
         "fare_attributes.txt", 2, "currency_type"},
        {"location_type", SetLine("stops.txt", 3, "S1_1,,駅前,,35.681200,139.767100,Z1,,5,S1,,"), "invalid_enum_value",
         "stops.txt", 3, "location_type"},
        {"direction_id", SetLine("trips.txt", 2, "R1,平日,T1,病院,,2,,SH1,,,,,O1"), "invalid_enum_value", "trips.txt", 2,
         "direction_id"},
        {"wheelchair", SetLine("trips.txt", 2, "R1,平日,T1,病院,,0,,SH1,3,,,,O1"), "invalid_enum_value", "trips.txt", 2,
         "wheelchair_accessible"},
        {"exception_type", SetLine("calendar_dates.txt", 2, "平日,20261231,3"), "invalid_enum_value",
         "calendar_dates.txt", 2, "exception_type"},
        {"day_flag", SetLine("calendar.txt", 2, "平日,2,1,1,1,1,0,0,20260401,20270331"), "invalid_enum_value",
         "calendar.txt", 2, "monday"},
        {"payment_method", SetLine("fare_attributes.txt", 2, "F1,210,JPY,2,0,"), "invalid_enum_value",
         "fare_attributes.txt", 2, "payment_method"},
        {"transfers", SetLine("fare_attributes.txt", 2, "F1,210,JPY,0,3,"), "invalid_enum_value", "fare_attributes.txt",
         2, "transfers"},
        {"pickup_type", SetLine("stop_times.txt", 3, "T1,08:05:00,08:05:00,S2_1,2,,4,0,1000,"), "invalid_enum_value",
         "stop_times.txt", 3, "pickup_type"},
        {"timepoint", SetLine("stop_times.txt", 3, "T1,08:05:00,08:05:00,S2_1,2,,0,0,1000,2"), "invalid_enum_value",
         "stop_times.txt", 3, "timepoint"},
        {"route_type", SetLine("routes.txt", 2, "R1,9234567890123,1,駅前線,,99,,1E73BE,FFFFFF,"), "invalid_enum_value",
         "routes.txt", 2, "route_type"},
        {"zip_number", SetLine("agency_jp.txt", 2, "9234567890123,みなと交通株式会社,100-0013,東京都千代田区霞が関1-1,,"),
         "invalid_zip_number", "agency_jp.txt", 2, "agency_zip_number"},
        {"fixed_timezone", SetLine("agency.txt", 2, "9234567890123,みなと交通,https://bus.example.jp/,Asia/Seoul,ja,,,"),
         "fixed_value_differs", "agency.txt", 2, "agency_timezone"},
        {"fixed_route_type", SetLine("routes.txt", 2, "R1,9234567890123,1,駅前線,,0,,1E73BE,FFFFFF,"),
         "fixed_value_differs", "routes.txt", 2, "route_type"},
        {"fixed_currency", SetLine("fare_attributes.txt", 2, "F1,210,USD,0,0,"), "fixed_value_differs",
         "fare_attributes.txt", 2, "currency_type"},
        {"not_corporate_number", AddLine("agency.txt", "A2,さくらバス,https://s.example.jp/,Asia/Tokyo,ja,,,"),
         "agency_id_not_corporate_number", "agency.txt", 3, "agency_id"},
        {"wrong_check_digit", AddLine("agency.txt", "1876543210987_1,さくらバス,https://s.example.jp/,Asia/Tokyo,ja,,,"),
         "invalid_corporate_number", "agency.txt", 3, "agency_id"},
        {"two_timezones", AddLine("agency.txt", "2876543210987,さくらバス,https://s.example.jp/,Asia/Seoul,ja,,,"),
         "inconsistent_agency_timezone", "agency.txt", 3, "agency_timezone"},
        {"contrast", SetLine("routes.txt", 2, "R1,9234567890123,1,駅前線,,3,,FFFF00,FFFFFF,"), "low_contrast_route_color",
         "routes.txt", 2, "route_color"},
        // Identity and references.
        {"duplicate_stop", AddLine("stops.txt", "S2_1,,市役所前,,35.690000,139.770000,Z1,,0,,,"), "duplicate_key",
         "stops.txt", 6, "stop_id"},
        // The same row again, spaces around its values aside: one finding for the file.
        {"repeated_stop", AddLine("stops.txt", " " + std::string(kStopsRow4)), "repeated_row",
         "stops.txt", 6, ""},
        {"repeated_stop_time", AddLine("stop_times.txt", "T1,08:10:00,08:10:00,S3_1,3,,0,0,2200,"), "repeated_row",
         "stop_times.txt", 8, ""},
        {"language_case", SetLine("feed_info.txt", 2, "みなと交通,https://bus.example.jp/,JA,20260401,20270331,1"),
         "language_code_case", "feed_info.txt", 2, "feed_lang"},
        {"line_ends", SetLine("stops.txt", 3, "S1_1,,駅前,,35.681200,139.767100,Z1,,0,S1,,\r"), "mixed_line_ends", "stops.txt", 0, ""},
        {"inner_mark", SetLine("shapes.txt", 3, "\xEF\xBB\xBFSH1,35.700000,139.775000,2,"), "byte_order_mark_inside",
         "shapes.txt", 3, ""},
        {"duplicate_sequence", AddLine("stop_times.txt", "T1,08:12:00,08:12:00,S3_1,3,,0,0,2300,"), "duplicate_key",
         "stop_times.txt", 8, "stop_sequence"},
        {"duplicate_date", InsertLine("calendar_dates.txt", 4, "平日,20261231,1"), "duplicate_key", "calendar_dates.txt", 4,
         "service_id"},
        {"unknown_agency", SetLine("routes.txt", 2, "R1,999,1,駅前線,,3,,1E73BE,FFFFFF,"), "unknown_agency_id",
         "routes.txt", 2, "agency_id"},
        {"unknown_stop", SetLine("stop_times.txt", 3, "T1,08:05:00,08:05:00,S9,2,,0,0,1000,"), "unknown_stop_id",
         "stop_times.txt", 3, "stop_id"},
        {"unknown_route", SetLine("trips.txt", 2, "R9,平日,T1,病院,,0,,SH1,,,,,O1"), "unknown_route_id", "trips.txt", 2,
         "route_id"},
        {"unknown_trip", AddLine("stop_times.txt", "T9,10:00:00,10:00:00,S1_1,1,,,,,"), "unknown_trip_id",
         "stop_times.txt", 8, "trip_id"},
        {"unknown_service", SetLine("trips.txt", 2, "R1,休日,T1,病院,,0,,SH1,,,,,O1"), "unknown_service_id", "trips.txt",
         2, "service_id"},
        {"unknown_shape", SetLine("trips.txt", 2, "R1,平日,T1,病院,,0,,SH9,,,,,O1"), "unknown_shape_id", "trips.txt", 2,
         "shape_id"},
        {"unknown_office", SetLine("trips.txt", 2, "R1,平日,T1,病院,,0,,SH1,,,,,O9"), "unknown_office_id", "trips.txt",
         2, "jp_office_id"},
        {"unknown_fare", AddLine("fare_rules.txt", "F9,R1,,,"), "unknown_fare_id", "fare_rules.txt", 3, "fare_id"},
        {"unknown_zone", SetLine("fare_rules.txt", 2, "F1,R1,Z9,,"), "unknown_zone_id", "fare_rules.txt", 2, "origin_id"},
        {"agency_jp_agency", SetLine("agency_jp.txt", 2, "999,みなと交通株式会社,1000013,,,"), "unknown_agency_id",
         "agency_jp.txt", 2, "agency_id"},
        {"routes_jp_route", SetLine("routes_jp.txt", 2, "R9,20260401,駅前,市役所,病院"), "unknown_route_id",
         "routes_jp.txt", 2, "route_id"},
        {"frequency_trip", SetFile("frequencies.txt", {"trip_id,start_time,end_time,headway_secs", "T9,08:00:00,09:00:00,600"}),
         "unknown_trip_id", "frequencies.txt", 2, "trip_id"},
        {"transfer_stop", SetFile("transfers.txt", {"from_stop_id,to_stop_id,transfer_type", "S1_1,S9,0"}),
         "unknown_stop_id", "transfers.txt", 2, "to_stop_id"},
        {"unknown_parent", SetLine("stops.txt", 4, "S2_1,,市役所,,35.690000,139.770000,Z1,,0,S9,,"),
         "unknown_parent_station", "stops.txt", 4, "parent_station"},
        {"parent_not_station", SetLine("stops.txt", 4, "S2_1,,市役所,,35.690000,139.770000,Z1,,0,S3_1,,"),
         "parent_station_not_station", "stops.txt", 4, "parent_station"},
        {"station_with_parent", SetLine("stops.txt", 2, "S1,,駅前,,35.681000,139.767000,Z1,,1,S2_1,,"),
         "station_with_parent_station", "stops.txt", 2, "parent_station"},
        {"times_at_station", SetLine("stop_times.txt", 2, "T1,08:00:00,08:00:00,S1,1,,0,0,0,"), "stop_time_at_station",
         "stop_times.txt", 2, "stop_id"},
        {"missing_zone",
         Both(SetLine("stops.txt", 5, "S3_1,,病院,,35.700000,139.775000,,,0,,,"), SetLine("fare_rules.txt", 2, "F1,R1,Z1,,")),
         "missing_zone_id", "stops.txt", 5, "zone_id"},
        {"transfer_time", SetFile("transfers.txt", {"from_stop_id,to_stop_id,transfer_type,min_transfer_time", "S1_1,S2_1,2,"}),
         "missing_min_transfer_time", "transfers.txt", 2, "min_transfer_time"},
        {"unused_agency", AddLine("agency.txt", "2876543210987,さくらバス,https://s.example.jp/,Asia/Tokyo,ja,,,"),
         "unused_agency", "agency.txt", 3, "agency_id"},
        {"unused_stop", AddLine("stops.txt", "S4_1,,病院,,35.700100,139.775000,Z2,,0,,,"), "unused_stop", "stops.txt", 6,
         "stop_id"},
        {"unused_route", AddLine("routes.txt", "R2,9234567890123,2,病院線,,3,,,,"), "unused_route", "routes.txt", 3,
         "route_id"},
        {"unused_service", AddLine("calendar.txt", "臨時,0,0,0,0,0,0,1,20260401,20270331"), "unused_service",
         "calendar.txt", 4, "service_id"},
        {"unused_shape", AddLine("shapes.txt", "SH2,35.690000,139.770000,1,"), "unused_shape", "shapes.txt", 4, "shape_id"},
        {"unused_fare", AddLine("fare_attributes.txt", "F2,300,JPY,0,0,"), "unused_fare", "fare_attributes.txt", 3,
         "fare_id"},
        {"unused_office", AddLine("office_jp.txt", "O2,北営業所,,"), "unused_office", "office_jp.txt", 3, "office_id"},
        {"unused_translation", AddLine("translations.txt", "空港,ja-Hrkt,くうこう"), "unused_translation",
         "translations.txt", 6, "trans_id"},
        {"translation_table",
         SetFile("translations.txt", {kNewerTranslationsHeader, "stops,stop_name,ja-Hrkt,えきまえ,,,駅前",
                                      "stops,stop_name,ja-Hrkt,しやくしょ,S2_1,,", "stops,stop_name,ja-Hrkt,びょういん,,,病院",
                                      "stop,stop_name,en,Station,,,駅前"}),
         "unknown_translation_table", "translations.txt", 5, "table_name"},
        {"translation_target",
         SetFile("translations.txt", {kNewerTranslationsHeader, "stops,stop_name,ja-Hrkt,えきまえ,S1,,駅前",
                                      "stops,stop_name,ja-Hrkt,しやくしょ,S2_1,,", "stops,stop_name,ja-Hrkt,びょういん,,,病院"}),
         "translation_record_or_value", "translations.txt", 2, "record_id"},
        {"translation_record",
         SetFile("translations.txt", {kNewerTranslationsHeader, "stops,stop_name,ja-Hrkt,えきまえ,,,駅前",
                                      "stops,stop_name,ja-Hrkt,しやくしょ,S9,,", "stops,stop_name,ja-Hrkt,びょういん,,,病院"}),
         "unknown_stop_id", "translations.txt", 3, "record_id"},
        // Trips and times.
        {"arrival_after_departure", SetLine("stop_times.txt", 3, "T1,08:06:00,08:05:00,S2_1,2,,0,0,1000,"),
         "arrival_after_departure", "stop_times.txt", 3, "arrival_time"},
        {"time_backwards", SetLine("stop_times.txt", 4, "T1,08:04:00,08:04:00,S3_1,3,,0,0,2200,"), "time_goes_backwards",
         "stop_times.txt", 4, "arrival_time"},
        {"one_stop_trip",
         Both(AddLine("trips.txt", "R1,平日,T3,病院,,0,,SH1,,,,,O1"), AddLine("stop_times.txt", "T3,10:00:00,10:00:00,S1_1,1,,,,,")),
         "too_few_stops_in_trip", "trips.txt", 4, "trip_id"},
        {"trip_without_times", AddLine("trips.txt", "R1,平日,T3,病院,,0,,SH1,,,,,O1"), "too_few_stops_in_trip",
         "trips.txt", 4, "trip_id"},
        {"distance_back", SetLine("stop_times.txt", 4, "T1,08:10:00,08:10:00,S3_1,3,,0,0,500,"),
         "decreasing_shape_distance", "stop_times.txt", 4, "shape_dist_traveled"},
        {"calendar_backwards", SetLine("calendar.txt", 2, "平日,1,1,1,1,1,0,0,20270401,20260331"), "end_before_start",
         "calendar.txt", 2, "end_date"},
        {"feed_info_backwards", SetLine("feed_info.txt", 2, "みなと交通,https://bus.example.jp/,ja,20270401,20260331,1"),
         "end_before_start", "feed_info.txt", 2, "feed_end_date"},
        {"frequency_backwards", SetFile("frequencies.txt", {"trip_id,start_time,end_time,headway_secs", "T1,09:00:00,08:00:00,600"}),
         "end_before_start", "frequencies.txt", 2, "end_time"},
        {"headway_of_days", SetFile("frequencies.txt", {"trip_id,start_time,end_time,headway_secs", "T1,08:00:00,20:00:00,90000"}),
         "invalid_headway", "frequencies.txt", 2, "headway_secs"},
        {"one_departure_window",
         SetFile("frequencies.txt", {"trip_id,start_time,end_time,headway_secs", "T1,08:00:00,08:30:00,3600"}),
         "short_frequency_window", "frequencies.txt", 2, "headway_secs"},
        {"never_runs",
         Both(SetLine("calendar.txt", 3, "土休日,0,0,0,0,0,0,0,20260401,20270331"), RemoveRowsFrom("calendar_dates.txt", 3, "土休日,")),
         "service_never_active", "calendar.txt", 3, "service_id"},
        {"all_days_removed",
         Both(Both(SetLine("calendar.txt", 3, "土休日,0,0,0,0,0,0,1,20260405,20260405"), RemoveRowsFrom("calendar_dates.txt", 4, "土休日,")),
              SetLine("calendar_dates.txt", 3, "土休日,20260405,2")),
         "service_never_active", "calendar.txt", 3, "service_id"},
        // Holidays: the weekday timetable on 昭和の日; the holiday one on no
        // holiday while the weekday one rests on them.
        {"weekday_on_holiday", RemoveRowsFrom("calendar_dates.txt", 4, "平日,20260429"), "weekday_service_on_holiday",
         "calendar.txt", 2, "service_id"},
        {"holiday_without_service", RemoveRowsFrom("calendar_dates.txt", 4, "土休日,"), "holiday_without_service",
         "calendar.txt", 3, "service_id"},
        {"expired", [](Feed &) {}, "feed_expired", "feed_info.txt", 2, "feed_end_date", QDate(2027, 6, 1)},
        {"expires_soon", [](Feed &) {}, "feed_expires_soon", "feed_info.txt", 2, "feed_end_date", QDate(2027, 3, 15)},
        {"not_yet_valid", [](Feed &) {}, "feed_not_yet_valid", "feed_info.txt", 2, "feed_start_date", QDate(2026, 3, 1)},
        {"expired_by_calendar", SetLine("feed_info.txt", 2, "みなと交通,https://bus.example.jp/,ja,,,1"), "feed_expired",
         "calendar.txt", 0, "", QDate(2027, 6, 1)},
        // Places.
        {"zero_position", SetLine("stops.txt", 4, "S2_1,,市役所,,0,0,Z1,,0,,,"), "stop_outside_japan", "stops.txt", 4,
         "stop_lat"},
        {"swapped", SetLine("stops.txt", 4, "S2_1,,市役所,,139.770000,35.690000,Z1,,0,,,"), "stop_lat_lon_swapped",
         "stops.txt", 4, "stop_lat"},
        {"lonely_stop",
         Both(AddLine("stops.txt", "S4_1,,山頂,,38.400000,139.767000,Z2,,0,,,"),
              AddLine("stop_times.txt", "T1,08:15:00,08:15:00,S4_1,4,,0,0,,")),
         "stop_far_from_others", "stops.txt", 6, "stop_lat"},
        {"same_name_far",
         Both(AddLine("stops.txt", "S4_1,,病院,,35.740000,139.775000,Z2,,0,,,"),
              AddLine("stop_times.txt", "T1,08:40:00,08:40:00,S4_1,4,,0,0,7000,")),
         "same_name_stops_far_apart",
         "stops.txt", 6, "stop_name"},
        {"far_from_parent", SetLine("stops.txt", 3, "S1_1,,駅前,,35.700000,139.767100,Z1,,0,S1,,"),
         "stop_far_from_parent", "stops.txt", 3, "parent_station"},
        {"speed", SetLine("stops.txt", 5, "S3_1,,病院,,35.900000,139.775000,Z2,,0,,,"), "unrealistic_speed",
         "stop_times.txt", 4, "arrival_time"},
        // GTFS-JP.
        {"no_reading", RemoveLine("translations.txt", 4), "missing_stop_name_reading", "stops.txt", 5, "stop_name"},
        {"kanji_reading", SetLine("translations.txt", 4, "病院,ja-Hrkt,病院"), "reading_not_kana", "translations.txt", 4,
         "translation"},
        {"mixed_kana_reading", SetLine("translations.txt", 4, "病院,ja-Hrkt,ビョウいん"), "reading_mixes_kana", "translations.txt", 4,
         "translation"},
        {"read_two_ways",
         SetFile("translations.txt", {kNewerTranslationsHeader, "stops,stop_name,ja-Hrkt,えきまえ,,,駅前", "stops,stop_name,ja-Hrkt,しやくしょ,,,市役所",
                                      "stops,stop_name,ja-Hrkt,びょういん,,,病院", "stops,stop_name,ja-Hrkt,えきまい,S1_1,,"}),
         "stop_name_read_two_ways", "translations.txt", 5, "translation", Today(), 3},
        {"origin_not_a_stop", SetLine("routes_jp.txt", 2, "R1,20260401,空港,市役所,病院"), "unknown_stop_name",
         "routes_jp.txt", 2, "origin_stop"},
        // A fare for every ride.
        {"ride_without_fare", SetFile("fare_rules.txt", {"fare_id,route_id,origin_id,destination_id,contains_id", "F1,R1,Z1,Z1,"}),
         "ride_without_fare", "routes.txt", 2, "route_id"},
        {"longer_ride_cheaper",
         Both(AddLine("fare_attributes.txt", "F2,100,JPY,0,0,"),
              SetFile("fare_rules.txt", {"fare_id,route_id,origin_id,destination_id,contains_id", "F1,R1,Z1,Z1,", "F2,R1,Z1,Z2,",
                                         "F2,R1,Z2,Z1,"})),
         "longer_ride_cheaper", "routes.txt", 2, "route_id"},
        {"fares_v2", SetFile("fare_leg_rules.txt", {"leg_group_id,network_id,from_area_id,to_area_id,fare_product_id", "L1,,,,P1"}),
         "fares_v2_not_checked", "fare_leg_rules.txt", 0, ""},
        // Editions.
        {"signals_of_two_editions", SetFile("pattern_jp.txt", {"jp_pattern_id", "P1"}), "edition_signals_disagree", "", 0, "",
         Today(), 0},
        {"old_translations_in_the_3rd", [](Feed &) {}, "translations_old_layout", "translations.txt", 1, "", Today(), 3},
        {"routes_jp_in_the_3rd", [](Feed &) {}, "file_of_earlier_edition", "routes_jp.txt", 0, "", Today(), 3},
        {"unknown_pattern",
         Both(SetFile("pattern_jp.txt", {"jp_pattern_id", "P1"}),
              [](Feed &f) {
                  f["trips.txt"][0] += ",jp_pattern_id";
                  f["trips.txt"][1] += ",P9";
                  f["trips.txt"][2] += ",P1";
              }),
         "unknown_pattern_id", "trips.txt", 2, "jp_pattern_id", Today(), 3},
        {"entrance_without_station", AddLine("stops.txt", "E1,,駅前東口,,35.681100,139.767200,,,2,,,"), "missing_parent_station",
         "stops.txt", 6, "parent_station", Today(), 4},
        {"fare_of_two_agencies", AddLine("agency.txt", "2876543210987,やま交通,https://yama.example.jp/,Asia/Tokyo,ja,,,"),
         "fare_without_agency", "fare_attributes.txt", 1, "agency_id", Today(), 4},
        {"translated_field_not_in_table",
         SetFile("translations.txt", {kNewerTranslationsHeader, "stops,stop_nme,ja-Hrkt,えきまえ,,,駅前"}),
         "unknown_translation_field", "translations.txt", 2, "field_name", Today(), 3},
        {"record_sub_id_of_stops",
         SetFile("translations.txt", {kNewerTranslationsHeader, "stops,stop_name,en,Ekimae,S1_1,1,"}),
         "misplaced_record_sub_id", "translations.txt", 2, "record_sub_id", Today(), 3},
        {"feed_version_in_the_4th",
         SetFile("feed_info.txt", {"feed_publisher_name,feed_publisher_url,feed_lang,feed_start_date,feed_end_date",
                                   "みなと交通,https://bus.example.jp/,ja,20260401,20270331"}),
         "unconfirmed_required_column", "feed_info.txt", 1, "feed_version", Today(), 4},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// Carries no set-up of its own; it exists to give TEST_P its parameter type. The feed and its
// folder are made by CheckChanged within each test.
class CheckRule : public testing::TestWithParam<Case>
{
};

// Runs once for each row of the table. It checks the changed feed, looks up the expected finding
// by code, file, line and field, then holds it against the rule table, so a severity changed at
// one place and not the other is noticed.
TEST_P(CheckRule, FiresAtItsPlace)
{
    const Case &c = GetParam();
    const check::Result result = CheckChanged(c.change, c.today, c.edition);
    // Stops here if the check did not finish, because the findings of an unfinished check say
    // nothing about the rule.
    ASSERT_EQ(result.status, check::Result::Status::Done);
    const check::Finding *f = Find(result, QString::fromLatin1(c.code), QString::fromLatin1(c.file), c.line,
                                   QString::fromLatin1(c.field));
    // Find gives a null pointer when nothing matches, and the lines below read through it, so this
    // has to be an ASSERT. The listing shows what was found instead, which usually tells whether
    // the line, the field or the code is off.
    ASSERT_NE(f, nullptr) << "expected " << c.code << " at " << c.file << ":" << c.line << ":" << c.field
                          << "\nfound:\n"
                          << Listing(result);
    // Looks the rule up by the code of the finding, so a code that is missing from the rule table
    // fails here as well.
    const check::RuleInfo *rule = check::FindRule(f->code);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(f->severity, rule->severity);
    EXPECT_FALSE(f->message.isEmpty());
    // The finding names a place the editor can open: a field's column in the
    // header when the field has one.
    if (f->line > 1 && !f->field.isEmpty()) {
        EXPECT_GE(f->column, 0) << c.name;
    }
}

// The lambda puts the case name into the test name, giving
// Faults/CheckRule.FiresAtItsPlace/missing_file, for example; without it the cases would be
// numbered. That lets one case be run by a filter. Two equal names make GoogleTest stop when it
// registers the tests.
INSTANTIATE_TEST_SUITE_P(Faults, CheckRule, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// Every rule is shown to fire by the table above, except the two that need
// what a folder of small files cannot give: a zip with a folder inside (the
// zip tests) and a file the system refuses to read.
TEST(CheckRuleTable, CoversEveryRule)
{
    // Gathers codes in a set because a rule may have several cases, as invalid_enum_value does for
    // a dozen or so fields.
    QSet<QString> covered;
    for (const Case &c : Cases())
        covered.insert(QString::fromLatin1(c.code));
    covered << QStringLiteral("files_in_subfolder") << QStringLiteral("unreadable_file");
    // Fifty million rides and more, which no small feed has.
    covered << QStringLiteral("fare_coverage_cut_short");
    // Goes from the rules to the cases and not the other way. A code in the table that is no rule
    // is caught by FiresAtItsPlace instead, where the finding's code is looked up.
    for (const check::RuleInfo &rule : check::AllRules())
        EXPECT_TRUE(covered.contains(QString::fromLatin1(rule.code))) << rule.code;
}

TEST(CheckRuleTable, CodesAreUniqueAndTitled)
{
    QSet<QString> codes;
    for (const check::RuleInfo &rule : check::AllRules()) {
        const QString code = QString::fromLatin1(rule.code);
        // Tested before the insert below; after it the code would be in the set in any case.
        EXPECT_FALSE(codes.contains(code)) << rule.code;
        codes.insert(code);
        EXPECT_FALSE(QString::fromUtf8(rule.title).isEmpty()) << rule.code;
        // Compares addresses, not contents: the lookup has to return the very entry that AllRules
        // lists. With a repeated code, the lookup could return one of the two entries at most, so
        // the other would fail here as well.
        EXPECT_EQ(check::FindRule(code), &rule);
    }
}

// What real feeds showed as faults and are none: rows of a trip in any
// order, a service of all seven days on holidays, a frequency window of one
// departure, two towns' stops of one name, a full-width id (worth a look, no
// more).
TEST(CheckRuleTable, NoFindingWhereNoFaultIs)
{
    struct Case
    {
        const char *name;
        Change change;
        // The rule that must stay silent. It may not occur at any line of any file, while findings
        // of other rules are allowed.
        const char *code;
    };
    // Each row sits just beside a real fault in the table above. 病院 at latitude 35.74 is the same
    // stop as in same_name_far, but here no trip calls at it, so the two stops share no route. The
    // service on all seven days differs from a weekday one by the two flags for Saturday and
    // Sunday.
    const Case cases[] = {
        {"rows of a trip backwards",
         [](Feed &f) {
             auto &rows = f["stop_times.txt"];
             std::swap(rows[1], rows[3]);
         },
         "time_goes_backwards"},
        {"a service of every day",
         SetLine("calendar.txt", 2, "平日,1,1,1,1,1,1,1,20260401,20270331"), "weekday_service_on_holiday"},
        {"a window of one departure",
         SetFile("frequencies.txt", {"trip_id,start_time,end_time,headway_secs", "T1,08:00:00,08:00:01,3600"}), "invalid_headway"},
        {"one name in two towns, on no common route",
         AddLine("stops.txt", "S4_1,,病院,,35.740000,139.775000,Z2,,0,,,"), "same_name_stops_far_apart"},
    };
    for (const Case &c : cases) {
        // Adds the case name to any failure in this turn of the loop; the line number alone would
        // be the same for each case.
        SCOPED_TRACE(c.name);
        const check::Result result = CheckChanged(c.change);
        for (const check::Finding &f : result.findings)
            EXPECT_NE(f.code, QLatin1String(c.code)) << Listing(result);
    }
    // Pins the severity itself, which the table test cannot do: that one compares a finding with
    // the rule's own entry and would accept a change made there.
    EXPECT_EQ(check::FindRule(QStringLiteral("full_width_in_id"))->severity, check::Severity::Info);
    // No rule may exist under this code, so that rows in another order than their sequence are not
    // reported. FindRule answers an unknown code with a null pointer.
    EXPECT_EQ(check::FindRule(QStringLiteral("stop_sequence_not_increasing")), nullptr);
}

// Rides that some rule prices, however it is written: no gap.
// A weekday service that calendar_dates.txt adds on a holiday runs there by
// the operator's word: only the holidays it runs on unsaid are named.
TEST(CheckHolidays, AHolidayTheOperatorAddsIsNoFinding)
{
    const Change added = SetLine("calendar_dates.txt", 2, "平日,20260429,1");
    // Returns pointers into the result it is given, so that result must outlive them. The calls
    // below pass named variables for this reason; a result made within the call would be gone
    // before its message is read.
    const auto findings = [](const check::Result &r) {
        std::vector<const check::Finding *> out;
        for (const check::Finding &f : r.findings) {
            if (f.code == QLatin1String("weekday_service_on_holiday"))
                out.push_back(&f);
        }
        return out;
    };
    // First takes out the row for 平日 on 29 April, then makes the given change. The date would
    // otherwise have two rows, one that removes the service and one that adds it, and it would be
    // unclear which of them the check went by.
    const auto addOn = [](Change c) {
        return Both(RemoveRowsFrom("calendar_dates.txt", 4, "平日,20260429"), c);
    };
    const check::Result said = CheckChanged(addOn(added));
    EXPECT_TRUE(findings(said).empty()) << Listing(said);
    // 5月4日 run on unsaid beside 4月29日 added: the finding names 5月4日 alone.
    const check::Result both = CheckChanged(Both(addOn(added), RemoveRowsFrom("calendar_dates.txt", 4, "平日,20260504")));
    // Has to stop the test on failure, because the lines below read element 0. The size of 1 also
    // shows that the added holiday does not produce a finding of its own.
    ASSERT_EQ(findings(both).size(), 1u) << Listing(both);
    EXPECT_TRUE(findings(both)[0]->message.contains(QStringLiteral("2026年5月4日"))) << Listing(both);
    EXPECT_FALSE(findings(both)[0]->message.contains(QStringLiteral("4月29日"))) << Listing(both);
    // The service's days named as they are: 月〜金, and 月〜土 for one that runs on Saturdays too.
    EXPECT_TRUE(findings(both)[0]->message.startsWith(QStringLiteral("月〜金の運行日"))) << Listing(both);
    // Removes the row for 4 May, a Monday in 2026, and turns on the Saturday flag of the same
    // service. There has to be a holiday run on unsaid, or no message would exist to read the day
    // names from.
    const check::Result saturdays = CheckChanged(Both(RemoveRowsFrom("calendar_dates.txt", 4, "平日,20260504"),
                                                      SetLine("calendar.txt", 2, "平日,1,1,1,1,1,1,0,20260401,20270331")));
    ASSERT_FALSE(findings(saturdays).empty()) << Listing(saturdays);
    EXPECT_TRUE(findings(saturdays)[0]->message.startsWith(QStringLiteral("月〜土の運行日"))) << Listing(saturdays);
    // A weekday service that runs on every holiday by the operator's word
    // leaves no holiday without a timetable.
    const check::Result allSaid = CheckChanged([](Feed &f) {
        for (std::string &row : f["calendar_dates.txt"]) {
            // Turns the rows that take 平日 off a date into rows that add it, by changing the final
            // 2 into a 1: 平日,20260429,2 becomes 平日,20260429,1. This works on the last character,
            // so exception_type has to be the last column and the row must have no trailing
            // spaces.
            if (row.rfind("平日,", 0) == 0 && row.size() > 2 && row.back() == '2')
                row.back() = '1';
        }
        // Goes backwards so that erasing is harmless, and stops at index 1, which keeps the header
        // at index 0. With the 土休日 rows gone, that service is no longer put on any holiday by
        // calendar_dates.txt, and what the weekday service adds is left to cover them.
        for (size_t i = f["calendar_dates.txt"].size(); i-- > 1;) {
            if (f["calendar_dates.txt"][i].rfind("土休日,", 0) == 0)
                f["calendar_dates.txt"].erase(f["calendar_dates.txt"].begin() + std::ptrdiff_t(i));
        }
    });
    for (const check::Finding &f : allSaid.findings) {
        EXPECT_NE(f.code, QLatin1String("weekday_service_on_holiday")) << Listing(allSaid);
        // Both rules are tested because the feed sits between them: the weekday service does run
        // on holidays, and the holiday service has lost its rows for them. The operator's added
        // dates must answer both.
        EXPECT_NE(f.code, QLatin1String("holiday_without_service")) << Listing(allSaid);
    }
}

// A stop far from its neighbours on every trip that stops at it, at a speed
// no bus keeps, and only such a stop: a highway bus's stop 30 km from any
// other, reached in 40 minutes, is none. The trip's first and last stops
// have one neighbour each.
TEST(StopFarFromOthers, FarFromItsNeighboursOnEveryTrip)
{
    // 30 km and 300 km north of 病院 (S3_1, 35.70).
    const std::string near30 = "S4_1,,高速バス停,,35.970000,139.775000,Z2,,0,,,";
    const std::string off300 = "S4_1,,市民会館,,38.400000,139.775000,Z2,,0,,,";
    struct Case
    {
        const char *name;
        Change change;
        int line;   // the stops.txt line found; 0: none
    };
    // Distance, time and the number of trips are varied one against another. The last stop of T1
    // is at 8:10, so near30 at 8:50 means 30 km in 40 minutes, 45 km/h, which a bus can do. off300
    // at 8:15 means 300 km in five minutes. Where no time is given, distance alone decides: 300 km
    // is reported and 30 km is not.
    const Case cases[] = {
        {"a highway stop 30 km on, in 40 minutes, last on its trip",
         Both(AddLine("stops.txt", near30), AddLine("stop_times.txt", "T1,08:50:00,08:50:00,S4_1,4,,0,0,,")), 0},
        {"a highway stop 30 km on, in 40 minutes, first on its trip",
         Both(AddLine("stops.txt", near30), InsertLine("stop_times.txt", 5, "T2,8:20:00,8:20:00,S4_1,0,,,,,")), 0},
        {"a highway stop between two stops 30 km away, 40 minutes each",
         Both(AddLine("stops.txt", near30),
              [](Feed &f) {
                  auto &rows = f["stop_times.txt"];
                  rows.insert(rows.begin() + 3, "T1,08:45:00,08:45:00,S4_1,3,,0,0,,");
                  // The row of 病院 has moved to index 4 by the insertion. It needs sequence 4,
                  // because the new stop took 3 and the pair of trip_id and stop_sequence must be
                  // unique, and a time 40 minutes after 8:45, since its old 8:10 would lie before
                  // the stop ahead of it.
                  rows[4] = "T1,09:25:00,09:25:00,S3_1,4,,0,0,,";
              }),
         0},
        {"a wrong position 300 km off, in the middle of one trip among others",
         Both(AddLine("stops.txt", off300),
              [](Feed &f) {
                  auto &rows = f["stop_times.txt"];
                  rows.insert(rows.begin() + 3, "T1,08:07:00,08:07:00,S4_1,3,,0,0,,");
                  // Gives 病院 sequence 4 after the insertion and keeps its time of 8:10, so that
                  // the times of the trip still rise and the position is the one thing wrong.
                  rows[4] = "T1,08:10:00,08:10:00,S3_1,4,,0,0,,";
              }),
         6},
        // Its neighbours, the first and last stops of the trips, are near
        // each other: the stop between them is the one out of place.
        {"a wrong position between a trip's first and last stops",
         SetLine("stops.txt", 4, "S2_1,,市役所,,38.400000,139.770000,Z1,,0,,,"), 4},
        {"a wrong position, the first stop of one trip and the last of another",
         SetLine("stops.txt", 3, "S1_1,,駅前,,38.400000,139.767100,Z1,,0,S1,,"), 3},
        {"a wrong position, last on its trip",
         Both(AddLine("stops.txt", off300), AddLine("stop_times.txt", "T1,08:15:00,08:15:00,S4_1,4,,0,0,,")), 6},
        {"300 km off with no time at it", Both(AddLine("stops.txt", off300), AddLine("stop_times.txt", "T1,,,S4_1,4,,0,0,,")), 6},
        {"30 km off with no time at it", Both(AddLine("stops.txt", near30), AddLine("stop_times.txt", "T1,,,S4_1,4,,0,0,,")), 0},
        // Far on one trip, at bus speed on another: its position may be right.
        {"far on one trip, reached at bus speed on another",
         Both(Both(AddLine("stops.txt", off300), AddLine("stop_times.txt", "T1,08:15:00,08:15:00,S4_1,4,,0,0,,")),
              AddLine("stop_times.txt", "T2,13:30:00,13:30:00,S4_1,4,,,,,")),
         0},
        // Far from the rest of the feed and on no trip: not this rule's.
        {"a stop on no trip", AddLine("stops.txt", off300), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const check::Result result = CheckChanged(c.change);
        // Collects each line the rule reports and not just the expected one, so that a neighbour
        // blamed by mistake shows up.
        std::vector<int> lines;
        for (const check::Finding &f : result.findings) {
            if (f.code == QLatin1String("stop_far_from_others"))
                lines.push_back(f.line);
        }
        // The lists must be equal: a line of 0 asks for no finding at all, and any other number
        // for exactly one at that line.
        EXPECT_EQ(lines, c.line ? std::vector<int>{c.line} : std::vector<int>{}) << Listing(result);
    }
}

// The readings an operator typed: one reading per stop name (and per name
// before a bracketed qualifier, where the readings bracket it too), kana only,
// one kind of kana. Digits, spaces, ー, ・ and brackets are no fault.
TEST(StopNameReadings, OneWayInKanaOfOneKind)
{
    // A code and a line of translations.txt, enough to tell the findings of this test apart.
    struct Found
    {
        const char *code;
        int line;
        // Compares the text of the codes. With plain == on const char pointers the addresses would
        // be compared, and equal codes from two places in the program could come out as different.
        bool operator==(const Found &o) const { return QByteArrayView(code) == QByteArrayView(o.code) && line == o.line; }
    };
    const std::vector<std::string> stops = {"S4_1,,本町２丁目（東）,,35.691000,139.771000,Z1,,0,,,",
                                            "S5_1,,本町２丁目(西),,35.691000,139.769000,Z1,,0,,,",
                                            "S6_1,,本町２丁目,,35.691000,139.770000,Z1,,0,,,"};
    struct Case
    {
        const char *name;
        std::vector<std::string> translations;   // rows after the header
        // Chooses the header and the edition together: the seven-column header goes with edition
        // 3, the three-column one with edition 1. The two have to agree, because an old layout
        // checked by edition 3 is a fault of its own.
        bool newLayout;
        // Listed in the order the checker reports them, since the comparison goes element by
        // element.
        std::vector<Found> found;
    };
    const std::vector<Case> cases = {
        {"kana, digits, spaces, ー, ・ and brackets",
         {"駅前,ja-Hrkt,えきまえ", "市役所,ja-Hrkt,しやくしょ・２ばん のりば（ー）", "病院,ja-Hrkt,ビョウイン"}, false, {}},
        {"latin letters", {"病院,ja-Hrkt,byouin", "駅前,ja-Hrkt,ＥＫＩまえ"}, false,
         {{"reading_not_kana", 2}, {"reading_not_kana", 3}}},
        {"kanji and latin", {"病院,ja-Hrkt,JR病院"}, false, {{"reading_not_kana", 2}}},
        {"hiragana and katakana", {"病院,ja-Hrkt,びょうイン", "駅前,ja-Hrkt,ｴｷまえ"}, false,
         {{"reading_mixes_kana", 2}, {"reading_mixes_kana", 3}}},
        {"one name read two ways in the old layout, once however often",
         {"本町２丁目,ja-Hrkt,ホンマチニチョウメ", "本町２丁目,ja-Hrkt,ホンマチ2チョウメ", "本町２丁目,ja-Hrkt,ホンマチ２チョウメ"}, false,
         {{"stop_name_read_two_ways", 3}}},
        {"one name read two ways, by value and by record",
         {"stops,stop_name,ja-Hrkt,ほんまちにちょうめ,,,本町２丁目", "stops,stop_name,ja-Hrkt,ほんまち2ちょうめ,S6_1,,"}, true,
         {{"stop_name_read_two_ways", 3}}},
        {"the same reading twice", {"stops,stop_name,ja-Hrkt,えきまえ,,,駅前", "stops,stop_name,ja-Hrkt,えきまえ,S1_1,,"}, true, {}},
        {"the part before the qualifier read two ways",
         {"本町２丁目（東）,ja-Hrkt,ほんまちにちょうめ（ひがし）", "本町２丁目(西),ja-Hrkt,ほんまち2ちょうめ(にし)"}, false,
         {{"stop_name_read_two_ways", 3}}},
        {"the bare name and a qualified one",
         {"本町２丁目,ja-Hrkt,ほんまちにちょうめ", "本町２丁目（東）,ja-Hrkt,ほんまち2ちょうめ（ひがし）"}, false,
         {{"stop_name_read_two_ways", 3}}},
        {"the part before the qualifier read one way",
         {"本町２丁目（東）,ja-Hrkt,ほんまちにちょうめ（ひがし）", "本町２丁目(西),ja-Hrkt,ほんまちにちょうめ (にし)",
          "本町２丁目,ja-Hrkt,ほんまちにちょうめ"},
         false, {}},
        // Without a bracket in the reading the qualifier's reading cannot be
        // told from the rest.
        {"readings that do not bracket the qualifier",
         {"本町２丁目（東）,ja-Hrkt,ほんまちにちょうめひがし", "本町２丁目(西),ja-Hrkt,ほんまち2ちょうめにし"}, false, {}},
        {"a text of no stop's name", {"駅前線,ja-Hrkt,えきまえせん", "駅前線,en,Ekimae Line"}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const check::Result result = CheckChanged(
            [&](Feed &f) {
                // Capturing by reference is fine here, because CheckChanged runs the change before
                // it returns and both c and stops outlive the call.
                f["stops.txt"].insert(f["stops.txt"].end(), stops.begin(), stops.end());
                std::vector<std::string> &t = f["translations.txt"];
                // Starts the file again from its header, which drops the readings of the clean
                // feed. Those would move the line numbers and could count as a second reading of
                // 駅前 or 病院.
                t = {c.newLayout ? kNewerTranslationsHeader : "trans_id,lang,translation"};
                t.insert(t.end(), c.translations.begin(), c.translations.end());
            },
            Today(), c.newLayout ? 3 : 1);
        std::vector<Found> found;
        for (const check::Finding &f : result.findings) {
            for (const char *code : {"reading_not_kana", "reading_mixes_kana", "stop_name_read_two_ways"}) {
                // Takes just the three rules under test, and these just in translations.txt. Most
                // cases leave some stops without a reading, which gives missing_stop_name_reading
                // in stops.txt and is of no interest here.
                if (f.code == QLatin1String(code) && f.file == QLatin1String("translations.txt"))
                    found.push_back({code, f.line});
            }
        }
        EXPECT_EQ(found.size(), c.found.size()) << Listing(result);
        // The vectors are compared inside EXPECT_TRUE, and the listing supplies the detail on
        // failure. The size test above it shows at once whether a finding is missing or there is
        // one too many.
        EXPECT_TRUE(found == c.found) << Listing(result);
    }
    // The message names the name and both readings.
    const check::Result two = CheckChanged(SetFile("translations.txt", {"trans_id,lang,translation", "駅前,ja-Hrkt,えきまえ",
                                                                        "駅前,ja-Hrkt,えきまい"}));
    const check::Finding *f = Find(two, QStringLiteral("stop_name_read_two_ways"), QStringLiteral("translations.txt"), 3,
                                   QStringLiteral("translation"));
    ASSERT_NE(f, nullptr) << Listing(two);
    // Looks for the parts one by one, in any order, so the wording around them may change without
    // touching this test.
    for (const char *part : {"「駅前」", "「えきまい」", "「えきまえ」"})
        EXPECT_TRUE(f->message.contains(QString::fromUtf8(part))) << f->message.toStdString();
}

// T1 goes 駅前 (Z1), 市役所 (Z1), 病院 (Z2), and T2 goes back. The rides to be priced are therefore Z1 to
// Z1, Z1 to Z2 and Z2 to Z1. Each way of writing the rules must cover these three, and after that
// one of them is left out on purpose.
TEST(FareCoverage, EveryWayOfPricingARide)
{
    const std::string header = "fare_id,route_id,origin_id,destination_id,contains_id";
    struct Case
    {
        const char *name;
        Change change;
        // The flat fare is written as a rule with nothing but a fare_id and is checked by edition
        // 2; the other cases use edition 1.
        int edition;
    };
    // An empty origin or destination puts no limit on that end, so Z1 and Z2 as origins cover the
    // three kinds of ride. In the last case the two contains_id rows stand together for the set Z1
    // and Z2, which the rides between 駅前 and 病院 pass through; rides within Z1 need the separate
    // row for that zone.
    const Case cases[] = {
        {"a flat fare as the 2nd edition writes it", SetFile("fare_rules.txt", {header, "F1,,,,"}), 2},
        {"a fare of the route", SetFile("fare_rules.txt", {header, "F1,R1,,,"}), 1},
        {"zone pairs both ways", SetFile("fare_rules.txt", {header, "F1,R1,Z1,Z1,", "F1,R1,Z1,Z2,", "F1,R1,Z2,Z1,", "F1,R1,Z2,Z2,"}), 1},
        {"an empty destination", SetFile("fare_rules.txt", {header, "F1,R1,Z1,,", "F1,R1,Z2,,"}), 1},
        {"the zones passed, exactly",
         SetFile("fare_rules.txt", {header, "F1,R1,Z1,Z1,", "F1,R1,,,Z1", "F1,R1,,,Z2"}), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const check::Result result = CheckChanged(c.change, Today(), c.edition);
        for (const check::Finding &f : result.findings)
            EXPECT_NE(f.code, QLatin1String("ride_without_fare")) << Listing(result);
    }
    // A gap says where: the route, the zones, its stops and trips.
    const check::Result result = CheckChanged(SetFile("fare_rules.txt", {header, "F1,R1,Z1,Z1,", "F1,R1,Z1,Z2,"}));
    const check::Finding *gap = Find(result, "ride_without_fare", "routes.txt", 2, "route_id");
    ASSERT_NE(gap, nullptr) << Listing(result);
    // The whole text is fixed, because the reader has to find the gap from it. Two rides lack a
    // fare, from 病院 to 市役所 and on to 駅前; one is named and など stands for the other. The trip count
    // is 1, as T2 is the one trip going that way.
    EXPECT_EQ(gap->message, QStringLiteral("経路「R1」（駅前線 1）の乗車ゾーン「Z2」から降車ゾーン「Z1」までの運賃が fare_rules.txt にありません（「病院」→「市役所」など、1便）。"));
    // Counted once for the route and the pair of zones, not once for each ride: the two rides
    // above make a single finding.
    EXPECT_EQ(result.countByCode.at(QStringLiteral("ride_without_fare")), 1);
}

// A fare without rules is a flat fare only in a feed whose fare_rules.txt
// has none; where the file has rules for other fares it is unused and
// prices nothing, so the rides the rules leave out are gaps.
TEST(FareCoverage, AFareWithoutRulesIsFlatOnlyWithoutRules)
{
    const std::string header = "fare_id,route_id,origin_id,destination_id,contains_id";
    const Change secondFare = AddLine("fare_attributes.txt", "F2,100,JPY,0,0,");
    struct Case
    {
        const char *name;
        Change change;
        int gaps;      // ride_without_fare
        bool unused;   // F2 is an unused fare
    };
    // In the first three cases no rule names a fare, so F1 and F2 are both flat and nothing is
    // missing. A row with an empty fare_id does not count as a rule for this. In the last two F1
    // has rules, so F2 is unused; whether rides go unpriced then depends on what the rules of F1
    // cover.
    const Case cases[] = {
        {"no fare_rules.txt", Both(secondFare, RemoveFile("fare_rules.txt")), 0, false},
        {"fare_rules.txt with its header only", Both(secondFare, SetFile("fare_rules.txt", {header})), 0, false},
        {"rows that name no fare", Both(secondFare, SetFile("fare_rules.txt", {header, ",R1,Z1,Z1,"})), 0, false},
        // Z1 to Z2 and Z2 to Z1 have no rule.
        {"zone rules for the other fare", Both(secondFare, SetFile("fare_rules.txt", {header, "F1,R1,Z1,Z1,"})), 2, true},
        {"a route rule for the other fare", secondFare, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const check::Result result = CheckChanged(c.change, Today(), 2);
        // Searches for the code and takes 0 when it is absent, because a rule that did not fire
        // may have no entry in the map. Calling at() as in the other tests would throw for the
        // cases that expect no gap.
        const auto count = [&](const char *code) {
            const auto it = result.countByCode.find(QString::fromLatin1(code));
            return it == result.countByCode.end() ? 0 : it->second;
        };
        EXPECT_EQ(count("ride_without_fare"), c.gaps) << Listing(result);
        // Compares presence with the expected flag, so it fails both when the finding is missing
        // and when it is there without cause.
        EXPECT_EQ(Find(result, "unused_fare", "fare_attributes.txt", 3, "fare_id") != nullptr, c.unused) << Listing(result);
    }
}

// A rule of a route prices the rides of that route's trips, in the way they
// go: a route that passes the same stops the other way prices none of them.
TEST(FareCoverage, ARouteRulePricesTheRidesOfItsOwnTrips)
{
    // Moves T2 to a new route R2 and leaves one rule, for R2. Both routes pass the same three
    // stops, in opposite directions. If the rule were matched by the stops of the route and not by
    // its trips, it would seem to price T1 too, and the gap on R1 would go unseen.
    const std::string header = "fare_id,route_id,origin_id,destination_id,contains_id";
    // R1 goes 駅前 → 病院 (T1); R2 only back (T2).
    const check::Result result = CheckChanged(Both(Both(AddLine("routes.txt", "R2,1234567890123,2,病院線,,3,,,,"),
                                                        SetLine("trips.txt", 3, "R2,土休日,T2,駅前,,1,,SH1,,,,,O1")),
                                                   SetFile("fare_rules.txt", {header, "F1,R2,,,"})));
    const check::Finding *gap = Find(result, "ride_without_fare", "routes.txt", 2, "route_id");
    ASSERT_NE(gap, nullptr) << Listing(result);
    EXPECT_EQ(Find(result, "ride_without_fare", "routes.txt", 3, "route_id"), nullptr) << Listing(result);
    // 駅前 to 市役所 (Z1 → Z1) and on to 病院 (Z1 → Z2).
    EXPECT_EQ(result.countByCode.at(QStringLiteral("ride_without_fare")), 2) << Listing(result);
}

// A message that names a stop, route, trip, service, fare or office by its
// id says its name too, as the feed gives it; an entity without a name (or
// whose name is its id) keeps just the id.
TEST(CheckMessages, NameWhatTheirIdsStandFor)
{
    // Has platform_code as a thirteenth column after the twelve that the stop rows in the fault
    // table are written for. The rows below need the extra comma to stay as wide as the header.
    const std::string stopsHeader =
        "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,stop_url,location_type,parent_station,"
        "stop_timezone,wheelchair_boarding,platform_code";
    const Change stopsWithPoles = SetFile(
        "stops.txt", {stopsHeader, "S1,,駅前,,35.681000,139.767000,Z1,,1,,,,", "S1_1,,駅前,,35.681200,139.767100,Z1,,0,S1,,,",
                      "S2_1,,市役所,,35.690000,139.770000,Z1,,0,,,,", "S3_1,,病院,,35.700000,139.775000,Z2,,0,,,,",
                      "S4_1,,天満屋,,35.690500,139.770500,Z1,,0,,,,1", "S4_2,,天満屋,,35.690600,139.770600,Z1,,0,,,,",
                      "S5_1,,駅前,,35.900000,139.767000,Z1,,0,S1,,,"});
    struct Case
    {
        const char *name;
        Change change;
        const char *code;
        const char *file;
        int line;
        const char *field;
        // The whole message in UTF-16, matched character by character, so a changed wording in the
        // checker has to be followed here.
        const char16_t *message;
    };
    // Shows how the name in brackets is put together. A trip is told by the day type of its
    // service, its first departure and its headsign, and a part the feed does not give is left
    // out: T3 without times or headsign keeps just 土日祝. The hour loses its leading zero, so
    // 07:05:00 reads 7:05. When an id is defined twice the name comes from the first row, so S2_1
    // is 市役所 and not 市役所北.
    const Case cases[] = {
        {"a pole with its のりば", stopsWithPoles, "unused_stop", "stops.txt", 6, "stop_id",
         u"標柱「S4_1」（天満屋 1番のりば）に停車する便がありません。"},
        {"a pole without one", stopsWithPoles, "unused_stop", "stops.txt", 7, "stop_id",
         u"標柱「S4_2」（天満屋）に停車する便がありません。"},
        {"the station a pole stands far from", stopsWithPoles, "stop_far_from_parent", "stops.txt", 8, "parent_station",
         u"標柱が親の停留所「S1」（駅前）から 24.4 km 離れています。位置か parent_station を確かめてください。"},
        {"a stop defined twice", AddLine("stops.txt", "S2_1,,市役所北,,35.690000,139.770000,Z1,,0,,,"), "duplicate_key",
         "stops.txt", 6, "stop_id", u"stop_id「S2_1」（市役所）が重複しています（4行目にもあります）。"},
        {"a route by its long and short names", AddLine("routes.txt", "R2,1234567890123,2系統,岡山駅→西大寺,,3,,,,"),
         "unused_route", "routes.txt", 3, "route_id", u"経路「R2」（岡山駅→西大寺 2系統）の便が trips.txt にありません。"},
        {"a route by its short name alone", AddLine("routes.txt", "R2,1234567890123,2系統,,,3,,,,"), "unused_route",
         "routes.txt", 3, "route_id", u"経路「R2」（2系統）の便が trips.txt にありません。"},
        {"a route without names", AddLine("routes.txt", "R2,1234567890123,,,,3,,,,"), "unused_route", "routes.txt", 3,
         "route_id", u"経路「R2」の便が trips.txt にありません。"},
        {"a trip by its day type, first departure and headsign",
         Both(AddLine("trips.txt", "R1,平日,T3,西大寺,,0,,SH1,,,,,O1"),
              AddLine("stop_times.txt", "T3,07:05:00,07:05:00,S1_1,1,,0,0,0,")),
         "too_few_stops_in_trip", "trips.txt", 4, "trip_id", u"便「T3」（平日 7:05発 西大寺行）の停車が1つしかありません。"},
        {"a trip without stop times or headsign", AddLine("trips.txt", "R1,土休日,T3,,,0,,SH1,,,,,O1"),
         "too_few_stops_in_trip", "trips.txt", 4, "trip_id", u"便「T3」（土日祝）には stop_times.txt に停車が1つもありません。"},
        {"a trip whose times go back", SetLine("stop_times.txt", 4, "T1,07:50:00,07:50:00,S3_1,3,,0,0,2200,"),
         "time_goes_backwards", "stop_times.txt", 4, "arrival_time",
         u"便「T1」（平日 8:00発 病院行）の時刻「7:50:00」が前の停車（3行目）の時刻「8:05:00」より早くなっています。"},
        {"a service by its day type", AddLine("calendar.txt", "特別,0,0,0,0,0,1,0,20260401,20270331"), "unused_service",
         "calendar.txt", 4, "service_id", u"運行日ID「特別」（土曜）を使う便が trips.txt にありません。"},
        {"a service named as its day type", AddLine("calendar.txt", "土曜,0,0,0,0,0,1,0,20260401,20270331"),
         "unused_service", "calendar.txt", 4, "service_id", u"運行日ID「土曜」を使う便が trips.txt にありません。"},
        {"a service of listed dates", InsertLine("calendar_dates.txt", 2, "臨時,20260505,1"), "unused_service",
         "calendar_dates.txt", 2, "service_id", u"運行日ID「臨時」（特定日）を使う便が trips.txt にありません。"},
        {"a fare by its price", AddLine("fare_attributes.txt", "F2,200,JPY,0,0,"), "unused_fare", "fare_attributes.txt", 3,
         "fare_id", u"運賃「F2」（200円）を使う行が fare_rules.txt にありません。"},
        {"an office by its name", AddLine("office_jp.txt", "O2,西大寺営業所,,"), "unused_office", "office_jp.txt", 3,
         "office_id", u"営業所「O2」（西大寺営業所）を使う便が trips.txt にありません。"},
        {"an agency by its name", AddLine("agency.txt", "A2,みなと観光,https://bus.example.jp/,Asia/Tokyo,ja,,,"),
         "agency_id_not_corporate_number", "agency.txt", 3, "agency_id",
         u"agency_id「A2」（みなと観光）は法人番号（13桁の数字）ではありません。"},
        {"a station where a trip stops", SetLine("stop_times.txt", 2, "T1,08:00:00,08:00:00,S1,1,,0,0,0,"),
         "stop_time_at_station", "stop_times.txt", 2, "stop_id",
         u"stop_id「S1」（駅前）は停留所（location_type=1）です。停車時刻は標柱（location_type=0）に設定します。"},
        {"an office without a name", AddLine("office_jp.txt", "O2,,,"), "unused_office", "office_jp.txt", 3, "office_id",
         u"営業所「O2」を使う便が trips.txt にありません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const check::Result result = CheckChanged(c.change);
        const check::Finding *f = Find(result, QString::fromLatin1(c.code), QString::fromLatin1(c.file), c.line,
                                       QString::fromLatin1(c.field));
        // Ends the test when a finding is missing, as the next line reads its message; the cases
        // after it are then not run.
        ASSERT_NE(f, nullptr) << Listing(result);
        EXPECT_EQ(f->message, QString::fromUtf16(c.message));
    }
}

// platform_code is a のりば's number or mark; feeds also write words there.
TEST(CheckMessages, PoleNames)
{
    // A number or short mark gets 番のりば after it, in half or full width and also when joined by ・
    // or a hyphen. Text that already ends in 番のりば does not get it twice, words such as 降車専用 are
    // added as they are, and an empty platform leaves the stop name alone, without a trailing
    // space.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"", u"天満屋"},
        {u"1", u"天満屋 1番のりば"},
        {u"G", u"天満屋 G番のりば"},
        {u"３・４", u"天満屋 ３・４番のりば"},
        {u"A-2", u"天満屋 A-2番のりば"},
        {u"1番のりば", u"天満屋 1番のりば"},
        {u"降車専用", u"天満屋 降車専用"},
        {u"京都産業大学シャトルバス", u"天満屋 京都産業大学シャトルバス"},
    };
    // PoleName is called directly, so no feed has to be written for each form. The platform is
    // printed on failure to tell which pair it was.
    for (const auto &[platform, name] : cases)
        EXPECT_EQ(check::PoleName(QStringLiteral("天満屋"), QString::fromUtf16(platform)), QString::fromUtf16(name))
            << QString::fromUtf16(platform).toStdString();
}

} // namespace
