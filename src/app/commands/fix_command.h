// gtfs-jp-editor --fix PATH: every certain mend the check of the feed folder
// offers, written into its changed folder as one set of files.
#pragma once

#include <QString>

#include <cstdio>

// 0 when written (or nothing to mend), 2 when PATH is a zip, cannot be read
// or the files cannot be written (then none is).
int RunFixCommand(const QString &path, int edition, std::FILE *out, std::FILE *err);
