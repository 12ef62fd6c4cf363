/*
 * Builds replacement files for a feed in memory and, as a separate step, writes them to disk.
 * ConvertEdition opens one source and runs the translations, the route patterns and, from the
 * fourth edition on, the agency language and feed dates in turn. Each step reads whole tables,
 * edits them and appends finished files and report lines to the one Conversion. ok turns true only
 * at the very end, so an early return leaves it false even when files were already gathered.
 * WriteConversion does not look at ok, so the caller has to test it before writing.
 */
#include "feed/convert_edition.h"

#include "io/feed_source.h"
#include "check/schema.h"
#include "feed/feed_reading.h"
#include "feed/timetable.h"
#include "io/changed_folder.h"
#include "io/values.h"
#include "io/whole_write.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace feed {

namespace {

// The fields an old translations row applies to: those whose names end so.
bool TranslatedField(const QString &field)
{
    // Judged by the suffix alone: stop_name and route_long_name pass, stop_id does not. Whether
    // the edition can translate the field is settled later, in Field::translatable.
    return field.endsWith(QLatin1String("_name")) || field.endsWith(QLatin1String("_desc"))
           || field.endsWith(QLatin1String("_url")) || field.endsWith(QLatin1String("_headsign"));
}

// Pads a short row with empty cells up to the header's width, so that a column index found in the
// header can be used with []. A row longer than the header keeps its extra cells.
QStringList Row(const TextTable &table, const QStringList &row)
{
    QStringList out = row;
    while (out.size() < table.header.size())
        out << QString();
    return out;
}

// The header goes in as the first record and the rows are padded on the way, so a row cut short in
// the source still comes out with a cell for each column.
ConvertedFile FileOf(const QString &name, const TextTable &table)
{
    std::vector<QStringList> cells{table.header};
    for (const QStringList &row : table.rows)
        cells.push_back(Row(table, row));
    return {name, CsvOf(cells)};
}

// A row with no cells counts as blank too, since all_of holds for an empty range; a cell of spaces
// does not.
bool Blank(const QStringList &row)
{
    return std::all_of(row.begin(), row.end(), [](const QString &v) { return v.isEmpty(); });
}

} // namespace

Conversion ConvertEdition(const QString &path, Edition edition)
{
    Conversion c;
    bool zip = false;
    io::FeedLayers layers;
    QStringList changed;
    const std::unique_ptr<io::FeedSource> source = io::OpenFeedAsUserHasIt(path, zip, c.error, layers, changed);
    if (!source)
        return c;
    // Can only be tested after the open, which is what fills in zip.
    if (zip) {
        c.error = QStringLiteral("×zipファイルは変換できません。フィードのフォルダを指定してください。");
        return c;
    }
    // Absolute: the changed folder of "." stands beside the folder, not in it.
    c.feedFolder = layers.feed.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : layers.feed;
    // Derived from feedFolder when the layers name no changed folder, so feedFolder has to be
    // settled first.
    c.changedFolder = layers.changed.isEmpty() ? changedfolder::ChangedFolderOf(c.feedFolder) : layers.changed;
    const QStringList names = source->Names();
    // Reports into c.error, so after a false result the steps below simply return c.
    const auto read = [&](const QString &name, TextTable &table) { return ReadTextTable(*source, name, table, c.error); };

    // translations.txt, old layout to new.
    TextTable translations;
    if (!read(QStringLiteral("translations.txt"), translations))
        return c;
    const int transId = translations.Column(QStringLiteral("trans_id")), lang = translations.Column(QStringLiteral("lang")),
              translation = translations.Column(QStringLiteral("translation"));
    // The old layout is known by its three columns and by having no table_name. A file already in
    // the new layout fails this test and is left alone, so converting a converted feed does not
    // rework its translations.
    if (transId >= 0 && lang >= 0 && translation >= 0 && translations.Column(QStringLiteral("table_name")) < 0) {
        // The texts of every field an old row may apply to, by file and field,
        // in the standard's order of files and each file's order of fields.
        // The new layout translates GTFS's tables only, and in them the
        // fields the edition knows: a row for another one is left out.
        struct Field
        {
            // One field of one file with the set of its texts, gathered once so that each old row
            // needs just a hash lookup per field. Fields that cannot be translated are kept as
            // well, to tell a text that is left out from one found nowhere.
            QString table, field;
            QSet<QString> values;
            bool translatable;
        };
        std::vector<Field> fields;
        // The order of the rules becomes the order of fields, and so the order of the new rows
        // made from one old row.
        for (const check::FileRule &rule : check::FeedRules(edition)) {
            if (rule.name == QLatin1String("translations.txt") || !names.contains(rule.name))
                continue;
            std::vector<FieldValues> values;
            if (!ReadFieldValues(*source, rule.name, TranslatedField, values, c.error))
                return c;
            // Drops ".txt": stops.txt becomes stops, the form table_name takes.
            const QString table = rule.name.chopped(4);
            for (FieldValues &v : values) {
                if (v.values.isEmpty())
                    continue;
                // Both must hold: the table is one the new layout can name, and the edition's rule
                // for the file knows the field.
                const bool translatable = check::IsTranslatableTable(table.toLatin1()) && rule.Field(v.field.toLatin1().constData()) >= 0;
                fields.push_back({table, v.field, std::move(v.values), translatable});
            }
        }
        TextTable out;
        out.header = {QStringLiteral("table_name"), QStringLiteral("field_name"), QStringLiteral("language"),
                      QStringLiteral("translation"), QStringLiteral("record_id"), QStringLiteral("record_sub_id"),
                      QStringLiteral("field_value")};
        QSet<QString> feedInfoRows;   // feed_info's one record: one row per field and language
        int rows = 0, unmatched = 0;
        for (const QStringList &old : translations.rows) {
            if (Blank(old))
                continue;
            // value() gives an empty string where the row is shorter than the header, so old rows
            // need no padding here.
            const QString text = old.value(transId);
            bool any = false;
            QStringList leftOut;
            // No break after a match: a text that is both a stop_name and a trip_headsign gives
            // one new row for each, where both can be translated.
            for (const Field &f : fields) {
                if (!f.values.contains(text))
                    continue;
                // Set before the test of translatable, so a text found only in fields that cannot
                // be translated is reported as left out and not counted as unmatched.
                any = true;
                if (!f.translatable) {
                    leftOut << QStringLiteral("%1.txt の %2").arg(f.table, f.field);
                } else if (f.table == QLatin1String("feed_info")) {
                    // feed_info is translated without naming a record or value.
                    if (!feedInfoRows.contains(f.field + QLatin1Char('\n') + old.value(lang))) {
                        // The line feed keeps field and language apart in the key. The first old
                        // row for a pair wins, and later ones add nothing.
                        feedInfoRows.insert(f.field + QLatin1Char('\n') + old.value(lang));
                        out.rows.push_back({f.table, f.field, old.value(lang), old.value(translation), QString(), QString(), QString()});
                    }
                } else {
                    // Aimed by value: record_id and record_sub_id stay empty and field_value
                    // carries the text to look for. The cells must follow the order of out.header.
                    out.rows.push_back({f.table, f.field, old.value(lang), old.value(translation), QString(), QString(), text});
                }
            }
            // Counts old rows that are not blank, the unmatched included. Three rows matching two
            // fields, one field and none report 3 rows read, 3 written and 1 unmatched.
            ++rows;
            if (!any) {
                ++unmatched;
                c.report << QStringLiteral("　translations.txt の「%1」（%2：%3）はどの項目の値でもないため、書き出しませんでした。")
                                .arg(text, old.value(lang), old.value(translation));
            } else if (!leftOut.isEmpty()) {
                c.report << QStringLiteral("　translations.txt の「%1」（%2：%3）の %4 の分は、新しい形式では翻訳できないため、書き出しませんでした。")
                                .arg(text, old.value(lang), old.value(translation), leftOut.join(QStringLiteral("、")));
            }
        }
        c.files.push_back(FileOf(QStringLiteral("translations.txt"), out));
        // Prepended because the loop has already appended its detail lines; this step runs first,
        // so the summary heads the whole report.
        c.report.prepend(QStringLiteral("translations.txt を第3版の形式にしました（%1行から%2行、どの項目にもない%3行は除く）。")
                             .arg(rows)
                             .arg(out.rows.size())
                             .arg(unmatched));
    }

    // routes_jp.txt to pattern_jp.txt, and the trips' patterns.
    // Without trips.txt no trip would name a pattern: nothing is made.
    if (names.contains(QStringLiteral("routes_jp.txt")) && !names.contains(QStringLiteral("pattern_jp.txt"))
        && !names.contains(QStringLiteral("trips.txt"))) {
        c.report << QStringLiteral("trips.txt がないため、routes_jp.txt を pattern_jp.txt にしませんでした。");
    } else if (names.contains(QStringLiteral("routes_jp.txt")) && !names.contains(QStringLiteral("pattern_jp.txt"))) {
        TextTable routesJp, trips;
        // Both tables are read before either file is made, so a failed read cannot leave patterns
        // without the trips that name them.
        if (!read(QStringLiteral("routes_jp.txt"), routesJp) || !read(QStringLiteral("trips.txt"), trips))
            return c;
        TextTable patterns;
        patterns.header = {QStringLiteral("jp_pattern_id"), QStringLiteral("route_update_date"), QStringLiteral("origin_stop"),
                           QStringLiteral("via_stop"), QStringLiteral("destination_stop")};
        // The ids that get a pattern. Trips are checked against this set, so none is pointed at a
        // pattern that was not made.
        QSet<QString> routes;
        const int route = routesJp.Column(QStringLiteral("route_id"));
        for (const QStringList &row : routesJp.rows) {
            // Without a route_id column every row is skipped, patterns stays empty and neither
            // file is produced.
            if (route < 0 || row.value(route).isEmpty())
                continue;
            routes.insert(row.value(route));
            // The route id itself serves as the pattern id, which is why a trip can later take its
            // own route_id as jp_pattern_id.
            QStringList p{row.value(route)};
            // Starts at 1 because cell 0 is filled already. The other columns bear the same names
            // in both files; one that routes_jp.txt lacks gives a negative index, for which
            // value() returns an empty cell.
            for (int i = 1; i < patterns.header.size(); ++i)
                p << row.value(routesJp.Column(patterns.header[i]));
            patterns.rows.push_back(p);
        }
        if (!patterns.rows.empty()) {
            c.files.push_back(FileOf(QStringLiteral("pattern_jp.txt"), patterns));
            int patternColumn = trips.Column(QStringLiteral("jp_pattern_id"));
            if (patternColumn < 0) {
                // Added at the end so that the existing cells keep their positions: with 9 columns
                // before, the new index is 9.
                trips.header << QStringLiteral("jp_pattern_id");
                patternColumn = int(trips.header.size()) - 1;
            }
            const int tripRoute = trips.Column(QStringLiteral("route_id"));
            int set = 0;
            for (QStringList &row : trips.rows) {
                // Must come before the [] below: if the column was just added, no row has a cell
                // for it yet.
                row = Row(trips, row);
                // A pattern the trip already names is kept, and a trip on a route without a
                // pattern stays empty.
                if (tripRoute >= 0 && routes.contains(row[tripRoute]) && row[patternColumn].isEmpty()) {
                    row[patternColumn] = row[tripRoute];
                    ++set;
                }
            }
            c.files.push_back(FileOf(QStringLiteral("trips.txt"), trips));
            c.report << QStringLiteral("routes_jp.txt の%1行を pattern_jp.txt にし（jp_pattern_id は route_id）、trips.txt の%2便に jp_pattern_id を設定しました。routes_jp.txt はそのまま残ります。")
                            .arg(patterns.rows.size())
                            .arg(set);
        }
    }

    if (edition >= Edition::Fourth) {
        // agency_lang "ja" where empty.
        TextTable agency;
        if (!read(QStringLiteral("agency.txt"), agency))
            return c;
        if (!agency.header.isEmpty()) {
            int col = agency.Column(QStringLiteral("agency_lang"));
            if (col < 0) {
                agency.header << QStringLiteral("agency_lang");
                col = int(agency.header.size()) - 1;
            }
            int set = 0;
            for (QStringList &row : agency.rows) {
                row = Row(agency, row);
                // The blank test keeps an empty line from becoming an agency that has nothing but
                // a language.
                if (!Blank(row) && row[col].isEmpty()) {
                    row[col] = QStringLiteral("ja");
                    ++set;
                }
            }
            // When no cell was filled the file is not written, even if the column was added to the
            // table in memory.
            if (set > 0) {
                c.files.push_back(FileOf(QStringLiteral("agency.txt"), agency));
                c.report << QStringLiteral("agency.txt の%1行の agency_lang を「ja」にしました。").arg(set);
            }
        }
        // The feed's dates from its calendars where empty.
        TextTable info, calendar, dates;
        if (!read(QStringLiteral("feed_info.txt"), info) || !read(QStringLiteral("calendar.txt"), calendar)
            || !read(QStringLiteral("calendar_dates.txt"), dates))
            return c;
        // Zero stands for no date taken yet; dates are held as numbers such as 20240401, so
        // comparing the numbers compares the days.
        int64_t first = 0, last = 0;
        const auto take = [&](const QString &text) {
            io::ParsedValue d;
            // Text that does not pass as a date is ignored, so it neither stops the conversion nor
            // moves the span.
            if (io::CheckValue(io::ValueType::Date, text.trimmed().toUtf8(), 0, d) != io::ValueIssue::None)
                return;
            // With 20240401 held, taking 20240320 moves first back to it and leaves last
            // unchanged.
            first = first ? std::min(first, d.integer) : d.integer;
            last = last ? std::max(last, d.integer) : d.integer;
        };
        for (const QStringList &row : calendar.rows) {
            take(row.value(calendar.Column(QStringLiteral("start_date"))));
            take(row.value(calendar.Column(QStringLiteral("end_date"))));
        }
        for (const QStringList &row : dates.rows) {
            // Only added days (1) widen the span. A removed day does not narrow it, even at the
            // edge of a calendar row.
            if (row.value(dates.Column(QStringLiteral("exception_type"))) == QLatin1String("1"))
                take(row.value(dates.Column(QStringLiteral("date"))));
        }
        // first above zero means at least one date was taken, and take sets last along with it.
        // Without a row in feed_info.txt there is nothing to fill, and none is created.
        if (!info.header.isEmpty() && !info.rows.empty() && first > 0) {
            QStringList done;
            for (const auto &[field, date] : {std::pair{QStringLiteral("feed_start_date"), first}, std::pair{QStringLiteral("feed_end_date"), last}}) {
                int col = info.Column(field);
                if (col < 0) {
                    info.header << field;
                    col = int(info.header.size()) - 1;
                }
                QStringList &row = info.rows.front();
                // Padded again for each field, since the header may have grown by a column in this
                // very pass.
                row = Row(info, row);
                // Each date is judged alone: a start date already given stays while an empty end
                // date is filled.
                if (row[col].isEmpty()) {
                    row[col] = QString::number(date);
                    done << field + QLatin1Char('=') + row[col];
                }
            }
            if (!done.isEmpty()) {
                c.files.push_back(FileOf(QStringLiteral("feed_info.txt"), info));
                c.report << QStringLiteral("feed_info.txt に運行日から %1 を設定しました。").arg(done.join(QStringLiteral("、")));
            }
        }
    }
    c.ok = true;
    return c;
}

bool WriteConversion(const Conversion &conversion, QString *failedPath)
{
    // The views point into conversion.files without copying, so the conversion must stay unchanged
    // until the write returns.
    std::vector<std::pair<QString, QByteArrayView>> files;
    for (const ConvertedFile &f : conversion.files)
        files.emplace_back(f.name, f.bytes);
    return wholewrite::ReplaceFilesIn(conversion.changedFolder, files, failedPath);
}

} // namespace feed
