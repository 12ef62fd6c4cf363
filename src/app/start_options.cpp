// Reading the command line.
#include "app/start_options.h"

#include "app/commands/check_command.h"
#include "feed/timetable_sheet.h"

namespace {

// One option word and the action it selects. Several words may share an action, as --help and -h
// do.
struct Option
{
    const char *name;
    StartAction action;
};

// The sides of a map image, in pixels.
constexpr int kMinImageSide = 16;
// Both limits are themselves allowed. At 10000x10000 the map command's image, with 4 bytes a
// pixel, takes 400 million bytes, so a higher limit has a price in memory.
constexpr int kMaxImageSide = 10000;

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
    // Written without dashes, since QtOptionLength removes one or two of them before it compares.
    const char *name;
    // The value is the next argument, as in "-platform offscreen". It has to be skipped together
    // with the option, or it would be read as the feed's path.
    bool takesValue;
    bool valueAfterEquals;   // also written as -name=value
};

// Names are compared whole, or up to the "=", so "platform" does not catch "-platformtheme" and
// the order of the entries does not matter. An option missing here is refused as unknown by
// ParseStartOptions, before Qt sees it.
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
    // Both "-platform" and "--platform" become "platform". The first character is dropped without
    // a look, so the caller must pass only arguments that begin with a dash.
    arg = arg.mid(arg.startsWith(u"--") ? 2 : 1);
    for (const QtOption &o : kQtOptions) {
        const QLatin1String name(o.name);
        // "-platform offscreen" counts 2. A "-platform" that ends the command line counts 1, so
        // the caller does not step past the end of the list.
        if (arg == name)
            return o.takesValue && i + 1 < arguments.size() ? 2 : 1;
        // "-style=fusion" counts 1, because the value is in the same argument. The character after
        // the name must be "=", so a longer word that merely begins with the name does not match.
        if (o.valueAfterEquals && arg.startsWith(name) && arg.mid(name.size()).startsWith(u'='))
            return 1;
    }
    return 0;
}

// Starts from a fresh request, so nothing read before the mistake reaches the caller. main prints
// the error followed by the usage text and ends with status 2.
StartRequest Failed(const QString &error)
{
    StartRequest request;
    request.action = StartAction::Fail;
    request.error = error;
    return request;
}

} // namespace

// Works in two passes. The loop sorts each argument into an action, a value or a path and stops at
// the first one it cannot take; the checks after it judge the combination, which can only be done
// once everything is read, since options may come in any order. The result is either a request
// that passed all of them or one made by Failed.
StartRequest ParseStartOptions(const QStringList &arguments)
{
    StartRequest request;
    // After "--" each argument counts as a plain one, which is how a folder whose name begins with
    // a dash can be opened.
    bool optionsEnded = false;
    // Kept apart from request.path, because a path can be given and still be empty: "--check="
    // sets this flag with an empty path, and the check after the loop then reports it.
    bool havePath = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Stays bound to the option itself even when the value lambda below moves i on to the next
        // argument.
        const QString &arg = arguments[i];
        if (!optionsEnded && arg == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" has a size of 1 and is therefore treated as a path, not as an option.
        if (!optionsEnded && arg.startsWith(u'-') && arg.size() > 1) {
            // --check takes the path to check, as the next argument or
            // after "=".
            if (arg == QStringLiteral("--check") || arg.startsWith(QStringLiteral("--check="))) {
                // The first action option decides: an action is set only while none has been
                // chosen. In "--timetable S1 --check feed" the action stays Timetable and feed is
                // its path. The other action branches keep the same rule, but still store their
                // values.
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::Check;
                // "--check" has 7 characters, so a longer argument here is the "--check=" form and
                // its path begins at index 8. In the short form the path arrives later as a plain
                // argument.
                if (arg.size() > 7) {
                    request.path = arg.mid(8);
                    havePath = true;
                }
                continue;
            }
            // Options that take a value, as the next argument or after "=".
            const auto value = [&](const char *name, QString &out) {
                // Gives true when the current argument is this option, with its value in out;
                // otherwise out is left alone and the next branch can try. The name must match
                // whole or up to "=", so "--timetable" does not catch "--timetable-pdf" and the
                // branches may stand in any order.
                const QString option = QLatin1String(name);
                if (arg.startsWith(option + QLatin1Char('='))) {
                    // For "--size=1200x800" the name has 6 characters, so the value starts at
                    // index 7, just behind the "=".
                    out = arg.mid(option.size() + 1);
                    return true;
                }
                if (arg != option)
                    return false;
                // Moving i here uses up the value, so the loop does not meet it again as a path.
                // At the end of the command line the value is empty, and it is left to each
                // branch, or to the checks after the loop, to refuse that.
                out = i + 1 < arguments.size() ? arguments[++i] : QString();
                return true;
            };
            if (QString out; value("--map-image", out)) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::MapImage;
                // The output field is shared by --map-image, --timetable-pdf, --timetable-all and
                // --publish, which differ only in the action that later reads it.
                request.output = out;
                if (out.isEmpty())
                    return Failed(QStringLiteral("×--map-image には書き出すPNGファイルを指定してください。"));
                continue;
            }
            if (QString out; value("--timetable", out)) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::Timetable;
                // The same field holds the boarding stop of --fare, and the stop of
                // --timetable-pdf, which arrives as a plain argument.
                request.stopId = out;
                if (out.isEmpty())
                    return Failed(QStringLiteral("×--timetable には停留所の stop_id を指定してください。"));
                continue;
            }
            if (QString out; value("--timetable-pdf", out)) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::TimetablePdf;
                request.output = out;
                if (out.isEmpty())
                    return Failed(QStringLiteral("×--timetable-pdf には書き出すPDFファイルを指定してください。"));
                continue;
            }
            if (QString out; value("--timetable-all", out)) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::TimetableAll;
                request.output = out;
                if (out.isEmpty())
                    return Failed(QStringLiteral("×--timetable-all には書き出すPDFファイルを指定してください。"));
                continue;
            }
            if (QString out; value("--csv-dir", out)) {
                // This option chooses no action. Whether it fits the action is tested after the
                // loop, because --timetable-all may still follow it.
                request.csvDir = out;
                if (out.isEmpty())
                    return Failed(QStringLiteral("×--csv-dir にはCSVを書き出すフォルダを指定してください。"));
                continue;
            }
            if (QString out; value("--date", out)) {
                request.date = QDate::fromString(out, QStringLiteral("yyyyMMdd"));
                // 20250230 has eight characters but names no day, so the date is invalid and
                // refused. A valid date in the request therefore also means that --date was given,
                // which the check after the loop relies on.
                if (out.size() != 8 || !request.date.isValid())
                    return Failed(QStringLiteral("×--date は YYYYMMDD（例 20250401）で指定してください: ") + out);
                continue;
            }
            if (arg == QLatin1String("--by-service")) {
                request.byService = true;
                continue;
            }
            if (arg == QLatin1String("--fix")) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::Fix;
                continue;
            }
            if (arg == QLatin1String("--suggest-readings")) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::SuggestReadings;
                continue;
            }
            if (arg == QLatin1String("--all")) {
                request.allNames = true;
                continue;
            }
            if (QString out; value("--import-timetable", out)) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::ImportTimetable;
                request.sheet = out;
                if (out.isEmpty())
                    return Failed(QStringLiteral("×--import-timetable には時刻表のファイル（CSVまたはタブ区切り）を指定してください。"));
                continue;
            }
            // --import-fares SHEET PATH, or --import-fares PATH --flat PRICE:
            // the paths follow in either form.
            if (arg == QLatin1String("--import-fares")) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::ImportFares;
                continue;
            }
            if (QString out; value("--flat", out)) {
                request.flat = out;
                // A price of blanks only is refused, because later code tells the two forms of
                // --import-fares apart by whether flat is empty. Whether the text is a number is
                // not judged here.
                if (out.trimmed().isEmpty())
                    return Failed(QStringLiteral("×--flat には運賃（円）を指定してください。"));
                continue;
            }
            if (QString out; value("--route", out)) {
                request.routeId = out;
                if (out.isEmpty())
                    return Failed(QStringLiteral("×--route には系統の route_id を指定してください。"));
                continue;
            }
            if (QString out; value("--day-type", out)) {
                // The accepted words come from the sheet reader's list. The message here and the
                // usage text spell them out themselves, so a change to the list has to be made in
                // both as well.
                if (!feed::SheetDayTypes().contains(out))
                    return Failed(QStringLiteral("×--day-type には 平日、土曜、日曜・祝日、土日祝、毎日 のどれかを指定してください: ") + out);
                request.dayType = out;
                continue;
            }
            if (QString out; value("--new-feed", out)) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::NewFeed;
                if (out.isEmpty())
                    return Failed(QStringLiteral("×--new-feed には新しいフィードを作るフォルダを指定してください。"));
                // The folder comes as the option's value and does not pass the test for a second
                // path further down, so that test is made here too.
                if (havePath)
                    return Failed(QStringLiteral("×開けるのはフォルダかファイル一つだけです: ") + out);
                request.path = out;
                havePath = true;
                continue;
            }
            {
                // A continue inside the inner loop would only go on to the next name. The flag
                // carries the match out, so that the outer loop can go on to the next argument.
                bool operatorValue = false;
                for (const auto &[name, field] : {std::pair<const char *, QString *>{"--agency-name", &request.agencyName},
                                                  {"--corporate-number", &request.corporateNumber},
                                                  {"--url", &request.url},
                                                  {"--phone", &request.phone}}) {
                    // The value goes straight into the request's field. An empty one is not
                    // refused here; the check for --new-feed after the loop finds the field empty.
                    if (value(name, *field)) {
                        operatorValue = true;
                        break;
                    }
                }
                if (operatorValue)
                    continue;
            }
            if (arg == QLatin1String("--service-days")) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::ServiceDays;
                continue;
            }
            if (QString out; value("--holidays", out)) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::Holidays;
                request.year = out;
                if (out.isEmpty())
                    return Failed(QStringLiteral("×--holidays には年を指定してください。"));
                continue;
            }
            if (QString out; value("--fare", out)) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::Fare;
                request.stopId = out;
                if (out.isEmpty())
                    return Failed(QStringLiteral("×--fare には乗る停留所と降りる停留所の stop_id を指定してください。"));
                continue;
            }
            if (arg == QLatin1String("--compare")) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::Compare;
                continue;
            }
            if (QString out; value("--publish", out)) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::Publish;
                request.output = out;
                if (out.isEmpty())
                    return Failed(QStringLiteral("×--publish には書き出すzipファイルを指定してください。"));
                continue;
            }
            if (QString out; value("--edition", out)) {
                static const QStringList kEditions{QStringLiteral("auto"), QStringLiteral("1"), QStringLiteral("2"),
                                                   QStringLiteral("3"), QStringLiteral("4")};
                // The position in the list is the edition: "auto" gives 0 and "3" gives 3. The
                // order of the entries must therefore stay as it is.
                const qsizetype edition = kEditions.indexOf(out);
                if (edition < 0)
                    return Failed(QStringLiteral("×--edition には auto、1、2、3、4 のどれかを指定してください: ") + out);
                request.edition = int(edition);
                // Tells a spoken "auto" from no option at all, since edition is 0 in both cases.
                // With the flag set, main passes the 0 on; without it, main looks up the choice
                // saved for the folder.
                request.editionGiven = true;
                continue;
            }
            if (QString out; value("--convert-edition", out)) {
                if (request.action == StartAction::OpenWindow)
                    request.action = StartAction::ConvertEdition;
                // Compared as text first, so toInt below gets only "3" or "4" and cannot fail.
                // editionGiven is not set here, as main hands this edition to the conversion
                // directly.
                if (out != QLatin1String("3") && out != QLatin1String("4"))
                    return Failed(QStringLiteral("×--convert-edition には 3 か 4 を指定してください: ") + out);
                request.edition = out.toInt();
                continue;
            }
            if (QString out; value("--size", out)) {
                const QStringList parts = out.split(QLatin1Char('x'));
                bool okW = false, okH = false;
                // Only exactly two parts are converted. "1200" or "1200x800x2" leaves okW and okH
                // false, and the test below refuses it just like "axb".
                const int w = parts.size() == 2 ? parts[0].toInt(&okW) : 0;
                const int h = parts.size() == 2 ? parts[1].toInt(&okH) : 0;
                // Both sides must lie in the range: 16x10000 passes, 15x800 does not.
                if (!okW || !okH || w < kMinImageSide || h < kMinImageSide || w > kMaxImageSide || h > kMaxImageSide) {
                    return Failed(
                            QStringLiteral("×--size は 幅x高さ（%1〜%2、例 1200x800）で指定してください: %3")
                                .arg(kMinImageSide).arg(kMaxImageSide).arg(out));
                }
                request.size = QSize(w, h);
                continue;
            }
            // Tried after the program's own value options, and before an argument is called
            // unknown. Qt's options are only stepped over, because the application object reads
            // them from argv itself.
            if (const int qtLength = QtOptionLength(arguments, i); qtLength > 0) {
                // The loop adds one by itself, so only the rest is added: 1 for "-platform
                // offscreen", 0 for "-style=fusion".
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
            // A word with a dash that matched nothing ends the reading instead of becoming a path,
            // so a mistyped option cannot be mistaken for a file.
            if (!known)
                return Failed(QStringLiteral("×不明なオプションです: ") + arg);
            continue;
        }
        // --timetable-pdf OUT.pdf STOP_ID PATH and --fare FROM TO PATH: the
        // stop comes before the feed.
        if (request.action == StartAction::TimetablePdf && request.stopId.isEmpty()) {
            // In "--timetable-pdf out.pdf S1 feed" the option has taken out.pdf, S1 lands here,
            // and feed finds stopId filled and goes on to become the path.
            request.stopId = arg;
            continue;
        }
        if (request.action == StartAction::Fare && request.toStopId.isEmpty()) {
            // In "--fare S1 S2 feed" the option has taken S1, S2 lands here and feed becomes the
            // path.
            request.toStopId = arg;
            continue;
        }
        // --import-fares SHEET PATH: the sheet before the feed.
        if (request.action == StartAction::ImportFares && request.sheet.isEmpty() && !havePath) {
            // The first plain argument is kept as the sheet even when it will turn out to be the
            // feed, because --flat may come later; the step after the loop moves it. A path read
            // before --import-fares stays the feed's.
            request.sheet = arg;
            continue;
        }
        // --compare OLD NEW: the new feed after the old.
        if (request.action == StartAction::Compare && havePath && request.newPath.isEmpty()) {
            // The first feed went to request.path at the end of the loop body, the second comes
            // here, and a third falls through to the failure below.
            request.newPath = arg;
            continue;
        }
        // Must stand after the branches above, which take the further plain arguments some actions
        // allow. Only the wording depends on the action: a second path fails in each case.
        if (havePath) {
            return Failed(
                    request.action == StartAction::Check
                        ? QStringLiteral("×チェックできるのはフォルダかzipファイル一つだけです: ") + arg
                    : request.action == StartAction::MapImage
                        ? QStringLiteral("×地図にできるのはフォルダかzipファイル一つだけです: ") + arg
                    : request.action == StartAction::Timetable || request.action == StartAction::TimetablePdf
                           || request.action == StartAction::TimetableAll
                        ? QStringLiteral("×時刻表にできるのはフォルダかzipファイル一つだけです: ") + arg
                    : request.action == StartAction::Compare
                        ? QStringLiteral("×比べられるのは二つのフィードです: ") + arg
                    : request.action == StartAction::ServiceDays || request.action == StartAction::Fare
                           || request.action == StartAction::Publish || request.action == StartAction::Fix
                           || request.action == StartAction::SuggestReadings
                           || request.action == StartAction::ImportTimetable
                           || request.action == StartAction::ImportFares
                        ? QStringLiteral("×読めるのはフォルダかzipファイル一つだけです: ") + arg
                        : QStringLiteral("×開けるのはフォルダかファイル一つだけです: ") + arg);
        }
        havePath = true;
        request.path = arg;
    }
    // From here on the request is complete and its parts are checked against each other. The first
    // check that fails gives the message, so only one mistake is reported at a time.
    if (request.action == StartAction::Check && request.path.isEmpty())
        return Failed(QStringLiteral("×--check にはチェックするフォルダまたはzipファイルを一つ指定してください。"));
    if (request.action == StartAction::MapImage && request.path.isEmpty())
        return Failed(QStringLiteral("×--map-image には地図にするフォルダまたはzipファイルを一つ指定してください。"));
    if ((request.action == StartAction::Timetable || request.action == StartAction::TimetablePdf)
        && (request.path.isEmpty() || request.stopId.isEmpty()))
        return Failed(QStringLiteral("×時刻表には停留所の stop_id とフォルダまたはzipファイルを指定してください。"));
    if (request.action == StartAction::TimetableAll && request.path.isEmpty())
        return Failed(QStringLiteral("×--timetable-all には時刻表にするフォルダまたはzipファイルを指定してください。"));
    // Options that only modify an action are refused without it, so that none is silently ignored.
    if (request.date.isValid() && request.action != StartAction::Timetable)
        return Failed(QStringLiteral("×--date は --timetable と一緒に指定します。"));
    if (!request.csvDir.isEmpty() && request.action != StartAction::TimetableAll)
        return Failed(QStringLiteral("×--csv-dir は --timetable-all と一緒に指定します。"));
    if ((request.action == StartAction::ServiceDays || request.action == StartAction::Fare) && request.path.isEmpty())
        return Failed(request.action == StartAction::Fare
                          ? QStringLiteral("×--fare には乗る停留所と降りる停留所の stop_id とフォルダまたはzipファイルを指定してください。")
                          : QStringLiteral("×--service-days にはフォルダまたはzipファイルを一つ指定してください。"));
    if (request.action == StartAction::Compare && request.newPath.isEmpty())
        return Failed(QStringLiteral("×--compare には前のフィードと新しいフィード（フォルダまたはzipファイル）を指定してください。"));
    if (request.action == StartAction::ConvertEdition && request.path.isEmpty())
        return Failed(QStringLiteral("×--convert-edition には変換するフィードのフォルダを指定してください。"));
    if (request.action == StartAction::Fix && request.path.isEmpty())
        return Failed(QStringLiteral("×--fix には修正するフィードのフォルダを指定してください。"));
    if (request.action == StartAction::SuggestReadings && request.path.isEmpty())
        return Failed(QStringLiteral("×--suggest-readings には読みを提案するフィードのフォルダまたはzipファイルを指定してください。"));
    if (request.allNames && request.action != StartAction::SuggestReadings)
        return Failed(QStringLiteral("×--all は --suggest-readings と一緒に指定します。"));
    if (request.action == StartAction::ImportTimetable && request.path.isEmpty())
        return Failed(QStringLiteral("×--import-timetable には時刻表のファイルと書き込むフィードのフォルダを指定してください。"));
    if (request.action == StartAction::ImportFares) {
        // With --flat the one path given is the feed's.
        if (!request.flat.isEmpty() && request.path.isEmpty()) {
            // For "--import-fares feed --flat 200" the loop has put feed into sheet, and it moves
            // to path here. With two paths given, path is already filled, nothing moves, and the
            // next check refuses the sheet.
            request.path = request.sheet;
            request.sheet.clear();
        }
        if (!request.flat.isEmpty() && !request.sheet.isEmpty())
            return Failed(QStringLiteral("×--flat では運賃表のファイルを指定しません: ") + request.sheet);
        if (request.path.isEmpty())
            return Failed(QStringLiteral("×--import-fares には運賃表のファイルと書き込むフィードのフォルダ（--flat では フォルダだけ）を指定してください。"));
    }
    if (!request.flat.isEmpty() && request.action != StartAction::ImportFares)
        return Failed(QStringLiteral("×--flat は --import-fares と一緒に指定します。"));
    if (!request.dayType.isEmpty() && request.action != StartAction::ImportTimetable)
        return Failed(QStringLiteral("×--day-type は --import-timetable と一緒に指定します。"));
    if (!request.routeId.isEmpty() && request.action != StartAction::ImportTimetable && request.action != StartAction::ImportFares)
        return Failed(QStringLiteral("×--route は --import-timetable か --import-fares と一緒に指定します。"));
    if (request.action == StartAction::Publish && request.path.isEmpty())
        return Failed(QStringLiteral("×--publish にはzipにするフィードのフォルダを指定してください。"));
    // One filled value is enough to require --new-feed, while --new-feed itself needs all four.
    const bool operatorGiven = !request.agencyName.isEmpty() || !request.corporateNumber.isEmpty()
                               || !request.url.isEmpty() || !request.phone.isEmpty();
    if (operatorGiven && request.action != StartAction::NewFeed)
        return Failed(QStringLiteral("×--agency-name、--corporate-number、--url、--phone は --new-feed と一緒に指定します。"));
    if (request.action == StartAction::NewFeed
        && (request.agencyName.isEmpty() || request.corporateNumber.isEmpty() || request.url.isEmpty() || request.phone.isEmpty()))
        return Failed(QStringLiteral("×--new-feed には --agency-name、--corporate-number、--url、--phone を指定してください。"));
    // A spoken "auto" is refused, because a feed not yet made offers nothing to guess from.
    // Without --edition the value is 0 as well, but main then takes the newest edition.
    if (request.action == StartAction::NewFeed && request.editionGiven && request.edition == 0)
        return Failed(QStringLiteral("×--new-feed の --edition には 1、2、3、4 のどれかを指定してください。"));
    // This command reads no feed, so a path beside the year is reported instead of being dropped.
    if (request.action == StartAction::Holidays && !request.path.isEmpty())
        return Failed(QStringLiteral("×--holidays には年だけを指定してください: ") + request.path);
    // Clears a path given beside --help or --version, which have no use for it. A new action that
    // reads request.path must be added to this list, or its command will receive an empty path.
    if (request.action != StartAction::OpenWindow && request.action != StartAction::Check
        && request.action != StartAction::MapImage && request.action != StartAction::Timetable
        && request.action != StartAction::TimetablePdf && request.action != StartAction::TimetableAll
        && request.action != StartAction::ServiceDays
        && request.action != StartAction::Fare && request.action != StartAction::Compare
        && request.action != StartAction::Publish && request.action != StartAction::ConvertEdition
        && request.action != StartAction::Fix && request.action != StartAction::SuggestReadings
        && request.action != StartAction::ImportTimetable && request.action != StartAction::NewFeed
        && request.action != StartAction::ImportFares)
        request.path.clear();
    return request;
}

// Joins the check command's own help into the text, so that part is kept with the command. The
// rest is fixed text: defaults, ranges and exit codes are not taken from the code, and a change in
// ParseStartOptions or in a command has to be repeated here. main prints it on standard output for
// --help, and on standard error after a mistake.
QString UsageText()
{
    return QStringLiteral(
        "使い方: gtfs-jp-editor [オプション] [フォルダ または ファイル]\n"
        "\n"
        "  フォルダ        そのフォルダを開きます（ウインドウにドロップしたときと同じです）。\n"
        "  ファイル.txt    そのファイルのフォルダを開き、そのファイルを読み込みます。\n"
        "  --help, -h      この説明を表示して終わります。\n"
        "  --version       版を表示して終わります。\n") + check::CheckOptionHelp() + QStringLiteral(
        "  --edition auto|1|2|3|4\n"
        "                  フィードをチェックし公開用ZIPにする規格の版（1：初版　2：第2版　3：第3版\n"
        "                  4：第4.0版）。既定の auto はフィードから推定します。--compare では両方に。\n"
        "                  --new-feed では作るフィードの版（既定は 4）。\n"
        "\n"
        "  --map-image OUT.png [--size 幅x高さ] PATH\n"
        "                  フィード（フォルダまたは.zip）の停留所と経路の地図を画面なしで\n"
        "                  PNGに書き出します（既定 1200x800、背景は地理院タイル）。\n"
        "                  終了コード 0：書き出した　2：読めない・書けない\n"
        "  --timetable STOP_ID PATH [--date YYYYMMDD] [--by-service]\n"
        "                  停留所の時刻表を画面なしで、今日を含む期間の曜日区分（平日・土曜・\n"
        "                  日曜・祝日）ごとに1行に1時間「曜日区分<TAB>時<TAB>分と記号 …」で出力し、\n"
        "                  続けて「列<TAB>曜日区分<TAB>その列の日 …」と「記号<TAB>記号<TAB>説明<TAB>\n"
        "                  運行する日 …」を出力します（親の停留所はその標柱をまとめます）。\n"
        "                  --date ではその日に発車する便だけを、--by-service では運行日IDごとに\n"
        "                  出力します。\n"
        "                  終了コード 0：出力した　2：読めない・停留所がない\n"
        "  --timetable-pdf OUT.pdf STOP_ID PATH\n"
        "                  停留所の時刻表を印刷の形でPDFに書き出します。\n"
        "  --timetable-all OUT.pdf PATH [--csv-dir DIR]\n"
        "                  発車する便のあるすべての標柱の時刻表を、stops.txt の順に1標柱1ページ\n"
        "                  （長いものは続くページ）で一つのPDFに書き出します。--csv-dir では\n"
        "                  標柱ごとのCSV（stop_id.csv）もそのフォルダに書き出します。\n"
        "  --service-days PATH\n"
        "                  運行日ごとに「運行日ID<TAB>YYYYMMDD YYYYMMDD …」で運行する日を出力します。\n"
        "  --holidays YEAR\n"
        "                  その年の国民の祝日・休日を1行に1日「YYYYMMDD<TAB>名前」で出力します\n"
        "                  （1980〜2099年）。\n"
        "  --fare FROM_STOP_ID TO_STOP_ID PATH\n"
        "                  乗る停留所から降りる停留所までの運賃を「運賃<TAB>通貨」（系統による\n"
        "                  ときは「route_id<TAB>運賃<TAB>通貨」）で出力します。\n"
        "                  終了コード 0：出力した　1：運賃の規則がない　2：読めない\n"
        "  --compare OLD NEW\n"
        "                  前のフィードと新しいフィード（フォルダまたは.zip）を比べ、1行に1件\n"
        "                  「種類<TAB>ID<TAB>内容」で出力します。\n"
        "                  終了コード 0：変更なし　1：変更あり　2：読めない\n"
        "  --convert-edition 3|4 PATH\n"
        "                  フィード（フォルダ）を第3版・第4.0版の形式に変換し、変更フォルダに書き込みます\n"
        "                  （translations.txt の形式、routes_jp.txt から pattern_jp.txt、第4.0版の項目）。\n"
        "                  終了コード 0：書き込んだ・変換するものがない　2：zip・読めない・変更フォルダにすでにある\n"
        "  --fix PATH\n"
        "                  チェックで見つかった、安全に直せるもの（繰り返しの行、値の前後の空白、言語コードの\n"
        "                  大文字・小文字、第4.0版で決まる値、混ざった改行、途中のBOM）を直し、変更フォルダに\n"
        "                  まとめて書き込みます。終了コード 0：書き込んだ・直すものがない　2：zip・読めない・書けない\n"
        "  --suggest-readings PATH [--all]\n"
        "                  読み（ja-Hrkt）のない停留所名ごとに、提案する読みを1行に1件\n"
        "                  「stop_id<TAB>停留所名<TAB>候補1<TAB>候補2<TAB>候補3」（カタカナ）で出力します。\n"
        "                  --all ではすべての停留所名を、その読みがないものとしてほかの読みから提案します。\n"
        "                  終了コード 0：出力した　2：読めない\n"
        "  --import-timetable SHEET PATH [--route ROUTE_ID] [--day-type 平日|土曜|日曜・祝日|土日祝|毎日]\n"
        "                  表計算で作った系統の時刻表（CSVまたはタブ区切り、UTF-8かShift_JIS。停留所が縦、\n"
        "                  便が横。逆の向きも可）を便にし、trips.txt と stop_times.txt を変更フォルダに\n"
        "                  まとめて書き込み、1便1行「trip_id<TAB>始発時刻<TAB>停留所の数」で出力します。\n"
        "                  時刻は 7:05、705、7.05、7時05分 など、レ・↓・| は通過、空欄・= は経由しません。\n"
        "                  --route は系統が一つなら省けます。--day-type の運行日は calendar.txt から選びます。\n"
        "                  終了コード 0：書き込んだ　2：読めないセル（行と列を表示）・運行日がない・書けない\n"
        "  --new-feed FOLDER --agency-name 名前 --corporate-number 法人番号 --url URL --phone 電話番号\n"
        "                  [--edition 1|2|3|4]\n"
        "                  新しいフィードを空のフォルダ（またはまだないフォルダ）に作ります：agency.txt、\n"
        "                  agency_jp.txt、feed_info.txt と、その版（既定は第4.0版）の必須・推奨のファイルの項目名の行。\n"
        "                  終了コード 0：作った　2：法人番号の検査用数字・URL・電話番号が正しくない、\n"
        "                  フォルダが空でない、書けない（何も書き込みません）\n"
        "  --import-fares SHEET PATH [--route ROUTE_ID]\n"
        "  --import-fares PATH --flat PRICE [--route ROUTE_ID]\n"
        "                  運賃表を fare_attributes.txt と fare_rules.txt（ゾーンのない標柱には stops.txt の\n"
        "                  zone_id も）にして変更フォルダにまとめて書き込み、1運賃1行「fare_id<TAB>運賃<TAB>\n"
        "                  規則の数」で出力します。SHEET は運賃表のページが書き出す三角表（CSVまたはタブ区切り、\n"
        "                  UTF-8かShift_JIS。対角線に停留所名、左下に運賃。全部埋めた表では右上が帰りの運賃）。\n"
        "                  --flat は均一運賃（大人）です。--route ではその系統の、なければフィード全体の運賃を\n"
        "                  置き換えます。終了コード 0：書き込んだ　2：読めないセル（行と列を表示）・読めない・書けない\n"
        "  --publish OUT.zip PATH\n"
        "                  フィードをチェックし、エラーがなければ公開用ZIPを書き出します。\n"
        "                  終了コード 0：書き出した　1：エラーのため作らなかった　2：読めない・書けない\n");
}

// The neighbouring literals are joined at compile time, so EDITOR_VERSION has to be a quoted
// string. The line break belongs to the text, because main prints it with fputs, which adds none.
QString VersionText()
{
    return QStringLiteral("Tamarack GTFS Editor (gtfs-jp-editor) " EDITOR_VERSION "\n");
}
