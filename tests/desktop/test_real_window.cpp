// The main window and its message boxes on a real X server with a window
// manager (run by real_window.sh under Xvfb and openbox): the outer frame's
// place and size once the window manager has decorated the window, the exact
// titles as the window system reports them, Qt's buttons in Japanese, and the
// grid's menu on a right click made by the server.
// Screenshots of the screen go into the folder named by SCREENSHOT_DIR.
#include "app/qt_texts.h"
#include "forms/frm_feeld_add_form.h"
#include "forms/frm_main_form.h"
#include "platform/gui/string_grid.h"
#include "platform/gui/keyboard_port_qt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <ostream>

void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Lets events flow until pred holds or a generous time has passed (a busy
// machine, a sanitizer build).
template <typename Pred>
bool WaitFor(Pred pred, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred() && clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return pred();
}

QString Run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What the window system says about window id: its title, and its outer
// frame from the client area and the frame extents the window manager set.
struct SystemView
{
    QString title;
    QRect frame;
};

SystemView Ask(WId id)
{
    const QString hex = QStringLiteral("0x%1").arg(id, 0, 16);
    SystemView v;
    const QString name = Run(QStringLiteral("xprop"), {"-id", hex, "-notype", "_NET_WM_NAME"});
    const QRegularExpressionMatch title = QRegularExpression(QStringLiteral("^_NET_WM_NAME = \"(.*)\"\\n$"),
                                                             QRegularExpression::DotMatchesEverythingOption)
                                              .match(name);
    v.title = title.hasMatch() ? title.captured(1) : QStringLiteral("<%1>").arg(name.trimmed());
    const QString info = Run(QStringLiteral("xwininfo"), {"-id", hex});
    auto number = [&](const char *label) {
        const QRegularExpressionMatch m =
            QRegularExpression(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -99999;
    };
    const QString extents = Run(QStringLiteral("xprop"), {"-id", hex, "-notype", "_NET_FRAME_EXTENTS"});
    const QRegularExpressionMatch e =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    const int l = e.captured(1).toInt(), r = e.captured(2).toInt(), t = e.captured(3).toInt(),
              b = e.captured(4).toInt();
    v.frame = QRect(number("Absolute upper-left X") - l, number("Absolute upper-left Y") - t,
                    number("Width") + l + r, number("Height") + t + b);
    return v;
}

void Screenshot(const QString &name)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QApplication::processEvents();
    QThread::msleep(300);
    QApplication::processEvents();
    QProcess::execute(QStringLiteral("import"), {"-window", "root", dir + u'/' + name});
}

// Whether the window manager has told the frame's extents.
bool Decorated(QWidget &w)
{
    return w.windowHandle() && !w.windowHandle()->frameMargins().isNull();
}

class RealWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>();
        dialog = new Tfrm_feeld_add(form.get());
        form->show();
    }
    void TearDown() override
    {
        form->close();
        form.reset();
    }
    std::unique_ptr<TForm1> form;
    Tfrm_feeld_add *dialog = nullptr;
};

TEST_F(RealWindow, FrameStandsWhereThePlacementSaysWithTheExactTitle)
{
    const QRect want(10, 10, 1150, 700);
    // Qt's own view of the frame, once the window manager has answered.
    ASSERT_TRUE(WaitFor([&] { return Decorated(*form) && form->frameGeometry() == want; }))
        << "frame " << form->frameGeometry().x() << "," << form->frameGeometry().y() << " "
        << form->frameGeometry().width() << "x" << form->frameGeometry().height()
        << (Decorated(*form) ? "" : ", no decorations: is the window manager running?");

    // The window system's view, once the server has carried out the request.
    SystemView seen;
    EXPECT_TRUE(WaitFor([&] {
        seen = Ask(form->winId());
        return seen.frame == want;
    }, 10000)) << "frame " << seen.frame.x() << "," << seen.frame.y() << " " << seen.frame.width() << "x"
               << seen.frame.height();
    EXPECT_EQ(form->frameGeometry(), want);
    EXPECT_EQ(seen.title,
              QStringLiteral("Tamarack GTFS Editor フリー  Ver.1.11\u3000 『標準的なバス情報フォーマット』 対応版"));
    // The intro panel is centred by the frame's size.
    EXPECT_EQ(form->Memo_help->pos(), QPoint(259, 204));
    Screenshot(QStringLiteral("main_window.png"));
}

TEST_F(RealWindow, ConfirmBoxesShowTheirCaptionAndJapaneseButtons)
{
    ASSERT_TRUE(WaitFor([&] { return Decorated(*form) && form->frameGeometry() == QRect(10, 10, 1150, 700); }));
    struct Case
    {
        int kind;
        const char *screenshot;
        QStringList buttons;
        int answer;
    };
    const Case cases[] = {
        {2, "confirm_ok_cancel.png", {"OK", "キャンセル"}, 2},
        {103, "confirm_yes_no_cancel.png", {"はい(&Y)", "いいえ(&N)", "キャンセル"}, 2},
        {101, "confirm_yes_no.png", {"はい(&Y)", "いいえ(&N)"}, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        QString caption;
        QStringList buttons;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto box = [] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); };
            // Up on the screen: mapped and drawn.
            seen = WaitFor([&] {
                return box() && box()->isVisible() && box()->windowHandle() && box()->windowHandle()->isExposed();
            });
            if (!box())
                return;
            caption = Ask(box()->winId()).title;
            for (QAbstractButton *b : box()->buttons())
                buttons << b->text();
            Screenshot(QString::fromLatin1(c.screenshot));
            box()->escapeButton()->click();
        });
        const int result = form->ConfirmBox(QStringLiteral("確認"), QStringLiteral("「stop_name」 を本当に削除しますか？"), c.kind);
        ASSERT_TRUE(seen);
        EXPECT_EQ(caption, QStringLiteral("ほしかげ工房 <<確認>>"));
        buttons.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(buttons, expected);
        EXPECT_EQ(result, c.answer);
    }
}

// A right click made by the X server (xdotool), at a place of widget.
void RightClickThroughTheServer(QWidget *widget, const QPoint &at)
{
    const QPoint p = widget->mapToGlobal(at);
    QProcess::execute(QStringLiteral("xdotool"),
                      {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y()), "click", "3"});
}

TEST_F(RealWindow, RightClickOpensTheGridMenuAnywhereInTheGrid)
{
    ASSERT_TRUE(WaitFor([&] { return Decorated(*form) && form->frameGeometry() == QRect(10, 10, 1150, 700); }));
    StringGrid *g = form->grid1;
    form->Memo_help->hide();
    g->setColCount(4);
    g->setRowCount(8);
    for (int r = 0; r < 8; ++r) {
        for (int c = 1; c < 4; ++c)
            g->setCells(c, r, r == 0 ? QStringLiteral("f%1").arg(c) : QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    g->setCol(2);
    g->setRow(3);
    form->activateWindow();
    QHeaderView *top = g->horizontalHeader();
    QWidget *left = g->RowLabels();
    struct Case
    {
        const char *name;
        QWidget *widget;
        QPoint at;
        int col, row;   // the current cell afterwards
    };
    const Case cases[] = {
        {"header row", top->viewport(), QPoint(top->sectionViewportPosition(2) + 10, 8), 2, 3},
        {"row label of row 6", left, QPoint(20, g->visualRect(g->model()->index(5, 0)).top() + 8), 2, 6},
        {"corner", g, QPoint(g->frameWidth() + 10, g->frameWidth() + 8), 2, 6},
        {"a cell", g->viewport(), g->visualRect(g->model()->index(5, 0)).center(), 1, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RightClickThroughTheServer(c.widget, c.at);
        EXPECT_TRUE(WaitFor([&] { return form->PopupMenu_grid->isVisible(); }, 5000));
        if (form->PopupMenu_grid->isVisible() && c.widget == top->viewport())
            Screenshot(QStringLiteral("grid_menu_on_header_row.png"));
        EXPECT_EQ(g->Col(), c.col);
        EXPECT_EQ(g->Row(), c.row);
        form->PopupMenu_grid->hide();
        QApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    QApplication app(argc, argv);
    // As the program starts.
    QApplication::setApplicationName(QStringLiteral("gtfs-jp-editor"));
    InstallJapaneseQtTexts(app);
    InstallQtKeyboardPort();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
