// The changed folder beside a feed folder, and the way back from it.
#include "io/changed_folder.h"

#include <gtest/gtest.h>

namespace {

// The mark counts just at the end of the last path component, with a trailing slash allowed.
// Elsewhere in the path, as in "/feeds/(変更)town", it is plain text, and FeedFolderOf then gives
// the path back as it came.
TEST(ChangedFolder, NamesAndWayBack)
{
    struct Case
    {
        const char16_t *folder;
        bool changed;
        const char16_t *feed;
    };
    const Case cases[] = {
        {u"/feeds/town", false, u"/feeds/town"},
        {u"/feeds/town(変更)", true, u"/feeds/town"},
        {u"/feeds/town(変更)/", true, u"/feeds/town"},
        {u"/(変更)", true, u"/"},
        {u"/feeds/town(変更)/sub", false, u"/feeds/town(変更)/sub"},
        {u"/feeds/(変更)town", false, u"/feeds/(変更)town"},
    };
    for (const Case &c : cases) {
        const QString folder = QString::fromUtf16(c.folder);
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(changedfolder::IsChangedFolder(folder), c.changed);
        EXPECT_EQ(changedfolder::FeedFolderOf(folder), QString::fromUtf16(c.feed));
    }
    EXPECT_EQ(changedfolder::ChangedFolderOf(QStringLiteral("/feeds/town")), QStringLiteral("/feeds/town(変更)"));
    // The root has no name to put the mark behind, so the mark follows the slash directly; the
    // fourth row above leads back from there.
    EXPECT_EQ(changedfolder::ChangedFolderOf(QStringLiteral("/")), QStringLiteral("/(変更)"));
}

} // namespace
