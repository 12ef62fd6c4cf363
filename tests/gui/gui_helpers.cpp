// Helpers for driving the real windows in tests.
#include "gui_helpers.h"

#include "forms/frm_feeld_add_form.h"
#include "forms/frm_main_form.h"
#include "forms/list_message_box.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

// Answers modal boxes from a timer, since the action that opens one blocks in the box's own event
// loop until it closes. Each tick looks at the active modal widget, records it, lets the caller
// inspect it and then presses a button, which lets the action go on. The remaining helpers build
// and tear down the main window with its dialog, read and write test files and switch the edition.
QList<ModalAnswer> AnswerModals(const std::function<void()> &action, const QStringList &buttons,
                                const std::function<void(QWidget *)> &look)
{
    QList<ModalAnswer> answers;
    // Becomes null when the box is destroyed, so a later box at the same address still counts as
    // new.
    QPointer<QWidget> last;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *box = qobject_cast<QMessageBox *>(modal);
        auto *listBox = qobject_cast<ListMessageBox *>(modal);
        if ((!box && !listBox) || modal == last || !modal->isVisible())
            return;
        last = modal;
        ModalAnswer answer;
        answer.title = modal->windowTitle();
        answer.text = box ? box->text() : listBox->Text();
        answer.icon = box ? int(box->icon()) : int(listBox->Icon());
        // The count of boxes already answered picks the button: with {"Cancel"}, the first box
        // gets Cancel and the second OK.
        const QString want = answers.size() < buttons.size() ? buttons[answers.size()] : QStringLiteral("OK");
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *b : box ? box->buttons() : listBox->Buttons()) {
            const auto sb = box ? box->standardButton(b) : QMessageBox::NoButton;
            // Standard buttons go by fixed English names, whatever their caption's language;
            // others, such as 書き込む, match by caption.
            const QString name = sb == QMessageBox::Ok       ? QStringLiteral("OK")
                                 : sb == QMessageBox::Cancel ? QStringLiteral("Cancel")
                                 : sb == QMessageBox::Yes    ? QStringLiteral("Yes")
                                 : sb == QMessageBox::No     ? QStringLiteral("No")
                                                             : b->text();
            answer.buttons << name;
            if (name == want)
                chosen = b;
        }
        answers << answer;
        if (look)
            look(modal);
        // With no matching button the box is rejected, otherwise action would never return.
        if (chosen)
            chosen->click();
        else if (box)
            box->reject();
        else
            listBox->reject();
    });
    poll.start();
    action();
    poll.stop();
    return answers;
}

ModalAnswer AnswerNextModal(const std::function<void()> &action, const QString &button)
{
    const QList<ModalAnswer> answers = AnswerModals(action, {button});
    // With no box, icon stays -1 and the texts are empty.
    return answers.isEmpty() ? ModalAnswer() : answers.first();
}

Windows::~Windows()
{
    // The dialog is made without a parent, so no other widget deletes it.
    delete dialog;
    form.reset();
}

std::unique_ptr<Windows> MakeWindows(bool show)
{
    auto w = std::make_unique<Windows>();
    w->form = std::make_unique<TForm1>();
    w->dialog = new Tfrm_feeld_add(nullptr);
    if (show) {
        w->form->show();
        QApplication::processEvents();
    }
    return w;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    // Opening for write only truncates, so an existing file is replaced.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // A missing file and an empty one both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ChooseEdition(TForm1 &f, int edition)
{
    f.cmb_edition->setCurrentIndex(edition);
    // Called directly, so it runs even when the index was already edition and setCurrentIndex
    // signals no change.
    f.ShowEdition();
}
