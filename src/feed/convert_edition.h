// A feed made to a newer edition's layout: translations.txt from the old
// layout (trans_id, lang, translation) to the 3rd edition's (each old row one
// row per table and field that holds its text, targeted by value; feed_info
// by neither; the Japanese files, which the new layout cannot name, left out
// and listed), routes_jp.txt to pattern_jp.txt with trips.jp_pattern_id
// (when trips.txt is there to name the patterns), and for the 4th edition
// what can be derived for certain (agency_lang "ja", the feed's dates from
// its calendars). The files go into the feed's changed folder, so the feed
// as it was stays untouched; files that need no change are not written, and
// no file the feed lacks but pattern_jp.txt. The converted feed has no error
// or warning of the edition converted to that the feed lacked.
#pragma once

#include "data/help_table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace feed {

struct ConvertedFile
{
    QString name;
    QByteArray bytes;   // UTF-8 with a byte order mark, CR LF, as the table saves
};

struct Conversion
{
    bool ok = false;
    QString error;                      // why it could not be made (Japanese)
    QString feedFolder, changedFolder;  // where the feed is read from and the files go
    std::vector<ConvertedFile> files;
    QStringList report;                 // what it did, a line each (Japanese)
};

// The conversion of the feed folder at path (as the user has it: its changed
// folder laid over it) to edition (3 or 4). A zip cannot be converted.
Conversion ConvertEdition(const QString &path, Edition edition);

// Writes the files into the changed folder, all or none; false with the
// file that failed.
bool WriteConversion(const Conversion &conversion, QString *failedPath = nullptr);

} // namespace feed
