// A fare table put into a feed folder as the user has it (its changed folder
// laid over it): read, worked out and written into the changed folder as one
// set of files, all or none. The fares page and --import-fares share it.
#pragma once

#include "feed/fare_table.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace feed {

struct FareImport
{
    bool ok = false;
    QString error;        // why nothing can be made (Japanese, with "×"); empty when the table's cells are why
    FareTable table;      // its problems name the cells that cannot be read
    FareTableOptions options;
    QString changedFolder;
    std::vector<std::pair<QString, QByteArray>> files;   // the files that change, with their new bytes
    QStringList FileNames() const;
};

// The fares of flat (a price) when it is not empty, else of the sheet's
// board, for routeId (empty: the whole feed) in edition (1 to 4; 0 guesses
// it from the feed). A zip is refused: its changes have no changed folder.
FareImport PlanFareImport(const QString &path, const SheetCells &sheet, const QString &flat, const QString &routeId,
                          int edition);

// Writes the plan's files into the changed folder, all or none; false with
// the file that failed.
bool WriteFareImport(const FareImport &plan, QString *failedPath = nullptr);

} // namespace feed
