// Readers of the small files: agencies, routes, offices, fares, transfers and
// the feed's own information.
#include "check/feed_check.h"
#include "data/corporate_number.h"

#include <cmath>

namespace check {

namespace {

// Relative luminance of an RRGGBB colour, as the web's contrast rules
// define it.
double Luminance(QByteArrayView hex)
{
    // Each channel is two hex digits read from offset i and scaled to 0..1, so "FF" gives 1.0. The
    // digits are taken straight from hex.data() with no length check: hex must hold at least six
    // characters, which ReadRoutes ensures by passing only good cells or its own six-digit
    // defaults.
    const auto channel = [&](int i) {
        const double c = QByteArray(hex.data() + i, 2).toInt(nullptr, 16) / 255.0;
        // Dark values are scaled linearly, the others by a power curve: "0A" is 10/255 = 0.0392
        // and takes the linear part, "0B" is 0.0431 and takes the curve.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so FFFFFF gives 1.0 and 000000 gives 0.0.
    return 0.2126 * channel(0) + 0.7152 * channel(2) + 0.0722 * channel(4);
}

// Tests the form only; ReadAgency checks the first digit against the others separately.
// "1234567890123" and "1234567890123_1" pass, "1234567890123-1" does not, and what follows the
// underscore is not looked at.
bool IsCorporateNumber(QByteArrayView id)
{
    // 13 digits, optionally followed by a branch suffix ("_1").
    if (id.size() < 13)
        return false;
    for (int i = 0; i < 13; ++i) {
        if (id[i] < '0' || id[i] > '9')
            return false;
    }
    // id[13] is read only when the size is not 13, and the size test at the top has ruled out
    // anything shorter.
    return id.size() == 13 || id[13] == '_';
}

} // namespace

void FeedCheck::ReadAgency(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fId = rule.Field("agency_id");
    const int fName = rule.Field("agency_name");
    const int fTimezone = rule.Field("agency_timezone");
    DefinedBy(r, fId, Kind::Agency);
    ForEachRow(r, [&] {
        // The name is stored only from the row that first defined the id, so a repeated agency_id
        // cannot rename the agency in messages.
        if (const int n = DefineKey(r, fId, Kind::Agency); DefinedHere(r, Kind::Agency, n))
            m_entityNames.SetAgency(n, r[fName].value);
        // The order of the two tests matters: the check-digit branch cuts the value with
        // first(13), which needs the length this branch has established. An id therefore gets at
        // most one of the two findings.
        if (r[fId].state == Cell::Good && !IsCorporateNumber(r[fId].value))
            r.Report(Rule::agency_id_not_corporate_number, fId, [&] {
                return QStringLiteral("agency_id%1は法人番号（13桁の数字）ではありません。").arg(Named(Kind::Agency, r[fId].value));
            });
        // 13 digits are meant as a corporate number: its first digit must
        // check the other twelve (a branch suffix is no part of it).
        else if (r[fId].state == Cell::Good && !corporate::IsValid(r[fId].value.first(13)))
            r.Report(Rule::invalid_corporate_number, fId, [&] {
                return QStringLiteral("agency_id「%1」の13桁は正しい法人番号ではありません（先頭のチェック用数字が合いません）。国税庁の法人番号を確かめてください。")
                    .arg(io::Shown(r[fId].value));
            });
        AddName(r[fName].value);
        const Cell &tz = r[fTimezone];
        if (tz.state == Cell::Good) {
            // A null m_timezone means no good value has been met yet. The first good one becomes
            // the reference for all later rows, so with Asia/Tokyo, UTC, UTC both UTC rows are
            // reported, each pointing at the first row.
            if (m_timezone.isNull()) {
                m_timezone = tz.value.toByteArray();
                m_timezoneLine = r.Line();
                m_timezoneRecord = r.Record();
            } else if (tz.value != QByteArrayView(m_timezone)) {
                r.Report(Rule::inconsistent_agency_timezone, fTimezone, [&] {
                    return QStringLiteral("agency_timezone「%1」が%2行目の「%3」と違います。事業者のタイムゾーンはそろえます。")
                        .arg(io::Shown(tz.value), m_sink.Mention(m_timezoneLine, m_timezoneRecord), io::Shown(m_timezone));
                });
            }
        }
    });
}

void FeedCheck::ReadAgencyJp(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fId = rule.Field("agency_id");
    const int fName = rule.Field("agency_official_name");
    IdTable seen;
    RowsSeen lines;
    ForEachRow(r, [&] {
        // Rows with an empty agency_id are left out of the repeat check, so several of them do not
        // count as repeats of one another.
        if (r[fId].state != Cell::Empty)
            CheckCompositeKey(r, seen, lines, {fId});
        AddName(r[fName].value);
    });
}

void FeedCheck::ReadRoutes(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fId = rule.Field("route_id");
    const int fShort = rule.Field("route_short_name");
    const int fLong = rule.Field("route_long_name");
    const int fDesc = rule.Field("route_desc");
    const int fColor = rule.Field("route_color");
    const int fText = rule.Field("route_text_color");
    DefinedBy(r, fId, Kind::Route);
    ForEachRow(r, [&] {
        // SetRoute takes the long name before the short one, the reverse of the order in which the
        // fields are declared here.
        if (const int n = DefineKey(r, fId, Kind::Route); DefinedHere(r, Kind::Route, n))
            m_entityNames.SetRoute(n, r[fLong].value, r[fShort].value);
        AddName(r[fShort].value);
        AddName(r[fLong].value);
        AddName(r[fDesc].value);
        const Cell &color = r[fColor];
        const Cell &text = r[fText];
        // No contrast is computed when either colour is malformed or when neither is given. The
        // return leaves only this row's lambda, so it must stay the last check of the row, and
        // anything added below it is skipped for such rows.
        if (color.state == Cell::Bad || text.state == Cell::Bad ||
            (color.state != Cell::Good && text.state != Cell::Good))
            return;
        // An empty colour is white, an empty text colour black.
        const QByteArrayView c = color.state == Cell::Good ? color.value : QByteArrayView("FFFFFF");
        const QByteArrayView t = text.state == Cell::Good ? text.value : QByteArrayView("000000");
        const double a = Luminance(c);
        const double b = Luminance(t);
        // The ratio runs from 1 for equal colours to 21 for black on white (1.05 / 0.05),
        // whichever of the two is lighter. FFFF00 with FFFFFF has luminances 0.9278 and 1.0, so
        // 1.05 / 0.9778 = 1.07, which is reported.
        const double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        if (ratio < 3.0)
            r.Report(Rule::low_contrast_route_color, color.state == Cell::Good ? fColor : fText, [&] {
                return QStringLiteral("route_color「%1」と route_text_color「%2」の明るさの差が小さく、文字が読みにくくなります（コントラスト比 %3）。")
                    .arg(io::Shown(c), io::Shown(t), QString::number(ratio, 'f', 1));
            });
    });
}

void FeedCheck::ReadRoutesJp(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fId = rule.Field("route_id");
    const int fOrigin = rule.Field("origin_stop");
    const int fVia = rule.Field("via_stop");
    const int fDestination = rule.Field("destination_stop");
    IdTable seen;
    RowsSeen lines;
    // Taken once before the rows, so the stops must already have been read. Without any stop names
    // the lookup below would report every origin and destination as unknown.
    const bool stopsKnown = Table(Kind::Stop).available && !m_stopNames.Empty();
    ForEachRow(r, [&] {
        if (r[fId].state != Cell::Empty)
            CheckCompositeKey(r, seen, lines, {fId});
        for (const int f : {fOrigin, fDestination}) {
            const Cell &c = r[f];
            AddName(c.value);
            if (stopsKnown && c.state == Cell::Good && m_stopNames.Find(c.value) < 0)
                r.Report(Rule::unknown_stop_name, f, [&] {
                    return QStringLiteral("%1「%2」と同じ名前の停留所が stops.txt にありません。")
                        .arg(r.FieldName(f), io::Shown(c.value));
                });
        }
        // via_stop is only noted as translatable; unlike the origin and destination it is not
        // looked up among the stop names.
        AddName(r[fVia].value);
    });
}

void FeedCheck::ReadPatterns(TableReader &r)
{
    const int fId = r.Rule_().Field("jp_pattern_id");
    DefinedBy(r, fId, Kind::Pattern);
    ForEachRow(r, [&] { DefineKey(r, fId, Kind::Pattern); });
}

void FeedCheck::ReadOffices(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fId = rule.Field("office_id");
    const int fName = rule.Field("office_name");
    DefinedBy(r, fId, Kind::Office);
    ForEachRow(r, [&] {
        if (const int n = DefineKey(r, fId, Kind::Office); DefinedHere(r, Kind::Office, n))
            m_entityNames.SetOffice(n, r[fName].value);
        AddName(r[fName].value);
    });
}

void FeedCheck::ReadFareAttributes(TableReader &r)
{
    const int fId = r.Rule_().Field("fare_id");
    DefinedBy(r, fId, Kind::Fare);
    const int fPrice = r.Rule_().Field("price");
    const int fCurrency = r.Rule_().Field("currency_type");
    const int fAgency = r.Rule_().Field("agency_id");
    // The 4th edition asks which agency a fare is of when there are several
    // (known only from third parties' readings: a warning).
    const bool agencies = m_edition >= Edition::Fourth && Table(Kind::Agency).ids.Size() > 1;
    // A missing column is said once for the whole file, here; the test in the row loop requires
    // the column to exist, so the two findings never appear together.
    if (agencies && !r.HasColumn(fAgency) && m_sink.Take(Rule::fare_without_agency))
        m_sink.Keep(Rule::fare_without_agency, r.FileName(), 1, 0, QStringLiteral("agency_id"), -1,
                    QStringLiteral("事業者が複数あるフィードですが、agency_id の列がありません（第4.0版では必須とされますが、未確認です）。"));
    ForEachRow(r, [&] {
        if (agencies && r.HasColumn(fAgency) && r[fAgency].state == Cell::Empty)
            r.Report(Rule::fare_without_agency, fAgency, [] {
                return QStringLiteral("事業者が複数あるフィードですが、この運賃の agency_id が空です（第4.0版では必須とされますが、未確認です）。");
            });
        // A negative number means the row defines no usable fare, so there is no index to store a
        // name or price under.
        const int n = DefineKey(r, fId, Kind::Fare);
        if (n < 0)
            return;
        // A price that is not good is passed as an empty text, which EntityNames treats as no
        // name, so a malformed price never shows up in a fare's name.
        if (DefinedHere(r, Kind::Fare, n))
            m_entityNames.SetFare(n, r[fPrice].state == Cell::Good ? r[fPrice].value : QByteArrayView(), r[fCurrency].value);
        // The vector is indexed by fare number and grows on demand; slots not yet filled hold -1,
        // the same value as a price that could not be read.
        if (m_farePrice.size() <= size_t(n))
            m_farePrice.resize(size_t(n) + 1, -1);
        m_farePrice[size_t(n)] = r[fPrice].state == Cell::Good ? r[fPrice].parsed.integer : -1;
    });
}

void FeedCheck::ReadFareRules(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fFare = rule.Field("fare_id");
    // The order is relied on below: index 0 is the fare, 1 the route, and 2 onwards the three zone
    // fields. A new field must not be put between them.
    const std::vector<int> key = {fFare, rule.Field("route_id"), rule.Field("origin_id"),
                                  rule.Field("destination_id"), rule.Field("contains_id")};
    IdTable seen;
    RowsSeen lines;
    ForEachRow(r, [&] {
        CheckCompositeKey(r, seen, lines, key);
        // Any non-empty fare_id counts, even one that matches no fare. From then on a fare without
        // rules is no longer a flat fare (see UnruledFaresPriceEveryRide).
        if (r[fFare].state != Cell::Empty && r[fFare].state != Cell::Absent)
            m_fareRulesNameFares = true;
        // Marks the fare as used by a rule; ref is negative when the id names nothing, and must
        // not index the table then.
        if (r[fFare].ref >= 0)
            Table(Kind::Fare).used[size_t(r[fFare].ref)] = 1;
        for (size_t i = 2; i < key.size(); ++i) {
            if (r[key[i]].state != Cell::Empty && r[key[i]].state != Cell::Absent)
                m_fareRulesUseZones = true;
        }
        // Empty, or the index of what it names (-2: nothing).
        const auto id = [&](int field) {
            // The two negative values must stay apart: -1 is an empty field, which matches any
            // ride, while -2 is a wrong id, which must match none. Were a mistyped zone stored as
            // -1, its rule would seem to price rides everywhere. A zone with index 4 is stored as
            // 4.
            const Cell &c = r[field];
            if (c.state == Cell::Empty || c.state == Cell::Absent)
                return int32_t(-1);
            return c.state == Cell::Good && c.ref >= 0 ? int32_t(c.ref) : int32_t(-2);
        };
        // The values follow the member order of FareRuleRow: fare, route, origin, destination,
        // contains.
        m_fareRules.push_back({id(key[0]), id(key[1]), id(key[2]), id(key[3]), id(key[4])});
    });
}

void FeedCheck::ReadTransfers(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fFrom = rule.Field("from_stop_id");
    const int fTo = rule.Field("to_stop_id");
    const int fType = rule.Field("transfer_type");
    const int fTime = rule.Field("min_transfer_time");
    IdTable seen;
    RowsSeen lines;
    ForEachRow(r, [&] {
        CheckCompositeKey(r, seen, lines, {fFrom, fTo});
        // Only an empty or absent time is reported here, not a malformed one. When the file has no
        // min_transfer_time column, the finding points at transfer_type, as there is no cell of
        // its own to point at.
        if (r[fType].state == Cell::Good && r[fType].parsed.integer == 2 &&
            (r[fTime].state == Cell::Empty || r[fTime].state == Cell::Absent))
            r.Report(Rule::missing_min_transfer_time, r.HasColumn(fTime) ? fTime : fType, [] {
                return QStringLiteral("transfer_type が 2（乗継に最低時間が必要）なのに min_transfer_time がありません。");
            });
    });
}

void FeedCheck::ReadFeedInfo(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fName = rule.Field("feed_publisher_name");
    const int fStart = rule.Field("feed_start_date");
    const int fEnd = rule.Field("feed_end_date");
    int rows = 0;
    int firstLine = 0, firstRecord = 0;
    ForEachRow(r, [&] {
        // Only the first data row sets the feed's period. Each later row is reported with a
        // mention of the first and returns before it could overwrite the members below.
        if (++rows > 1) {
            r.Report(Rule::more_than_one_row, -1, [&] {
                return QStringLiteral("%1 は1行だけのファイルですが、%2行目にもデータがあります。")
                    .arg(r.FileName(), m_sink.Mention(firstLine, firstRecord));
            });
            return;
        }
        firstLine = r.Line();
        firstRecord = r.Record();
        m_feedInfoLine = r.Line();
        // The columns are kept because CheckFeedDates reports on these fields after the reader is
        // done.
        m_feedStartColumn = r.Column(fStart);
        m_feedEndColumn = r.Column(fEnd);
        AddName(r[fName].value);
        const Cell &start = r[fStart];
        const Cell &end = r[fEnd];
        // A date that is empty or malformed leaves the member at 0, which CheckFeedDates reads as
        // not given.
        if (start.state == Cell::Good)
            m_feedStart = start.parsed.integer;
        if (end.state == Cell::Good)
            m_feedEnd = end.parsed.integer;
        // Dates are yyyymmdd numbers, so comparing them as integers compares them in time:
        // 20240331 < 20240401. Equal dates are a valid one-day period.
        if (start.state == Cell::Good && end.state == Cell::Good && end.parsed.integer < start.parsed.integer)
            r.Report(Rule::end_before_start, fEnd, [&] {
                return QStringLiteral("feed_end_date「%1」が feed_start_date「%2」より前です。")
                    .arg(io::Shown(end.value), io::Shown(start.value));
            });
    });
}

} // namespace check
