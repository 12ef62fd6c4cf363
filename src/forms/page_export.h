// What the feed's pages share for their buttons: printing a table on A4
// after the print dialog, and writing a file the user names (PDF, CSV,
// HTML) with the message that says how it went.
#pragma once

#include "feed/gui/timetable_print.h"

#include <QString>

#include <functional>

class QWidget;

namespace ui {

// The print dialog, then the table; a failure is said in a message.
void PrintTable(QWidget *parent, const feed::PrintedTable &table);

// Asks where to write (suggested, with filter such as "PDF (*.pdf)"), then
// writes with write: "◎… に書き出しました。" or "×… に書き込めません。".
void ExportFile(QWidget *parent, const QString &title, const QString &suggested, const QString &filter,
                const std::function<bool(const QString &path)> &write);

} // namespace ui
