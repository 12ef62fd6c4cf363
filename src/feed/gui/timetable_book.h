// Every pole's timetable as one batch: a PDF (a table of contents, an
// outline of the stops and their poles, then each pole as posted) and, when
// asked, a CSV per pole; all written, or none.
#pragma once

#include "feed/all_timetables.h"

#include <QString>

namespace feed {

// csvDir empty for no CSVs (made when missing). False, with failedPath
// (the file or folder), when any could not be written; then none was.
bool WriteTimetableBook(const Reading &reading, const PoleTimetables &all, const QString &pdfPath, const QString &csvDir,
                        QString *failedPath = nullptr);

} // namespace feed
