// The standard's files and fields as the checker sees them.
#include "check/schema.h"
#include "check/file_columns.h"

#include "data/help_table.h"

#include <QHash>

#include <algorithm>
#include <deque>

namespace check {

namespace {

using T = io::ValueType;

// Joins two sources into the rules the checker works by: the tables here give fields their value
// type, reference and allowed values, and an edition's help lines give files and fields their
// status and order. BuildRules walks the help lines, reads statuses out of the Japanese text and
// attaches the matching specifications. FeedRules builds the lists of four editions on its first
// call and keeps them unchanged. Rules hold plain pointers to names and specifications, so what
// they point to must live as long as they do.
constexpr uint64_t kDay = Bits({0, 1});
// Route types of the standard's reference; a bus is 3.
constexpr uint64_t kRouteTypes = Bits({0, 1, 2, 3, 4, 5, 6, 7, 11, 12});

} // namespace

// The order here does not reach the rules: BuildRules takes files and fields from the help lines,
// and an entry no help line names is left out of FeedRules. service_id in calendar_dates.txt has
// no Kind, so CheckCell asks for no matching row in calendar.txt.
const std::vector<FileSpec> &FileSpecs()
{
    // The inner lists follow the member order of FieldSpec: name, type, ref, allowed, fixed,
    // emptyAllowed. A later member needs the earlier ones written out, hence Kind::None and 0
    // before "ja". An omitted type is Text.
    static const std::vector<FileSpec> specs = {
        {"agency.txt",
         {{"agency_id", T::Id},
          {"agency_name"},
          {"agency_url", T::Url},
          {"agency_timezone", T::Timezone, Kind::None, 0, "Asia/Tokyo"},
          {"agency_lang", T::Language, Kind::None, 0, "ja"},
          {"agency_phone"},
          {"agency_fare_url", T::Url},
          {"agency_email", T::Email}},
         {"agency_id"},
         Kind::Agency},
        {"agency_jp.txt",
         {{"agency_id", T::Id, Kind::Agency},
          {"agency_official_name"},
          {"agency_zip_number", T::ZipNumber},
          {"agency_address"},
          {"agency_president_pos"},
          {"agency_president_name"}},
         {"agency_id"}},
        {"stops.txt",
         {{"stop_id", T::Id},
          {"stop_code"},
          {"stop_name"},
          {"stop_desc"},
          {"stop_lat", T::Latitude},
          {"stop_lon", T::Longitude},
          {"zone_id", T::Id},
          {"stop_url", T::Url},
          {"location_type", T::Enum, Kind::None, Bits({0, 1})},
          {"parent_station", T::Id},
          {"stop_timezone", T::Timezone},
          {"wheelchair_boarding", T::Enum, Kind::None, Bits({0, 1, 2})}},
         {"stop_id"},
         Kind::Stop},
        {"routes.txt",
         {{"route_id", T::Id},
          {"agency_id", T::Id, Kind::Agency},
          {"route_short_name"},
          {"route_long_name"},
          {"route_desc"},
          {"route_type", T::Enum, Kind::None, kRouteTypes, "3"},
          {"route_url", T::Url},
          {"route_color", T::Color},
          {"route_text_color", T::Color},
          {"jp_parent_route_id", T::Id}},
         {"route_id"},
         Kind::Route},
        {"routes_jp.txt",
         {{"route_id", T::Id, Kind::Route},
          {"route_update_date", T::Date},
          {"origin_stop"},
          {"via_stop"},
          {"destination_stop"}},
         {"route_id"}},
        {"trips.txt",
         {{"route_id", T::Id, Kind::Route},
          {"service_id", T::Id, Kind::Service},
          {"trip_id", T::Id},
          {"trip_headsign"},
          {"trip_short_name"},
          {"direction_id", T::Enum, Kind::None, Bits({0, 1})},
          {"block_id", T::Id},
          {"shape_id", T::Id, Kind::Shape},
          {"wheelchair_accessible", T::Enum, Kind::None, Bits({0, 1, 2})},
          {"bikes_allowed", T::Enum, Kind::None, Bits({0, 1, 2})},
          {"jp_trip_desc"},
          {"jp_trip_desc_symbol"},
          {"jp_office_id", T::Id, Kind::Office},
          {"jp_pattern_id", T::Id, Kind::Pattern}},
         {"trip_id"},
         Kind::Trip},
        {"pattern_jp.txt",
         {{"jp_pattern_id", T::Id},
          {"route_update_date", T::Date},
          {"origin_stop"},
          {"via_stop"},
          {"destination_stop"}},
         {"jp_pattern_id"},
         Kind::Pattern},
        {"office_jp.txt",
         {{"office_id", T::Id}, {"office_name"}, {"office_url", T::Url}, {"office_phone"}},
         {"office_id"},
         Kind::Office},
        {"stop_times.txt",
         {{"trip_id", T::Id, Kind::Trip},
          {"arrival_time", T::Time},
          {"departure_time", T::Time},
          {"stop_id", T::Id, Kind::Stop},
          {"stop_sequence", T::Integer},
          {"stop_headsign"},
          {"pickup_type", T::Enum, Kind::None, Bits({0, 1, 2, 3})},
          {"drop_off_type", T::Enum, Kind::None, Bits({0, 1, 2, 3})},
          {"shape_dist_traveled", T::Number},
          {"timepoint", T::Enum, Kind::None, Bits({0, 1})}},
         {"trip_id", "stop_sequence"}},
        {"calendar.txt",
         {{"service_id", T::Id},
          {"monday", T::Enum, Kind::None, kDay},
          {"tuesday", T::Enum, Kind::None, kDay},
          {"wednesday", T::Enum, Kind::None, kDay},
          {"thursday", T::Enum, Kind::None, kDay},
          {"friday", T::Enum, Kind::None, kDay},
          {"saturday", T::Enum, Kind::None, kDay},
          {"sunday", T::Enum, Kind::None, kDay},
          {"start_date", T::Date},
          {"end_date", T::Date}},
         {"service_id"},
         Kind::Service},
        {"calendar_dates.txt",
         {{"service_id", T::Id}, {"date", T::Date}, {"exception_type", T::Enum, Kind::None, Bits({1, 2})}},
         {"service_id", "date"}},
        {"fare_attributes.txt",
         {{"fare_id", T::Id},
          {"price", T::Integer},
          {"currency_type", T::Currency, Kind::None, 0, "JPY"},
          {"payment_method", T::Enum, Kind::None, Bits({0, 1})},
          // An empty value means transfers without limit.
          {"transfers", T::Enum, Kind::None, Bits({0, 1, 2}), nullptr, true},
          {"transfer_duration", T::Integer}},
         {"fare_id"},
         Kind::Fare},
        {"fare_rules.txt",
         {{"fare_id", T::Id, Kind::Fare},
          {"route_id", T::Id, Kind::Route},
          {"origin_id", T::Id, Kind::Zone},
          {"destination_id", T::Id, Kind::Zone},
          {"contains_id", T::Id, Kind::Zone}},
         {"fare_id", "route_id", "origin_id", "destination_id", "contains_id"}},
        {"shapes.txt",
         {{"shape_id", T::Id},
          {"shape_pt_lat", T::Latitude},
          {"shape_pt_lon", T::Longitude},
          {"shape_pt_sequence", T::Integer},
          {"shape_dist_traveled", T::Number}},
         {"shape_id", "shape_pt_sequence"}},
        {"frequencies.txt",
         {{"trip_id", T::Id, Kind::Trip},
          {"start_time", T::Time},
          {"end_time", T::Time},
          {"headway_secs", T::PositiveInteger},
          {"exact_times", T::Enum, Kind::None, Bits({0, 1})}},
         {"trip_id", "start_time"}},
        {"transfers.txt",
         {{"from_stop_id", T::Id, Kind::Stop},
          {"to_stop_id", T::Id, Kind::Stop},
          {"transfer_type", T::Enum, Kind::None, Bits({0, 1, 2, 3})},
          {"min_transfer_time", T::Integer}},
         {"from_stop_id", "to_stop_id"}},
        {"feed_info.txt",
         {{"feed_publisher_name"},
          {"feed_publisher_url", T::Url},
          {"feed_lang", T::Language, Kind::None, 0, "ja"},
          {"feed_start_date", T::Date},
          {"feed_end_date", T::Date},
          {"feed_version"}},
         {},
         Kind::None,
         true},
        {"translations.txt",
         {{"trans_id"}, {"lang", T::Language}, {"translation"}},
         {"trans_id", "lang"}},
    };
    return specs;
}

// Matches the whole file name, ".txt" included; a file without an entry gets the empty static
// list. BuildRules asks twice, to type a help line's field and to append fields the help lines did
// not name.
const std::vector<FieldSpec> &ReferenceOnlyFields(const QString &file)
{
    // Fields of the GTFS reference that the standard's tables leave out, in
    // the reference's order. Feeds made with GTFS tools carry them; they are
    // optional here and checked by their kind like any other field.
    constexpr uint64_t kContinuous = Bits({0, 1, 2, 3});
    constexpr uint64_t kThreeWay = Bits({0, 1, 2});
    static const std::vector<std::pair<const char *, std::vector<FieldSpec>>> fields = {
        {"agency.txt", {{"cemv_support", T::Enum, Kind::None, kThreeWay}}},
        {"stops.txt",
         {{"tts_stop_name"},
          {"level_id", T::Id},
          {"platform_code"},
          {"stop_access", T::Enum, Kind::None, Bits({0, 1})}}},
        {"routes.txt",
         {{"route_sort_order", T::Integer},
          {"continuous_pickup", T::Enum, Kind::None, kContinuous},
          {"continuous_drop_off", T::Enum, Kind::None, kContinuous},
          {"network_id", T::Id},
          {"cemv_support", T::Enum, Kind::None, kThreeWay}}},
        {"trips.txt", {{"cars_allowed", T::Enum, Kind::None, kThreeWay}}},
        {"stop_times.txt",
         {{"location_group_id", T::Id},
          {"location_id", T::Id},
          {"continuous_pickup", T::Enum, Kind::None, kContinuous},
          {"continuous_drop_off", T::Enum, Kind::None, kContinuous},
          {"start_pickup_drop_off_window", T::Time},
          {"end_pickup_drop_off_window", T::Time},
          {"pickup_booking_rule_id", T::Id},
          {"drop_off_booking_rule_id", T::Id}}},
        {"fare_attributes.txt", {{"agency_id", T::Id, Kind::Agency}}},
        {"transfers.txt",
         {{"from_route_id", T::Id, Kind::Route},
          {"to_route_id", T::Id, Kind::Route},
          {"from_trip_id", T::Id, Kind::Trip},
          {"to_trip_id", T::Id, Kind::Trip}}},
        {"feed_info.txt",
         {{"default_lang", T::Language}, {"feed_contact_email", T::Email}, {"feed_contact_url", T::Url}}},
    };
    static const std::vector<FieldSpec> none;
    for (const auto &[name, list] : fields) {
        if (file == QLatin1String(name))
            return list;
    }
    return none;
}

// Several of the phrases contain 必須, so the order of the tests matters and the first match
// decides. Each of the three pointers may be null; either is written only for Status::Either, the
// other two on every path. Without a bracket, words stays empty and the field comes out Optional
// and not fixed.
Status StatusOfDescription(const QString &description, bool *fixed, QString *either, bool *unconfirmed)
{
    // The status stands in the first bracket after the field's Japanese name;
    // brackets are full-width or half-width, and may close in the other width.
    qsizetype open = description.indexOf(QChar(0xFF08));
    const qsizetype openAscii = description.indexOf(QLatin1Char('('));
    if (open < 0 || (openAscii >= 0 && openAscii < open))
        open = openAscii;
    QString words;
    if (open >= 0) {
        qsizetype close = description.indexOf(QChar(0xFF09), open);
        const qsizetype closeAscii = description.indexOf(QLatin1Char(')'), open);
        if (close < 0 || (closeAscii >= 0 && closeAscii < close))
            close = closeAscii;
        // For 停留所ID（必須） the brackets are at 5 and 8, so mid(6, 2) gives 必須. If no bracket closes,
        // -1 takes the rest of the text.
        words = description.mid(open + 1, close < 0 ? -1 : close - open - 1);
    }
    if (fixed)
        *fixed = words.contains(QStringLiteral("固定"));
    // A condition is kept whatever is known of it: a 条件付必須 is asked
    // only where its condition holds, which its own rule tests, so marked
    // 未確認 it is still no column every feed must have.
    if (words.contains(QStringLiteral("条件付必須"))) {
        if (unconfirmed)
            *unconfirmed = false;
        return Status::Conditional;
    }
    // Must follow the 条件付必須 test, because that phrase contains 必須 too and would become Recommended
    // here. 未確認 without 必須 changes nothing, and the words go on to the tests below.
    const bool notConfirmed = words.contains(QStringLiteral("未確認"));
    if (unconfirmed)
        *unconfirmed = notConfirmed && (words.contains(QStringLiteral("必須")));
    if (notConfirmed && words.contains(QStringLiteral("必須")))
        return Status::Recommended;
    if (words.contains(QStringLiteral("どちらか必須"))) {
        if (either) {
            // The partner's name stands before と: in route_long_nameとどちらか必須 it is found at 15, and
            // the first 15 characters are the name.
            const qsizetype to = words.indexOf(QChar(0x3068));   // と
            *either = words.left(to).trimmed();
        }
        return Status::Either;
    }
    if (words.contains(QStringLiteral("の場合は必須")))
        return Status::Conditional;
    // From here on the word must open the bracket, so 必須 mentioned later in a longer remark does
    // not make a field required.
    if (words.startsWith(QStringLiteral("必須")))
        return Status::Required;
    if (words.startsWith(QStringLiteral("推奨")))
        return Status::Recommended;
    if (words.startsWith(QStringLiteral("不要")))
        return Status::NotNeeded;
    // Wording that no test above recognises also ends here, so an unfamiliar status demands
    // nothing of a feed.
    return Status::Optional;
}

// The ※ marks are tested before 追加情報, so a title with both ※推奨 and 追加情報 is Recommended. A title
// with none of them makes its file required.
Status StatusOfSectionTitle(const QString &title)
{
    if (title.contains(QStringLiteral("※任意")))
        return Status::Optional;
    if (title.contains(QStringLiteral("※推奨")))
        return Status::Recommended;
    // 事業者追加情報, 経路追加情報: additions to a required file, which a feed
    // may leave out.
    if (title.contains(QStringLiteral("追加情報")))
        return Status::Optional;
    return Status::Required;
}

// Compares text, not pointers, and returns the first match. Callers must test for -1 before they
// index fields.
int FileRule::Field(const char *fieldName) const
{
    const QLatin1String n(fieldName);
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].spec.name == n)
            return int(i);
    }
    return -1;
}

namespace {

// Makes two passes: the first turns help lines into files and fields, the second appends reference
// fields not yet present. FeedRules is its one caller and runs it while initialising a static,
// which the language lets one thread do at a time, so the two static deques need no lock.
std::vector<FileRule> BuildRules(Edition edition)
{
    std::vector<FileRule> out;
    // Field names outlive this function: the help table's names are kept
    // here for fields the checker's table does not list.
    static std::deque<QByteArray> extraNames;
    // A deque leaves its elements in place when more are pushed at the end, so pointers to these
    // specifications and into extraNames stay valid. A vector could move them.
    static std::deque<FileSpec> editionSpecs;
    const auto specOf = [&](const QString &file) -> const FileSpec * {
        for (const FileSpec &s : FileSpecs()) {
            if (file != QLatin1String(s.name))
                continue;
            // What an edition allows beyond the first: the GTFS location
            // types of the 4th (entrances, nodes, boarding areas).
            if (edition >= Edition::Fourth && file == QLatin1String("stops.txt")) {
                // Works on a copy, because all editions share the entry in FileSpecs. Changed in
                // place, it would let location types 2 to 4 through in the first three editions
                // too.
                editionSpecs.push_back(s);
                for (FieldSpec &f : editionSpecs.back().fields) {
                    if (QByteArrayView(f.name) == "location_type")
                        f.allowed = Bits({0, 1, 2, 3, 4});
                }
                return &editionSpecs.back();
            }
            return &s;
        }
        return nullptr;
    };
    FileRule *current = nullptr;
    for (const QString &line : EditionHelpLines(edition)) {
        if (line.startsWith(QChar(0x25C6))) {   // ◆
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            FileRule file;
            // In a line starting ◆stops.txt: the colon is at 10, so mid(1, 9) is stops.txt.
            file.name = line.mid(1, colon - 1);
            file.status = StatusOfSectionTitle(line.mid(colon + 1));
            file.spec = specOf(file.name);
            file.order = int(out.size());
            out.push_back(std::move(file));
            // push_back may move the whole vector, so the pointer is taken anew for each file.
            // Nothing is added to out before the next ◆ line.
            current = &out.back();
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (!current || colon <= 0)
            continue;
        const QString name = line.left(colon);
        FieldRule field;
        // The name has no default value, so null is set here and stands for a specification not
        // found yet.
        field.spec.name = nullptr;
        if (current->spec) {
            for (const FieldSpec &f : current->spec->fields) {
                if (name == QLatin1String(f.name))
                    field.spec = f;
            }
        }
        if (!field.spec.name) {
            for (const FieldSpec &f : ReferenceOnlyFields(current->name)) {
                if (name == QLatin1String(f.name))
                    field.spec = f;
            }
        }
        // A field that only the help lines know keeps the FieldSpec defaults: Text, no reference,
        // no allowed list. It is accepted in a header, and its values meet no test of form.
        if (!field.spec.name) {
            extraNames.push_back(name.toUtf8());
            field.spec.name = extraNames.back().constData();
        }
        bool unconfirmed = false;
        field.status = StatusOfDescription(line.mid(colon + 1), &field.fixed, &field.either, &unconfirmed);
        // Set only where a 必須 was lowered to Recommended. ReadHeader looks at whether the note is
        // empty to choose between its two findings for a missing recommended column.
        if (unconfirmed)
            field.note = QStringLiteral("（%1では必須とされますが、未確認です）").arg(EditionName(edition));
        current->fields.push_back(field);
    }
    // Waits until all help lines are read, since only then is it known which reference fields they
    // describe. ReadHeader matches the first entry of a name, so a second would get no column.
    for (FileRule &file : out) {
        for (const FieldSpec &f : ReferenceOnlyFields(file.name)) {
            if (file.Field(f.name) >= 0)
                continue;   // the help table describes it already
            FieldRule field;
            field.spec = f;
            field.status = Status::Optional;
            file.fields.push_back(field);
        }
    }
    return out;
}

} // namespace

// The index is the edition's number less one, so the initialisers must stay in edition order. The
// clamp keeps other numbers inside the array: 0 gives the first list and 9 the fourth.
const std::vector<FileRule> &FeedRules(Edition edition)
{
    static const std::vector<FileRule> rules[] = {BuildRules(Edition::First), BuildRules(Edition::Second),
                                                  BuildRules(Edition::Third), BuildRules(Edition::Fourth)};
    return rules[std::clamp(int(edition), 1, 4) - 1];
}

const FileRule &TranslationsByTableRule()
{
    // The key holds every column except translation, so rows share a key only when they translate
    // the same thing into the same language.
    static const FileSpec spec = {"translations.txt",
                                  {{"table_name"},
                                   {"field_name"},
                                   {"language", T::Language},
                                   {"translation"},
                                   {"record_id", T::Id},
                                   {"record_sub_id", T::Id},
                                   {"field_value"}},
                                  {"table_name", "field_name", "language", "record_id", "record_sub_id", "field_value"}};
    static const FileRule rule = [] {
        FileRule r;
        r.name = QStringLiteral("translations.txt");
        const FileRule *firstEdition = FindFileRule(r.name);
        // Status and position are borrowed from the first edition's entry, so both layouts of the
        // file rank alike. The fallbacks cover a missing entry.
        r.status = firstEdition ? firstEdition->status : Status::Required;
        r.order = firstEdition ? firstEdition->order : 999;
        r.spec = &spec;
        for (const FieldSpec &f : spec.fields) {
            FieldRule field;
            field.spec = f;
            // The || binds before the ?:, so record_id, record_sub_id and field_value become
            // Conditional and the other four Required. TableReader does not report an empty
            // Conditional value.
            field.status = f.type == T::Id || QByteArrayView(f.name) == "field_value" ? Status::Conditional
                                                                                     : Status::Required;
            r.fields.push_back(field);
        }
        return r;
    }();
    return rule;
}

// A header holding both table_name and trans_id counts as the first edition's layout, not this
// one.
bool IsTranslationsByTable(const QByteArrayView header)
{
    const QList<QByteArray> names = HeaderNames(header);
    return names.contains("table_name") && !names.contains("trans_id");
}

// Compares exactly: stops is found, stops.txt and Stops are not.
bool IsTranslatableTable(QByteArrayView table)
{
    static const char *const kTables[] = {"agency", "stops",    "routes", "trips",        "stop_times",
                                          "feed_info", "pathways", "levels", "attributions"};
    for (const char *t : kTables) {
        if (table == QByteArrayView(t))
            return true;
    }
    return false;
}

// The result points into the static lists of FeedRules and stays valid; null means the edition has
// no file of that name.
const FileRule *FindFileRule(const QString &name, Edition edition)
{
    for (const FileRule &r : FeedRules(edition)) {
        if (r.name == name)
            return &r;
    }
    return nullptr;
}

} // namespace check
