// Small helpers for building the windows in pixels: fonts, colours and places.
#pragma once

#include <QColor>
#include <QFont>

class QPushButton;
class QString;
class QWidget;

namespace ui {

// The window's face (メイリオ, falling back to a Japanese face Debian ships),
// with a character height in pixels.
QFont Font(int pixelHeight, bool bold = false);
// Background colour of a widget (filled), and its text colour.
void SetBackground(QWidget *w, const QColor &c);
QColor Background(const QWidget *w);
void SetTextColour(QWidget *w, const QColor &c);
void Place(QWidget *w, int left, int top, int width, int height);
// A push button of the pages, named for tests, in the window's face.
QPushButton *Button(QWidget *parent, const char *name, const QString &text);

} // namespace ui

// A modal message box owned by the main window, with an OK button.
void ShowMessage(const QString &text);
