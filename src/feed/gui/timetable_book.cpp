#include "feed/gui/timetable_book.h"

#include "feed/gui/pole_print.h"
#include "io/whole_write.h"

#include <QDir>
#include <QIODevice>

namespace feed {

bool WriteTimetableBook(const Reading &reading, const PoleTimetables &all, const QString &pdfPath, const QString &csvDir,
                        QString *failedPath)
{
    const auto fail = [&](const QString &path) {
        if (failedPath)
            *failedPath = path;
        return false;
    };
    std::vector<PolePrint> poles;
    poles.reserve(all.tables.size());
    for (const StopTimetable &table : all.tables)
        poles.push_back(PrintedPole(reading, table, all.validity));
    const QByteArray pdf = PolesPdf(QStringLiteral("全停留所の時刻表"), poles, true);
    if (pdf.isEmpty())
        return fail(pdfPath);
    if (!csvDir.isEmpty() && !QDir().mkpath(csvDir))
        return fail(csvDir);
    wholewrite::FileSet files;
    const auto add = [&](const QString &path, const QByteArray &bytes) {
        QIODevice *device = files.Add(path);
        return device && device->write(bytes) == bytes.size();
    };
    if (!csvDir.isEmpty()) {
        QSet<QString> taken;
        for (const StopTimetable &table : all.tables) {
            const QString path = QDir(csvDir).filePath(CsvFileName(reading.stops[size_t(table.stop)].id, taken));
            if (!add(path, CsvOf(StopTimetableCells(reading, table, true))))
                return fail(path);
        }
    }
    if (!add(pdfPath, pdf))
        return fail(pdfPath);
    QString failed;
    if (!files.Commit(&failed))
        return fail(failed);
    return true;
}

} // namespace feed
