// What a page of the feed asks of the window around it: the table (a file
// opened, a cell shown), the question before unsaved edits are dropped, the
// status line and the findings page. The window is the one host; a page
// holds no more of it than this.
#pragma once

#include <QString>

namespace check {
struct Result;
}

class PageHost
{
public:
    virtual ~PageHost() = default;
    // The file of the feed at folder, from the folder the layer's rule reads
    // it from, opened in the table after the question about unsaved edits,
    // any cell being edited committed; true when the table then holds the
    // file whole. The page asking stays in front.
    virtual bool OpenInTable(const QString &folder, const QString &file) = 0;
    // The table's page in front, the cell (column, row) current and in view;
    // a row of 0 only brings the table forward.
    virtual void ShowInTable(int column, int row) = 0;
    // The question before the table's unsaved edits are dropped; true to go on.
    virtual bool MayDropTable() = 0;
    virtual void ShowStatus(const QString &text) = 0;
    virtual void HideStatus() = 0;
    // A check's findings shown on their page, in front.
    virtual void ShowCheckResult(const check::Result &result) = 0;
};
