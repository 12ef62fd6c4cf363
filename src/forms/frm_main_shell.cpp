// Start-up, first show, resize and close of the main window; the status panel,
// the confirmation box and the table's clearing.
#include "forms/frm_main_form.h"

#include "data/help_table.h"
#include "forms/ui_helpers.h"
#include "platform/gui/string_grid.h"
#include "platform/gui/window_frame.h"
#include "tools/line_tools.h"
#include "tools/program_files.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>

void TForm1::FormCreate(QObject *)
{
    // Folders and files dropped from the file manager arrive as drop events.
    setAcceptDrops(true);
    for (const QString &line : BuiltinHelpLines())
        Memo_gtfs_help_data.Add(line);
}

void TForm1::FormShow(QObject *)
{
    // The line buffers are no widgets, so there is nothing to move out of sight.
    // Place and size are the outer frame's. Under a window manager on X11 the
    // frame's extents are known only once the window is decorated; the frame
    // is placed again then.
    PlaceFrame(this, QRect(10, 10, 1150, 700));

    const QSize outer = frameGeometry().size();
    Memo_help->move(outer.width() / 2 - Memo_help->width() / 2, outer.height() / 2 - Memo_help->height() / 2);

    LoadHelpOverride();

    grid1->setOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goColSizing
                      | goEditing | goTabs);
    PageControl1->setCurrentWidget(TabSheet1);
}

void TForm1::FormResize(QObject *)
{
    Panel_copy->move(grid1->x() + grid1->width() - Panel_copy->width() - 30, grid1->y() + 30);
    grid1->viewport()->update();
}

void TForm1::FormClose(QObject *, int &)
{
    setAcceptDrops(false);
    // Where the checks wrote it; the data folder is not created for this.
    QFile::remove(ChooseBesideProgramDir(ExeDir(), UserDataDir()) + QStringLiteral("Chk.bat"));
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow(this);
    }
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize(this);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!MayDropTable()) {
        event->ignore();
        return;
    }
    int action = 0;
    FormClose(this, action);
    QMainWindow::closeEvent(event);
}

void TForm1::ShowStatus(const QString &Message)
{
    Panel_msg->setText(Message);
    const QSize outer = frameGeometry().size();
    Panel_msg->move(outer.width() / 2 - Panel_msg->width() / 2, outer.height() / 2 - Panel_msg->height() / 2);
    Panel_msg->raise();
    Panel_msg->show();
    Panel_msg->repaint();
}

void TForm1::HideStatus()
{
    Panel_msg->hide();
}

int TForm1::ConfirmBox(const QString &Title, const QString &Text, int Kind)
{
    struct Style
    {
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton first;
        QMessageBox::Icon icon;
    };
    const QMessageBox::StandardButtons okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    Style style{okCancel, QMessageBox::Ok, QMessageBox::NoIcon};
    switch (Kind) {
    case 1: style = {okCancel, QMessageBox::Ok, QMessageBox::Information}; break;
    case 2: style = {okCancel, QMessageBox::Ok, QMessageBox::Question}; break;
    case 3: style = {okCancel, QMessageBox::Ok, QMessageBox::Warning}; break;
    case 99: style = {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Information}; break;
    case 100: style = {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Warning}; break;
    case 101:
    case 200: style = {yesNo, QMessageBox::Yes, QMessageBox::Warning}; break;
    case 102: style = {yesNo, QMessageBox::Yes, QMessageBox::Information}; break;
    case 103: style = {yesNo | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::NoIcon}; break;
    default: break;
    }

    QMessageBox box(this);
    box.setWindowTitle((QStringLiteral("ほしかげ工房 <<") + Title + QStringLiteral(">>")).left(1000));
    box.setText(Text.left(1000));
    box.setIcon(style.icon);
    box.setStandardButtons(style.buttons);
    box.setDefaultButton(style.first);
    // Closing the box without a button counts as its escape button.
    if (style.buttons & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (style.buttons & QMessageBox::No)
        box.setEscapeButton(QMessageBox::No);
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return 1;
    case QMessageBox::Cancel: return 2;
    case QMessageBox::Yes: return 6;
    case QMessageBox::No: return 7;
    default: return (style.buttons & QMessageBox::Cancel) ? 2 : 1;
    }
}

void TForm1::ClearTable()
{
    grid1->ClearCells();
    // An emptied table starts a new history (a load, the prompt item, another
    // folder).
    ForgetHistory();
}
