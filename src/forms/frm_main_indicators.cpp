// Blinking indicators, the folding header panel, the intro panel and always-on-top.
#include "forms/frm_main_form.h"

#include "forms/frm_feeld_add_form.h"
#include "forms/ui_helpers.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/drive_combo.h"
#include "platform/gui/shape.h"
#include "platform/gui/string_grid.h"

#include <QCheckBox>
#include <QFrame>
#include <QPlainTextEdit>

namespace {

const QColor kCopyYellow(255, 255, 100);
const QColor kCopyPink(255, 150, 255);
const QColor kDrivePale(255, 255, 200);
const QColor kFolderPale(200, 255, 255);
const QColor kWhite(255, 255, 255);
constexpr int kHeaderUnfolded = 105;
constexpr int kHeaderFolded = 5;

// A colour counts as set only once the program has painted the control: the
// system colour the control starts with is never "exactly white", even where
// the system draws it white, so the first blink step goes to white.
bool HasColour(const QWidget *w, const QColor &c)
{
    return w->autoFillBackground() && ui::Background(w) == c;
}

// Setting the flag re-creates the native window and so hides it; it is shown
// again at once. Raising puts it in front of the other topmost windows.
void SetTopmost(QWidget *window, bool on)
{
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
        const bool shown = window->isVisible();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (shown)
            window->show();
    }
    if (on && window->isVisible())
        window->raise();
}

} // namespace

void TForm1::Timer1Timer(QObject *)
{
    // Own visibility, not the page's: the panel flashes on while the other
    // page is in front, as a hidden page does not hide its controls.
    if (!Panel_copy->isHidden())
        ui::SetBackground(Panel_copy, HasColour(Panel_copy, kCopyYellow) ? kCopyPink : kCopyYellow);

    if (DriveBlinkCount > 0) {
        --DriveBlinkCount;
        if (HasColour(DriveComboBox1, kWhite)) {
            ui::SetBackground(DriveComboBox1, kDrivePale);
            ui::SetBackground(dir1, kFolderPale);
        } else {
            ui::SetBackground(DriveComboBox1, kWhite);
            ui::SetBackground(dir1, kWhite);
        }
    }

    if (FileBlinkCount > 0) {
        --FileBlinkCount;
        Shape_file->setVisible(Shape_file->isHidden());
    }
}

void TForm1::Timer2Timer(QObject *)
{
    // Not while the field name dialog is open: the main window must not come
    // up over it.
    if (chk_topmost->isChecked() && !(frm_feeld_add && frm_feeld_add->isVisible()))
        SetTopmost(this, true);
}

void TForm1::chk_topmostClick(QObject *)
{
    SetTopmost(this, chk_topmost->isChecked());
}

void TForm1::Label4Click(QObject *)
{
    // Toggling the box runs chk_topmostClick through its change signal.
    chk_topmost->setChecked(!chk_topmost->isChecked());
}

void TForm1::BitBtn5Click(QObject *)
{
    Memo_help->hide();
    // The panel's resize lays the page out again, so the grid takes the room.
    Panel1->resize(Panel1->width(), Panel1->height() == kHeaderUnfolded ? kHeaderFolded : kHeaderUnfolded);
    grid1->setFocus();
}

void TForm1::Panel1MouseMove(QObject *, Qt::KeyboardModifiers, int, int)
{
    if (Panel1->height() != kHeaderUnfolded)
        Panel1->resize(Panel1->width(), kHeaderUnfolded);
}

void TForm1::Panel2MouseMove(QObject *, Qt::KeyboardModifiers, int, int)
{
    if (Panel1->height() != kHeaderUnfolded)
        Panel1->resize(Panel1->width(), kHeaderUnfolded);
}

void TForm1::Memo_helpClick(QObject *)
{
    Memo_help->hide();
}

void TForm1::dir1Enter(QObject *)
{
    Memo_help->hide();
}

void TForm1::dir1MouseEnter(QObject *)
{
    DriveBlinkCount = 0;
    ui::SetBackground(DriveComboBox1, kWhite);
    ui::SetBackground(dir1, kWhite);
}

void TForm1::DriveComboBox1Enter(QObject *)
{
    Memo_help->hide();
}

void TForm1::DriveComboBox1MouseEnter(QObject *)
{
    DriveBlinkCount = 0;
    ui::SetBackground(DriveComboBox1, kWhite);
    ui::SetBackground(dir1, kWhite);
}

void TForm1::cmb_filenameEnter(QObject *)
{
    FileBlinkCount = 0;
    Shape_file->hide();
}
