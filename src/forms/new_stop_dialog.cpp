/*
 * Shows a small form prefilled from a planned stop row and hands that row back with the name,
 * stop_id and zone_id as typed. The constructor keeps a copy of the planned row, and Row() starts
 * from that copy, so the position and the other fields not on the form pass through unchanged. The
 * add button closes the dialog only when the name and the id both hold something. A caller reads
 * Row() once the dialog is accepted.
 */
#include "forms/new_stop_dialog.h"

#include "forms/ui_helpers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewStopDialog::NewStopDialog(const feed::StopRow &planned, const QString &kind, QWidget *parent)
    : QDialog(parent), m_planned(planned)
{
    setObjectName(QStringLiteral("NewStopDialog"));
    // Only a row that has a parent and is not itself of location type 1 is titled as a pole; a row
    // without a parent counts as a stop.
    setWindowTitle(planned.locationType == 1 || planned.parent.isEmpty() ? QStringLiteral("停留所を追加")
                                                                           : QStringLiteral("標柱を追加"));
    setFont(ui::Font(12));
    auto *page = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto *what = new QLabel(QStringLiteral("%1　緯度 %2　経度 %3")
                                .arg(kind, QString::number(planned.lat, 'f', 6), QString::number(planned.lon, 'f', 6)),
                            this);
    form->addRow(QStringLiteral("種類"), what);
    edt_stop_name = new QLineEdit(planned.name, this);
    edt_stop_name->setObjectName(QStringLiteral("edt_stop_name"));
    edt_stop_name->setMinimumWidth(280);
    form->addRow(QStringLiteral("停留所名"), edt_stop_name);
    edt_stop_id = new QLineEdit(planned.id, this);
    edt_stop_id->setObjectName(QStringLiteral("edt_stop_id"));
    form->addRow(QStringLiteral("stop_id"), edt_stop_id);
    edt_stop_zone = new QLineEdit(planned.zone, this);
    edt_stop_zone->setObjectName(QStringLiteral("edt_stop_zone"));
    edt_stop_zone->setPlaceholderText(QStringLiteral("なし"));
    form->addRow(QStringLiteral("zone_id"), edt_stop_zone);
    page->addLayout(form);
    Label_stop_problem = new QLabel(this);
    Label_stop_problem->setObjectName(QStringLiteral("Label_stop_problem"));
    page->addWidget(Label_stop_problem);

    auto *buttons = new QDialogButtonBox(this);
    btn_stop_add = buttons->addButton(QStringLiteral("追加"), QDialogButtonBox::AcceptRole);
    btn_stop_add->setObjectName(QStringLiteral("btn_stop_add"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    page->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // One problem shows at a time, the name's first. The zone is not tested, since a stop may have
    // none.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (edt_stop_name->text().trimmed().isEmpty())
            Label_stop_problem->setText(QStringLiteral("×停留所名を入力してください。"));
        else if (edt_stop_id->text().trimmed().isEmpty())
            Label_stop_problem->setText(QStringLiteral("×stop_id を入力してください。"));
        else
            accept();
    });
    edt_stop_name->setFocus();
}

feed::StopRow NewStopDialog::Row() const
{
    // Trimmed just as the checks above trim, so an accepted row has no blank name or id.
    feed::StopRow row = m_planned;
    row.name = edt_stop_name->text().trimmed();
    row.id = edt_stop_id->text().trimmed();
    row.zone = edt_stop_zone->text().trimmed();
    return row;
}
