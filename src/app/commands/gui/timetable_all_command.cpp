/*
 * Reads a feed, gathers the pole timetables for today's date and hands them to the book writer,
 * ending with status 2 at the first step that fails.
 */
#include "app/commands/gui/timetable_all_command.h"

#include "app/commands/command_reading.h"
#include "feed/all_timetables.h"
#include "feed/gui/timetable_book.h"

#include <QGuiApplication>

#include <cstdio>

int RunTimetableAllCommand(int argc, char *argv[], const QString &output, const QString &csvDir, const QString &path)
{
    feed::Reading reading;
    if (!ReadFeedForCommand(path, reading, stderr, feed::kTimetableParts))
        return 2;
    const feed::PoleTimetables all = feed::AllPoleTimetables(reading, QDate::currentDate());
    // Tested before the GUI application is built and before the writer is called, so a feed
    // without departures ends here with nothing written.
    if (all.tables.empty()) {
        std::fputs("×発車する便のある標柱がありません。\n", stderr);
        return 2;
    }
    // Fonts for the PDF come with a GUI application, not with a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (QString failed; !feed::WriteTimetableBook(reading, all, output, csvDir, &failed)) {
        std::fputs(QStringLiteral("×%1 に書き込めません。\n").arg(failed).toUtf8().constData(), stderr);
        return 2;
    }
    return 0;
}
