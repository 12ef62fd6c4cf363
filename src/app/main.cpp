// Program entry: the command line, then the main window, the field name
// dialog and the event loop; or, with --check PATH, the feed checker alone
// without a window.
#include "app/commands/check_command.h"
#include "app/qt_texts.h"
#include "app/start_options.h"
#include "forms/frm_feeld_add_form.h"
#include "forms/frm_main_form.h"
#include "app/commands/compare_publish_command.h"
#include "app/commands/convert_edition_command.h"
#include "app/commands/fix_command.h"
#include "app/commands/suggest_readings_command.h"
#include "app/commands/import_timetable_command.h"
#include "app/commands/new_feed_command.h"
#include "app/commands/import_fares_command.h"
#include "feed/edition_choice.h"
#include "app/commands/days_fares_command.h"
#include "app/commands/timetable_command.h"
#include "app/commands/gui/timetable_all_command.h"
#include "app/commands/gui/timetable_pdf_command.h"
#include "app/commands/gui/map_image_command.h"
#include "platform/gui/keyboard_port_qt.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

QStringList Arguments(int argc, char *argv[])
{
    QStringList out;
    for (int i = 1; i < argc; ++i)
        out << QString::fromLocal8Bit(argv[i]);
    return out;
}

// The edition a command checks the feed by: --edition's, else the one chosen
// for the folder (in the window's box or by a conversion), else a guess.
int EditionFor(const StartRequest &request)
{
    return request.editionGiven ? request.edition : SavedEditionChoice(request.path);
}

// The operator and edition of --new-feed (the newest edition without --edition).
feed::NewFeedRequest NewFeedRequestOf(const StartRequest &request)
{
    feed::NewFeedRequest r;
    r.agencyName = request.agencyName;
    r.corporateNumber = request.corporateNumber;
    r.url = request.url;
    r.phone = request.phone;
    r.edition = request.edition == 0 ? kNewestEdition : Edition(request.edition);
    return r;
}

// Runs a request that needs no window; -1 when it needs the window.
int RunWithoutWindow(const StartRequest &request, int argc, char *argv[])
{
    switch (request.action) {
    case StartAction::Check:
        return RunCheckCommand(argc, argv, request.path, EditionFor(request));
    case StartAction::MapImage:
        return RunMapImageCommand(argc, argv, request.output, request.size, request.path);
    case StartAction::Timetable:
        return RunTimetableCommand(request.stopId, request.path, stdout, stderr, request.byService, request.date);
    case StartAction::TimetablePdf:
        return RunTimetablePdfCommand(argc, argv, request.output, request.stopId, request.path);
    case StartAction::TimetableAll:
        return RunTimetableAllCommand(argc, argv, request.output, request.csvDir, request.path);
    case StartAction::ServiceDays:
        return RunServiceDaysCommand(request.path, stdout, stderr);
    case StartAction::Holidays:
        return RunHolidaysCommand(request.year, stdout, stderr);
    case StartAction::Fare:
        return RunFareCommand(request.stopId, request.toStopId, request.path, stdout, stderr);
    case StartAction::Compare:
        return RunCompareCommand(request.path, request.newPath, stdout, stderr);
    case StartAction::Publish:
        return RunPublishCommand(request.output, request.path, stdout, stderr, EditionFor(request));
    case StartAction::ConvertEdition:
        return RunConvertEditionCommand(request.edition, request.path, stdout, stderr);
    case StartAction::Fix:
        return RunFixCommand(request.path, EditionFor(request), stdout, stderr);
    case StartAction::SuggestReadings:
        return RunSuggestReadingsCommand(request.path, request.allNames, stdout, stderr);
    case StartAction::ImportTimetable:
        return RunImportTimetableCommand(request.sheet, request.path, request.routeId, request.dayType, stdout, stderr);
    case StartAction::NewFeed:
        return RunNewFeedCommand(request.path, NewFeedRequestOf(request), stdout, stderr);
    case StartAction::ImportFares:
        return RunImportFaresCommand(request.sheet, request.path, request.routeId, request.flat, EditionFor(request), stdout,
                                     stderr);
    case StartAction::PrintUsage:
        std::fputs(UsageText().toUtf8().constData(), stdout);
        return 0;
    case StartAction::PrintVersion:
        std::fputs(VersionText().toUtf8().constData(), stdout);
        return 0;
    case StartAction::Fail:
        std::fputs((request.error + QLatin1Char('\n') + UsageText()).toUtf8().constData(), stderr);
        return 2;
    case StartAction::OpenWindow: break;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Everything but the window answers without a display, a mistake on the
    // command line too: Qt's own options (-platform, -style) are known to the
    // reading and left for the application object to take.
    const StartRequest request = ParseStartOptions(Arguments(argc, argv));
    if (const int code = RunWithoutWindow(request, argc, argv); code >= 0)
        return code;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("gtfs-jp-editor"));
    QApplication::setApplicationVersion(QStringLiteral(EDITOR_VERSION));
    // No application display name: Qt would append it to every window title.
    QGuiApplication::setDesktopFileName(QStringLiteral(EDITOR_APP_ID));
    InstallJapaneseQtTexts(app);

    InstallQtKeyboardPort();
    TForm1 form;
    Tfrm_feeld_add dialog(&form);
    form.show();
    if (!request.path.isEmpty()) {
        // From the event loop, so that the window is up before a file loads
        // or a message shows.
        QTimer::singleShot(0, &form, [&form, path = request.path] { form.OpenStartPath(path); });
    }
    app.exec();
    return 0;
}
