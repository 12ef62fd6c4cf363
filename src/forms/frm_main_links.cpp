// The folder button and the two web links.
#include "forms/frm_main_form.h"

void TForm1::btn_ex_openMouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
}

void TForm1::BitBtn3MouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
}

void TForm1::BitBtn4MouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
}

void OpenInExplorer(const QString &)
{
}
