// gtfs-jp-editor --import-fares SHEET PATH [--route ROUTE_ID] and
// --import-fares PATH --flat PRICE: the operator's fare table (a zone fare
// board from a spreadsheet, or one flat price) written as fare_attributes.txt,
// fare_rules.txt and the stops' zones into the feed's changed folder as one
// set of files.
#pragma once

#include <QString>

#include <cstdio>

// flat empty: the sheet's board. routeId empty: the whole feed. edition 1 to
// 4, 0 to guess it. Prints a line per fare written, "fare_id<TAB>price<TAB>
// rules"; 0 when written, 2 (with every cell that could not be read on err,
// and nothing written) otherwise.
int RunImportFaresCommand(const QString &sheet, const QString &path, const QString &routeId, const QString &flat, int edition,
                          std::FILE *out, std::FILE *err);
