// The open feed as a session without widgets: the one rule of the layer,
// the reading kept while nothing changes and made again when a file or an
// unsaved edit of the table does, and the signal that says so.
#include "feed/feed_session.h"
#include "io/changed_folder.h"
#include "document/table_document.h"
#include "timetable_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

namespace {

TEST(FeedSession, TheLayersRuleTheReadingAndTheSignal)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    timetabletest::WriteTimetableFeed(folder);
    const QString changed = changedfolder::ChangedFolderOf(folder);
    timetabletest::Write(changed + "/routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\r\nR1,X,1,新線,3\r\n");

    feed::FeedSession session;
    QSignalSpy spy(&session, &feed::FeedSession::Changed);
    session.SetFolder(folder);
    EXPECT_EQ(spy.count(), 1);
    // A file saved in the changed folder is read from there; the others from the feed.
    EXPECT_EQ(session.FolderOfFile("routes.txt"), changed);
    EXPECT_EQ(session.FolderOfFile("stops.txt"), QDir::cleanPath(folder));

    QString error;
    const auto first = session.CurrentReading(&error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(first->routes.size(), 1u);
    EXPECT_EQ(first->routes[0].longName, QStringLiteral("新線"));
    const quint64 generation = session.Generation();
    // Nothing changed: the same reading.
    EXPECT_FALSE(session.ReadingIsOld());
    EXPECT_EQ(session.CurrentReading().get(), first.get());
    EXPECT_EQ(session.Generation(), generation);

    // The table's unsaved edits of a file of the feed are read in its place.
    TableDocument doc;
    ASSERT_EQ(doc.Load(folder, "stops.txt").outcome, TableDocument::LoadOutcome::Loaded);
    session.SetDocument(&doc);
    session.SetTablePath(QDir(folder).filePath("stops.txt"));
    EXPECT_FALSE(session.ReadingIsOld());   // clean: the file itself
    const int before = spy.count();
    doc.SetCell(2, 1, QStringLiteral("新駅前"));
    doc.LoseHistory();
    EXPECT_GT(spy.count(), before);
    EXPECT_TRUE(session.ReadingIsOld());
    const auto edited = session.CurrentReading();
    EXPECT_NE(edited.get(), first.get());
    EXPECT_EQ(edited->stops[0].name, QStringLiteral("新駅前"));

    // A file written anew makes the reading old too.
    doc.MarkSaved();
    session.CurrentReading();
    QThread::msleep(20);
    timetabletest::Write(changed + "/routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\r\nR1,X,1,別線,3\r\nR9,X,9,九,3\r\n");
    EXPECT_TRUE(session.ReadingIsOld());
    EXPECT_EQ(session.CurrentReading()->routes.size(), 2u);

    // A feed that cannot be read says why, with an empty reading.
    timetabletest::Write(folder + "/trips.txt", QByteArray("route_id,trip_id\n\xff\xfe\xfa\x80\x80\n"));
    const auto broken = session.CurrentReading(&error);
    EXPECT_TRUE(error.contains(QStringLiteral("trips.txt"))) << error.toStdString();
    EXPECT_TRUE(broken->stops.empty());
}

// A page reads only the files it shows: a broken file of another part is
// not read at all, and each set of parts is kept apart.
TEST(FeedSession, APageReadsOnlyWhatItShows)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    timetabletest::WriteFareFeed(folder);
    timetabletest::Write(folder + "/shapes.txt", QByteArray("shape_id,shape_pt_lat\n\xff\xfe\xfa\x80\x80\n"));
    struct Case
    {
        unsigned parts;
        bool reads;
    };
    const Case cases[] = {{feed::kServiceDayParts, true}, {feed::kTimetableParts, true}, {feed::kFareParts, true},
                          {feed::kMapParts, false}, {feed::kAllParts, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parts);
        feed::Reading reading;
        QString error;
        EXPECT_EQ(feed::ReadFeed(folder, {}, reading, error, c.parts), c.reads) << error.toStdString();
        if (c.parts == feed::kServiceDayParts) {
            EXPECT_TRUE(reading.stops.empty() && reading.stopTimes.empty());
            EXPECT_FALSE(reading.services.empty());
        }
    }
    feed::FeedSession session;
    session.SetFolder(folder);
    const auto days = session.CurrentReading(nullptr, feed::kServiceDayParts);
    QString error;
    const auto map = session.CurrentReading(&error, feed::kMapParts);
    EXPECT_TRUE(error.contains(QStringLiteral("shapes.txt"))) << error.toStdString();
    EXPECT_EQ(session.CurrentReading(nullptr, feed::kServiceDayParts).get(), days.get());
    EXPECT_NE(days.get(), map.get());
}

// The map draws the last check's findings only when that check read this
// feed: its folder or its changed folder, not a zip of it or another folder.
TEST(FeedSession, TheLastChecksFindingsBelongToTheFeedItChecked)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    const QString other = dir.filePath("other");
    timetabletest::WriteTimetableFeed(folder);
    timetabletest::WriteTimetableFeed(other);
    const QString changed = changedfolder::ChangedFolderOf(folder);
    timetabletest::Write(changed + "/routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\r\nR1,X,1,新線,3\r\n");
    check::Finding finding;
    finding.file = QStringLiteral("stops.txt");
    finding.record = 1;

    feed::FeedSession session;
    session.SetFolder(folder);
    QSignalSpy spy(&session, &feed::FeedSession::Changed);
    const struct
    {
        QString checked;
        bool zip;
        bool ofFeed;
    } cases[] = {
        {folder, false, true},
        {changed, false, true},
        {folder + "/", false, true},
        {other, false, false},
        {dir.filePath("feed.zip"), true, false},
        {QString(), false, false},
    };
    quint64 generation = session.CheckGeneration();
    for (const auto &c : cases) {
        session.SetCheck(c.checked, c.zip, {finding});
        EXPECT_EQ(session.CheckIsOfFeed(), c.ofFeed) << c.checked.toStdString();
        EXPECT_EQ(session.FindingsOfFeed().size(), c.ofFeed ? 1u : 0u) << c.checked.toStdString();
        EXPECT_GT(session.CheckGeneration(), generation);
        generation = session.CheckGeneration();
    }
    EXPECT_EQ(spy.count(), int(std::size(cases)));
    // The same check, seen from another feed chosen later, is not that feed's.
    session.SetCheck(folder, false, {finding});
    session.SetFolder(other);
    EXPECT_TRUE(session.FindingsOfFeed().empty());
}

} // namespace
