// A stop timetable's minute as the pole shows it: the two digits in the
// cell's font, its marks ("a◎②") after them, smaller and not bold, so a
// mark never reads as part of the minute.
#pragma once

#include <QStyledItemDelegate>

class MinuteMarksDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
