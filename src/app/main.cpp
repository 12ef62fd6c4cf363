// Program entry: the main window, then the field name dialog, then the event loop;
// or, with --check PATH, the feed checker alone without a window.
#include "app/check_command.h"
#include "forms/frm_feeld_add_form.h"
#include "forms/frm_main_form.h"
#include "platform/gui/keyboard_port_qt.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (IsCheckCommand(argc, argv))
        return RunCheckCommand(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("gtfs-jp-editor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tamarack GTFS Editor"));
    InstallQtKeyboardPort();
    TForm1 form;
    Tfrm_feeld_add dialog(&form);
    form.show();
    app.exec();
    return 0;
}
