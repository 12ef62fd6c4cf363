/*
 * Makes one timetable per boarding pole and names each stop's CSV file without a clash. The
 * overloads differ in what chooses the day types: a date, a period's days or ready-made columns.
 * They end in one shared pass that picks the poles with rows, builds their tables in parallel and
 * drops those left without columns.
 */
#include "feed/all_timetables.h"

#include "tools/parallel_for.h"

namespace feed {

namespace {

template<class Make>
PoleTimetables EveryPole(const Reading &reading, const QString &validity, const Make &make)
{
    PoleTimetables all;
    all.validity = validity;
    std::vector<int> poles;
    for (size_t s = 0; s < reading.stops.size(); ++s) {
        if (reading.stops[s].locationType == 0 && !reading.StopRows(int(s)).empty())
            poles.push_back(int(s));
    }
    // Each pole's timetable is made from the reading alone, so all at once.
    std::vector<StopTimetable> tables(poles.size());
    // Each call writes only its own slot, so the threads need no lock and the tables keep the stop
    // order. make must stand being called from several threads at once.
    ParallelFor(poles.size(), [&](size_t i) { tables[i] = make(poles[i]); });
    for (StopTimetable &table : tables) {
        if (!table.columns.empty())
            all.tables.push_back(std::move(table));
    }
    return all;
}

} // namespace

PoleTimetables AllPoleTimetables(const Reading &reading, const QDate &day)
{
    const PeriodDays days = DaysOfPeriodHolding(reading, day);
    return AllPoleTimetables(reading, days, days.Valid() ? days.period.Text() : QString());
}

PoleTimetables AllPoleTimetables(const Reading &reading, const PeriodDays &days, const QString &validity)
{
    return EveryPole(reading, validity, [&](int s) { return BuildStopTimetable(reading, std::vector<int>{s}, days); });
}

PoleTimetables AllPoleTimetables(const Reading &reading, const std::vector<DayColumn> &columns, const QString &validity)
{
    return EveryPole(reading, validity, [&](int s) { return BuildStopTimetable(reading, std::vector<int>{s}, columns); });
}

QString CsvFileName(const QString &stopId, QSet<QString> &taken)
{
    QString base;
    for (const QChar c : stopId)
        base += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ? c : QLatin1Char('_');
    if (base.isEmpty())
        base = QStringLiteral("_");
    QString name = base + QStringLiteral(".csv");
    // Names are compared in lower case, since A1 and a1 are one file where case is ignored: after
    // A1.csv the id a1 gives a1_2.csv.
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = QStringLiteral("%1_%2.csv").arg(base).arg(n);
    taken.insert(name.toLower());
    return name;
}

} // namespace feed
