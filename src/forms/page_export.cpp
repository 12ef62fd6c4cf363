/*
 * Runs the dialogs around printing a table and writing a file, and tells the user the outcome. The
 * work itself is left to feed::PrintTable and to the caller's write function.
 */
#include "forms/page_export.h"

#include "forms/ui_helpers.h"

#include <QFileDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace ui {

void PrintTable(QWidget *parent, const feed::PrintedTable &table)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(table.title);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A result of 0 is the failure; a successful print shows no message.
    if (feed::PrintTable(printer, table) == 0)
        ShowMessage(QStringLiteral("×印刷できませんでした。"));
}

void ExportFile(QWidget *parent, const QString &title, const QString &suggested, const QString &filter,
                const std::function<bool(const QString &path)> &write)
{
    const QString path = QFileDialog::getSaveFileName(parent, title, suggested, filter);
    // An empty path means the user cancelled, so write is not called and no message appears.
    if (path.isEmpty())
        return;
    if (write(path))
        ShowMessage(QStringLiteral("◎%1 に書き出しました。").arg(path));
    else
        ShowMessage(QStringLiteral("×%1 に書き込めません。").arg(path));
}

} // namespace ui
