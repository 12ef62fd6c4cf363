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

// Qt's own options, which the application object takes out of the command
// line itself: they are known here too, so that the command line can be
// judged whole before any application object (and display) exists.
struct QtOption
{
    const char *name;
    bool takesValue;
    bool valueAfterEquals;   // also written as -name=value
};

constexpr QtOption kQtOptions[] = {
    {"platform", true, false},      {"platformpluginpath", true, false}, {"platformtheme", true, false},
    {"plugin", true, false},        {"qwindowgeometry", true, false},    {"qwindowicon", true, false},
    {"qwindowtitle", true, false},  {"geometry", true, false},           {"display", true, false},
    {"title", true, false},         {"icon", true, false},               {"name", true, false},
    {"session", true, true},        {"style", true, true},               {"stylesheet", true, true},
    {"qmljsdebugger", false, true}, {"reverse", false, false},           {"widgetcount", false, false},
    {"nograb", false, false},       {"dograb", false, false},            {"sync", false, false},
    {"testability", false, false},
};

// How many arguments from arguments[i] on are one of Qt's options (Qt takes
// them with one dash or two); 0 when arguments[i] is none.
int QtOptionLength(const QStringList &arguments, qsizetype i)
{
    QStringView arg = arguments[i];
    arg = arg.mid(arg.startsWith(u"--") ? 2 : 1);
    for (const QtOption &o : kQtOptions) {
        const QLatin1String name(o.name);
        if (arg == name)
            return o.takesValue && i + 1 < arguments.size() ? 2 : 1;
        if (o.valueAfterEquals && arg.startsWith(name) && arg.mid(name.size()).startsWith(u'='))
            return 1;
    }
    return 0;
}

} // namespace

StartRequest ParseStartOptions(const QStringList &arguments)
{
    StartRequest request;
    bool optionsEnded = false;
    bool havePath = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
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
            if (const int qtLength = QtOptionLength(arguments, i); qtLength > 0) {
                i += qtLength - 1;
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
        if (havePath) {
            return {StartAction::Fail, {},
                    request.action == StartAction::Check
                        ? QStringLiteral("×チェックできるのはフォルダかzipファイル一つだけです: ") + arg
                        : QStringLiteral("×開けるのはフォルダかファイル一つだけです: ") + arg};
        }
        havePath = true;
        request.path = arg;
    }
    if (request.action == StartAction::Check && request.path.isEmpty())
        return {StartAction::Fail, {}, QStringLiteral("×--check にはチェックするフォルダまたはzipファイルを一つ指定してください。")};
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
