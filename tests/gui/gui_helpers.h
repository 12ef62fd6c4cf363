// Helpers for driving the real windows in tests: answering modal boxes and
// making the main window with its dialog.
#pragma once

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;
class TForm1;
class Tfrm_feeld_add;

// The text of the next modal box that opens while action runs (a message box,
// or a box over a list: its warning, lead and list), answered with the button
// whose text or role matches button ("OK", "Cancel", "Yes", "No"); empty when
// no box opened.
struct ModalAnswer
{
    QString title;
    QString text;
    int icon = -1;
    QStringList buttons;
};
ModalAnswer AnswerNextModal(const std::function<void()> &action, const QString &button = QStringLiteral("OK"));
// Every modal box that opens while action runs, answered in turn with the
// given buttons (OK once they run out); look sees each box, up on the screen,
// before it is answered.
QList<ModalAnswer> AnswerModals(const std::function<void()> &action, const QStringList &buttons,
                                const std::function<void(QWidget *)> &look = {});

// The box's edition in force without saving the choice (0 自動, 1 初版 ...):
// the help and template tests hold the first edition's texts.
void ChooseEdition(TForm1 &f, int edition);

// The main window and its field name dialog, shown offscreen as at start-up.
struct Windows
{
    std::unique_ptr<TForm1> form;
    Tfrm_feeld_add *dialog = nullptr;
    ~Windows();
};
std::unique_ptr<Windows> MakeWindows(bool show = true);

// Writes bytes to a file, creating its folder.
void WriteFile(const QString &path, const QByteArray &bytes);
QByteArray ReadFile(const QString &path);
