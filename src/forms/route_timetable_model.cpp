/*
 * Turns a timetable of indices into cell text on demand and sends edits out as signals. m_table
 * holds trips, stops and cells as indices into m_reading, so the two are replaced together, in
 * SetTimetable. Row 0 is the headsign line and the last column may be the one for a new trip, so
 * both must be ruled out before a cell is looked up.
 */
#include "forms/route_timetable_model.h"

#include "feed/timetable_sheet.h"
#include "forms/timetable_page.h"

#include <QColor>

void RouteTimetableModel::SetTimetable(std::shared_ptr<const feed::Reading> reading, feed::RouteTimetable table)
{
    beginResetModel();
    m_reading = std::move(reading);
    m_table = std::move(table);
    endResetModel();
}

// Cells are held by trip, then by stop, with the headsign line taken off: row 3 of column 2 is
// cells[2][2]. The new column lies past the trips and so gives -1.
int RouteTimetableModel::RowOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() == 0 || size_t(index.column()) >= m_table.trips.size())
        return -1;
    return m_table.cells[size_t(index.column())][size_t(index.row() - 1)];
}

int RouteTimetableModel::NewColumn() const
{
    return m_table.trips.empty() || m_table.stops.empty() ? -1 : int(m_table.trips.size());
}

int RouteTimetableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_table.trips.empty() ? 0 : int(m_table.stops.size()) + 1;
}

int RouteTimetableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.trips.size()) + (NewColumn() >= 0 ? 1 : 0);
}

QVariant RouteTimetableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int t = index.column();
    // The new column is answered first, because trips[t] would be past the end there.
    if (t == NewColumn()) {
        if (role == Qt::ToolTipRole)
            return QStringLiteral("時刻を入力すると新しい便を作ります。始発の時刻だけなら、ほかの停留所はこの系統の所要時間で埋めます。");
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QString();
        return {};
    }
    if (index.row() == 0) {
        if (role == Qt::DisplayRole)
            return m_reading->trips[size_t(m_table.trips[size_t(t)])].headsign;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    const int row = RowOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const int seconds = m_table.CellSeconds(*m_reading, t, index.row() - 1);
        if (seconds < 0)
            return QString();
        // Hours run past 24 and seconds are dropped: 90300 shows as 25:05, and 27930 (7:45:30) as
        // 7:45.
        return QStringLiteral("%1:%2").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        // backwards is indexed by stop_times row, not by cell, so a row of -1 must be kept out.
        if (row >= 0 && m_table.backwards[size_t(row)])
            return QColor(0xd0, 0, 0);
        return {};
    case Qt::ToolTipRole:
        if (row >= 0) {
            const feed::StopTime &r = m_reading->stopTimes[size_t(row)];
            return QStringLiteral("到着 %1　発車 %2\nstop_times.txt %3行目の記録")
                .arg(feed::TimeText(r.arrival), feed::TimeText(r.departure))
                .arg(r.record);
        }
        return {};
    default:
        return {};
    }
}

QVariant RouteTimetableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal && section == NewColumn())
        return QStringLiteral("（新しい便）");
    if (orientation == Qt::Horizontal)
        return size_t(section) < m_table.trips.size() ? m_reading->trips[size_t(m_table.trips[size_t(section)])].id : QVariant();
    if (section == 0)
        return QStringLiteral("行先");
    return size_t(section - 1) < m_table.stops.size() ? m_reading->stops[size_t(m_table.stops[size_t(section - 1)])].name
                                                      : QVariant();
}

Qt::ItemFlags RouteTimetableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (RowOf(index) >= 0 || (index.isValid() && index.row() > 0 && index.column() == NewColumn()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool RouteTimetableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::EditRole && index.isValid() && index.row() > 0 && index.column() == NewColumn()) {
        if (value.toString().trimmed().isEmpty())
            return false;
        const feed::SheetTime time = feed::ReadSheetTime(value.toString());
        emit NewTripTyped(index.row() - 1, time.kind == feed::SheetTime::Time ? time.seconds : -1);
        return true;
    }
    const int row = RowOf(index);
    if (role != Qt::EditRole || row < 0)
        return false;
    // An editor closed without a change must not send a time, since the shown text has lost the
    // seconds and 7:45:30 could come back as 7:45:00.
    if (value.toString() == data(index, Qt::EditRole).toString())
        return false;
    emit TimeEdited(row, ParseShownTime(value.toString()));
    return true;
}
