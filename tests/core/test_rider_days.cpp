// A stop's timetable by the rider's day types, read back day by day: the
// columns of a period, the marks of the departures that do not run every day
// of theirs, and for every date of the period the departures that date's own
// view shows, which are exactly its column's whose marks allow the date; on
// a small feed through the command line, and on every shared real feed.
#include "app/commands/timetable_command.h"
#include "feed/all_timetables.h"
#include "feed/timetable.h"
#include "command_capture.h"
#include "timetable_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <set>

namespace {

// What a date's view shows at the stops: each departure's minute, route,
// headsign and pole, sorted.
using Departures = std::vector<std::tuple<int, int, QString, int>>;

Departures Of(const feed::Reading &r, const std::vector<feed::Departure> &list)
{
    Departures out;
    for (const feed::Departure &d : list) {
        const feed::Trip &trip = r.trips[size_t(r.stopTimes[size_t(d.row)].trip)];
        out.emplace_back(d.seconds / 60, trip.route, trip.headsign, d.pole);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The departures the period's table says run on day: those of the one
// column whose days hold it that carry no day mark or one that lists it;
// false when two columns hold it.
bool DeparturesBy(const feed::Reading &r, const feed::StopTimetable &table, const QDate &day, Departures &out)
{
    std::vector<feed::Departure> runs;
    int columns = 0;
    for (const auto &column : table.columns) {
        if (!std::binary_search(column.dates.begin(), column.dates.end(), day))
            continue;
        ++columns;
        for (const auto &hour : column.hours) {
            for (const feed::Departure &d : hour) {
                const auto &dates = d.days < 0 ? column.dates : table.dayMarks[size_t(d.days)].dates;
                if (std::binary_search(dates.begin(), dates.end(), day))
                    runs.push_back(d);
            }
        }
    }
    out = Of(r, runs);
    return columns <= 1;
}

Departures OnDate(const feed::Reading &r, const std::vector<int> &stops, const feed::DayColumn &date)
{
    const feed::StopTimetable table = feed::BuildStopTimetable(r, stops, std::vector<feed::DayColumn>{date});
    std::vector<feed::Departure> all;
    for (const auto &column : table.columns) {
        for (const auto &hour : column.hours)
            all.insert(all.end(), hour.begin(), hour.end());
    }
    return Of(r, all);
}

struct DayTypesFeed : ::testing::Test
{
    void SetUp() override
    {
        timetabletest::WriteDayTypesFeed(dir.path());
        QString error;
        ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error)) << error.toStdString();
    }
    QString Run(const QDate &date = QDate())
    {
        return commandtest::Capture([&](std::FILE *out, std::FILE *err) {
                   return RunTimetableCommand(QStringLiteral("P"), dir.path(), out, err, false, date);
               }).out;
    }
    QTemporaryDir dir;
    feed::Reading reading;
};

TEST_F(DayTypesFeed, ThreeColumnsAndTheDaysOfEachMarkInWords)
{
    // Services that start on other days run side by side: one period.
    const std::vector<feed::TimetablePeriod> periods = feed::TimetablePeriods(reading);
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(periods[0].Text(), QStringLiteral("2026年4月1日〜2026年9月30日"));
    const feed::StopTimetable table = feed::BuildStopTimetable(reading, reading.StopIndex("P"), feed::DaysOfPeriod(reading, periods[0]));
    ASSERT_EQ(table.columns.size(), 3u);
    EXPECT_EQ(table.columns[0].title, QStringLiteral("平日"));
    EXPECT_EQ(table.columns[1].title, QStringLiteral("土曜"));
    EXPECT_EQ(table.columns[2].title, QStringLiteral("日曜・祝日"));
    // The column's services, for its tooltip and the CSV.
    EXPECT_EQ(table.columns[1].services, (std::vector<int>{reading.ServiceIndex("SA"), reading.ServiceIndex("SA2")}));

    const auto mark = [](int i) { return feed::MarkSymbol(feed::MarkKind::Days, i); };
    const std::vector<QStringList> cells = feed::StopTimetableCells(reading, table, true);
    EXPECT_EQ(cells[0], (QStringList{"時", "平日", "土曜", "日曜・祝日"}));
    EXPECT_EQ(cells[1], (QStringList{"service_id", "WK SCH TWT NEW", "SA SA2", "SU"}));
    EXPECT_EQ(cells[2], (QStringList{"7", "00 30" + mark(0), "00", ""}));
    EXPECT_EQ(cells[3], (QStringList{"8", "00", "", ""}));
    EXPECT_EQ(cells[4], (QStringList{"9", "00" + mark(1), "", "30"}));
    EXPECT_EQ(cells[5], (QStringList{"10", "00" + mark(2), "", ""}));
    EXPECT_EQ(cells[7], (QStringList{"12", "", "00" + mark(3), ""}));
    EXPECT_EQ(feed::MarkLegend(reading, table),
              (QStringList{mark(0) + "：7月21日〜8月31日は運休", mark(1) + "：火・水・木のみ運行", mark(2) + "：4月15日から運行",
                           mark(3) + "：8月29日まで運行", "8月14日は日曜・祝日の時刻で運行"}));
    // The kinds apart, for the print.
    const std::vector<feed::LegendLine> lines = feed::LegendLines(reading, table);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].kind, feed::MarkKind::Days);
    EXPECT_EQ(lines[1].index, 1);
    EXPECT_EQ(lines[4].kind, feed::MarkKind::Note);
    EXPECT_EQ(lines[4].index, 2);   // the column it is about
}

// The command prints the columns, their days and the marks' days; a date's
// departures, printed with --date, are the column's minutes its marks allow.
TEST_F(DayTypesFeed, EveryDateThroughTheCommandAgreesWithTheColumnsAndMarks)
{
    const QString text = Run(QDate(2026, 6, 1));
    EXPECT_TRUE(text.startsWith(QStringLiteral("2026年6月1日の時刻表\t07\t00 30\n2026年6月1日の時刻表\t08\t00\n"))) << text.toStdString();
    const QString period = Run();   // today is in no period: the first
    std::map<QString, std::vector<QString>> minutes;   // column -> "HHMM" + marks
    std::map<QString, QStringList> columnDays, markDays;
    for (const QString &line : period.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells[0] == QStringLiteral("列")) {
            columnDays[cells[1]] = cells[2].split(QLatin1Char(' '));
        } else if (cells[0] == QStringLiteral("記号")) {
            ASSERT_EQ(cells.size(), 4);
            markDays[cells[1]] = cells[3].split(QLatin1Char(' '));
        } else {
            ASSERT_EQ(cells.size(), 3);
            for (const QString &m : cells[2].split(QLatin1Char(' ')))
                minutes[cells[0]].push_back(cells[1] + m);
        }
    }
    ASSERT_EQ(columnDays.size(), 3u);
    EXPECT_EQ(markDays[feed::MarkSymbol(feed::MarkKind::Days, 1)].size(), 73);   // Tuesdays to Thursdays less six holidays
    int dates = 0;
    for (QDate d(2026, 4, 1); d <= QDate(2026, 9, 30); d = d.addDays(1), ++dates) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        const QString day = d.toString(QStringLiteral("yyyyMMdd"));
        QStringList expected;
        int holding = 0;
        for (const auto &[column, days] : columnDays) {
            if (!days.contains(day))
                continue;
            ++holding;
            for (const QString &m : minutes[column]) {
                bool allowed = true;
                for (const auto &[symbol, list] : markDays) {
                    if (m.mid(4).contains(symbol) && !list.contains(day))
                        allowed = false;
                }
                if (allowed)
                    expected << m.left(4);
            }
        }
        EXPECT_EQ(holding, 1);
        QStringList shown;
        for (const QString &line : Run(d).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            for (const QString &m : cells[2].split(QLatin1Char(' ')))
                shown << cells[1] + m.left(2);
        }
        expected.sort();
        shown.sort();
        EXPECT_EQ(shown.join(u' ').toStdString(), expected.join(u' ').toStdString());
    }
    EXPECT_EQ(dates, 183);
}

// A day whose departures are no column's (a festival's timetable) is a
// column of its own, its date in its head.
TEST_F(DayTypesFeed, AFestivalDayIsAColumnOfItsOwn)
{
    QFile dates(dir.filePath("calendar_dates.txt"));
    ASSERT_TRUE(dates.open(QIODevice::Append));
    dates.write("SA,20260725,2\nSA2,20260725,2\nFEST,20260725,1\n");
    dates.close();
    QFile trips(dir.filePath("trips.txt"));
    ASSERT_TRUE(trips.open(QIODevice::Append));
    trips.write("R,FEST,F1,終点\nR,FEST,F2,終点\n");
    trips.close();
    QFile times(dir.filePath("stop_times.txt"));
    ASSERT_TRUE(times.open(QIODevice::Append));
    times.write("F1,18:00:00,18:00:00,P,1\nF1,18:30:00,18:30:00,Q,2\nF2,19:00:00,19:00:00,P,1\nF2,19:30:00,19:30:00,Q,2\n");
    times.close();
    QString error;
    ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error));
    const feed::StopTimetable table =
        feed::BuildStopTimetable(reading, reading.StopIndex("P"), feed::DaysOfPeriodHolding(reading, QDate(2026, 5, 1)));
    ASSERT_EQ(table.columns.size(), 4u);
    EXPECT_EQ(table.columns[3].title, QStringLiteral("特定日（7月25日）"));
    EXPECT_EQ(table.columns[3].dates, (std::vector<QDate>{QDate(2026, 7, 25)}));
    EXPECT_EQ(feed::StopTimetableCells(reading, table)[1].value(4), QString());
    // The Saturdays' column does not hold the day; its marks do not change.
    EXPECT_EQ(table.dayMarks.size(), 4u);
}

// Every real feed at hand: for every pole and station, every date of every
// period stands in one column at most, and its departures are that
// column's whose marks allow it; a date in none has none.
TEST(SharedFeeds, EveryDatesDeparturesAreItsColumnsAsMarked)
{
    const QString root = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../../shared/feeds"));
    if (!QDir(root).exists())
        GTEST_SKIP() << "no shared feeds";
    QDirIterator it(root, {QStringLiteral("stop_times.txt")}, QDir::Files, QDirIterator::Subdirectories);
    int feeds = 0;
    while (it.hasNext()) {
        const QString folder = QFileInfo(it.next()).absolutePath();
        feed::Reading r;
        QString error;
        if (!feed::ReadFeed(folder, {}, r, error, feed::kTimetableParts))
            continue;
        ++feeds;
        SCOPED_TRACE(folder.toStdString());
        for (const feed::TimetablePeriod &period : feed::TimetablePeriods(r)) {
            const feed::PeriodDays days = feed::DaysOfPeriod(r, period);
            std::vector<feed::DayColumn> dateColumns;
            for (int d = 0; d < days.count; ++d)
                dateColumns.push_back(feed::DateColumn(r, days.Date(d)));
            for (size_t s = 0; s < r.stops.size(); ++s) {
                const std::vector<int> stops = feed::StopAndPoles(r, int(s));
                const feed::StopTimetable table = feed::BuildStopTimetable(r, stops, days);
                int wrong = 0;
                for (int d = 0; d < days.count && wrong < 3; ++d) {
                    Departures marked;
                    const bool once = DeparturesBy(r, table, days.Date(d), marked);
                    const Departures shown = OnDate(r, stops, dateColumns[size_t(d)]);
                    if (!once || marked != shown) {
                        ++wrong;
                        ADD_FAILURE() << r.stops[s].id.toStdString() << " " << days.Date(d).toString(Qt::ISODate).toStdString()
                                      << (once ? "" : " in two columns") << ": " << marked.size() << " by the columns, "
                                      << shown.size() << " that day";
                    }
                }
            }
        }
    }
    EXPECT_GT(feeds, 0);
}

} // namespace
