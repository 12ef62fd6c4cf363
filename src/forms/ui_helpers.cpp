// Small helpers for building the windows in pixels.
#include "forms/ui_helpers.h"

#include "forms/frm_main_form.h"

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

void ShowMessage(const QString &text)
{
    QMessageBox box(Form1 ? static_cast<QWidget *>(Form1) : nullptr);
    // The program's name as the caption; Qt adds nothing to a window title
    // because the program sets no application display name.
    box.setWindowTitle(QStringLiteral("Tamarack GTFS Editor"));
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.setFont(ui::Font(12));
    box.exec();
}
