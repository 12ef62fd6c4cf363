// "--check PATH": runs the built-in checker without a window, for scripts.
#include "app/commands/check_command.h"

#include "check/checker.h"
#include "check/edition_guess.h"
#include "check/report.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace check {

namespace {

void PrintLine(std::FILE *to, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fputc('\n', to);
}

} // namespace

int RunCheckCommand(const QString &path, std::FILE *out, std::FILE *err, int edition)
{
    if (path.isEmpty()) {
        PrintLine(err, QStringLiteral("×チェックするフォルダまたはzipファイルを指定してください。"));
        return kExitUnreadable;
    }
    Options options;
    options.edition = edition;
    const Result result = CheckFeed(path, options);
    if (result.status == Result::Status::Unreadable) {
        PrintLine(err, result.failure);
        return kExitUnreadable;
    }
    // On the error stream, so that the findings' lines stay as scripts read
    // them.
    PrintLine(err, EditionLine(result.edition, result.editionChosen, result.editionSignals));
    if (const QString layers = LayerSummary(result); !layers.isEmpty()) {
        PrintLine(err, layers);
        std::fflush(err);
    }
    for (const Finding &f : result.findings)
        PrintLine(out, FindingLine(f));
    PrintLine(out, SummaryLine(result));
    std::fflush(out);
    return result.errors > 0 ? kExitErrors : kExitClean;
}

QString CheckOptionHelp()
{
    return QStringLiteral(
        "  --check PATH    フィード（フォルダまたは.zip）を画面なしでチェックし、1行に1件\n"
        "                  「ファイル:行:項目: 重大度: メッセージ [コード]」で出力します。\n"
        "                  終了コード 0：エラーなし　1：エラーあり　2：読めない\n");
}

} // namespace check

int RunCheckCommand(int argc, char *argv[], const QString &path, int edition)
{
#ifdef Q_OS_WIN
    // A windowed program has no console of its own: print to the one it was
    // started from.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
#endif
    if (QCoreApplication::instance())
        return check::RunCheckCommand(path, stdout, stderr, edition);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gtfs-jp-editor"));
    return check::RunCheckCommand(path, stdout, stderr, edition);
}
