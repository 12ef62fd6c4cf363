/*
 * Plans mends to a feed's text files from the findings of a check, and writes them as whole new
 * files into the changed folder. PlanFeedFixes opens the feed, holds it in memory and checks it,
 * then hands source and result to PlanFixes, which works out the columns to add and runs a
 * FilePlanner over each file in scope. A FilePlanner reads its file twice, first to judge it as a
 * whole and then to write it anew record by record; fields and line ends that no mend touches are
 * copied as they were written. The planners add up their mends in the plan's one map of counts.
 * The new bytes stay in the plan until WriteFixes is called with it.
 */
#include "feed/safe_fix.h"

#include "check/schema.h"
#include "io/changed_folder.h"
#include "io/csv_reader.h"
#include "io/feed_file.h"
#include "io/feed_text.h"
#include "io/values.h"
#include "io/whole_write.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace feed {

using check::FixKind;

// Narrows a mend to what one finding is about. Whitespace and the case of a language tag are
// mended by the cell, so a finding at record 5, column 2 touches that cell alone; a derived value
// goes by its field, and other kinds take in the whole file.
FixScope FixScope::Of(const check::Finding &finding)
{
    FixScope s;
    s.kind = finding.fix;
    s.file = finding.file;
    if (finding.fix == FixKind::Whitespace || finding.fix == FixKind::LanguageTagCase) {
        s.record = finding.record;
        s.column = finding.column;
    }
    // A derived value stands in a column still to be added, which has no number yet, so the
    // field's name picks it out.
    if (finding.fix == FixKind::DerivedValue)
        s.field = finding.field;
    return s;
}

// The counts are kept in a std::map, so the lines come in the order of FixKind's values. Both
// texts go into one arg call, which fills %1 and %2 together, so a label holding a percent sign
// and a digit would not be filled again.
QStringList FixPlan::CountLines() const
{
    QStringList lines;
    for (const auto &[kind, count] : counts)
        lines << QStringLiteral("%1：%2件").arg(check::FixKindLabel(kind), QString::number(count));
    return lines;
}

namespace {

// The line end after a record whose bytes end at end: 0 CR LF, 1 LF, 2 CR,
// -1 none (the text's end).
int LineEndKind(QByteArrayView text, qsizetype end)
{
    if (end >= text.size())
        return -1;
    if (text[end] == '\n')
        return 1;
    // The byte at end is taken to be a CR here, since the text's end and LF are dealt with above.
    return end + 1 < text.size() && text[end + 1] == '\n' ? 0 : 2;
}

// Indexed by what LineEndKind returns; the two must keep the same order.
const char *const kLineEnds[] = {"\r\n", "\n", "\r"};

// What the checker reads of a file's columns: which are fields of the
// standard it checks, and which of them hold language tags.
struct Columns
{
    std::vector<bool> known;
    std::vector<bool> language;
};

// Flags each column of the header by position. A name found in any of the rules is known, and it
// holds language tags if any of them types it so; names the standard lacks stay false, and
// MendRecord then leaves their values alone.
Columns ColumnsOf(const QString &name, Edition edition, const std::vector<QByteArray> &header)
{
    std::vector<const check::FileRule *> rules;
    // There may be no rule for the name in this edition; the list is then empty, and no column
    // becomes known.
    if (const check::FileRule *rule = check::FindFileRule(name, edition))
        rules.push_back(rule);
    // Either layout of translations.txt: a header holds the fields of one.
    if (name == QLatin1String("translations.txt")) {
        rules.push_back(&check::TranslationsByTableRule());
        if (const check::FileRule *old = check::FindFileRule(name, Edition::Second))
            rules.push_back(old);
    }
    Columns c;
    c.known.assign(header.size(), false);
    c.language.assign(header.size(), false);
    QSet<QByteArray> seen;
    for (size_t i = 0; i < header.size(); ++i) {
        const QByteArray n = feedtext::TrimmedUtf8(header[i]).toByteArray();
        // A second column of one name is not read.
        if (n.isEmpty() || seen.contains(n))
            continue;
        seen.insert(n);
        for (const check::FileRule *rule : rules) {
            for (const check::FieldRule &f : rule->fields) {
                if (n == QByteArrayView(f.spec.name)) {
                    c.known[i] = true;
                    c.language[i] = c.language[i] || f.spec.type == io::ValueType::Language;
                }
            }
        }
    }
    return c;
}

// A scope of kind None lets every kind through, and a negative record or column in it stands for
// all of them. A caller that gives no record passes -1, which fails against a scope tied to a
// cell; that does not hurt line ends or repeated rows, because FixScope::Of sets a record only for
// kinds that are mended by the cell. Records are numbered with the header as 0.
bool InScope(const FixScope &scope, FixKind kind, int record = -1, int column = -1)
{
    if (scope.kind != FixKind::None && scope.kind != kind)
        return false;
    if (scope.record >= 0 && record != scope.record)
        return false;
    if (scope.column >= 0 && column != scope.column)
        return false;
    return true;
}

// True for a record without fields as well.
bool Blank(const std::vector<QByteArray> &fields)
{
    return std::all_of(fields.begin(), fields.end(),
                       [](const QByteArray &v) { return feedtext::TrimmedUtf8(v).isEmpty(); });
}

// One file's mends, made in one pass over its records.
class FilePlanner
{
public:
    FilePlanner(const QString &name, QByteArrayView bytes, Edition edition, const FixScope &scope,
                const std::vector<std::pair<int32_t, int32_t>> &repeats,
                const std::vector<FileFix::AddedColumn> &added, std::map<FixKind, qint64> &counts)
        : m_name(name), m_bytes(bytes), m_edition(edition), m_scope(scope), m_repeats(repeats), m_added(added),
          m_counts(counts)
    {
    }

    // False when the file needs no mend (or cannot be mended safely).
    bool Plan(FileFix &fix)
    {
        // The mark is taken off so that it does not become part of the first column's name, and is
        // put back at the head of the output.
        const bool mark = feedfile::StartsWithUtf8Mark(m_bytes);
        const QByteArrayView text = feedfile::WithoutUtf8Mark(m_bytes);
        fix.file = m_name;
        // First the whole file: its line ends, whether every quote closes,
        // whether a column can be added after the last.
        std::array<qint64, 3> ends{};
        std::array<bool, 3> splits{};   // a line end of the kind ended part of a row
        int headerCount = 0;
        bool wide = false;
        csv::RecordReader reader(text);
        for (int record = 0; reader.Next(); ++record) {
            // With a quote left open, where the records end can't be told, so the whole file is
            // left as it is. This happens before anything is counted.
            if (reader.End() == csv::RecordEnd::UnclosedQuote)
                return false;
            const QByteArrayView raw = reader.Raw();
            // Raw is a view into text, so the difference of the pointers is the offset where the
            // record's line end begins.
            const int kind = LineEndKind(text, raw.data() + raw.size() - text.data());
            const int count = reader.FieldCount();
            if (record == 0)
                headerCount = count;
            else
                wide = wide || count > headerCount;
            // The last record may have no line end; there is nothing to count for it.
            if (kind < 0)
                continue;
            ++ends[size_t(kind)];
            // An empty line reads as one blank field. It is short of the header too, but it is not
            // a piece of a broken row.
            const bool blank = count == 1 && feedtext::TrimmedUtf8(reader.Field(0)).isEmpty();
            // A row with fewer fields than the header may have been cut by a line break inside an
            // unquoted value. With five columns and CR LF line ends, a lone LF in the third value
            // gives two records of three fields, and the first of them marks LF here. Turning that
            // LF into CR LF would alter the value, so the file's line ends are then left alone.
            if (record > 0 && count < headerCount && !blank)
                splits[size_t(kind)] = true;
        }
        // The majority's line end, when the file mixes them and no line end
        // of another kind stands inside a row (that is a value's line break).
        int lineEnd = -1;
        // On a tie max_element gives the first, so CR LF goes before LF and LF before CR.
        const int most = int(std::max_element(ends.begin(), ends.end()) - ends.begin());
        bool inside = false;
        // Short rows that end in the majority's kind don't matter, since those line ends are not
        // rewritten.
        for (int k = 0; k < 3; ++k)
            inside = inside || (k != most && splits[size_t(k)]);
        if (std::count_if(ends.begin(), ends.end(), [](qint64 n) { return n > 0; }) > 1 && !inside
            && InScope(m_scope, FixKind::LineEnds))
            lineEnd = most;
        // A row longer than the header already has a value where the new column would go, so the
        // added value would land under no name or the wrong one. No column is added to such a
        // file.
        const bool addColumns = !m_added.empty() && !wide;

        // The rows a repeat is compared with, and those it drops.
        std::unordered_map<int32_t, std::vector<QByteArray>> firsts;
        std::unordered_map<int32_t, int32_t> firstOf;
        if (InScope(m_scope, FixKind::RepeatedRows)) {
            // Each pair is a repeat and the record it repeats. The first's fields start empty and
            // are filled when the second pass comes to it.
            for (const auto &[record, first] : m_repeats) {
                firsts.emplace(first, std::vector<QByteArray>());
                firstOf.emplace(record, first);
            }
        }

        QByteArray out;
        out.reserve(m_bytes.size() + 16);
        if (mark)
            out.append("\xEF\xBB\xBF");
        Columns columns;
        qint64 changedEnds = 0;
        reader.Reset(text);
        std::vector<QByteArray> fields;
        for (int record = 0; reader.Next(); ++record) {
            const QByteArrayView raw = reader.Raw();
            const qsizetype rawEnd = raw.data() + raw.size() - text.data();
            // What lies between the record's bytes and the reader's position is its line end: for
            // "a,b" and CR LF, rawEnd is 3 and Pos is 5. It is empty for a last record without
            // one.
            const QByteArrayView end = text.sliced(rawEnd, reader.Pos() - rawEnd);
            fields.clear();
            for (int c = 0; c < reader.FieldCount(); ++c)
                fields.push_back(reader.Field(c).toByteArray());
            if (record == 0)
                columns = ColumnsOf(m_name, m_edition, fields);
            const auto first = firsts.find(record);
            // Kept before any mend and before the test for a repeat, so both sides of the
            // comparison are the values as read, without the spaces around them.
            if (first != firsts.end())
                first->second = Trimmed(fields);
            const auto repeat = firstOf.find(record);
            if (repeat != firstOf.end()) {
                const auto of = firsts.find(repeat->second);
                // The check's word is not enough to drop a row: its values must equal the first's
                // again here. If the first has not been read yet its fields are still empty, and
                // the row stays.
                if (of != firsts.end() && !of->second.empty() && of->second == Trimmed(fields)) {
                    fix.dropRecords.push_back(record);
                    ++m_counts[FixKind::RepeatedRows];
                    // The row goes together with its line end, and before MendRecord, so no mend
                    // inside a dropped row is counted.
                    continue;
                }
            }
            const QByteArray mended = MendRecord(record, raw, fields, columns, addColumns, headerCount);
            // Null means the record is unchanged and its raw bytes are copied; an empty array that
            // is not null would still be a mended record.
            out.append(mended.isNull() ? raw : QByteArrayView(mended));
            if (!mended.isNull()) {
                const std::vector<QByteArray> now = csv::SplitRecord(mended);
                // Values are compared, not bytes, so a field that only changed its quoting is no
                // changed cell. The bound on fields leaves out added columns, which are told in
                // fix.columns. Record numbers are those of the file as read, with dropped rows
                // still counted.
                for (size_t c = 0; c < now.size() && c < fields.size(); ++c) {
                    if (now[c] != fields[c])
                        fix.cells.push_back({record, int(c), now[c]});
                }
            }
            // With 100 rows ending in CR LF and 2 in LF, lineEnd is 0 and the 2 are rewritten. A
            // missing line end at the text's end is not supplied.
            if (lineEnd >= 0 && !end.isEmpty() && end != QByteArrayView(kLineEnds[lineEnd])) {
                out.append(kLineEnds[lineEnd]);
                ++changedEnds;
            } else {
                out.append(end);
            }
        }
        if (changedEnds > 0) {
            m_counts[FixKind::LineEnds] += changedEnds;
            // A changed line end belongs to no cell, so the list of cells does not tell the whole
            // change.
            fix.beyondCells = true;
        }
        if (addColumns && m_addedAny)
            fix.columns = m_added;
        if (out == m_bytes)
            return false;
        fix.bytes = std::move(out);
        return true;
    }

private:
    static std::vector<QByteArray> Trimmed(const std::vector<QByteArray> &fields)
    {
        std::vector<QByteArray> t;
        t.reserve(fields.size());
        for (const QByteArray &f : fields)
            t.push_back(feedtext::TrimmedUtf8(f).toByteArray());
        return t;
    }

    // The record's bytes mended, or a null array when nothing in it changes.
    QByteArray MendRecord(int record, QByteArrayView raw, const std::vector<QByteArray> &fields, const Columns &columns,
                          bool addColumns, int headerCount)
    {
        std::vector<std::pair<size_t, QByteArray>> values;   // fields written anew
        QByteArrayView strayMark;
        // A byte order mark at the start of a later record: a file joined on.
        if (record > 0 && raw.startsWith("\xEF\xBB\xBF") && InScope(m_scope, FixKind::StrayByteOrderMark)) {
            // Only the view is set here; the three bytes go when body is cut from raw below.
            strayMark = raw.first(3);
            ++m_counts[FixKind::StrayByteOrderMark];
        }
        const bool blank = Blank(fields);
        for (size_t c = 0; c < fields.size(); ++c) {
            const bool header = record == 0;
            // Header names are mended in every column, values only in those the standard knows.
            if (!header && (c >= columns.known.size() || !columns.known[c]))
                continue;
            const QByteArray &value = fields[c];
            // The view points into fields[c] and not into now, so it stays valid while now is
            // rewritten.
            const QByteArrayView trimmed = feedtext::TrimmedUtf8(value);
            // A value of spaces only is no value: the check says nothing of it.
            if (trimmed.isEmpty() || blank)
                continue;
            QByteArray now = value;
            if (trimmed.size() != value.size() && InScope(m_scope, FixKind::Whitespace, record, int(c))) {
                now = trimmed.toByteArray();
                ++m_counts[FixKind::Whitespace];
            }
            if (!header && columns.language[c] && InScope(m_scope, FixKind::LanguageTagCase, record, int(c))) {
                io::ParsedValue parsed;
                // Only a value that is a valid language tag is rewritten; a bad one stays for the
                // user to see.
                if (io::CheckValue(io::ValueType::Language, trimmed, 0, parsed) == io::ValueIssue::None) {
                    const QByteArray canonical = io::CanonicalLanguageTag(trimmed);
                    if (!canonical.isNull() && canonical != trimmed) {
                        // Replaced inside now rather than assigned, so spaces stay where
                        // Whitespace is out of scope: if the canonical form of "JA" is "ja", then
                        // " JA " becomes " ja ". If the spaces were taken off above, now is the
                        // tag alone.
                        now.replace(trimmed.toByteArray(), canonical);
                        ++m_counts[FixKind::LanguageTagCase];
                    }
                }
            }
            if (now != value)
                values.emplace_back(c, now);
        }
        QList<QByteArray> appended;
        // Empty lines get no added values, or they would turn into rows. The header always gets
        // the new names.
        if (addColumns && (record == 0 || !blank)) {
            for (const FileFix::AddedColumn &a : m_added) {
                appended << (record == 0 ? a.name.toUtf8() : a.value);
                // Counted for each value written, not for each column: one column over three rows
                // counts 3, and the header's name counts nothing.
                if (record > 0)
                    ++m_counts[FixKind::DerivedValue];
            }
            m_addedAny = true;
        }
        // Nothing to mend: the null array tells Plan to copy the raw bytes.
        if (values.empty() && strayMark.isEmpty() && appended.isEmpty())
            return QByteArray();
        const QByteArrayView body = raw.sliced(strayMark.size());
        // The fields with their quotes still on, so those without a new value go back byte for
        // byte.
        std::vector<QByteArrayView> written = csv::FieldsAsWritten(body);
        QByteArray out;
        out.reserve(body.size() + 32);
        for (size_t c = 0; c < written.size(); ++c) {
            if (c > 0)
                out.append(',');
            const auto v = std::find_if(values.begin(), values.end(), [&](const auto &p) { return p.first == c; });
            if (v == values.end())
                out.append(written[c]);
            else if (written[c].startsWith('"'))
                csv::AppendQuoted(out, v->second);   // a value written in quotes stays so
            else
                csv::AppendField(out, v->second);
        }
        if (!appended.isEmpty()) {
            // A row shorter than the header is filled up first, so that the added value falls
            // under its own name. With six columns and a row "a,b,c,d", two commas are added here
            // and then ",ja", which puts the value in the seventh place.
            for (qsizetype c = qsizetype(written.size()); c < headerCount; ++c)
                out.append(',');
            for (const QByteArray &a : appended) {
                out.append(',');
                csv::AppendField(out, a);
            }
        }
        return out;
    }

    // The name, scope, repeats, added columns and counts are references and the bytes a view, so
    // all of them must outlive the planner. PlanFixes keeps them alive while Plan runs.
    const QString &m_name;
    QByteArrayView m_bytes;
    Edition m_edition;
    const FixScope &m_scope;
    const std::vector<std::pair<int32_t, int32_t>> &m_repeats;
    const std::vector<FileFix::AddedColumn> &m_added;
    std::map<FixKind, qint64> &m_counts;
    bool m_addedAny = false;
};

// The span of days the feed's calendars run in, as yyyymmdd; 0 when they
// give none.
std::pair<int64_t, int64_t> ServiceSpan(const io::FeedSource &source)
{
    // Zero stands for no date yet. Dates are whole numbers as yyyymmdd, so comparing them as
    // numbers puts them in order of time.
    int64_t first = 0, last = 0;
    const auto take = [&](QByteArrayView v) {
        io::ParsedValue parsed;
        // A value that is not a valid date is passed over and does not move the span.
        if (io::CheckValue(io::ValueType::Date, feedtext::TrimmedUtf8(v), 0, parsed) != io::ValueIssue::None)
            return;
        first = first == 0 ? parsed.integer : std::min(first, parsed.integer);
        last = std::max(last, parsed.integer);
    };
    const auto read = [&](const QString &name, const std::vector<const char *> &dateFields, const char *onlyAdded) {
        if (!source.Names().contains(name))
            return;
        QString error;
        const std::unique_ptr<io::FileBytes> bytes = source.Read(name, error);
        if (!bytes)
            return;
        csv::RecordReader reader(feedfile::WithoutUtf8Mark(bytes->View()));
        std::vector<int> at;
        int exception = -1;
        for (int record = 0; reader.Next(); ++record) {
            if (record == 0) {
                for (int c = 0; c < reader.FieldCount(); ++c) {
                    const QByteArrayView n = feedtext::TrimmedUtf8(reader.Field(c));
                    for (const char *f : dateFields) {
                        if (n == QByteArrayView(f))
                            at.push_back(c);
                    }
                    if (onlyAdded && n == QByteArrayView(onlyAdded))
                        exception = c;
                }
                continue;
            }
            // In calendar_dates.txt only added days (exception_type 1) widen the span; a removed
            // day is no day of service. Without that column no row counts. For a calendar from
            // 20240401 to 20250331 and an added day 20250405, the span is 20240401 to 20250405.
            if (onlyAdded && (exception < 0 || exception >= reader.FieldCount()
                              || feedtext::TrimmedUtf8(reader.Field(exception)) != "1"))
                continue;
            for (const int c : at) {
                if (c < reader.FieldCount())
                    take(reader.Field(c));
            }
        }
    };
    read(QStringLiteral("calendar.txt"), {"start_date", "end_date"}, nullptr);
    read(QStringLiteral("calendar_dates.txt"), {"date"}, "exception_type");
    return {first, last};
}

} // namespace

FixPlan PlanFixes(const io::FeedSource &source, const check::Result &check, const FixScope &scope)
{
    FixPlan plan;
    plan.ok = true;
    QSet<QString> unreadable;
    std::map<QString, std::vector<FileFix::AddedColumn>> added;
    // -1 means not worked out yet, and 0 that the calendars give no date. The calendars are thus
    // read at most once, and only when a finding needs them.
    std::pair<int64_t, int64_t> span{-1, -1};
    // All findings are gone through before any file is planned, since a finding anywhere in the
    // list can rule a file out or add a column to it.
    for (const check::Finding &f : check.findings) {
        if (f.code == QLatin1String("not_utf8") || f.code == QLatin1String("unreadable_file"))
            unreadable.insert(f.file);
        if (f.fix != FixKind::DerivedValue || !InScope(scope, FixKind::DerivedValue)
            || (!scope.file.isEmpty() && scope.file != f.file) || (!scope.field.isEmpty() && scope.field != f.field))
            continue;
        QByteArray value;
        if (f.field == QLatin1String("agency_lang")) {
            value = "ja";
        } else {
            // Every field other than agency_lang is taken as an end of the span: feed_start_date
            // gets the first day and any other the last. A new derived field needs its own case
            // here.
            if (span.first < 0)
                span = ServiceSpan(source);
            if (span.first > 0)
                value = QByteArray::number(f.field == QLatin1String("feed_start_date") ? span.first : span.second);
        }
        // With no dates in the calendars the value stays empty, and the column is not added.
        if (!value.isEmpty())
            added[f.file].push_back({f.field, value});
    }
    // Static and named, so that the planner's references have something lasting to refer to when a
    // file has no repeats or no columns to add.
    static const std::vector<std::pair<int32_t, int32_t>> kNone;
    static const std::vector<FileFix::AddedColumn> kNoColumns;
    for (const QString &name : source.Names()) {
        if (unreadable.contains(name) || (!scope.file.isEmpty() && scope.file != name)
            || !name.endsWith(QLatin1String(".txt")))
            continue;
        // Only the files the checker reads as the standard's.
        if (!check::FindFileRule(name, check.edition) && name != QLatin1String("translations.txt"))
            continue;
        QString error;
        const std::unique_ptr<io::FileBytes> bytes = source.Read(name, error);
        if (!bytes)
            continue;
        const auto repeats = check.repeatedRecords.find(name);
        const auto columns = added.find(name);
        FileFix fix;
        FilePlanner planner(name, bytes->View(), check.edition, scope,
                            repeats != check.repeatedRecords.end() ? repeats->second : kNone,
                            columns != added.end() ? columns->second : kNoColumns, plan.counts);
        if (planner.Plan(fix))
            plan.files.push_back(std::move(fix));
    }
    // A count of a mend that in the end changed no byte says nothing.
    for (auto it = plan.counts.begin(); it != plan.counts.end();)
        it = it->second > 0 ? std::next(it) : plan.counts.erase(it);
    return plan;
}

FixPlan PlanFeedFixes(const QString &given, int edition, const FixScope &scope)
{
    FixPlan plan;
    // The changed folder stands beside the folder however its path was written.
    const QString path = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    bool zip = false;
    io::FeedLayers layers;
    QStringList changed;
    const std::unique_ptr<io::FeedSource> opened = io::OpenFeedAsUserHasIt(path, zip, plan.error, layers, changed);
    if (!opened)
        return plan;
    if (zip) {
        plan.error = QStringLiteral("×zipファイルは修正できません。フィードのフォルダを指定してください。");
        return plan;
    }
    // What is checked is what is mended, whatever happens to the files meanwhile.
    const std::unique_ptr<io::FeedSource> source = io::HeldInMemory(*opened);
    check::Options options;
    // This is only what the check is asked for; PlanFixes goes by the edition in the check's
    // result.
    options.edition = edition;
    check::Result checked = check::CheckSource(path, *source, layers, changed, false, options);
    if (checked.status != check::Result::Status::Done) {
        plan.error = checked.failure.isEmpty() ? QStringLiteral("×%1 を読めません。").arg(path) : checked.failure;
        return plan;
    }
    const QString error = plan.error;
    plan = PlanFixes(*source, checked, scope);
    // Set after PlanFixes, whose result replaces the whole plan.
    plan.feedFolder = layers.feed.isEmpty() ? QDir::cleanPath(path) : layers.feed;
    plan.changedFolder = layers.changed.isEmpty() ? changedfolder::ChangedFolderOf(plan.feedFolder) : layers.changed;
    // Moved last, since PlanFixes reads the result.
    plan.check = std::move(checked);
    return plan;
}

// The plan must come from PlanFeedFixes, or have its changedFolder set by the caller, as PlanFixes
// does not fill it. The feed's own folder is not the target.
bool WriteFixes(const FixPlan &plan, QString *failedPath)
{
    std::vector<std::pair<QString, QByteArrayView>> files;
    for (const FileFix &f : plan.files)
        files.emplace_back(f.file, f.bytes);
    return wholewrite::ReplaceFilesIn(plan.changedFolder, files, failedPath);
}

} // namespace feed
