/*
 * Prints one stop's timetable as text: the feed is read, the stop's ID is turned into an index,
 * and the timetable built from both goes to `out`. If either of the first two steps fails, one
 * line goes to `err` and the return value is 2 instead of 0.
 */
#include "app/timetable_command.h"

#include "feed/timetable.h"

bool ReadFeedAndStop(const QString &stopId, const QString &path, feed::Reading &reading, int &stop, QString &error)
{
    if (!feed::ReadFeed(path, {}, reading, error)) {
        // ReadFeed's own message is kept; this one fills in when it gave none.
        if (error.isEmpty())
            error = QStringLiteral("×%1 を読めません。").arg(path);
        return false;
    }
    stop = reading.StopIndex(stopId.toUtf8());
    if (stop < 0) {
        error = QStringLiteral("×停留所「%1」は stops.txt にありません。").arg(stopId);
        return false;
    }
    return true;
}

int RunTimetableCommand(const QString &stopId, const QString &path, std::FILE *out, std::FILE *err)
{
    feed::Reading reading;
    int stop = -1;
    QString error;
    if (!ReadFeedAndStop(stopId, path, reading, stop, error)) {
        std::fputs((error + QLatin1Char('\n')).toUtf8().constData(), err);
        return 2;
    }
    std::fputs(feed::StopTimetableText(reading, feed::BuildStopTimetable(reading, stop)).toUtf8().constData(), out);
    std::fflush(out);
    return 0;
}
