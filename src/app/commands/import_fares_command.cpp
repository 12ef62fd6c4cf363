/*
 * Turns a fare sheet or one flat price into a plan, and writes only once the whole plan holds.
 * Unreadable cells, then the plan's own error, end the run with status 2 before the write. Fare
 * lines go to out and all other messages to err, so out can be piped on its own.
 */
#include "app/commands/import_fares_command.h"

#include "feed/fare_import.h"

#include <QDir>

namespace {

void Print(std::FILE *f, const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), f);
    std::fflush(f);
}

} // namespace

int RunImportFaresCommand(const QString &sheetPath, const QString &path, const QString &routeId, const QString &flat, int edition,
                          std::FILE *out, std::FILE *err)
{
    feed::SheetCells cells;
    QString error;
    // With a flat price the sheet is not opened and cells stays empty.
    if (flat.isEmpty() && !feed::ReadSheetFile(sheetPath, cells, error, QStringLiteral("運賃表"))) {
        Print(err, error);
        return 2;
    }
    const feed::FareImport plan = feed::PlanFareImport(path, cells, flat, routeId, edition);
    if (!plan.table.Ok()) {
        for (const QString &line : plan.table.Messages())
            Print(err, line);
        Print(err, QStringLiteral("×読めないところがあるため、何も書き込みませんでした。"));
        return 2;
    }
    if (!plan.ok) {
        Print(err, plan.error);
        return 2;
    }
    QString failed;
    // An empty file list means the feed already has these fares: nothing is written, yet they are
    // still printed and the status is 0.
    if (!plan.files.empty() && !feed::WriteFareImport(plan, &failed)) {
        Print(err, QStringLiteral("×ファイル「%1」を書き込めません。何も書き込みませんでした。").arg(QDir::toNativeSeparators(failed)));
        return 2;
    }
    for (const feed::TableFare &fare : plan.table.fares)
        Print(out, QStringLiteral("%1\t%2\t%3").arg(fare.id, fare.price).arg(fare.rules));
    if (plan.files.empty())
        Print(err, QStringLiteral("◎運賃はフィードのとおりです。書き込むものはありません。"));
    else
        Print(err, QStringLiteral("◎変更フォルダ「%1」に%2件の運賃を書き込みました（%3）。")
                       .arg(QDir::toNativeSeparators(plan.changedFolder))
                       .arg(plan.table.fares.size())
                       .arg(plan.FileNames().join(QStringLiteral("、"))));
    return 0;
}
