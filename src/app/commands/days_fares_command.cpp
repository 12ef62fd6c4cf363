/*
 * Prints service days, a year's holidays or the fare between two stops, each from one function
 * that returns its exit status. The two that need a feed ask only for the parts they use, and give
 * up with 2 when the reading fails, its message already printed.
 */
#include "app/commands/days_fares_command.h"

#include "app/commands/command_reading.h"
#include "feed/fares.h"
#include "data/japan_holidays.h"
#include "feed/service_days.h"

namespace {

void Print(std::FILE *f, const QString &text)
{
    std::fputs(text.toUtf8().constData(), f);
    std::fflush(f);
}


} // namespace

int RunServiceDaysCommand(const QString &path, std::FILE *out, std::FILE *err)
{
    feed::Reading reading;
    if (!ReadFeedForCommand(path, reading, err, feed::kServiceDayParts))
        return 2;
    Print(out, feed::ServiceDaysText(reading));
    return 0;
}

int RunHolidaysCommand(const QString &year, std::FILE *out, std::FILE *err)
{
    bool ok = false;
    const int y = year.toInt(&ok);
    // Text that is no number clears ok, so it is refused like a year out of range.
    if (!ok || y < jpholiday::kFirstYear || y > jpholiday::kLastYear) {
        // The user's text is put in last, so a "%1" typed in it is not taken for a place to fill.
        Print(err, QStringLiteral("×祝日は %1年から%2年まで出せます: %3\n").arg(jpholiday::kFirstYear).arg(jpholiday::kLastYear).arg(year));
        return 2;
    }
    QString text;
    for (const jpholiday::Holiday &h : jpholiday::HolidaysOf(y))
        text += h.date.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('\t') + h.name + QLatin1Char('\n');
    Print(out, text);
    return 0;
}

int RunFareCommand(const QString &from, const QString &to, const QString &path, std::FILE *out, std::FILE *err)
{
    feed::Reading reading;
    if (!ReadFeedForCommand(path, reading, err, feed::kFareParts))
        return 2;
    const int a = reading.StopIndex(from.toUtf8()), b = reading.StopIndex(to.toUtf8());
    if (a < 0 || b < 0) {
        // When both stops are unknown, only the first is named.
        Print(err, QStringLiteral("×停留所「%1」は stops.txt にありません。\n").arg(a < 0 ? from : to));
        return 2;
    }
    const QStringList lines = feed::RideFares(reading, a, b);
    if (lines.isEmpty()) {
        Print(err, QStringLiteral("×「%1」から「%2」までの運賃の規則がありません。\n").arg(from, to));
        // Both stops exist here, so 1 tells a missing fare rule from the bad input that gives 2.
        return 1;
    }
    Print(out, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    return 0;
}
