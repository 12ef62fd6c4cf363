// Copy mode and what the program adds to the grid's keyboard and menu.
#include "forms/frm_main_form.h"

#include "platform/gui/string_grid.h"

#include <QMenu>

void TForm1::N5Click(QObject *)
{
}

void TForm1::BitBtn2Click(QObject *)
{
}

void TForm1::BitBtn6Click(QObject *)
{
}

void TForm1::BitBtn7Click(QObject *)
{
}

void TForm1::PopupMenu_gridPopup(QObject *)
{
}

void TForm1::PopupMenu_gridChange(QObject *)
{
}

void TForm1::grid1KeyDown(QObject *, int, Qt::KeyboardModifiers)
{
}

void TForm1::ShowGridMenu(const QPoint &pos)
{
    if (!PopupMenu_gridAutoPopup)
        return;
    PopupMenu_grid->popup(grid1->viewport()->mapToGlobal(pos));
}
