// Translations and readings of names, and what nothing uses.
#include "check/fare_match.h"
#include "check/feed_check.h"
#include "check/reading_text.h"

namespace check {

// The two tests are independent, so one reading can get both reports: one with kanji that also
// mixes hiragana and katakana is told twice. Both translation readers call this for their ja-Hrkt
// rows.
void FeedCheck::CheckReadingText(TableReader &r, int field)
{
    const Cell &text = r[field];
    // Only a Good cell is judged; any other state leaves without a report here.
    if (text.state != Cell::Good)
        return;
    const QString reading = io::Shown(text.value);
    const ReadingScripts scripts = ScriptsOf(QString::fromUtf8(text.value));
    if (scripts.kanji || scripts.latin)
        r.Report(Rule::reading_not_kana, field, [&] {
            // Kanji alone gets this message. With Latin letters the other one applies and names
            // what was found: JRえき gives 英字, JR東えき gives 漢字と英字.
            if (!scripts.latin)
                return QStringLiteral("読み仮名（ja-Hrkt）「%1」に漢字が入っています。ひらがなで書きます。").arg(reading);
            return QStringLiteral("読み仮名（ja-Hrkt）「%1」に%2が入っています。かなで書きます。")
                .arg(reading, scripts.kanji ? QStringLiteral("漢字と英字") : QStringLiteral("英字"));
        });
    if (scripts.hiragana && scripts.katakana)
        r.Report(Rule::reading_mixes_kana, field, [&] {
            return QStringLiteral("読み仮名（ja-Hrkt）「%1」にひらがなとカタカナが混ざっています。どちらかにそろえます。").arg(reading);
        });
}

// Compares readings at two levels: first the whole name, then the part before its qualifier.
// Readings are interned in m_readingTexts, so comparing two of them is comparing two ints. The
// first reading met is the one kept, and later ones are measured against it.
void FeedCheck::NoteStopNameReading(TableReader &r, int field, QByteArrayView name, QByteArrayView reading)
{
    if (name.isEmpty() || reading.isEmpty())
        return;
    const auto textOf = [&](int n) { return io::Shown(m_readingTexts.Key(n)); };
    const int readingAt = m_readingTexts.Insert(reading);
    bool added = false;
    const int exact = m_readNames.Insert(name, &added);
    if (added) {
        // m_readOf runs parallel to m_readNames: `exact` indexes both, so each newly inserted name
        // must push exactly one entry here.
        m_readOf.push_back({readingAt, r.Line(), r.Record(), exact});
    } else if (ReadingSeen &seen = m_readOf[size_t(exact)]; seen.reading != readingAt) {
        if (!seen.said)
            r.Report(Rule::stop_name_read_two_ways, field, [&] {
                return QStringLiteral("停留所名「%1」が「%2」と「%3」（%4行目）の二通りに読まれています。読み仮名をそろえます。")
                    .arg(io::Shown(name), io::Shown(reading), textOf(seen.reading), m_sink.Mention(seen.line, seen.record));
            });
        seen.said = true;
        // A name whose own readings disagree stops here, reported or not, so the conflicting
        // reading never reaches the comparison of bases below.
        return;
    }
    // Names that differ by a qualifier (本町２丁目（東）, 本町２丁目): the part
    // before it is read one way. A reading that does not bracket the
    // qualifier too cannot be split, and is left out.
    const QString nameText = QString::fromUtf8(name);
    const QString readingText = QString::fromUtf8(reading);
    bool qualified = false, readingQualified = false;
    // The base is a view, so nameText and readingText must stay alive until the last use of the
    // views taken from them.
    const QStringView base = WithoutQualifier(nameText, &qualified);
    // An unqualified name is its own base and keeps its whole reading, which lets 本町 be compared
    // with 本町（東）.
    const QStringView readingBase = qualified ? WithoutQualifier(readingText, &readingQualified) : QStringView(readingText);
    if (qualified && !readingQualified)
        return;
    const QByteArray baseBytes = base.toUtf8();
    const int baseReading = m_readingTexts.Insert(readingBase.toUtf8());
    const int b = m_readBases.Insert(baseBytes, &added);
    if (added) {
        // Parallel to m_readBases, as m_readOf is to m_readNames. It also keeps `exact`, the full
        // name that set the reading, so that the message can quote it.
        m_readBaseOf.push_back({baseReading, r.Line(), r.Record(), exact});
        return;
    }
    ReadingSeen &seen = m_readBaseOf[size_t(b)];
    // Silent when the base is read alike, when the entry came from this same name, when this base
    // was already told, or when the earlier name was itself reported for two readings. Otherwise
    // 本町（東） read ほんまち（ひがし） and then 本町（西） read ほんちょう（にし） gives one report, for 本町.
    if (seen.reading == baseReading || seen.name == exact || seen.said || m_readOf[size_t(seen.name)].said)
        return;
    seen.said = true;
    r.Report(Rule::stop_name_read_two_ways, field, [&] {
        return QStringLiteral("停留所名「%1」と「%2」（%3行目）の「%4」の部分が「%5」と「%6」の二通りに読まれています。読み仮名をそろえます。")
            .arg(io::Shown(name), io::Shown(m_readNames.Key(seen.name)), m_sink.Mention(seen.line, seen.record),
                 io::Shown(baseBytes), textOf(baseReading), textOf(seen.reading));
    });
}

// Reads the form of translations.txt in which trans_id is the translated text itself. m_names and
// m_stopNames must be filled before this runs, or names the feed does have would be reported as
// unused and stop readings would not be compared.
void FeedCheck::ReadTranslations(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fId = rule.Field("trans_id");
    const int fLang = rule.Field("lang");
    const int fText = rule.Field("translation");
    IdTable seen;
    RowsSeen lines;
    ForEachRow(r, [&] {
        CheckCompositeKey(r, seen, lines, {fId, fLang});
        const Cell &id = r[fId];
        if (id.state != Cell::Good)
            return;
        // The report does not end the row: its reading is still recorded and checked below.
        if (m_names.Find(id.value) < 0)
            r.Report(Rule::unused_translation, fId, [&] {
                return QStringLiteral("trans_id「%1」と同じ名称がデータの中にありません。").arg(io::Shown(id.value));
            });
        const Cell &lang = r[fLang];
        if (lang.state == Cell::Good && lang.value.compare("ja-Hrkt", Qt::CaseInsensitive) == 0) {
            // Recorded before the text is looked at, so a row with a faulty translation still
            // counts as a reading and CheckReadings does not report the same name as missing one.
            m_readings.Insert(id.value);
            CheckReadingText(r, fText);
            if (r[fText].state == Cell::Good && m_stopNames.Find(id.value) >= 0)
                NoteStopNameReading(r, fText, id.value, r[fText].value);
        }
    });
    // Without either column no row could be recognised as a reading, and CheckReadings would then
    // report every stop name. It stays off in that case.
    m_translationsRead = r.HasColumn(fId) && r.HasColumn(fLang);
}

// Needs the stops and one of the two translation readers done first. It goes through distinct
// names rather than stops, so ten poles sharing a name give one finding.
void FeedCheck::CheckReadings()
{
    // Readings are asked for only where the feed has translations at all: a
    // missing translations.txt is one finding already.
    if (!m_translationsRead)
        return;
    const QString file = Table(Kind::Stop).file;
    for (int name = 0; name < m_stopNames.Size(); ++name) {
        if (m_readings.Find(m_stopNames.Key(name)) >= 0)
            continue;
        // m_stopNameFirst turns the index of a name into the index of a stop, whose line and
        // record place the finding.
        const StopInfo &s = m_stops[size_t(m_stopNameFirst[size_t(name)])];
        m_sink.Add(Rule::missing_stop_name_reading, file, s.line, s.record, QStringLiteral("stop_name"), m_stopNameColumn, [&] {
            return QStringLiteral("停留所名「%1」の読み仮名（translations.txt の lang が ja-Hrkt の行）がありません。")
                .arg(io::Shown(m_stopNames.Key(name)));
        });
    }
}

// Works from the `used` marks on the entity tables, so it must run after the files that set them.
void FeedCheck::CheckUnused()
{
    // `when` tells whether the file that would use these entities was read. Without that gate, a
    // feed lacking trips.txt would have each of its routes reported as unused.
    const auto report = [&](Kind kind, Rule rule, const QString &field, const QString &what, bool when) {
        const EntityTable &t = Table(kind);
        if (!when || !t.available)
            return;
        for (int n = 0; n < t.ids.Size(); ++n) {
            if (t.used[size_t(n)])
                continue;
            m_sink.Add(rule, t.file, t.line[size_t(n)], t.record[size_t(n)], field, t.column, [&] {
                return what.arg(Named(kind, n));
            });
        }
    };
    report(Kind::Agency, Rule::unused_agency, QStringLiteral("agency_id"),
           QStringLiteral("事業者%1の経路が routes.txt にありません。"), Table(Kind::Route).available);
    report(Kind::Route, Rule::unused_route, QStringLiteral("route_id"),
           QStringLiteral("経路%1の便が trips.txt にありません。"), m_tripsRead);
    report(Kind::Shape, Rule::unused_shape, QStringLiteral("shape_id"),
           QStringLiteral("描画%1を使う便が trips.txt にありません。"), m_tripsRead);
    report(Kind::Office, Rule::unused_office, QStringLiteral("office_id"),
           QStringLiteral("営業所%1を使う便が trips.txt にありません。"), m_tripsRead);
    // Where fares without a rule price every ride, a fare that no rule names is still in use, so
    // nothing is reported.
    report(Kind::Fare, Rule::unused_fare, QStringLiteral("fare_id"),
           QStringLiteral("運賃%1を使う行が fare_rules.txt にありません。"),
           !UnruledFaresPriceEveryRide(m_fareRulesNameFares));
    // A service is named by calendar.txt or calendar_dates.txt, wherever it
    // stands first.
    if (m_tripsRead) {
        const EntityTable &t = Table(Kind::Service);
        for (int n = 0; n < t.ids.Size(); ++n) {
            if (t.used[size_t(n)])
                continue;
            const bool known = size_t(n) < m_services.size() && m_services[size_t(n)].line > 0;
            const ServiceInfo *info = known ? &m_services[size_t(n)] : nullptr;
            const bool calendar = info && info->inCalendar;
            m_sink.Add(Rule::unused_service, calendar ? QStringLiteral("calendar.txt") : QStringLiteral("calendar_dates.txt"),
                       info ? info->line : t.line[size_t(n)], info ? info->record : t.record[size_t(n)],
                       QStringLiteral("service_id"), info ? info->column : -1, [&] {
                           return QStringLiteral("運行日ID%1を使う便が trips.txt にありません。").arg(Named(Kind::Service, n));
                       });
        }
    }

    // Stops: a pole is used when a trip stops at it; a station when one of
    // its poles is used.
    const EntityTable &stops = Table(Kind::Stop);
    if (m_stopTimesRead && stops.available) {
        // A pass of its own, because a station may stand before its poles in stops.txt: each
        // childUsed must be set before any stop is judged. With station 0 and poles 1 and 2, of
        // which only 2 is served, pole 1 is reported and station 0 is not.
        for (size_t i = 0; i < m_stops.size(); ++i) {
            if (stops.used[i] && m_stops[i].parent >= 0)
                m_stops[size_t(m_stops[i].parent)].childUsed = true;
        }
        for (size_t i = 0; i < m_stops.size(); ++i) {
            const StopInfo &s = m_stops[i];
            if (stops.used[i] || s.childUsed)
                continue;
            m_sink.Add(Rule::unused_stop, stops.file, s.line, s.record, QStringLiteral("stop_id"), stops.column, [&] {
                return s.locationType == 1
                           ? QStringLiteral("停留所%1の標柱に停車する便がありません。").arg(Named(Kind::Stop, int(i)))
                           : QStringLiteral("標柱%1に停車する便がありません。").arg(Named(Kind::Stop, int(i)));
            });
        }
        // Zones are needed on every pole a trip stops at once fares use them.
        if (m_fareRulesUseZones) {
            for (size_t i = 0; i < m_stops.size(); ++i) {
                const StopInfo &s = m_stops[i];
                // Unserved poles are left out, having been reported above already; stations need
                // no zone of their own.
                if (!stops.used[i] || s.zone >= 0 || s.locationType == 1)
                    continue;
                m_sink.Add(Rule::missing_zone_id, stops.file, s.line, s.record, QStringLiteral("zone_id"), m_stopZoneColumn, [&] {
                    return QStringLiteral("fare_rules.txt が運賃エリアを使っていますが、標柱%1に zone_id がありません。")
                        .arg(Named(Kind::Stop, int(i)));
                });
            }
        }
    }
}

} // namespace check

namespace check {

// Reads the form of translations.txt that points at a table and field, then at a record by
// record_id or at a text by field_value. It feeds the same m_readings and NoteStopNameReading as
// ReadTranslations, so CheckReadings works the same for both forms.
void FeedCheck::ReadTranslationsByTable(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fTable = rule.Field("table_name");
    const int fField = rule.Field("field_name");
    const int fLanguage = rule.Field("language");
    const int fText = rule.Field("translation");
    const int fRecord = rule.Field("record_id");
    const int fSub = rule.Field("record_sub_id");
    const int fValue = rule.Field("field_value");
    IdTable seen;
    RowsSeen lines;
    // What record_id names in each table that has such records.
    struct Target
    {
        const char *table;
        Kind kind;
    };
    // A stop_times row is named by its trip, hence Kind::Trip; record_sub_id tells which of the
    // trip's rows is meant. A table not listed keeps Kind::None, and its record_id is not looked
    // up.
    static const Target kTargets[] = {
        {"agency", Kind::Agency}, {"stops", Kind::Stop}, {"routes", Kind::Route}, {"trips", Kind::Trip}, {"stop_times", Kind::Trip},
    };
    ForEachRow(r, [&] {
        CheckCompositeKey(r, seen, lines, {fTable, fField, fLanguage, fRecord, fSub, fValue});
        const Cell &table = r[fTable];
        if (table.state != Cell::Good)
            return;
        if (!IsTranslatableTable(table.value)) {
            r.Report(Rule::unknown_translation_table, fTable, [&] {
                return QStringLiteral("table_name「%1」は翻訳できるファイル名（stops、routes、trips など。拡張子なし）ではありません。")
                    .arg(io::Shown(table.value));
            });
            return;
        }
        // An owned, terminated copy: found.table points into it, so it must live to the end of the
        // row.
        const QByteArray tableName = table.value.toByteArray();
        Target found{tableName.constData(), Kind::None};
        for (const Target &t : kTargets) {
            if (table.value == QByteArrayView(t.table))
                found = t;
        }
        const Target *const target = &found;
        // The field must be one of the table's, in the edition checked by.
        const Cell &field = r[fField];
        // A table with no file rule in this edition has no field list to compare with, so its
        // field_name passes unchecked.
        if (const FileRule *file = FindFileRule(QString::fromLatin1(target->table) + QStringLiteral(".txt"), m_edition);
            file && field.state == Cell::Good && file->Field(field.value.toByteArray().constData()) < 0)
            r.Report(Rule::unknown_translation_field, fField, [&] {
                return QStringLiteral("field_name「%1」は %2.txt の項目にありません。").arg(io::Shown(field.value), QString::fromLatin1(target->table));
            });
        const Cell &record = r[fRecord];
        const Cell &value = r[fValue];
        const Cell &sub = r[fSub];
        const bool stopTimes = QByteArrayView(target->table) == "stop_times";
        // A Bad cell counts as filled in, so a malformed value is not also reported as missing.
        const bool hasSub = sub.state == Cell::Good || sub.state == Cell::Bad;
        const bool hasRecordId = record.state == Cell::Good || record.state == Cell::Bad;
        if (hasSub && (!stopTimes || !hasRecordId))
            r.Report(Rule::misplaced_record_sub_id, fSub, [&] {
                return QStringLiteral("record_sub_id は stop_times の行を record_id で指すときだけ設定します（「%1」）。").arg(io::Shown(sub.value));
            });
        else if (stopTimes && hasRecordId && !hasSub)
            r.Report(Rule::misplaced_record_sub_id, r.HasColumn(fSub) ? fSub : fRecord, [] {
                return QStringLiteral("stop_times の行を record_id で指すときは record_sub_id に stop_sequence を設定します。");
            });
        const bool hasRecord = record.state == Cell::Good || record.state == Cell::Bad;
        const bool hasValue = value.state == Cell::Good;
        const bool feedInfo = target->kind == Kind::None && QByteArrayView(target->table) == "feed_info";
        // Outside feed_info exactly one of the two must be set: the equality holds when both are
        // present and when both are absent, and either is reported. For feed_info one of them is
        // enough for a report.
        if (feedInfo ? hasRecord || hasValue : hasRecord == hasValue) {
            r.Report(Rule::translation_record_or_value, hasRecord ? fRecord : fValue, [&] {
                return feedInfo ? QStringLiteral("feed_info の翻訳には record_id も field_value も設定しません。")
                                : QStringLiteral("record_id と field_value のどちらか一方だけを設定します。");
            });
            return;
        }
        int stop = -1;
        if (hasRecord && target->kind != Kind::None) {
            const EntityTable &t = Table(target->kind);
            // With the table unavailable, n is 0 so that no unknown record is reported. The
            // t.available test further down keeps that 0 from being taken for the first stop.
            const int n = t.available ? t.ids.Find(record.value) : 0;
            if (n < 0)
                r.Report(UnknownRule(target->kind), fRecord, [&] {
                    return QStringLiteral("record_id「%1」は%2にありません。").arg(io::Shown(record.value), t.file);
                });
            else if (target->kind == Kind::Stop && t.available)
                stop = n;
        }
        if (hasValue && m_names.Find(value.value) < 0)
            r.Report(Rule::unused_translation, fValue, [&] {
                return QStringLiteral("field_value「%1」と同じ名称がデータの中にありません。").arg(io::Shown(value.value));
            });
        const Cell &language = r[fLanguage];
        if (language.state != Cell::Good || language.value.compare("ja-Hrkt", Qt::CaseInsensitive) != 0)
            return;
        CheckReadingText(r, fText);
        // Only stop_name readings go further; a ja-Hrkt text for any other field has had its
        // script checked and is done.
        if (table.value != "stops" || r[fField].value != "stop_name")
            return;
        // Both ways of pointing end in a name, so a reading given by record_id for one stop counts
        // for all stops of that name. An unknown record leaves the name empty and the row ends.
        QByteArrayView name;
        if (hasValue)
            name = value.value;
        else if (stop >= 0 && size_t(stop) < m_stops.size() && m_stops[size_t(stop)].name >= 0)
            name = m_stopNames.Key(m_stops[size_t(stop)].name);
        if (name.isEmpty())
            return;
        m_readings.Insert(name);
        if (r[fText].state == Cell::Good)
            NoteStopNameReading(r, fText, name, r[fText].value);
    });
    m_translationsRead = r.HasColumn(fTable) && r.HasColumn(fLanguage);
}

} // namespace check
