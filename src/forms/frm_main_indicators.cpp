// Blinking indicators, the folding header panel, the intro panel and always-on-top.
#include "forms/frm_main_form.h"

void TForm1::Timer1Timer(QObject *)
{
}

void TForm1::Timer2Timer(QObject *)
{
}

void TForm1::chk_topmostClick(QObject *)
{
}

void TForm1::Label4Click(QObject *)
{
}

void TForm1::BitBtn5Click(QObject *)
{
}

void TForm1::Panel1MouseMove(QObject *, Qt::KeyboardModifiers, int, int)
{
}

void TForm1::Panel2MouseMove(QObject *, Qt::KeyboardModifiers, int, int)
{
}

void TForm1::Memo_helpClick(QObject *)
{
}

void TForm1::dir1Enter(QObject *)
{
}

void TForm1::dir1MouseEnter(QObject *)
{
}

void TForm1::DriveComboBox1Enter(QObject *)
{
}

void TForm1::DriveComboBox1MouseEnter(QObject *)
{
}

void TForm1::cmb_filenameEnter(QObject *)
{
}
