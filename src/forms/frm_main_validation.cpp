// Checking a feed folder or a zipped feed with the outside validator.
#include "forms/frm_main_form.h"

void TForm1::btn_v_checkClick(QObject *)
{
}

void TForm1::BitBtn9Click(QObject *)
{
}
