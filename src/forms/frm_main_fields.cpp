// Field commands: swap with the right neighbour, delete, add.
#include "forms/frm_main_form.h"

void TForm1::menu_rightClick(QObject *)
{
}

void TForm1::menu_feeld_DelClick(QObject *)
{
}

void TForm1::menu_add_fieldClick(QObject *)
{
}
