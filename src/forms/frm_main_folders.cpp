// Choosing the feed folder: volumes, the folder list, refresh and drops.
#include "forms/frm_main_form.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

void TForm1::dir1Change(QObject *)
{
}

void TForm1::DriveComboBox1Change(QObject *)
{
}

void TForm1::BitBtn1Click(QObject *)
{
}

void TForm1::WMDropFiles(QObject *, const QStringList &)
{
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    WMDropFiles(this, paths);
}
