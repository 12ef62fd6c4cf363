// Reading the chosen feed file into the table.
#include "forms/frm_main_form.h"

void TForm1::cmb_filenameChange(QObject *)
{
}

void TForm1::btn_gtfs_openClick(QObject *)
{
}
