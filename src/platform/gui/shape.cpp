// The file prompt dot.
#include "platform/gui/shape.h"

#include <QPainter>

// Fills the widget with an ellipse, inset half a pixel so the outline stays inside.
void ShapeWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_pen, 1));
    p.setBrush(m_fill);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
