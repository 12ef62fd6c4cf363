/*
 * Prints a stop's timetable as text, and lends its first step, reading the feed and finding the
 * stop, to the PDF command.
 */
#include "app/commands/timetable_command.h"

#include "app/commands/command_reading.h"
#include "feed/timetable.h"

bool ReadFeedAndStop(const QString &stopId, const QString &path, feed::Reading &reading, int &stop, std::FILE *err)
{
    if (!ReadFeedForCommand(path, reading, err, feed::kTimetableParts))
        return false;
    // On a miss stop becomes negative, so callers must test the result before using it as an
    // index.
    stop = reading.StopIndex(stopId.toUtf8());
    if (stop < 0) {
        std::fputs(QStringLiteral("×停留所「%1」は stops.txt にありません。\n").arg(stopId).toUtf8().constData(), err);
        return false;
    }
    return true;
}

int RunTimetableCommand(const QString &stopId, const QString &path, std::FILE *out, std::FILE *err, bool byService,
                        const QDate &date)
{
    feed::Reading reading;
    int stop = -1;
    if (!ReadFeedAndStop(stopId, path, reading, stop, err))
        return 2;
    // byService wins over a date, which is then not used. With neither, today's period is taken,
    // so the output depends on the day of the run.
    const feed::StopTimetable table =
        byService        ? feed::BuildStopTimetable(reading, stop)
        : date.isValid() ? feed::BuildStopTimetable(reading, stop, std::vector<feed::DayColumn>{feed::DateColumn(reading, date)})
                         : feed::BuildStopTimetable(reading, stop, feed::DaysOfPeriodHolding(reading, QDate::currentDate()));
    std::fputs(feed::StopTimetableText(reading, table, byService).toUtf8().constData(), out);
    std::fflush(out);
    return 0;
}
