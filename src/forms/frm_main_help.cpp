// Field help: the lookup in the help table and the help pane.
#include "forms/frm_main_form.h"

void TForm1::LoadHelpOverride()
{
}

void TForm1::grid1Click(QObject *)
{
}

void TForm1::grid1MouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
}

void TForm1::grid1SelectCell(QObject *, int, int, bool &)
{
}

QString TForm1::FindFieldHelp(const QString &) const
{
    return {};
}
