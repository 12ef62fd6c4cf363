// Writing the table back to its file.
#include "forms/frm_main_form.h"

void TForm1::btn_saveClick(QObject *)
{
}
