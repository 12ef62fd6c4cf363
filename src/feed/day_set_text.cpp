/*
 * Phrases a departure's running days by building several true wordings and keeping the shortest.
 * RunningDaysText starts from the plain list of DayListText, then offers a range from RangeText
 * and a weekday phrase, alone or with a range in brackets. Both helpers work on places in the
 * column's list of days rather than on calendar dates, so Friday and the next Monday are
 * neighbours in a weekday column.
 */
#include "feed/day_set_text.h"

#include <QStringList>

#include <vector>

namespace feed {

namespace {

std::vector<int> DaysIn(const DaySet &set)
{
    std::vector<int> days;
    set.ForEach([&](int d) { days.push_back(d); });
    return days;
}

QString Joined(const PeriodDays &p, const std::vector<int> &days)
{
    QStringList parts;
    for (const int d : days)
        parts << p.DateText(d);
    return parts.join(QStringLiteral("・"));
}

// The days runs of within, which holds them, in the range forms: without
// the verb for days that run ("4月1日から"), with it for days off
// ("7月21日〜8月31日は運休"); empty when none is true.
QString RangeText(const PeriodDays &p, const DaySet &runs, const DaySet &within)
{
    const std::vector<int> all = DaysIn(within);
    std::vector<int> at;   // the places of runs' days among all
    for (size_t i = 0; i < all.size(); ++i) {
        if (runs.Has(all[i]))
            at.push_back(int(i));
    }
    // Returning here for none or all also means off below holds at least one place, which
    // off.back() and off.front() need.
    if (at.empty() || at.size() == all.size())
        return QString();
    const int first = at.front(), last = at.back(), n = int(all.size());
    // Places without a gap span exactly their count: 3, 4, 5 gives 5 - 3 + 1 = 3. The end of the
    // column is tested first, so a block reaching it reads as から.
    if (last - first + 1 == int(at.size())) {
        if (last == n - 1)
            return p.DateText(all[size_t(first)]) + QStringLiteral("から");
        if (first == 0)
            return p.DateText(all[size_t(last)]) + QStringLiteral("まで");
        return p.DateText(all[size_t(first)]) + QStringLiteral("〜") + p.DateText(all[size_t(last)]);
    }
    std::vector<int> off;
    for (size_t i = 0; i < all.size(); ++i) {
        if (!runs.Has(all[i]))
            off.push_back(int(i));
    }
    // The running places have a gap by now. With ten days and places 3, 4, 5 off, the rest is told
    // as one span of days off; one or two days off are listed by date below.
    if (off.back() - off.front() + 1 == int(off.size()) && off.size() > 2)
        return (off.size() == 1 ? p.DateText(all[size_t(off.front())])
                                : p.DateText(all[size_t(off.front())]) + QStringLiteral("〜") + p.DateText(all[size_t(off.back())]))
               + QStringLiteral("は運休");
    if (off.size() <= 3) {
        std::vector<int> days;
        for (const int i : off)
            days.push_back(all[size_t(i)]);
        return Joined(p, days) + QStringLiteral("は運休");
    }
    return QString();
}

// A range form as a sentence of its own.
QString Sentence(const QString &range)
{
    return range.endsWith(QStringLiteral("運休")) ? range : range + QStringLiteral("運行");
}

} // namespace

QString DayListText(const PeriodDays &p, const DaySet &days, const DaySet &within)
{
    const std::vector<int> all = DaysIn(within);
    QStringList parts;
    for (size_t i = 0; i < all.size();) {
        if (!days.Has(all[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j + 1 < all.size() && days.Has(all[j + 1]))
            ++j;
        // Places i to j run without a break; j - i of 2 means three days, the least that makes a
        // span.
        if (j - i >= 2) {
            parts << p.DateText(all[i]) + QStringLiteral("〜") + p.DateText(all[j]);
        } else {
            for (size_t k = i; k <= j; ++k)
                parts << p.DateText(all[k]);
        }
        i = j + 1;
    }
    return parts.join(QStringLiteral("・"));
}

QString RunningDaysText(const PeriodDays &p, const DaySet &runs, const DaySet &column)
{
    QString best = DayListText(p, runs, column) + QStringLiteral("運行");
    // Strictly shorter wins, so on equal length the wording offered earlier stays.
    const auto offer = [&](const QString &text) {
        if (!text.isEmpty() && text.size() < best.size())
            best = text;
    };
    if (const QString range = RangeText(p, runs, column); !range.isEmpty())
        offer(Sentence(range));
    // The weekdays it runs on, and the days of those weekdays it runs.
    uint8_t weekdays = 0, columnWeekdays = 0;
    runs.ForEach([&](int d) { weekdays |= uint8_t(1 << (p.Date(d).dayOfWeek() - 1)); });
    column.ForEach([&](int d) { columnWeekdays |= uint8_t(1 << (p.Date(d).dayOfWeek() - 1)); });
    // Naming weekdays says something only when the column has others. Bit 0 is Monday, so Tuesday
    // to Thursday gives 0x0E.
    if (weekdays != columnWeekdays) {
        static const char16_t names[] = u"月火水木金土日";
        QStringList parts;
        for (int w = 0; w < 7; ++w) {
            if ((weekdays >> w) & 1)
                parts << QString(QChar(names[w]));
        }
        const QString only = parts.join(QStringLiteral("・")) + QStringLiteral("のみ運行");
        // Sized by the period because == compares the stored words, and sets of different sizes
        // would differ.
        DaySet onWeekdays(p.count);
        column.ForEach([&](int d) {
            if ((weekdays >> (p.Date(d).dayOfWeek() - 1)) & 1)
                onWeekdays.Set(d);
        });
        if (onWeekdays == runs)
            offer(only);
        else if (const QString range = RangeText(p, runs, onWeekdays); !range.isEmpty())
            offer(only + QStringLiteral("（") + range + QStringLiteral("）"));
    }
    return best;
}

} // namespace feed
