// The field name dialog.
#include "forms/frm_feeld_add_form.h"

#include "forms/frm_main_form.h"
#include "forms/ui_helpers.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

Tfrm_feeld_add *frm_feeld_add = nullptr;

Tfrm_feeld_add::Tfrm_feeld_add(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    frm_feeld_add = this;
    setObjectName(QStringLiteral("frm_feeld_add"));
    setWindowTitle(QStringLiteral("フィールド登録"));
    setFont(ui::Font(12));
    setFixedSize(345, 96);

    Edit_name = new QLineEdit(this);
    Edit_name->setObjectName(QStringLiteral("Edit_name"));
    ui::Place(Edit_name, 13, 12, 319, 26);
    // Field names are typed in ASCII: no input method in this box.
    Edit_name->setAttribute(Qt::WA_InputMethodEnabled, false);
    Edit_name->installEventFilter(this);

    BitBtn1 = new QPushButton(QStringLiteral("登録"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setFont(ui::Font(15));
    ui::SetTextColour(BitBtn1, QColor(255, 0, 0));
    BitBtn1->setIcon(QIcon(QStringLiteral(":/icons/pencil.png")));
    BitBtn1->setAutoDefault(false);
    ui::Place(BitBtn1, 136, 51, 91, 33);

    BitBtn2 = new QPushButton(QStringLiteral("キャンセル"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setFont(ui::Font(12));
    ui::SetTextColour(BitBtn2, QColor(0, 128, 0));
    BitBtn2->setIcon(QIcon(QStringLiteral(":/icons/cancel.png")));
    BitBtn2->setAutoDefault(false);
    ui::Place(BitBtn2, 237, 51, 96, 33);

    setTabOrder(Edit_name, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(BitBtn2); });
}

Tfrm_feeld_add::~Tfrm_feeld_add()
{
    if (frm_feeld_add == this)
        frm_feeld_add = nullptr;
}

void Tfrm_feeld_add::FormShow(QObject *)
{
    // Centred on the main window by outer sizes; the halves drop their fractions.
    if (Form1) {
        const QRect main = Form1->frameGeometry();
        const QSize own = frameGeometry().size();
        move(main.x() + main.width() / 2 - own.width() / 2, main.y() + main.height() / 2 - own.height() / 2);
    }
    Edit_name->clear();
    Edit_name->setFocus();
}

void Tfrm_feeld_add::BitBtn1Click(QObject *)
{
    done(1);
}

void Tfrm_feeld_add::BitBtn2Click(QObject *)
{
    done(2);
}

void Tfrm_feeld_add::reject()
{
    // Esc and the window manager's close count as "キャンセル".
    done(2);
}

bool Tfrm_feeld_add::Edit_nameKeyPress(QObject *, QChar &Key)
{
    if (Key != QChar(13))
        return false;
    // Swallowed: no character goes into the box and nothing beeps.
    Key = QChar();
    BitBtn1Click(BitBtn1);
    return true;
}

void Tfrm_feeld_add::showEvent(QShowEvent *event)
{
    // The main window is disabled while the dialog is up, and Qt disables a
    // window's child windows with it; the dialog must stay usable.
    setEnabled(true);
    QDialog::showEvent(event);
    FormShow(this);
}

bool Tfrm_feeld_add::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit_name && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        QChar ch = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) ? QChar(13)
                   : key->text().isEmpty() ? QChar()
                                           : key->text().at(0);
        if (Edit_nameKeyPress(Edit_name, ch))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
