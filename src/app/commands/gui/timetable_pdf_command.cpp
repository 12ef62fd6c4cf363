#include "app/commands/gui/timetable_pdf_command.h"

#include "app/commands/timetable_command.h"
#include "feed/gui/timetable_print.h"

#include <QDate>
#include <QGuiApplication>

#include <cstdio>

int RunTimetablePdfCommand(int argc, char *argv[], const QString &output, const QString &stopId, const QString &path)
{
    feed::Reading reading;
    int stop = -1;
    if (!ReadFeedAndStop(stopId, path, reading, stop, stderr))
        return 2;
    // Fonts for the PDF come with a GUI application, not with a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("gtfs-jp-editor"));
    QGuiApplication::setApplicationVersion(QStringLiteral(EDITOR_VERSION));
    // The period that holds today, else the feed's first.
    const feed::PeriodDays days = feed::DaysOfPeriodHolding(reading, QDate::currentDate());
    const feed::StopTimetable table = feed::BuildStopTimetable(reading, stop, days);
    if (!feed::WritePdf(output, feed::PrintedStopTimetable(reading, table, days.Valid() ? days.period.Text() : QString()))) {
        std::fputs(QStringLiteral("×%1 に書き込めません。\n").arg(output).toUtf8().constData(), stderr);
        return 2;
    }
    return 0;
}
