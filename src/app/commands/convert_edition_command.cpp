/*
 * Converts a feed folder's files to another edition and writes them to its changed folder. The
 * conversion is worked out first, then checked against the files already there, and only then
 * written. The edition is remembered on the two paths that return 0.
 */
#include "app/commands/convert_edition_command.h"

#include "feed/convert_edition.h"
#include "feed/edition_choice.h"

#include <QDir>
#include <QFileInfo>

namespace {

void Print(std::FILE *f, const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), f);
    std::fflush(f);
}

} // namespace

int RunConvertEditionCommand(int edition, const QString &path, std::FILE *out, std::FILE *err)
{
    const feed::Conversion c = feed::ConvertEdition(path, Edition(edition));
    if (!c.ok) {
        Print(err, c.error.isEmpty() ? QStringLiteral("×%1 を読めません。").arg(path) : c.error);
        return 2;
    }
    if (c.files.empty()) {
        Print(out, QStringLiteral("%1の形式に変換するものはありません。").arg(EditionName(Edition(edition))));
        SaveEditionChoice(c.feedFolder, edition);
        return 0;
    }
    // The user's earlier work in the changed folder is never replaced here.
    QStringList standing;
    // All the names are gathered before refusing, so one message lists every file in the way.
    for (const feed::ConvertedFile &f : c.files) {
        if (QFileInfo::exists(QDir(c.changedFolder).filePath(f.name)))
            standing << f.name;
    }
    // The join supplies only the inner brackets: a.txt and b.txt come out as 「a.txt」「b.txt」.
    if (!standing.isEmpty()) {
        Print(err, QStringLiteral("×変更フォルダ「%1」にすでに「%2」があるため、書き込みませんでした。")
                       .arg(QDir::toNativeSeparators(c.changedFolder), standing.join(QStringLiteral("」「"))));
        return 2;
    }
    QString failed;
    if (!feed::WriteConversion(c, &failed)) {
        Print(err, QStringLiteral("×ファイル「%1」を書き込めません。何も書き込みませんでした。").arg(QDir::toNativeSeparators(failed)));
        return 2;
    }
    // The report waits until the write has succeeded, so a failed run prints nothing on out.
    for (const QString &line : c.report)
        Print(out, line);
    QStringList names;
    for (const feed::ConvertedFile &f : c.files)
        names << f.name;
    Print(out, QStringLiteral("◎変更フォルダ「%1」に「%2」を書き込みました。").arg(QDir::toNativeSeparators(c.changedFolder), names.join(QStringLiteral("」「"))));
    // Saved last, so a failed write leaves the earlier choice standing.
    SaveEditionChoice(c.feedFolder, edition);
    return 0;
}
