// Appending stop names from stops.txt behind stop ids.
#include "forms/frm_main_form.h"

void TForm1::Label2DblClick(QObject *)
{
}
