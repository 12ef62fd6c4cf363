#include "data/japan_holidays.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace jpholiday {

namespace {

// How a holiday's day is found in a year.
enum class Day {
    Fixed,       // month/day
    Monday,      // the n-th Monday of month
    Vernal,      // the vernal equinox day
    Autumnal,    // the autumnal equinox day
};

// A holiday of the law, in force from year `from` to year `to`.
struct Rule
{
    const char16_t *name;
    Day kind;
    int month;
    int day;   // the day of the month, or which Monday
    int from;
    int to;
};

// The law as it has stood since 1980. Years in which a day moved for the
// Olympics (2020, 2021) or was not held (天皇誕生日 in 2019) are cut out of
// the ordinary rule and given below.
constexpr Rule kRules[] = {
    {u"元日", Day::Fixed, 1, 1, 1980, 9999},
    {u"成人の日", Day::Fixed, 1, 15, 1980, 1999},
    {u"成人の日", Day::Monday, 1, 2, 2000, 9999},
    {u"建国記念の日", Day::Fixed, 2, 11, 1980, 9999},
    {u"天皇誕生日", Day::Fixed, 2, 23, 2020, 9999},
    {u"春分の日", Day::Vernal, 3, 0, 1980, 9999},
    {u"天皇誕生日", Day::Fixed, 4, 29, 1980, 1988},
    {u"みどりの日", Day::Fixed, 4, 29, 1989, 2006},
    {u"昭和の日", Day::Fixed, 4, 29, 2007, 9999},
    {u"憲法記念日", Day::Fixed, 5, 3, 1980, 9999},
    {u"みどりの日", Day::Fixed, 5, 4, 2007, 9999},
    {u"こどもの日", Day::Fixed, 5, 5, 1980, 9999},
    {u"海の日", Day::Fixed, 7, 20, 1996, 2002},
    {u"海の日", Day::Monday, 7, 3, 2003, 2019},
    {u"海の日", Day::Monday, 7, 3, 2022, 9999},
    {u"山の日", Day::Fixed, 8, 11, 2016, 2019},
    {u"山の日", Day::Fixed, 8, 11, 2022, 9999},
    {u"敬老の日", Day::Fixed, 9, 15, 1980, 2002},
    {u"敬老の日", Day::Monday, 9, 3, 2003, 9999},
    {u"秋分の日", Day::Autumnal, 9, 0, 1980, 9999},
    {u"体育の日", Day::Fixed, 10, 10, 1980, 1999},
    {u"体育の日", Day::Monday, 10, 2, 2000, 2019},
    {u"スポーツの日", Day::Monday, 10, 2, 2022, 9999},
    {u"文化の日", Day::Fixed, 11, 3, 1980, 9999},
    {u"勤労感謝の日", Day::Fixed, 11, 23, 1980, 9999},
    {u"天皇誕生日", Day::Fixed, 12, 23, 1989, 2018},
};

// Days of one year only: state ceremonies, and the Olympic moves.
struct Special
{
    const char16_t *name;
    int year;
    int month;
    int day;
};

constexpr Special kSpecial[] = {
    {u"昭和天皇の大喪の礼", 1989, 2, 24},
    {u"即位礼正殿の儀", 1990, 11, 12},
    {u"結婚の儀", 1993, 6, 9},
    {u"天皇の即位の日", 2019, 5, 1},
    {u"即位礼正殿の儀", 2019, 10, 22},
    {u"海の日", 2020, 7, 23},
    {u"スポーツの日", 2020, 7, 24},
    {u"山の日", 2020, 8, 10},
    {u"海の日", 2021, 7, 22},
    {u"スポーツの日", 2021, 7, 23},
    {u"山の日", 2021, 8, 8},
};

// The equinox days by the formula of the National Astronomical Observatory
// for 1980 to 2099.
int VernalDay(int year)
{
    return int(20.8431 + 0.242194 * (year - 1980) - std::floor((year - 1980) / 4.0));
}

int AutumnalDay(int year)
{
    return int(23.2488 + 0.242194 * (year - 1980) - std::floor((year - 1980) / 4.0));
}

QDate NthMonday(int year, int month, int n)
{
    const QDate first(year, month, 1);
    const int offset = (8 - first.dayOfWeek()) % 7;   // days to the first Monday
    return first.addDays(offset + 7 * (n - 1));
}

std::vector<Holiday> Compute(int year)
{
    std::vector<Holiday> days;
    for (const Rule &rule : kRules) {
        if (year < rule.from || year > rule.to)
            continue;
        QDate date;
        switch (rule.kind) {
        case Day::Fixed: date = QDate(year, rule.month, rule.day); break;
        case Day::Monday: date = NthMonday(year, rule.month, rule.day); break;
        case Day::Vernal: date = QDate(year, 3, VernalDay(year)); break;
        case Day::Autumnal: date = QDate(year, 9, AutumnalDay(year)); break;
        }
        days.push_back({date, QString::fromUtf16(rule.name)});
    }
    for (const Special &special : kSpecial) {
        if (special.year == year)
            days.push_back({QDate(year, special.month, special.day), QString::fromUtf16(special.name)});
    }
    std::sort(days.begin(), days.end(), [](const Holiday &a, const Holiday &b) { return a.date < b.date; });
    const auto isHoliday = [&](const QDate &d) {
        return std::any_of(days.begin(), days.end(), [&](const Holiday &h) { return h.date == d; });
    };

    // 振替休日: a holiday on a Sunday gives the next day off; since 2007 the
    // next day that is no holiday.
    std::vector<Holiday> extra;
    for (const Holiday &h : days) {
        if (h.date.dayOfWeek() != Qt::Sunday)
            continue;
        QDate next = h.date.addDays(1);
        if (year >= 2007) {
            while (isHoliday(next))
                next = next.addDays(1);
        } else if (isHoliday(next)) {
            continue;
        }
        if (next.year() == year)
            extra.push_back({next, QStringLiteral("振替休日")});
    }
    // 国民の休日 (since 1986): a day between two holidays that is none
    // itself; until 2006 not a Sunday, nor a day that is off already.
    for (const Holiday &h : days) {
        const QDate between = h.date.addDays(1);
        if (year < 1986 || isHoliday(between) || !isHoliday(between.addDays(1)))
            continue;
        const bool off = std::any_of(extra.begin(), extra.end(), [&](const Holiday &e) { return e.date == between; });
        if (off || (year < 2007 && between.dayOfWeek() == Qt::Sunday))
            continue;
        extra.push_back({between, QStringLiteral("国民の休日")});
    }
    days.insert(days.end(), extra.begin(), extra.end());
    std::sort(days.begin(), days.end(), [](const Holiday &a, const Holiday &b) { return a.date < b.date; });
    return days;
}

} // namespace

std::vector<Holiday> HolidaysOf(int year)
{
    if (year < kFirstYear || year > kLastYear)
        return {};
    // Each year is worked out once; the checker asks for the same years again and again.
    static std::mutex lock;
    static QHash<int, std::vector<Holiday>> years;
    const std::lock_guard<std::mutex> guard(lock);
    auto it = years.find(year);
    if (it == years.end())
        it = years.insert(year, Compute(year));
    return it.value();
}

bool IsHoliday(const QDate &date)
{
    static const QSet<qint64> days = [] {
        QSet<qint64> all;
        for (int year = kFirstYear; year <= kLastYear; ++year) {
            for (const Holiday &h : HolidaysOf(year))
                all.insert(h.date.toJulianDay());
        }
        return all;
    }();
    return date.isValid() && days.contains(date.toJulianDay());
}

QString HolidayName(const QDate &date)
{
    for (const Holiday &h : HolidaysOf(date.year())) {
        if (h.date == date)
            return h.name;
    }
    return QString();
}

} // namespace jpholiday
