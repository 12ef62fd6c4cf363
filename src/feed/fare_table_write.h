// A fare table written into the feed's files: fare_attributes.txt and
// fare_rules.txt without the rows it takes the place of and with its own
// added after the last, stops.txt with the zones it made set in zone_id (the
// column added where the file has none). Every other byte stays (the byte
// order mark, the line ends, the quoting); a new file takes the edition's
// columns.
#pragma once

#include "feed/fare_table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace feed {

// bytes without the records drop names (the header is record 0) and with
// column's value set in the records values names, the column added after
// the header's last where it has none (then every other row gets an empty
// value, a blank line none). False with a Japanese error when the file is not
// UTF-8.
bool EditRecords(QByteArrayView bytes, const QString &file, const std::vector<int> &drop, const QString &column,
                 const std::map<int, QString> &values, QByteArray &out, QString &error);

// The header of a new fare file in edition's layout: its fields but those
// not needed, agency_id only where the edition asks for it.
QStringList FreshFareHeader(const QString &file, Edition edition);

// The files the table changes, by name with their new bytes (of
// fare_attributes.txt, fare_rules.txt and stops.txt, as read); false with a
// Japanese error.
bool WriteFareTable(const Reading &reading, const FareTable &table, const FareTableOptions &options,
                    QByteArrayView fareAttributes, QByteArrayView fareRules, QByteArrayView stops,
                    std::vector<std::pair<QString, QByteArray>> &files, QString &error);

} // namespace feed
