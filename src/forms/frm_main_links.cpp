// The folder button and the two web links: each hands its target to the
// system's file manager, which opens a folder in its own window and passes a
// web address to the user's browser.
#include "forms/frm_main_form.h"

#include "forms/web_links.h"
#include "platform/gui/directory_list.h"
#include "platform/process.h"
#include "platform/vbfunc.h"

void OpenInExplorer(const QString &Target)
{
#ifdef Q_OS_WIN
    ShellRun(QStringLiteral("EXPLORER.EXE ") + Target, 1);
#else
    // A folder name or address may hold blanks or quotes; quoted, it reaches
    // xdg-open as exactly one argument.
    ShellRun(QStringLiteral("xdg-open ") + QuoteCommandArgument(Target), 1);
#endif
}

// These act on the release of any mouse button and have no click handler, so
// the keyboard cannot trigger them (the buttons take no focus either).
void TForm1::btn_ex_openMouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    try {
        OpenInExplorer(dir1->Directory());
    } catch (...) {
    }
}

void TForm1::BitBtn3MouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    try {
        OpenInExplorer(kStandardFormatPageUrl.toString());
    } catch (...) {
    }
}

void TForm1::BitBtn4MouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (kMakerTimetablePlannerUrl.isEmpty())
        return;
    try {
        OpenInExplorer(kMakerTimetablePlannerUrl.toString());
    } catch (...) {
    }
}
