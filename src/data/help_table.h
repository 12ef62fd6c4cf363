// Built-in field help table for GTFS-JP files, read from the bundled resource.
#pragma once

#include <QStringList>

// Lines of :/data/builtin_help.txt in order: "◆file:title" section lines,
// "field:description" lines and blank separators. The final LF adds no line.
QStringList BuiltinHelpLines();
