// The mends a check offers that are certain (see check::FixKind): rows that
// repeat an earlier one, spaces around values, language tags in another
// case, what the 4th edition asks that the feed itself settles, line ends of
// more than one kind and byte order marks inside a file. Each is worked out
// from the checked bytes alone; every byte no mend names stays as it was.
// The mended files go into the feed's changed folder, as every edit does;
// the window may instead apply a mend of its open file to the table.
#pragma once

#include "check/checker.h"
#include "io/feed_source.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace feed {

// Which mends to make: every one (kind None and no file), those of one kind
// or file, or one finding's (its file, kind, record and column; a finding
// about a whole file or of repeated rows takes the whole file's).
struct FixScope
{
    check::FixKind kind = check::FixKind::None;
    QString file;
    int record = -1;
    int column = -1;
    QString field;   // a value the feed settles: the one field it sets

    static FixScope Of(const check::Finding &finding);
};

// What a mend does to one file, as the table shows it: records (the header
// is record 0) and the header's columns.
struct FileFix
{
    QString file;
    std::vector<int> dropRecords;   // rows removed, ascending
    struct CellValue
    {
        int record;
        int column;
        QByteArray value;
    };
    std::vector<CellValue> cells;   // values replaced
    struct AddedColumn
    {
        QString name;
        QByteArray value;           // set in every data row that holds values
    };
    std::vector<AddedColumn> columns;
    // The bytes change beyond the cells (line ends, a byte order mark
    // before the header): only a written file takes them.
    bool beyondCells = false;
    QByteArray bytes;   // the mended file
};

struct FixPlan
{
    bool ok = false;
    QString error;                       // why nothing can be made or written (Japanese)
    QString feedFolder, changedFolder;   // where the feed is read and the files go
    std::vector<FileFix> files;          // the files that change, in the feed's order
    std::map<check::FixKind, qint64> counts;
    check::Result check;                 // the check the plan was made from

    bool Empty() const { return files.empty(); }
    // One line per kind: "繰り返しの行を削除：181件".
    QStringList CountLines() const;
};

// The mends of scope for source as check found it (a check of exactly these
// bytes).
FixPlan PlanFixes(const io::FeedSource &source, const check::Result &check, const FixScope &scope = {});

// Checks the feed folder at path as the user has it (edition as in
// check::Options) and plans the mends of scope from what it found. A zip is
// refused: its mends have no changed folder to go to.
FixPlan PlanFeedFixes(const QString &path, int edition, const FixScope &scope = {});

// Writes the plan's files into the changed folder, all or none; false with
// the file that failed.
bool WriteFixes(const FixPlan &plan, QString *failedPath = nullptr);

} // namespace feed
