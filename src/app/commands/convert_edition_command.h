// gtfs-jp-editor --convert-edition 3|4 PATH: the feed folder's files made to
// a newer edition's layout, written into its changed folder.
#pragma once

#include <QString>

#include <cstdio>

// 0 when written (or nothing to convert), 2 when PATH is a zip, cannot be
// read, or a file it would write already stands in the changed folder.
int RunConvertEditionCommand(int edition, const QString &path, std::FILE *out, std::FILE *err);
