#include "app/commands/gui/timetable_all_command.h"

#include "app/commands/command_reading.h"
#include "feed/all_timetables.h"
#include "feed/gui/pole_print.h"
#include "io/whole_write.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int RunTimetableAllCommand(int argc, char *argv[], const QString &output, const QString &csvDir, const QString &path)
{
    feed::Reading reading;
    if (!ReadFeedForCommand(path, reading, stderr, feed::kTimetableParts))
        return 2;
    const feed::PoleTimetables all = feed::AllPoleTimetables(reading, QDate::currentDate());
    if (all.tables.empty()) {
        std::fputs("×発車する便のある標柱がありません。\n", stderr);
        return 2;
    }
    if (!csvDir.isEmpty()) {
        if (!QDir().mkpath(csvDir)) {
            std::fputs(QStringLiteral("×フォルダ %1 を作れません。\n").arg(csvDir).toUtf8().constData(), stderr);
            return 2;
        }
        QSet<QString> taken;
        std::vector<std::pair<QString, QByteArray>> files;
        for (const feed::StopTimetable &table : all.tables)
            files.emplace_back(QDir(csvDir).filePath(feed::CsvFileName(reading.stops[size_t(table.stop)].id, taken)),
                               feed::CsvOf(feed::StopTimetableCells(reading, table, true)));
        if (QString failed; !wholewrite::WriteFiles(files, &failed)) {
            std::fputs(QStringLiteral("×%1 に書き込めません。\n").arg(failed).toUtf8().constData(), stderr);
            return 2;
        }
    }
    // Fonts for the PDF come with a GUI application, not with a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<feed::PolePrint> poles;
    poles.reserve(all.tables.size());
    for (const feed::StopTimetable &table : all.tables)
        poles.push_back(feed::PrintedPole(reading, table, all.validity));
    if (!feed::WritePolesPdf(output, QStringLiteral("全停留所の時刻表"), poles)) {
        std::fputs(QStringLiteral("×%1 に書き込めません。\n").arg(output).toUtf8().constData(), stderr);
        return 2;
    }
    return 0;
}
