// The edition of the standard the user chose for a feed folder, kept in the
// user's settings between runs; a folder and its changed folder share it,
// and so do the ways of writing its path (relative or absolute, with "." or
// ".." or a trailing separator).
#pragma once

#include <QString>

// 1 to 4, or 0 for 自動 (guess it from the feed).
int SavedEditionChoice(const QString &folder);
void SaveEditionChoice(const QString &folder, int edition);
