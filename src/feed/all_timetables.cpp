#include "feed/all_timetables.h"

namespace feed {

PoleTimetables AllPoleTimetables(const Reading &reading, const QDate &day)
{
    const std::vector<TimetablePeriod> periods = TimetablePeriods(reading);
    const int period = PeriodHolding(periods, day);
    return AllPoleTimetables(reading, DayColumnsOf(reading, period >= 0 ? &periods[size_t(period)] : nullptr),
                             period >= 0 ? periods[size_t(period)].Text() : QString());
}

PoleTimetables AllPoleTimetables(const Reading &reading, const std::vector<DayColumn> &columns, const QString &validity)
{
    PoleTimetables all;
    all.validity = validity;
    for (size_t s = 0; s < reading.stops.size(); ++s) {
        if (reading.stops[s].locationType != 0 || reading.StopRows(int(s)).empty())
            continue;
        StopTimetable table = BuildStopTimetable(reading, std::vector<int>{int(s)}, columns);
        if (!table.columns.empty())
            all.tables.push_back(std::move(table));
    }
    return all;
}

QString CsvFileName(const QString &stopId, QSet<QString> &taken)
{
    QString base;
    for (const QChar c : stopId)
        base += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ? c : QLatin1Char('_');
    if (base.isEmpty())
        base = QStringLiteral("_");
    QString name = base + QStringLiteral(".csv");
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = QStringLiteral("%1_%2.csv").arg(base).arg(n);
    taken.insert(name.toLower());
    return name;
}

} // namespace feed
