// A message or question over a list that may be long (a conversion's report,
// the files of a zip, the mends to write): the warning first and whole, a
// short lead, the list in a read-only box that scrolls, and the buttons at
// the foot, always in view. The box is sized to the screen's available area,
// so that no list pushes its buttons off a 768-pixel screen.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QStringList>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class ListMessageBox : public QDialog
{
    Q_OBJECT
public:
    ListMessageBox(QWidget *parent, const QString &title, QMessageBox::Icon icon = QMessageBox::NoIcon);

    // Drawn first, in bold, wrapped and never cut; hidden when empty.
    void SetWarning(const QString &warning);
    void SetLead(const QString &lead);
    // One line an item.
    void SetList(const QStringList &lines);
    QPushButton *AddButton(const QString &caption, QDialogButtonBox::ButtonRole role);
    void SetDefaultButton(QPushButton *button);
    // The answer when the box is closed or Esc is pressed.
    void SetEscapeButton(QPushButton *button);
    QAbstractButton *ClickedButton() const { return m_clicked; }
    QList<QAbstractButton *> Buttons() const;

    // What the box says, in its order: the warning, the lead, the list.
    QString Text() const;
    QMessageBox::Icon Icon() const { return m_icon; }
    QPlainTextEdit *List() const { return m_list; }
    QDialogButtonBox *ButtonBox() const { return m_buttons; }

    // Sized and placed within area (a screen's available geometry); without
    // it, the box fits the screen it opens on.
    void FitInto(const QRect &area);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QMessageBox::Icon m_icon;
    QLabel *m_warning = nullptr;
    QLabel *m_lead = nullptr;
    QPlainTextEdit *m_list = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QAbstractButton *m_clicked = nullptr;
    QPushButton *m_escape = nullptr;
    QPushButton *m_default = nullptr;
    bool m_fitted = false;
};

// An OK box over a list: the lead, then the lines in a box that scrolls.
void ShowListMessage(const QString &lead, const QStringList &lines);

// The question before files are written into the changed folder: the
// warning (what saved work it replaces; none when empty) first, the lead, the
// lines scrolling, "書き込む" and "キャンセル". True for 書き込む.
bool AskToWrite(QWidget *parent, const QString &warning, const QString &lead, const QStringList &lines);
