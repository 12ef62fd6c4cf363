// The checker's entry: opens the feed, reads its files in an order that puts
// every file after those it refers to, then runs the rules that need the
// whole feed.
#include "check/checker.h"

#include "check/feed_check.h"
#include "check/edition_guess.h"
#include "check/schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <future>
#include <system_error>

namespace check {

namespace {

// Files in reading order, with the function that reads each and whether its
// references count as uses of what they name.
struct Step
{
    const char *name;
    void (FeedCheck::*read)(TableReader &);
    bool marksUse;
};

// Run also takes the progress total and the candidate for reading ahead from this table. A file
// left out of it counts in neither and, if the edition knows it, goes through ReadGeneric after
// these.
const Step kSteps[] = {
    {"agency.txt", &FeedCheck::ReadAgency, false},
    {"agency_jp.txt", &FeedCheck::ReadAgencyJp, false},
    {"stops.txt", &FeedCheck::ReadStops, false},
    {"routes.txt", &FeedCheck::ReadRoutes, true},
    {"routes_jp.txt", &FeedCheck::ReadRoutesJp, false},
    {"office_jp.txt", &FeedCheck::ReadOffices, false},
    {"calendar.txt", &FeedCheck::ReadCalendar, false},
    {"calendar_dates.txt", &FeedCheck::ReadCalendarDates, false},
    {"shapes.txt", &FeedCheck::ReadShapes, false},
    {"fare_attributes.txt", &FeedCheck::ReadFareAttributes, false},
    {"pattern_jp.txt", &FeedCheck::ReadPatterns, false},
    {"trips.txt", &FeedCheck::ReadTrips, true},
    {"stop_times.txt", &FeedCheck::ReadStopTimes, true},
    {"frequencies.txt", &FeedCheck::ReadFrequencies, false},
    {"transfers.txt", &FeedCheck::ReadTransfers, false},
    {"fare_rules.txt", &FeedCheck::ReadFareRules, false},
    {"feed_info.txt", &FeedCheck::ReadFeedInfo, false},
    {"translations.txt", &FeedCheck::ReadTranslations, false},
};

// Files from this size on are read ahead.
constexpr qint64 kReadAheadBytes = qint64(4) << 20;

// The rank by which m_sink.Finish orders files. The newest edition's rules are asked second, so a
// file known only there still gets its place; a name neither lookup finds gets 1000.
int FileOrder(const QString &file)
{
    const FileRule *rule = FindFileRule(file);
    if (!rule)
        rule = FindFileRule(file, kNewestEdition);
    return rule ? rule->order : 1000;
}

} // namespace

// `cancel` is kept as a pointer, so the flag must outlive the check. A negative keptPerCode counts
// as 0.
FeedCheck::FeedCheck(const Options &options, const ProgressFn &progress, const std::atomic<bool> *cancel)
    : m_options(options), m_progress(progress), m_cancel(cancel), m_sink(std::max(options.keptPerCode, 0))
{
    // The day is settled once here, so a check that runs past midnight still judges its dates by
    // one day.
    if (!m_options.today.isValid())
        m_options.today = QDate::currentDate();
}

// `doneBytes` counts from the start of the whole check, not of the current file. An empty `stage`
// keeps the last one, so a caller inside a file can pass the bytes alone.
void FeedCheck::Progress(qint64 doneBytes, const QString &stage)
{
    if (!stage.isEmpty())
        m_stage = stage;
    if (!m_progress)
        return;
    // With 50 of 200 bytes done this gives 25. The lower bound of 1 avoids dividing by zero when
    // there is nothing to count. The clamp is needed because files outside kSteps add to the bytes
    // done but not to the total: 220 of 200 would be 110.
    const int percent = int(std::clamp<qint64>(doneBytes * 100 / std::max<qint64>(m_totalBytes, 1), 0, 100));
    // A new stage is passed on even at an unchanged percent; without one, the callback hears only
    // of a changed percent.
    if (percent == m_lastPercent && stage.isEmpty())
        return;
    m_lastPercent = percent;
    m_progress(percent, m_stage);
}

// Notes which file and column the IDs of `kind` come from. `available` is false when the header
// lacks the column, which sets a table that could not be filled apart from one that is merely
// empty.
EntityTable &FeedCheck::DefinedBy(TableReader &r, int field, Kind kind)
{
    EntityTable &table = Table(kind);
    table.file = r.FileName();
    table.available = r.HasColumn(field);
    table.column = r.Column(field);
    return table;
}

// An index out of range, such as the -1 that DefineKey returns for a bad cell, gives an empty
// string.
QString FeedCheck::Named(Kind kind, int n) const
{
    const EntityTable &table = m_tables[size_t(kind)];
    if (n < 0 || n >= table.ids.Size())
        return QString();
    return check::Named(table.ids.Key(n), m_entityNames.Name(kind, n));
}

// An ID the feed does not define is still shown, only without a name.
QString FeedCheck::Named(Kind kind, QByteArrayView id) const
{
    const int n = m_tables[size_t(kind)].ids.Find(id);
    return n >= 0 ? Named(kind, n) : check::Named(id, QString());
}

// Returns the entity's index in the table of `kind`, or -1 when the cell holds no good value. A
// duplicate gets the index of the first row with that ID, so what the caller stores by index lands
// on that same entity.
int FeedCheck::DefineKey(TableReader &r, int field, Kind kind)
{
    const Cell &cell = r[field];
    if (cell.state != Cell::Good)
        return -1;
    EntityTable &table = Table(kind);
    bool added = false;
    const int n = table.Define(cell.value, r.Line(), r.Record(), added, r.RecordOffset());
    if (!added) {
        const int first = table.line[size_t(n)], firstRecord = table.record[size_t(n)];
        // A row equal to the earlier one in full is a harmless repeat: it is collected for
        // ReportRepeats and not reported as a duplicate key. Only a row that shares the ID but
        // differs elsewhere goes on to the error.
        if (r.SameAsRecordAt(table.offset[size_t(n)])) {
            NoteRepeat(r.FileName(), r.Line(), r.Record(), first, firstRecord);
            return n;
        }
        r.Report(Rule::duplicate_key, field, [&] {
            return QStringLiteral("%1%2が重複しています（%3行目にもあります）。")
                .arg(r.FieldName(field), Named(kind, n), m_sink.Mention(first, firstRecord));
        });
    }
    return n;
}

// Finds rows that share a key made of several columns. `seen` and `lines` grow together, the index
// of a key in one being the index of its first row in the other, so a caller must keep the two as
// a pair for one file and start both empty. A negative entry in `fields` stands for no column and
// is skipped.
void FeedCheck::CheckCompositeKey(TableReader &r, IdTable &seen, RowsSeen &lines,
                                  const std::vector<int> &fields)
{
    QByteArray key;
    // Without all of the key's columns there is no key to compare (a missing
    // required column is reported already).
    for (const int f : fields) {
        if (f >= 0 && !r.HasColumn(f) && r.Rule_().fields[size_t(f)].status == Status::Required)
            return;
    }
    for (const int f : fields) {
        if (f < 0)
            continue;
        // The separator keeps values from running together: "1","23" and "12","3" would both
        // become "123" without it. An empty first value adds none, yet "","a" gives "a" while
        // "a","" gives "a" and a separator, so these stay apart too.
        if (!key.isEmpty())
            key += '\x1f';
        key += r[f].value;
    }
    bool added = false;
    const int n = seen.Insert(key, &added);
    if (added) {
        lines.push_back({r.Line(), r.Record(), r.RecordOffset()});
        return;
    }
    // Within range because each newly added key pushed exactly one row above.
    const RowSeen &first = lines[size_t(n)];
    if (r.SameAsRecordAt(first.offset)) {
        NoteRepeat(r.FileName(), r.Line(), r.Record(), first.line, first.record);
        return;
    }
    // The finding is placed on the first key column the file really has; -1 means that it has none
    // of them.
    int at = -1;
    for (const int f : fields) {
        if (r.HasColumn(f)) {
            at = f;
            break;
        }
    }
    r.Report(Rule::duplicate_key, at, [&] {
        QStringList names, values;
        for (const int f : fields) {
            if (!r.HasColumn(f))
                continue;
            names << r.FieldName(f);
            values << io::Shown(r[f].value);
        }
        return QStringLiteral("（%1）＝（%2）の行が重複しています（%3行目にもあります）。")
            .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                 m_sink.Mention(first.line, first.record));
    });
}

// Every pair of records is kept for the result, but only the first three for the message.
void FeedCheck::NoteRepeat(const QString &file, int line, int record, int firstLine, int firstRecord)
{
    Repeats &repeats = m_repeats[file];
    repeats.records.emplace_back(record, firstRecord);
    if (repeats.shown.size() < 3)
        repeats.shown.push_back({line, record, firstLine, firstRecord});
}

// Makes one finding per file, however many rows repeat, placed at the first repeated row. `shown`
// is not empty here, since NoteRepeat adds to it whenever it creates an entry. Its four numbers
// are the line and record of the repeat, then those of the row it repeats.
void FeedCheck::ReportRepeats(Result &result)
{
    for (auto &entry : m_repeats) {
        // Named, not bound: clang 14 lets no lambda capture a structured binding.
        const QString &file = entry.first;
        Repeats &repeats = entry.second;
        m_sink.Add(Rule::repeated_row, file, repeats.shown.front()[0], repeats.shown.front()[1], QString(), -1, [&] {
            QStringList pairs;
            for (const auto &s : repeats.shown) {
                // The lines in the order the message names them.
                const QString line = m_sink.Mention(s[0], s[1]);
                const QString first = m_sink.Mention(s[2], s[3]);
                pairs << QStringLiteral("%1行目は%2行目と同じ").arg(line, first);
            }
            // With five repeats the message counts 5, names three pairs and ends the list with など;
            // with three or fewer, all are named.
            return QStringLiteral("%1行が前の行とまったく同じ繰り返しです（%2%3）。前の行だけを残して削除できます。")
                .arg(QString::number(repeats.records.size()), pairs.join(QStringLiteral("、")),
                     repeats.records.size() > repeats.shown.size() ? QStringLiteral("など") : QString());
        });
        // Sorted by the number of the repeated record. The move gives the list away, so the
        // message above has to take its count first.
        std::sort(repeats.records.begin(), repeats.records.end());
        result.repeatedRecords[file] = std::move(repeats.records);
    }
    m_repeats.clear();
}

// The callback does nothing, so a file read this way gets just the checks that ForEachRow and the
// reader make on their own.
void FeedCheck::ReadGeneric(TableReader &r)
{
    ForEachRow(r, [] {});
}

Result FeedCheck::Run(const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    Result result;
    result.path = path;
    result.checkedAt = QDateTime::currentDateTime();

    QString error;
    bool zip = false;
    io::FeedLayers layers;
    std::unique_ptr<io::FeedSource> source = io::OpenFeedAsUserHasIt(path, zip, error, layers, result.changedFiles);
    // Filled in before the test of `source`, so a result for a feed that cannot be opened carries
    // the folders as well.
    result.feedFolder = layers.feed;
    result.changedFolder = layers.changed;
    result.zip = zip;
    if (!source) {
        result.status = Result::Status::Unreadable;
        result.failure = error;
        result.elapsedMs = clock.elapsed();
        return result;
    }
    // `source` stays owned here until the inner Run returns, which covers the read-ahead task that
    // uses it.
    return Run(std::move(result), *source);
}

// Settles the edition, reads the files, reports names the edition does not know, then runs the
// rules over the whole feed. The byte count and the stop flag are not reset here, so each run
// needs a FeedCheck of its own, as CheckFeed and CheckSource give it.
Result FeedCheck::Run(Result result, const io::FeedSource &opened)
{
    QElapsedTimer clock;
    clock.start();
    const io::FeedSource *const source = &opened;
    const QStringList names = source->Names();
    // The edition: chosen, or guessed from the feed's signals.
    if (m_options.edition >= 1 && m_options.edition <= 4) {
        // The cast relies on the values of Edition being the numbers 1 to 4. Any other option,
        // such as 0, leads to the guess.
        m_edition = Edition(m_options.edition);
        result.editionChosen = true;
    } else {
        const EditionGuess guess = GuessEdition(*source);
        m_edition = guess.edition;
        result.editionSignals = guess.signalsFound;
        if (guess.disagree) {
            m_sink.Add(Rule::edition_signals_disagree, QString(), 0, -1, QString(), -1, [&] { return DisagreementText(guess); });
        }
    }
    result.edition = m_edition;
    // Set before any file is read, so the row readers and the later rules see the same answer.
    m_faresV2 = names.contains(QStringLiteral("fare_leg_rules.txt"));
    if (!source->Subfolder().isEmpty()) {
        m_sink.Add(Rule::files_in_subfolder, QString(), 0, -1, QString(), -1, [&] {
            return QStringLiteral("ファイルがzipの中のフォルダ「%1」に入っています。ファイルはzipの最上位に置きます。")
                .arg(source->Subfolder());
        });
    }

    m_totalBytes = 0;
    for (const Step &step : kSteps) {
        const QString name = QString::fromLatin1(step.name);
        if (names.contains(name))
            m_totalBytes += std::max<qint64>(source->Size(name), 0);
    }
    Progress(0, QStringLiteral("チェックを開始"));
    // A big file is read (and its encoding tested) beside the checking of
    // the files before it: that is a good part of the whole, and needs
    // nothing they find.
    struct Ahead
    {
        std::unique_ptr<io::FileBytes> bytes;
        QString error;
        TextScan scan;
    };
    QString aheadName;
    // A future from std::async waits for its task when destroyed. If the check is cancelled before
    // the file's turn comes, leaving this function therefore still waits for the read to end, and
    // the task does not outlive the source.
    std::future<Ahead> ahead;
    if (source->ReadsInParallel()) {
        // One byte below the limit, so a file of exactly 4 MiB passes the `>` test. The loop then
        // keeps only the largest file; of two equal ones, the earlier in reading order.
        qint64 biggest = kReadAheadBytes - 1;
        for (const Step &step : kSteps) {
            const QString name = QString::fromLatin1(step.name);
            const qint64 size = names.contains(name) ? source->Size(name) : -1;
            if (size > biggest) {
                biggest = size;
                aheadName = name;
            }
        }
        if (!aheadName.isEmpty()) {
            try {
                ahead = std::async(std::launch::async, [source, aheadName] {
                    Ahead a;
                    a.bytes = source->Read(aheadName, a.error);
                    if (a.bytes)
                        a.scan = ScanText(a.bytes->View());
                    return a;
                });
            } catch (const std::system_error &) {
                aheadName.clear();   // no thread to spare: read in turn
            }
        }
    }

    // Checks one file, or reports its absence when the rule requires or recommends it; an absent
    // optional file passes without a finding. `read` is a copy, so the switch for translations.txt
    // below affects this call alone.
    const auto readFile = [&](const FileRule &rule, void (FeedCheck::*read)(TableReader &), bool marksUse) {
        const QString &name = rule.name;
        if (!names.contains(name)) {
            QString hint;
            // With "Stops.txt" in the feed, the finding that stops.txt is missing also names the
            // file that is there.
            for (const QString &n : names) {
                if (n.compare(name, Qt::CaseInsensitive) == 0)
                    hint = QStringLiteral("（%1 がありますが、ファイル名は小文字で書きます）").arg(n);
            }
            // From the 2nd edition on, the edition whose rule it is.
            const QString edition = m_edition == Edition::First ? QString() : QStringLiteral("（%1）").arg(EditionName(m_edition));
            if (rule.status == Status::Required)
                m_sink.Add(Rule::missing_required_file, name, 0, -1, QString(), -1,
                           [&] { return QStringLiteral("必須ファイル %1 がありません%2%3。").arg(name, hint, edition); });
            else if (rule.status == Status::Recommended)
                m_sink.Add(Rule::missing_recommended_file, name, 0, -1, QString(), -1,
                           [&] { return QStringLiteral("推奨ファイル %1 がありません%2%3。").arg(name, hint, edition); });
            return;
        }
        m_fileBytes = std::max<qint64>(source->Size(name), 0);
        Progress(m_doneBytes, QStringLiteral("%1 を確認中").arg(name));
        QString readError;
        std::unique_ptr<io::FileBytes> bytes;
        bool scanned = false;
        TextScan scan;
        // get() waits if the task is still reading, and leaves the future invalid, so its result
        // is taken only once. An exception thrown in the task, such as std::bad_alloc, comes out
        // here and reaches the handler of CheckFeed or CheckSource.
        if (name == aheadName && ahead.valid()) {
            Ahead a = ahead.get();
            bytes = std::move(a.bytes);
            readError = a.error;
            scan = a.scan;
            scanned = true;
        } else {
            bytes = source->Read(name, readError);
        }
        // An unreadable file costs one finding, and the check goes on with the next.
        if (!bytes) {
            m_sink.Add(Rule::unreadable_file, name, 0, -1, QString(), -1, [&] { return readError; });
        } else {
            // translations.txt comes in two layouts, told apart by its header.
            // The 3rd edition on describes the later one; a file in the
            // other is checked by the rules of its own layout.
            const FileRule *layout = &rule;
            // Layout and reader must be switched together. The later layout under the 1st or 2nd
            // edition takes TranslationsByTableRule, the old one under the 3rd or later takes the
            // 2nd edition's rule and a finding; otherwise `rule` fits as it is. The test is given
            // at most the first 4096 bytes, as only the header matters.
            if (read == &FeedCheck::ReadTranslations) {
                const bool byTable = IsTranslationsByTable(bytes->View().first(std::min<qsizetype>(bytes->View().size(), 4096)));
                const bool editionByTable = m_edition >= Edition::Third;
                if (byTable) {
                    layout = editionByTable ? &rule : &TranslationsByTableRule();
                    read = &FeedCheck::ReadTranslationsByTable;
                } else if (editionByTable) {
                    layout = FindFileRule(name, Edition::Second);
                    m_sink.Add(Rule::translations_old_layout, name, 1, 0, QString(), -1, [&] {
                        return QStringLiteral("translations.txt が第2版までの形式（trans_id, lang, translation）です。%1では"
                                              "table_name, field_name, language, translation, record_id, record_sub_id, field_value の形式で書きます。")
                            .arg(EditionName(m_edition));
                    });
                }
            }
            // The reader works on a view of `bytes`, which is declared before it and so is
            // released after it.
            TableReader reader(m_sink, m_tables, *layout, name, bytes->View());
            reader.SetMarksUse(marksUse);
            if (scanned)
                reader.UseScan(scan);
            if (reader.Begin()) {
                (this->*read)(reader);
                reader.Finish();
            }
        }
        // Counted for an unreadable file too, so that progress does not fall behind by its size.
        m_doneBytes += m_fileBytes;
    };

    for (const Step &step : kSteps) {
        if (m_stopped || Cancelled()) {
            m_stopped = true;
            break;
        }
        // A file this edition has no rule for is passed over here; if the feed contains it, the
        // loop over `names` below reports it.
        if (const FileRule *rule = FindFileRule(QString::fromLatin1(step.name), m_edition))
            readFile(*rule, step.read, step.marksUse);
    }
    // Files the help table knows and the reading order does not: their
    // structure and values are still checked.
    for (const FileRule &rule : FeedRules(m_edition)) {
        if (m_stopped)
            break;
        bool listed = false;
        for (const Step &step : kSteps)
            listed = listed || rule.name == QLatin1String(step.name);
        // Going through readFile also reports such a file when it is missing and the edition
        // requires or recommends it.
        if (!listed)
            readFile(rule, &FeedCheck::ReadGeneric, false);
    }
    for (const QString &name : names) {
        if (FindFileRule(name, m_edition))
            continue;
        // A file that an earlier edition defined gets its own finding instead of being called
        // unknown.
        if (name == QLatin1String("routes_jp.txt") && m_edition >= Edition::Third) {
            m_sink.Add(Rule::file_of_earlier_edition, name, 0, -1, QString(), -1, [&] {
                return QStringLiteral("routes_jp.txt は第3版で廃止されたファイルです（内容は pattern_jp.txt へ）。%1として確かめています。")
                    .arg(EditionName(m_edition));
            });
            continue;
        }
        QString hint;
        for (const FileRule &rule : FeedRules(m_edition)) {
            // The counterpart of the hint in readFile: "Stops.txt" is reported here as unknown,
            // with stops.txt as the likely name.
            if (rule.name.compare(name, Qt::CaseInsensitive) == 0)
                hint = QStringLiteral("（%1 の誤りではありませんか）").arg(rule.name);
        }
        m_sink.Add(Rule::unknown_file, name, 0, -1, QString(), -1,
                   [&] { return QStringLiteral("%1 は規格にないファイルです%2。").arg(name, hint); });
    }

    // These rules compare files with one another, so they run only when the reading was not
    // stopped. On half a feed, CheckUnused would take a stop for unused merely because
    // stop_times.txt had not been read.
    if (!m_stopped) {
        Progress(m_totalBytes, QStringLiteral("便と時刻を確認中"));
        CheckStopTimes();
        CheckServices();
        CheckFeedDates();
        CheckHolidays();
        Progress(m_totalBytes, QStringLiteral("停留所の位置を確認中"));
        CheckPlaces();
        CheckUnused();
        CheckReadings();
    }
    // Must come before Finish, since it adds findings to the sink that Finish turns into the
    // result. Both run after a cancelled check too, which so keeps what was found up to then.
    ReportRepeats(result);
    m_sink.Finish(result, &FileOrder);
    result.status = m_stopped ? Result::Status::Cancelled : Result::Status::Done;
    result.elapsedMs = clock.elapsed();
    if (!m_stopped)
        Progress(m_totalBytes, QStringLiteral("チェック完了"));
    return result;
}

// Turns running out of memory into an Unreadable result, made afresh because the one inside Run is
// lost when the exception leaves it. Other exceptions pass through to the caller.
Result CheckFeed(const QString &path, const Options &options, const ProgressFn &progress,
                 const std::atomic<bool> *cancel)
{
    try {
        FeedCheck check(options, progress, cancel);
        return check.Run(path);
    } catch (const std::bad_alloc &) {
        Result result;
        result.path = path;
        result.status = Result::Status::Unreadable;
        result.failure = QStringLiteral("×メモリが足りず、チェックできませんでした。");
        return result;
    }
}

// Checks a source the caller has already opened, who therefore supplies the folders, the changed
// files and the zip flag that Run would otherwise learn on opening the path. The source has to
// live only until this returns.
Result CheckSource(const QString &path, const io::FeedSource &source, const io::FeedLayers &layers,
                   const QStringList &changedFiles, bool zip, const Options &options, const ProgressFn &progress,
                   const std::atomic<bool> *cancel)
{
    Result result;
    result.path = path;
    result.checkedAt = QDateTime::currentDateTime();
    result.feedFolder = layers.feed;
    result.changedFolder = layers.changed;
    result.changedFiles = changedFiles;
    result.zip = zip;
    try {
        FeedCheck check(options, progress, cancel);
        return check.Run(std::move(result), source);
    } catch (const std::bad_alloc &) {
        result.status = Result::Status::Unreadable;
        result.failure = QStringLiteral("×メモリが足りず、チェックできませんでした。");
        return result;
    }
}

// Names the folder that holds the file a finding is about. A zip has none, so the answer is empty;
// without a changed folder it is the path that was checked. With both layers, a stops.txt listed
// in changedFiles gives the changed folder, and one not listed gives the feed's own.
QString FolderOfFinding(const Result &result, const Finding &finding)
{
    if (result.zip)
        return QString();
    if (result.changedFolder.isEmpty())
        return result.path;
    return result.changedFiles.contains(finding.file) ? result.changedFolder : result.feedFolder;
}

// Empty when no changed file was laid over the feed, even if a changed folder exists.
QString LayerSummary(const Result &result)
{
    if (result.changedFolder.isEmpty() || result.changedFiles.isEmpty())
        return QString();
    return QStringLiteral("変更フォルダの%1ファイルを重ねてチェックしました").arg(QString::number(result.changedFiles.size()));
}

} // namespace check
