// Small helpers for building the windows in pixels.
#include "forms/ui_helpers.h"

#include "forms/frm_main_form.h"
#include "forms/list_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace ui {

QPushButton *Button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(Font(12));
    return b;
}

QFont Font(int pixelHeight, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("メイリオ"), QStringLiteral("Meiryo"), QStringLiteral("Noto Sans CJK JP"),
                   QStringLiteral("IPAexGothic"), QStringLiteral("IPAGothic")});
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

void SetBackground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QColor Background(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

void SetTextColour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

void Place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(left, top, width, height);
}

} // namespace ui

namespace {

// Lines the text takes in a message box, which wraps at about 40 characters:
// past a screen's worth, the box would push its button off the screen.
bool TallerThanAScreen(const QString &text)
{
    qsizetype lines = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        lines += 1 + line.size() / 40;
    return lines > 24;
}

} // namespace

void ShowMessage(const QString &text)
{
    if (TallerThanAScreen(text)) {
        // Its first line stays above; the rest scrolls.
        QStringList lines = text.split(QLatin1Char('\n'));
        const QString lead = lines.first().size() <= 200 ? lines.takeFirst() : QString();
        ShowListMessage(lead, lines);
        return;
    }
    QMessageBox box(Form1 ? static_cast<QWidget *>(Form1) : nullptr);
    // The program's name as the caption; Qt adds nothing to a window title
    // because the program sets no application display name.
    box.setWindowTitle(QStringLiteral("Tamarack GTFS Editor"));
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.setFont(ui::Font(12));
    box.exec();
}
