// A mend of one file made on the table that shows it: one step of the
// table's history, so that undo takes it back whole.
#pragma once

#include "feed/safe_fix.h"

class TableDocument;

namespace feed {

// Makes fix on doc (the table of fix.file, as loaded from the bytes the fix
// was worked out from) and records it as one step. False, with nothing
// changed, when the mend reaches past the table (a line end, say).
bool ApplyFixToTable(TableDocument &doc, const FileFix &fix, const QString &text);

} // namespace feed
