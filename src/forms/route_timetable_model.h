// A route's timetable as a table model: "行先" and the stops down the side,
// trips across, each cell the time the trip shows there (red where it is
// earlier than the trip's time before it). Cells are made when shown, so a
// route of hundreds of trips over thousands of stops opens at once. A time
// edited comes back as a signal; so does a time typed into the empty column
// at the right, where a new trip is written.
#pragma once

#include "feed/timetable.h"

#include <QAbstractTableModel>

#include <memory>

class RouteTimetableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetTimetable(std::shared_ptr<const feed::Reading> reading, feed::RouteTimetable table);
    const feed::RouteTimetable &Timetable() const { return m_table; }
    // The stop_times row of a cell; -1 for the headsign row and where the trip does not stop.
    int RowOf(const QModelIndex &index) const;
    // The empty column after the trips, for a new one; -1 when the sheet has no stops.
    int NewColumn() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A time was set to seconds; what is not a time gives -1.
    void TimeEdited(int row, int seconds);
    // A time typed at a stop line (from 0) of the empty column; -1 for what is not a time.
    void NewTripTyped(int line, int seconds);

private:
    std::shared_ptr<const feed::Reading> m_reading = std::make_shared<feed::Reading>();
    feed::RouteTimetable m_table;
};
