// Row commands: append, insert, insert a copy, delete.
#include "forms/frm_main_form.h"

void TForm1::btn_add_yClick(QObject *)
{
}

void TForm1::menu_insClick(QObject *)
{
}

void TForm1::btn_DelClick(QObject *)
{
}

void TForm1::menu_ins_copyClick(QObject *)
{
}
