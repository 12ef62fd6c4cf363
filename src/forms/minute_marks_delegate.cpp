/*
 * Draws a timetable cell in two pieces when its text is a two-digit minute followed by marks, and
 * leaves other cells to the base delegate. Painting and sizing use the same test and the same mark
 * font, so the width asked for fits what is drawn; a change to one has to be made in the other.
 */
#include "forms/minute_marks_delegate.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace {

// A minute with marks: two digits, then something that is not one.
bool IsMarkedMinute(const QString &text)
{
    // "05a" passes; "05" has nothing after the minute, and "105" has a third digit.
    return text.size() > 2 && text[0].isDigit() && text[1].isDigit() && !text[2].isDigit();
}

// Marks are 65% of the minute's size: 10 points give 6.5, 12 pixels give 8. The pixel size is held
// at 1 or more, since Qt rejects zero.
QFont MarkFont(const QFont &minute)
{
    QFont font = minute;
    font.setBold(false);
    // The grid's fonts may be set in pixels, when the point size is -1.
    if (minute.pointSizeF() > 0)
        font.setPointSizeF(minute.pointSizeF() * 0.65);
    else
        font.setPixelSize(std::max(1, qRound(minute.pixelSize() * 0.65)));
    return font;
}

} // namespace

void MinuteMarksDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!IsMarkedMinute(text)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    // With its text emptied, the style still draws the background and selection, and the text is
    // painted over them below.
    plain.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
    const QFont minute = plain.font, marks = MarkFont(plain.font);
    const QFontMetrics minuteMetrics(minute), markMetrics(marks);
    const QRect box = option.rect.adjusted(3, 0, -2, 0);
    painter->save();
    painter->setPen(plain.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(minute);
    // Centres the digits vertically: height 20, ascent 12 and descent 4 put the baseline 14 below
    // the top, and the marks' at 10.
    const int baseline = box.top() + (box.height() + minuteMetrics.ascent() - minuteMetrics.descent()) / 2;
    painter->drawText(QPoint(box.left(), baseline), text.left(2));
    painter->setFont(marks);
    // Raised a little, as a superscript.
    painter->drawText(QPoint(box.left() + minuteMetrics.horizontalAdvance(text.left(2)) + 1, baseline - minuteMetrics.ascent() / 3),
                      text.mid(2));
    painter->restore();
}

QSize MinuteMarksDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (IsMarkedMinute(text)) {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        // The 8 covers the insets of 3 and 2, the 1-pixel gap and 2 to spare.
        size.setWidth(QFontMetrics(plain.font).horizontalAdvance(text.left(2))
                      + QFontMetrics(MarkFont(plain.font)).horizontalAdvance(text.mid(2)) + 8);
    }
    return size;
}
