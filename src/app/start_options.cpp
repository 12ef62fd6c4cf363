// Reading the command line.
#include "app/start_options.h"

#include "check/command.h"

namespace {

struct Option
{
    const char *name;
    StartAction action;
};

// Options that end the program after printing; more actions join here.
constexpr Option kOptions[] = {
    {"--help", StartAction::PrintUsage},
    {"-h", StartAction::PrintUsage},
    {"--version", StartAction::PrintVersion},
};

} // namespace

StartRequest ParseStartOptions(const QStringList &arguments)
{
    StartRequest request;
    bool optionsEnded = false;
    bool havePath = false;
    for (const QString &arg : arguments) {
        if (!optionsEnded && arg == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.startsWith(u'-') && arg.size() > 1) {
            // --check takes the path to check, as the next argument or
            // after "=".
            if (arg == QStringLiteral("--check") || arg.startsWith(QStringLiteral("--check="))) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::Check;
                if (arg.size() > 7) {
                    request.path = arg.mid(8);
                    havePath = true;
                }
                continue;
            }
            bool known = false;
            for (const Option &o : kOptions) {
                if (arg == QLatin1String(o.name)) {
                    known = true;
                    // The first option that prints something decides.
                    if (request.action == StartAction::OpenWindow)
                        request.action = o.action;
                }
            }
            if (!known)
                return {StartAction::Fail, {}, QStringLiteral("×不明なオプションです: ") + arg};
            continue;
        }
        if (havePath)
            return {StartAction::Fail, {}, QStringLiteral("×開けるのはフォルダかファイル一つだけです: ") + arg};
        havePath = true;
        request.path = arg;
    }
    if (request.action != StartAction::OpenWindow && request.action != StartAction::Check)
        request.path.clear();
    return request;
}

QString UsageText()
{
    return QStringLiteral(
        "使い方: gtfs-jp-editor [オプション] [フォルダ または ファイル]\n"
        "\n"
        "  フォルダ        そのフォルダを開きます（ウインドウにドロップしたときと同じです）。\n"
        "  ファイル.txt    そのファイルのフォルダを開き、そのファイルを読み込みます。\n"
        "  --help, -h      この説明を表示して終わります。\n"
        "  --version       版を表示して終わります。\n") + check::CheckOptionHelp() + QLatin1Char('\n');
}

QString VersionText()
{
    return QStringLiteral("Tamarack GTFS Editor (gtfs-jp-editor) " EDITOR_VERSION "\n");
}
