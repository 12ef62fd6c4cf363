// The field name dialog: asks for the name of a new field.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class Tfrm_feeld_add : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_feeld_add(QWidget *parent = nullptr);
    ~Tfrm_feeld_add() override;

    QLineEdit *Edit_name = nullptr;
    QPushButton *BitBtn1 = nullptr;   // "登録"
    QPushButton *BitBtn2 = nullptr;   // "キャンセル"

    void FormShow(QObject *Sender);
    void BitBtn1Click(QObject *Sender);
    void BitBtn2Click(QObject *Sender);
    // Returns true when the key was taken (Enter confirms).
    bool Edit_nameKeyPress(QObject *Sender, QChar &Key);

    // Any other way of closing answers 2, as "キャンセル" does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern Tfrm_feeld_add *frm_feeld_add;
