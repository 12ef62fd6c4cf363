// What the checker found, written out: the self-contained Japanese HTML page
// "chk.html" (summary, then every finding grouped by rule) and the plain text
// lines of the command line.
#pragma once

#include "check/checker.h"

#include <QByteArray>
#include <QString>

namespace check {

// The report page as UTF-8 bytes: one file, no outside style sheet, script or
// image.
QByteArray ReportHtml(const Result &result);
// Writes ReportHtml(result) to path, whole or not at all. On failure returns
// false and, when error is given, sets it to a Japanese reason.
bool WriteReport(const Result &result, const QString &path, QString *error = nullptr);

// "FILE:LINE:FIELD: SEVERITY: MESSAGE [CODE]", without a line end.
QString FindingLine(const Finding &f);
// One line: the counts by severity (and how many findings were not listed).
QString SummaryLine(const Result &result);

} // namespace check
