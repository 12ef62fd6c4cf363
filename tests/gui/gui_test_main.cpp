// Entry of the widget tests: a QApplication offscreen, with HOME (and so the
// desktop) pointed at a temporary folder that is removed at the end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DESKTOP_DIR", (home.path() + QStringLiteral("/Desktop")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    // No window test fetches map tiles from the internet: without a server
    // of the test's own, tiles come from a closed port on this machine.
    if (qEnvironmentVariableIsEmpty("GTFS_JP_EDITOR_TILE_URL"))
        qputenv("GTFS_JP_EDITOR_TILE_URL", "http://127.0.0.1:1/{z}/{x}/{y}.png");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
