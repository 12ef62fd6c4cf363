// A small widget that paints a filled circle with an outline: the file prompt dot.
#pragma once

#include <QColor>
#include <QWidget>

class ShapeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ShapeWidget(QWidget *parent = nullptr) : QWidget(parent) {}
    void setBrushColor(const QColor &c) { m_fill = c; update(); }
    void setPenColor(const QColor &c) { m_pen = c; update(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_fill = Qt::white;
    QColor m_pen = Qt::black;
};
