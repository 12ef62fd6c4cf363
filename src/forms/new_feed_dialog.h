// "新しいフィードを作る": asks for the operator (name, 法人番号 with its
// check digit tested as it is typed, URL, phone), the edition (the newest by
// default), the feed's period and a folder, and writes the new feed there
// (feed::WriteNewFeed). A wrong value is named under the fields and the
// dialog stays open; nothing is written until every value is right.
#pragma once

#include "feed/new_feed.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class NewFeedDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NewFeedDialog(QWidget *parent = nullptr, const QDate &today = QDate::currentDate());

    QLineEdit *Edit_agency_name = nullptr;
    QLineEdit *Edit_corporate_number = nullptr;
    QLabel *Label_corporate_check = nullptr;   // ◎ or × as the number is typed
    QLineEdit *Edit_url = nullptr;
    QLineEdit *Edit_phone = nullptr;
    QComboBox *cmb_new_edition = nullptr;      // 初版 … 第4.0版
    QDateEdit *Date_start = nullptr;
    QDateEdit *Date_end = nullptr;
    QLineEdit *Edit_folder = nullptr;
    QPushButton *btn_folder = nullptr;         // "参照…"
    QLabel *Label_problem = nullptr;           // why 作成 wrote nothing
    QPushButton *btn_make = nullptr;           // "作成"
    QPushButton *btn_cancel = nullptr;

    feed::NewFeedRequest Request() const;
    QString Folder() const;
    // Writes the feed; true and accepted when it was written, else the
    // problem shows under the fields.
    bool Make();

private:
    void ShowCorporateCheck();
};
