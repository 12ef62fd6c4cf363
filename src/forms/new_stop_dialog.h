// The name and ids of a stop or pole placed on the map: the name typed, the
// stop_id and zone_id offered by the feed's scheme (see feed::PlanNewStop),
// either of which the user may type anew. A name is needed to add it.
#pragma once

#include "feed/stop_table_edit.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class NewStopDialog : public QDialog
{
    Q_OBJECT
public:
    // kind: what is added ("停留所（親）", "標柱（駅前 の）").
    NewStopDialog(const feed::StopRow &planned, const QString &kind, QWidget *parent = nullptr);

    // The row as typed.
    feed::StopRow Row() const;

    QLineEdit *edt_stop_name = nullptr;
    QLineEdit *edt_stop_id = nullptr;
    QLineEdit *edt_stop_zone = nullptr;
    QLabel *Label_stop_problem = nullptr;
    QPushButton *btn_stop_add = nullptr;     // "追加"

private:
    feed::StopRow m_planned;
};
