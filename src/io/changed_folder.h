// The changed folder: saving puts an edited file into a folder beside the
// feed folder named after it with "(変更)" appended, so the feed as published
// stays untouched. The feed as the user now has it is that folder laid over
// the feed folder: each file from the changed folder where it is there, else
// from the feed folder.
#pragma once

#include <QString>

namespace changedfolder {

// The mark that ends a changed folder's name.
inline constexpr char16_t kMark[] = u"(変更)";

// The changed folder of a feed folder: the folder's path with the mark
// appended (a volume's root keeps its separator, so its changed folder lies
// inside it).
QString ChangedFolderOf(const QString &feedFolder);

// Whether the folder's own name ends with the mark.
bool IsChangedFolder(const QString &folder);

// The feed folder of a changed folder (its path without the mark); the folder
// itself when it is not a changed folder.
QString FeedFolderOf(const QString &folder);

} // namespace changedfolder
