/*
 * Plans the fixes for a feed, writes them to its changed folder and reports what was done. The
 * plan comes first, so a feed that cannot be read or needs nothing ends the run before any write.
 */
#include "app/commands/fix_command.h"

#include "feed/safe_fix.h"

#include <QDir>

namespace {

void Print(std::FILE *f, const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), f);
    std::fflush(f);
}

} // namespace

int RunFixCommand(const QString &path, int edition, std::FILE *out, std::FILE *err)
{
    const feed::FixPlan plan = feed::PlanFeedFixes(path, edition);
    if (!plan.ok) {
        Print(err, plan.error.isEmpty() ? QStringLiteral("×%1 を読めません。").arg(path) : plan.error);
        return 2;
    }
    if (plan.Empty()) {
        Print(out, QStringLiteral("◎安全に修正できるものはありません。"));
        // Nothing to fix counts as success, with the same status as a completed write.
        return 0;
    }
    QString failed;
    if (!feed::WriteFixes(plan, &failed)) {
        Print(err, QStringLiteral("×ファイル「%1」を書き込めません。何も書き込みませんでした。").arg(QDir::toNativeSeparators(failed)));
        return 2;
    }
    // Counts are printed only after the write, so they never describe fixes that failed to reach
    // the disk.
    for (const QString &line : plan.CountLines())
        Print(out, line);
    QStringList names;
    for (const feed::FileFix &f : plan.files)
        names << f.file;
    Print(out, QStringLiteral("◎変更フォルダ「%1」に「%2」を書き込みました。")
                   .arg(QDir::toNativeSeparators(plan.changedFolder), names.join(QStringLiteral("」「"))));
    return 0;
}
