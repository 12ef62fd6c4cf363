// Services: the calendar, its exceptions, the days each service runs, and
// the feed's period against today.
#include "check/feed_check.h"
#include "data/day_type.h"

#include "data/japan_holidays.h"

#include <QDate>
#include <QStringList>

namespace check {

void FeedCheck::ReadCalendar(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fId = rule.Field("service_id");
    const int fStart = rule.Field("start_date");
    const int fEnd = rule.Field("end_date");
    const char *days[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
    int fDays[7];
    // The position in days is also the bit of the weekday mask, so the names must stay in order
    // from Monday.
    for (int d = 0; d < 7; ++d)
        fDays[d] = rule.Field(days[d]);
    EntityTable &services = Table(Kind::Service);
    // Both files define services, so the table names the two together, and its availability is
    // only ever raised: a file without service_id must not undo what the other one gave.
    services.file = QStringLiteral("calendar.txt・calendar_dates.txt");
    services.available = services.available || r.HasColumn(fId);
    ForEachRow(r, [&] {
        const int n = DefineKey(r, fId, Kind::Service);
        const Cell &start = r[fStart];
        const Cell &end = r[fEnd];
        // Checked before the id is, so a row whose service_id is unusable still has its period
        // examined.
        if (start.state == Cell::Good && end.state == Cell::Good && end.parsed.integer < start.parsed.integer)
            r.Report(Rule::end_before_start, fEnd, [&] {
                return QStringLiteral("end_date「%1」が start_date「%2」より前です。").arg(io::Shown(end.value), io::Shown(start.value));
            });
        if (n < 0)
            return;
        // m_services runs parallel to the table's ids. The reference taken next stays valid
        // because nothing resizes the vector again within this row.
        if (size_t(n) >= m_services.size())
            m_services.resize(size_t(n) + 1);
        ServiceInfo &s = m_services[size_t(n)];
        if (s.calendar)
            return;   // a repeated service_id: the first row counts
        s.line = r.Line();
        s.record = r.Record();
        s.column = r.Column(fId);
        s.inCalendar = true;
        // The weekdays name the service even without a period; they are its
        // days only with one.
        uint8_t weekdays = 0;
        // Monday to Friday gives 0x1F, Saturday and Sunday 0x60. A day that is malformed or not 1
        // counts as not running.
        for (int d = 0; d < 7; ++d) {
            if (r[fDays[d]].state == Cell::Good && r[fDays[d]].parsed.integer == 1)
                weekdays |= uint8_t(1 << d);
        }
        if (DefinedHere(r, Kind::Service, n))
            m_entityNames.SetServiceWeekdays(n, weekdays);
        if (start.state != Cell::Good || end.state != Cell::Good)
            return;   // without a period the service's days are unknown
        // Set only once both dates are good, so code that finds calendar true may use start, end
        // and days without testing them. The period may still end before it starts.
        s.calendar = true;
        s.start = start.parsed.integer;
        s.end = end.parsed.integer;
        s.days = weekdays;
    });
}

void FeedCheck::ReadCalendarDates(TableReader &r)
{
    const FileRule &rule = r.Rule_();
    const int fId = rule.Field("service_id");
    const int fDate = rule.Field("date");
    const int fType = rule.Field("exception_type");
    EntityTable &services = Table(Kind::Service);
    services.file = QStringLiteral("calendar.txt・calendar_dates.txt");
    services.available = services.available || r.HasColumn(fId);
    IdTable seen;
    RowsSeen lines;
    ForEachRow(r, [&] {
        CheckCompositeKey(r, seen, lines, {fId, fDate});
        if (r[fId].state != Cell::Good)
            return;
        bool added = false;
        // Define is called directly rather than through DefineKey, because a service normally has
        // many rows here and its return is no repeat. Only the pair of service and date must be
        // unique, which the composite key covers.
        const int n = services.Define(r[fId].value, r.Line(), r.Record(), added);
        if (size_t(n) >= m_services.size())
            m_services.resize(size_t(n) + 1);
        ServiceInfo &s = m_services[size_t(n)];
        // True only for a service calendar.txt did not define, so calendar.txt has to be read
        // first. For the others the stored position stays on their calendar.txt row, and
        // inCalendar tells CheckServices which file the position belongs to.
        if (added) {
            m_entityNames.SetServiceByDates(n);
            s.line = r.Line();
            s.record = r.Record();
            s.column = r.Column(fId);
        }
        // Stored in file order, repeated dates included; CheckServices and CheckHolidays both let
        // the first row of a date count. The flag is true for type 1, an addition, and false for a
        // removal.
        if (r[fDate].state == Cell::Good && r[fType].state == Cell::Good)
            s.exceptions.push_back({r[fDate].parsed.integer, r[fType].parsed.integer == 1});
    });
}

void FeedCheck::CheckServices()
{
    const EntityTable &services = Table(Kind::Service);
    // Gives every defined service an entry, since the readers grow the vector only as far as the
    // rows they handled.
    m_services.resize(size_t(services.ids.Size()));
    for (size_t n = 0; n < m_services.size(); ++n) {
        const ServiceInfo &s = m_services[n];
        // Nothing is known of such a service's days, which is not the same as never running, so it
        // gets no finding.
        if (!s.calendar && s.exceptions.empty())
            continue;
        // The days the service runs: the chosen weekdays of its period, less
        // the dates removed from them, plus the dates added. Julian day 0 is
        // a Monday, so a day number modulo 7 is its weekday from Monday.
        const int64_t from = s.calendar ? io::DayNumber(s.start) : 0;
        // The cap of 366 * 30 = 10980 days bounds the loop below when an end date lies very far
        // off. Without a period, to = -1 lies before from = 0, so no day falls in the range.
        const int64_t to = s.calendar ? std::min(io::DayNumber(s.end), from + 366 * 30) : -1;
        const auto runsByCalendar = [&](int64_t day) {
            return s.calendar && day >= from && day <= to && ((s.days >> (day % 7)) & 1);
        };
        int64_t running = 0;
        if (s.calendar && s.days) {
            for (int64_t d = from; d <= to; ++d)
                running += (s.days >> (d % 7)) & 1;
        }
        // The span takes the ends of the period, not the first and last running day: a Sunday
        // service whose period starts on Monday 20240401 still begins on 20240401. Zero stands for
        // no date.
        int64_t first = running > 0 ? s.start : 0;
        int64_t last = running > 0 ? s.end : 0;
        // Sorted by date alone and stably, so rows of one date keep their file order and the first
        // of them is the one the loop below applies.
        std::vector<std::pair<int64_t, bool>> exceptions = s.exceptions;
        std::stable_sort(exceptions.begin(), exceptions.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        int64_t active = running;
        for (size_t i = 0; i < exceptions.size(); ++i) {
            if (i > 0 && exceptions[i].first == exceptions[i - 1].first)
                continue;   // a repeated date, reported as a duplicate: the first counts
            const auto [date, add] = exceptions[i];
            const int64_t day = io::DayNumber(date);
            // An exception counts only when it changes something. For Monday to Friday within
            // 20240401 to 20240407, running is 5; removing Wednesday 20240403 gives 4, adding
            // Saturday 20240406 gives 5, and adding Tuesday 20240402 changes nothing as it runs
            // already.
            if (add && !runsByCalendar(day)) {
                ++active;
                first = first == 0 ? date : std::min(first, date);
                last = std::max(last, date);
            } else if (!add && runsByCalendar(day)) {
                --active;
            }
        }
        // Widens the span over all services, which CheckFeedDates falls back on. Removed dates do
        // not narrow it.
        if (first != 0) {
            m_serviceFirst = m_serviceFirst == 0 ? first : std::min(m_serviceFirst, first);
            m_serviceLast = std::max(m_serviceLast, last);
        }
        // Also reached by a period that ends before it starts, since its loop counts no day,
        // unless added dates bring the count above zero.
        if (active <= 0) {
            const QString file = s.inCalendar ? QStringLiteral("calendar.txt") : QStringLiteral("calendar_dates.txt");
            m_sink.Add(Rule::service_never_active, file, s.line, s.record, QStringLiteral("service_id"), s.column, [&] {
                return QStringLiteral("service_id%1は運行する日が1日もありません。").arg(Named(Kind::Service, int(n)));
            });
        }
    }
}

void FeedCheck::CheckFeedDates()
{
    // The feed's period: feed_info's when it gives one, else the span of the
    // services.
    const bool fromInfo = m_feedEnd != 0 || m_feedStart != 0;
    // The service span is complete only after CheckServices has run. If feed_info gives just one
    // of its dates, the other stays 0 and its check is skipped; it is not filled in from the
    // services.
    const int64_t start = fromInfo ? m_feedStart : m_serviceFirst;
    const int64_t end = fromInfo ? m_feedEnd : m_serviceLast;
    const QDate today = m_options.today;
    // Puts today in the same yyyymmdd form as the feed's dates: 1 April 2024 becomes 20240000 +
    // 400 + 1 = 20240401.
    const int64_t t = int64_t(today.year()) * 10000 + today.month() * 100 + today.day();
    const QString file = fromInfo ? QStringLiteral("feed_info.txt") : QStringLiteral("calendar.txt");
    const int line = fromInfo ? m_feedInfoLine : 0;
    const int record = fromInfo ? m_feedInfoLine - 1 : -1;
    const int endColumn = fromInfo ? m_feedEndColumn : -1;
    const int startColumn = fromInfo ? m_feedStartColumn : -1;
    const QString source = fromInfo ? QStringLiteral("feed_info.txt") : QStringLiteral("運行日");
    if (end != 0) {
        // The end date itself is still valid, so a feed ending today is not expired but is
        // reported below with 0 days left. An expired feed returns early and gets no other finding
        // about its period.
        if (end < t) {
            m_sink.Add(Rule::feed_expired, file, line, record, fromInfo ? QStringLiteral("feed_end_date") : QString(), endColumn, [&] {
                return QStringLiteral("データの有効期間（%1）は%2に終わっています（今日は%3）。")
                    .arg(source, io::DateText(end), io::DateText(t));
            });
            return;
        }
        // The difference is taken between day numbers, since 20240401 - 20240331 is 70 although
        // the dates are one day apart. 29 days left is reported, 30 is not.
        if (io::DayNumber(end) - io::DayNumber(t) < 30)
            m_sink.Add(Rule::feed_expires_soon, file, line, record, fromInfo ? QStringLiteral("feed_end_date") : QString(), endColumn, [&] {
                return QStringLiteral("データの有効期間（%1）が%2で終わります（あと%3日）。")
                    .arg(source, io::DateText(end), QString::number(io::DayNumber(end) - io::DayNumber(t)));
            });
    }
    if (start != 0 && start > t)
        m_sink.Add(Rule::feed_not_yet_valid, file, line, record, fromInfo ? QStringLiteral("feed_start_date") : QString(), startColumn, [&] {
            return QStringLiteral("データの有効期間（%1）は%2からで、まだ始まっていません（今日は%3）。")
                .arg(source, io::DateText(start), io::DateText(t));
        });
}

namespace {

QDate DateOf(int64_t yyyymmdd)
{
    // 20240315 splits into 2024, 202403 % 100 = 3 and 15. An impossible date gives an invalid
    // QDate, which CheckHolidays tests for.
    return QDate(int(yyyymmdd / 10000), int(yyyymmdd / 100 % 100), int(yyyymmdd % 100));
}

// Dates for a message: at most ten, then how many more.
QString DateList(const std::vector<QDate> &dates)
{
    QStringList shown;
    for (size_t i = 0; i < dates.size() && i < 10; ++i)
        shown << QStringLiteral("%1年%2月%3日").arg(dates[i].year()).arg(dates[i].month()).arg(dates[i].day());
    QString text = shown.join(QStringLiteral("、"));
    // Twelve dates are written as the first ten followed by ほか2日.
    if (dates.size() > 10)
        text += QStringLiteral("ほか%1日").arg(dates.size() - 10);
    return text;
}

// Bits 5 and 6 of the weekday mask, Saturday and Sunday: 0x20 + 0x40.
constexpr uint8_t kWeekend = 0x60;

} // namespace

void FeedCheck::CheckHolidays()
{
    struct Days
    {
        std::vector<QDate> holidays;   // weekday holidays in the period
        std::vector<QDate> runs;       // those the service runs on
        std::vector<QDate> unsaid;     // of those, the ones calendar_dates.txt does not add
    };
    // For each service with a period: the national holidays on Monday to
    // Friday within it, and those it runs on (a removal takes a day out, an
    // addition puts one in). A holiday added by calendar_dates.txt is one the
    // operator has said the service runs on: no finding names it.
    std::vector<Days> days(m_services.size());
    // days is indexed like m_services. A service skipped in this loop keeps empty lists, which the
    // loops below take as having nothing to judge.
    for (size_t n = 0; n < m_services.size(); ++n) {
        const ServiceInfo &s = m_services[n];
        if (!s.calendar)
            continue;
        const QDate from = DateOf(s.start), to = DateOf(s.end);
        if (!from.isValid() || !to.isValid() || to < from)
            continue;
        // Years are limited to those the holiday table covers; a period wholly outside them yields
        // no holidays and so no finding.
        for (int year = std::max(from.year(), jpholiday::kFirstYear); year <= std::min(to.year(), jpholiday::kLastYear); ++year) {
            for (const jpholiday::Holiday &h : jpholiday::HolidaysOf(year)) {
                if (h.date < from || h.date > to || h.date.dayOfWeek() > 5)
                    continue;
                days[n].holidays.push_back(h.date);
                const int64_t key = int64_t(h.date.year()) * 10000 + h.date.month() * 100 + h.date.day();
                // dayOfWeek counts from 1 for Monday, the mask from bit 0. 29 April 2024 is a
                // Monday, so bit 0 decides: with 0x1F the service runs, unless an exception for
                // 20240429 removes it.
                bool runs = (s.days >> (h.date.dayOfWeek() - 1)) & 1;
                bool said = false;   // added on that very date: the operator says it runs
                // The first exception for the date overrides the weekday and ends the search, the
                // same choice CheckServices makes for repeated dates.
                for (const auto &[date, added] : s.exceptions) {
                    if (date == key) {
                        runs = added;
                        said = added;
                        break;
                    }
                }
                if (runs)
                    days[n].runs.push_back(h.date);
                if (runs && !said)
                    days[n].unsaid.push_back(h.date);
            }
        }
    }
    // calendar.txt is the right file for every finding here, because only services with calendar
    // set get this far and their position is a row of that file.
    const auto at = [&](size_t n, Rule rule, const QString &message) {
        const ServiceInfo &s = m_services[n];
        m_sink.Add(rule, QStringLiteral("calendar.txt"), s.line, s.record, QStringLiteral("service_id"), s.column,
                   [&] { return message; });
    };
    // The weekday services that keep holidays off.
    std::vector<size_t> weekdayOff;
    for (size_t n = 0; n < m_services.size(); ++n) {
        const ServiceInfo &s = m_services[n];
        // A service that also runs on Sundays runs on holidays by design.
        if (!s.calendar || !daytype::IsWeekdayService(s.days) || days[n].holidays.empty())
            continue;
        const QString id = Named(Kind::Service, int(n));
        // There are three outcomes: holidays run without being added give a finding; no holiday
        // run at all makes the service a candidate for the comparison below; and when each holiday
        // it runs on was added explicitly, neither happens.
        if (!days[n].unsaid.empty()) {
            at(n, Rule::weekday_service_on_holiday,
               QStringLiteral("%1の運行日%2が祝日にも運行します（%3）。祝日に運休するなら calendar_dates.txt で除いてください（exception_type 2）。")
                   .arg(daytype::WeekdaySetName(s.days), id, DateList(days[n].unsaid)));
        } else if (days[n].runs.empty()) {
            weekdayOff.push_back(n);
        }
    }
    if (weekdayOff.empty())
        return;
    for (size_t n = 0; n < m_services.size(); ++n) {
        const ServiceInfo &s = m_services[n];
        // Needs both weekend bits, at least one weekday holiday in the period, and none the
        // service runs on. A service with all seven days therefore gets here only if its holidays
        // were removed.
        if (!s.calendar || (s.days & kWeekend) != kWeekend || !days[n].runs.empty() || days[n].holidays.empty())
            continue;
        // The holidays on which neither runs.
        const size_t w = weekdayOff.front();
        std::vector<QDate> idle;
        // The weekday service runs on none of its holidays, so a date in both lists is one neither
        // service runs on. A holiday outside the weekday service's period is not counted, and
        // periods sharing no holiday give no finding.
        for (const QDate &d : days[n].holidays) {
            if (std::find(days[w].holidays.begin(), days[w].holidays.end(), d) != days[w].holidays.end())
                idle.push_back(d);
        }
        if (idle.empty())
            continue;
        at(n, Rule::holiday_without_service,
           QStringLiteral("土日も走る運行日%1は祝日に運行せず、平日の運行日%2も祝日は運休のため、どの便も走らない祝日があります（%3）。")
               .arg(Named(Kind::Service, int(n)), Named(Kind::Service, int(w)), DateList(idle)));
    }
}

} // namespace check
