/*
 * Makes the poles' pages in parallel and one PDF from them, then gathers the CSVs and the PDF in a
 * single file set. The files take their places only at the commit at the end; until then each
 * failure leaves through fail, which hands on the path concerned.
 */
#include "feed/gui/timetable_book.h"

#include "feed/gui/pole_print.h"
#include "io/whole_write.h"
#include "tools/parallel_for.h"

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
    // Each pole is made from the reading alone, so all at once.
    std::vector<PolePrint> poles(all.tables.size());
    // Each call writes only its own element of a vector sized beforehand, so no lock is needed.
    ParallelFor(poles.size(), [&](size_t i) { poles[i] = PrintedPole(reading, all.tables[i], all.validity); });
    const QByteArray pdf = PolesPdf(QStringLiteral("全停留所の時刻表"), poles, true);
    if (pdf.isEmpty())
        return fail(pdfPath);
    if (!csvDir.isEmpty() && !QDir().mkpath(csvDir))
        return fail(csvDir);
    wholewrite::FileSet files;
    const auto add = [&](const QString &path, const QByteArray &bytes) {
        QIODevice *device = files.Add(path);
        // A write cut short counts as a failure too.
        return device && device->write(bytes) == bytes.size();
    };
    if (!csvDir.isEmpty()) {
        std::vector<QByteArray> csvs(all.tables.size());
        ParallelFor(csvs.size(), [&](size_t i) { csvs[i] = CsvOf(StopTimetableCells(reading, all.tables[i], true)); });
        // Shared by the CsvFileName calls, so the names are given one after another outside the
        // parallel part.
        QSet<QString> taken;
        for (size_t i = 0; i < csvs.size(); ++i) {
            const QString path = QDir(csvDir).filePath(CsvFileName(reading.stops[size_t(all.tables[i].stop)].id, taken));
            if (!add(path, csvs[i]))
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
