// The new feed template on the desktop.
#include "forms/frm_main_form.h"

void TForm1::btn_createClick(QObject *)
{
}

QString DesktopDir()
{
    return {};
}
