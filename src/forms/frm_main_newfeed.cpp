// "新しいフィードを作る": a feed made from nothing by the dialog, then opened
// as a dropped folder is and checked, so the findings page shows what the
// feed still lacks.
#include "forms/frm_main_form.h"

#include "forms/new_feed_dialog.h"
#include "forms/ui_helpers.h"
#include "platform/gui/directory_list.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>

void TForm1::BuildNewFeedButton()
{
    // The tabs' corner holds the check's progress while a check runs; the
    // button stands after it.
    auto *corner = new QWidget;
    corner->setObjectName(QStringLiteral("Panel_corner"));
    auto *row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(4);
    if (QWidget *progress = PageControl1->cornerWidget(Qt::TopRightCorner))
        row->addWidget(progress);
    btn_new_feed = new QPushButton(QStringLiteral("新しいフィードを作る"), corner);
    btn_new_feed->setObjectName(QStringLiteral("btn_new_feed"));
    btn_new_feed->setFont(ui::Font(12));
    btn_new_feed->setToolTip(QStringLiteral("事業者と規格の版を入れて、空のフォルダに新しいフィードを作ります。"));
    row->addWidget(btn_new_feed);
    PageControl1->setCornerWidget(corner, Qt::TopRightCorner);
    corner->show();
    connect(btn_new_feed, &QPushButton::clicked, this, [this] { btn_new_feedClick(btn_new_feed); });
}

void TForm1::btn_new_feedClick(QObject *)
{
    NewFeedDialog dialog(this);
    NewFeedDialog1 = &dialog;
    const int answer = dialog.exec();
    NewFeedDialog1 = nullptr;
    if (answer != QDialog::Accepted)
        return;
    OpenNewFeed(dialog.Folder());
}

void TForm1::OpenNewFeed(const QString &Folder)
{
    const QString folder = QFileInfo(Folder).absoluteFilePath();
    WMDropFiles(this, {folder});
    // The user kept the table open: the feed stands written, unopened.
    if (dir1->Directory() != QDir::toNativeSeparators(QDir::cleanPath(folder))) {
        ShowMessage(QStringLiteral("◎新しいフィードを「%1」に作りました。").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    UpdateEdition();
    StartBuiltinCheck(folder);
}
