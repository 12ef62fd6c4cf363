// The main window as created: every component with its place, caption, font
// and colour, and the binding of every event to its handler.
#include "forms/frm_main_form.h"

#include "forms/find_bar.h"
#include "forms/ui_helpers.h"
#include "forms/web_links.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/drive_combo.h"
#include "platform/gui/shape.h"
#include "platform/gui/string_grid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

// Builds the main window in code and routes its events to the handler methods. The constructor
// runs the Build steps, then BindEvents, then FormCreate, so each step can rely on the widgets
// made before it. Events that Qt offers as signals reach their handlers through small lambdas,
// while the rest, such as double clicks on a label or the pointer entering a list, pass through
// eventFilter. Positions inside the panels are fixed, but the panels themselves are docked by
// LayoutEditorPage each time the editor page or the header changes size. Form1 is the global
// pointer to the window and is valid from early in the constructor until the destructor.
TForm1 *Form1 = nullptr;

// The pictures live in a static library, so their registration is pulled in
// explicitly (the name follows icons.qrc).
static void EnsureIconResources()
{
    // The initialiser of a static local runs once, on the first call, so creating a second window
    // does not register the pictures again.
    static const bool registered = [] {
        // Q_INIT_RESOURCE declares a function where it is used and does not work inside a
        // namespace, which is why this helper is a static function outside the unnamed namespace
        // below.
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)registered;
}

namespace {

const QColor kHeaderGreen(119, 210, 163);
const QColor kFileGreen(189, 244, 218);
const QColor kSkyBlue(0, 128, 255);
const QColor kDarkRed(187, 0, 0);
const QColor kDarkGreen(0, 64, 0);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kPurple(128, 0, 128);

// Creates a label at a fixed place. No layout manages it, so it keeps the size measured here; a
// longer text set later needs a new size as well.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int left, int top,
                  int px, const QColor &colour, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(ui::Font(px, bold));
    ui::SetTextColour(l, colour);
    // Measured after setFont, because the size depends on the font; the other way round the text
    // could be cut off.
    l->adjustSize();
    l->move(left, top);
    return l;
}

// Creates a button of fixed place and size. An invalid colour keeps the default text colour, a
// null icon means a text-only button, and iconSize counts only when there is an icon.
QPushButton *MakeButton(QWidget *parent, const char *name, const QString &text, int left, int top,
                        int w, int h, int px, const QColor &colour, const char *icon = nullptr,
                        QSize iconSize = {}, bool bold = false)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(ui::Font(px, bold));
    // A default-constructed QColor is invalid, so callers pass QColor() to leave the text colour
    // alone.
    if (colour.isValid())
        ui::SetTextColour(b, colour);
    if (icon) {
        b->setIcon(QIcon(QString::fromLatin1(icon)));
        b->setIconSize(iconSize);
    }
    ui::Place(b, left, top, w, h);
    return b;
}

// Draws a sunken separator line. The longer side decides its direction: 33 by 2 gives a horizontal
// line, 2 by 90 a vertical one, and equal sides count as horizontal.
QFrame *MakeBevel(QWidget *parent, const char *name, int left, int top, int w, int h)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(w >= h ? QFrame::HLine : QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    ui::Place(f, left, top, w, h);
    return f;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
{
    // Has to come before the first ":/icons/" path is used, which is the window icon a few lines
    // down.
    EnsureIconResources();
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tamarack GTFS Editor フリー  Ver.1.11\u3000 『標準的なバス情報フォーマット』 対応版"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/app64.png")));
    setFont(ui::Font(12));
    // Menus, tooltips and boxes take the application's font, not the
    // window's: the same family, so their Japanese is not set in whatever
    // font the system prefers for Japanese.
    QApplication::setFont(ui::Font(12));
    // The widgets must exist before BindEvents, since it connects to the member pointers that
    // BuildLayout fills in.
    BuildLayout();
    BindEvents();
    resize(1084, 484);
    // Runs last, so that every widget it may touch exists and changes it makes already reach the
    // connected handlers.
    FormCreate(this);
}

// The child widgets are deleted by the base class destructor, when the members of TForm1 are
// already gone but connections to this window would still be in place. The cuts therefore have to
// be made here, while the whole object is alive.
TForm1::~TForm1()
{
    // The document goes after this window's parts: nothing it reports may
    // reach the window any more, and the grid goes back to a table of its own.
    Document->disconnect(this);
    UndoStack->disconnect(this);
    grid1->SetDocument(nullptr);
    // Closing the window stores an open cell edit, which must not reach the
    // handlers of a window being taken apart.
    grid1->disconnect(this);
    // Clears the global pointer only if it still refers to this window; a window created later has
    // put itself there and keeps its place.
    if (Form1 == this)
        Form1 = nullptr;
}

// Creates both pages and their contents. The order of the steps matters in two ways: later steps
// use widgets of earlier ones, and a widget created later lies above its earlier siblings.
void TForm1::BuildLayout()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(PageControl1);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet1, QStringLiteral("GTFS-JP 編集"));
    PageControl1->addTab(TabSheet3, QStringLiteral("公開前のZipチェック"));
    // The zip-check page is in front as created; the first show brings the
    // editor page forward.
    PageControl1->setCurrentWidget(TabSheet3);

    BuildGrid();
    BuildHeaderPanel();
    // Sets the focus policy of btn_ex_open, so it has to follow BuildHeaderPanel, which creates
    // that button.
    BuildHelpArea();
    // Comes after the grid, the header and the help area, so that the floating panels lie on top
    // of them without further stacking calls.
    BuildFloatingPanels();
    BuildZipCheckPage();
    BuildMenuAndTimers();
    BuildCheckResults();
    BuildNewFeedButton();
    BuildFeedPages();
    BuildUndo();
    BuildFindBar();
    BuildReadings();
    ShowCheckerTexts();
    // LayoutEditorPage uses grid1, Memo_gtfs_help and Panel1 to Panel4 without checking for null.
    // The resize filters are therefore installed only after all of them have been created.
    TabSheet1->installEventFilter(this);
    Panel1->installEventFilter(this);
    Panel3->installEventFilter(this);
}

void TForm1::BuildGrid()
{
    grid1 = new StringGrid(TabSheet1);
    grid1->setObjectName(QStringLiteral("grid1"));
    // The grid works on the form's Document instead of a table of its own; the destructor undoes
    // this with a null document.
    grid1->SetDocument(Document);
    grid1->setFont(ui::Font(12));
}

void TForm1::BuildHeaderPanel()
{
    Panel1 = new QFrame(TabSheet1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    ui::SetBackground(Panel1, kHeaderGreen);
    // Without tracking, Qt reports mouse moves only while a button is held down, and merely
    // pointing at the folded header would not unfold it.
    Panel1->setMouseTracking(true);
    // The height 105 must stay equal to kHeaderUnfolded in the indicators code. BitBtn5Click
    // compares the height with exactly that value to decide between folding and unfolding.
    ui::Place(Panel1, 0, 0, 1084, 105);

    DriveComboBox1 = new DriveComboBox(Panel1);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setFont(ui::Font(12));
    ui::Place(DriveComboBox1, 8, 6, 235, 24);

    dir1 = new DirectoryListBox(Panel1);
    dir1->setObjectName(QStringLiteral("dir1"));
    dir1->setFont(ui::Font(11));
    dir1->setFileList(&FileListBox1);
    // Starts in the working folder, as a folder list does; no change is reported yet.
    dir1->setDirectory(QDir::currentPath());
    ui::Place(dir1, 8, 30, 235, 68);

    // The box has no caption and is only 13 pixels wide. Label4 beside it carries the text, and a
    // click on that label toggles the box through eventFilter and Label4Click.
    chk_topmost = new QCheckBox(Panel1);
    chk_topmost->setObjectName(QStringLiteral("chk_topmost"));
    chk_topmost->setFont(ui::Font(12));
    ui::SetTextColour(chk_topmost, kPurple);
    ui::Place(chk_topmost, 252, 6, 13, 17);

    Label4 = MakeLabel(Panel1, "Label4", QStringLiteral("最前面表示"), 268, 6, 12, kPurple);
    Label2 = MakeLabel(Panel1, "Label2", QStringLiteral("← ダブルクリックで"), 252, 31, 11, kDarkGreen);
    Label3 = MakeLabel(Panel1, "Label3", QStringLiteral("フォルダを指定"), 266, 46, 11, kDarkGreen);
    Bevel2 = MakeBevel(Panel1, "Bevel2", 236, 81, 33, 2);
    BitBtn1 = MakeButton(Panel1, "BitBtn1", QStringLiteral("更新"), 249, 67, 65, 32, 12, kSkyBlue,
                         ":/icons/refresh.png", {24, 24});
    btn_ex_open = MakeButton(Panel1, "btn_ex_open", QString(), 314, 67, 42, 32, 12, QColor(),
                             ":/icons/folder.png", {22, 22});

    // Must run before the tab order is set below, since that refers to btn_gtfs_open and BitBtn5,
    // which are created in there.
    BuildFilePanel();

    setTabOrder(dir1, DriveComboBox1);
    setTabOrder(DriveComboBox1, btn_gtfs_open);
    setTabOrder(BitBtn5, BitBtn1);
    setTabOrder(BitBtn1, btn_ex_open);
    setTabOrder(btn_ex_open, chk_topmost);
}

void TForm1::BuildFilePanel()
{
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);
    ui::SetBackground(Panel2, kFileGreen);
    // Mouse tracking belongs to each widget separately, so the setting on Panel1 does not cover
    // this child panel.
    Panel2->setMouseTracking(true);

    Shape_file = new ShapeWidget(Panel2);
    Shape_file->setObjectName(QStringLiteral("Shape_file"));
    Shape_file->setBrushColor(QColor(255, 0, 0));
    Shape_file->setPenColor(QColor(255, 255, 0));
    ui::Place(Shape_file, 4, 15, 14, 14);
    // Starts hidden. While FileBlinkCount is above zero, Timer1Timer shows and hides the marker in
    // turn, and focus on cmb_filename ends the blinking. It occupies x 4 to 18, just left of the
    // box that starts at 20.
    Shape_file->hide();

    cmb_filename = new QComboBox(Panel2);
    cmb_filename->setObjectName(QStringLiteral("cmb_filename"));
    cmb_filename->setEditable(false);
    cmb_filename->setMaxVisibleItems(25);
    cmb_filename->setFont(ui::Font(13));
    ui::SetTextColour(cmb_filename, QColor(0, 0, 255));
    // The Tab key passes the box by and a click gives it the focus. That focus event is what runs
    // cmb_filenameEnter and takes the marker away.
    cmb_filename->setFocusPolicy(Qt::ClickFocus);
    ui::Place(cmb_filename, 20, 8, 351, 28);

    btn_gtfs_open = MakeButton(Panel2, "btn_gtfs_open", QStringLiteral("GTFSを開く"), 112, 16, 89, 26, 12, QColor());
    btn_gtfs_open->hide();
    btn_create = MakeButton(Panel2, "btn_create", QStringLiteral(" 新規GTFS"), 19, 48, 122, 25, 12, kRed,
                            ":/icons/new_badge.png", {20, 17});
    btn_add_y = MakeButton(Panel2, "btn_add_y", QStringLiteral("１行増やす"), 19, 72, 122, 25, 12, kGreen,
                           ":/icons/add_row.png", {16, 16});
    btn_add_y->setFocusPolicy(Qt::ClickFocus);
    Label5 = MakeLabel(Panel2, "Label5", QStringLiteral("feedvalidatorでのチェック"), 233, 43, 11, kSkyBlue);
    Label6 = MakeLabel(Panel2, "Label6", QStringLiteral("（全角文字のフォルダ禁止）"), 230, 57, 11, kSkyBlue);
    btn_v_check = MakeButton(Panel2, "btn_v_check", QStringLiteral("GTFSチェック開始"), 230, 72, 141, 25, 12,
                             kSkyBlue, ":/icons/check.png", {16, 16});
    Bevel1 = MakeBevel(Panel2, "Bevel1", 385, 7, 2, 90);
    Label1 = MakeLabel(Panel2, "Label1", QStringLiteral("安全のため「変更」フォルダに保存します。"), 400, 28, 12,
                       kDarkRed, true);
    Label_source = MakeLabel(Panel2, "Label_source", QString(), 400, 8, 11, QColor(0, 0, 255), true);
    // The label is created without text, so its measured width says nothing about what it will
    // show. The fixed width ends it at 400 + 210 = 610, short of the fold button at 616.
    Label_source->setFixedWidth(210);
    Label_source->hide();
    chk_uwagaki = new QCheckBox(QStringLiteral("バックアップがあるから上書きする！"), Panel2);
    chk_uwagaki->setObjectName(QStringLiteral("chk_uwagaki"));
    chk_uwagaki->setFont(ui::Font(11));
    ui::Place(chk_uwagaki, 400, 46, 209, 17);
    btn_save = MakeButton(Panel2, "btn_save", QStringLiteral("変更を保存"), 399, 63, 236, 34, 16, kRed,
                          ":/icons/pencil.png", {20, 23});
    // Folds and unfolds the header. Since the button sits inside the header it disappears when
    // folded, and moving the pointer over the remaining strip brings it back.
    BitBtn5 = MakeButton(Panel2, "BitBtn5", QStringLiteral("▲"), 616, 5, 19, 17, 12, kSkyBlue);

    setTabOrder(btn_gtfs_open, btn_v_check);
    setTabOrder(btn_v_check, cmb_filename);
    setTabOrder(cmb_filename, btn_save);
    setTabOrder(btn_save, btn_add_y);
    setTabOrder(btn_add_y, chk_uwagaki);
    setTabOrder(chk_uwagaki, btn_create);
    setTabOrder(btn_create, BitBtn5);
}

void TForm1::BuildHelpArea()
{
    Panel3 = new QFrame(TabSheet1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    BuildEditionBox();
    Panel3->setFrameShape(QFrame::NoFrame);

    Memo_gtfs_help = new QPlainTextEdit(Panel3);
    Memo_gtfs_help->setObjectName(QStringLiteral("Memo_gtfs_help"));
    Memo_gtfs_help->setFont(ui::Font(12));
    ui::SetBackground(Memo_gtfs_help, QColor(224, 250, 238));
    ui::SetTextColour(Memo_gtfs_help, kDarkGreen);
    Memo_gtfs_help->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A scroll bar that is always there keeps the wrapping width the same for short and long help
    // texts.
    Memo_gtfs_help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Shown until the first selection or click in the grid, when grid1Click replaces the whole
    // text.
    Memo_gtfs_help->setPlainText(QStringLiteral(
        "※ファイルを開いてからセルをクリックすると、ここに\u3000「標準的なバス情報フォーマット」の説明文（上の行の版）が表示されます。"));

    Panel4 = new QFrame(Panel3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::Panel);
    Panel4->setFrameShadow(QFrame::Raised);
    ui::SetBackground(Panel4, kFileGreen);
    BitBtn3 = MakeButton(Panel4, "BitBtn3", QStringLiteral("「標準的なバス情報フォーマット」について"), 7, 7, 235, 31,
                         11, kGreen);
    BitBtn4 = MakeButton(Panel4, "BitBtn4", QStringLiteral("無償で使えるバスダイヤ編成支援システム"), 7, 44, 235, 32,
                         11, QColor(0, 128, 128));
    // The link buttons act on the mouse only. The folder button is still a
    // tab stop of the header, between 更新 and 最前面表示, but a click does
    // not take the focus.
    BitBtn3->setFocusPolicy(Qt::NoFocus);
    BitBtn4->setFocusPolicy(Qt::NoFocus);
    btn_ex_open->setFocusPolicy(Qt::TabFocus);
    // With no address to open, the button stays in its place but is switched off, and the tooltip
    // gives the reason.
    if (kMakerTimetablePlannerUrl.isEmpty()) {
        BitBtn4->setEnabled(false);
        BitBtn4->setToolTip(QStringLiteral("このページはまだ用意されていません。"));
    }
}

void TForm1::BuildFloatingPanels()
{
    // Unlike the two panels below, this one is not hidden after creation, so the introduction
    // covers part of the page at first. A click on it, a click in the grid, focus on either folder
    // control or the fold button hides it.
    Memo_help = new QPlainTextEdit(TabSheet1);
    Memo_help->setObjectName(QStringLiteral("Memo_help"));
    Memo_help->setFont(ui::Font(12));
    Memo_help->setFrameShape(QFrame::StyledPanel);
    Memo_help->setFrameShadow(QFrame::Raised);
    // The lines are broken by hand in the list below, one entry per line, so automatic wrapping
    // stays off.
    Memo_help->setLineWrapMode(QPlainTextEdit::NoWrap);
    ui::SetBackground(Memo_help, QColor(255, 255, 176));
    Memo_help->setPlainText(QStringList{
        QStringLiteral("◆Tamarack Systems GTFS Editor   国土交通省 「標準的なバス情報フォーマット」 対応。"),
        QString(),
        QStringLiteral("GTFSファイルの確認と簡単な編集を行えるツールです。（無償ツールです）"),
        QString(),
        QStringLiteral("GTFSファイルが入ったフォルダを指定してから、開くファイルを選んでください。"),
        QStringLiteral("セルの横幅とウインドウは自由に広げられます。"),
        QString(),
        QStringLiteral("注意！ カンマを含むデータは、ダブルクォート（\"）で囲んで読み書きします。"),
        QString(),
        QStringLiteral("保存ボタンを押すと「変更」の名前が付いたフォルダを自動作成して、その中に保存されます。"),
        QStringLiteral("上書き保存もできます。（こまめにバックアップすることをお忘れなく）"),
        QString(),
        QStringLiteral("※何も入力されていない行（空白の行）は無視し、保存されないようにしています。"),
        QStringLiteral("\u3000 エクスプローラーから、GTFSが入ったフォルダをドラッグ＆ドロップすることができます。"),
        QStringLiteral("\u3000 このツールは無保証です。"),
    }.join(u'\n'));
    ui::Place(Memo_help, 0, 0, 632, 293);

    Panel_msg = new QLabel(QStringLiteral("メッセージ"), TabSheet1);
    Panel_msg->setObjectName(QStringLiteral("Panel_msg"));
    Panel_msg->setAlignment(Qt::AlignCenter);
    Panel_msg->setFrameShape(QFrame::Panel);
    Panel_msg->setFrameShadow(QFrame::Raised);
    Panel_msg->setLineWidth(2);
    Panel_msg->setFont(ui::Font(12, true));
    ui::SetBackground(Panel_msg, QColor(255, 255, 128));
    ui::SetTextColour(Panel_msg, kRed);
    ui::Place(Panel_msg, 0, 0, 273, 41);
    Panel_msg->hide();

    Panel_copy = new QFrame(TabSheet1);
    Panel_copy->setObjectName(QStringLiteral("Panel_copy"));
    Panel_copy->setFrameShape(QFrame::Panel);
    Panel_copy->setFrameShadow(QFrame::Raised);
    // Filling is switched on but no colour is chosen yet. HasColour therefore does not find
    // yellow, so the first tick of Timer1Timer paints the panel yellow, the second pink, and so
    // on.
    Panel_copy->setAutoFillBackground(true);
    ui::Place(Panel_copy, 0, 0, 366, 49);
    BitBtn2 = MakeButton(Panel_copy, "BitBtn2", QStringLiteral("選択範囲をコピー"), 9, 8, 112, 33, 12, kSkyBlue);
    BitBtn6 = MakeButton(Panel_copy, "BitBtn6", QStringLiteral("コピーを挿入貼付"), 124, 8, 114, 33, 12,
                         QColor(128, 0, 64));
    Bevel3 = MakeBevel(Panel_copy, "Bevel3", 246, 6, 2, 36);
    BitBtn7 = MakeButton(Panel_copy, "BitBtn7", QStringLiteral("コピーモード終了"), 255, 15, 99, 25, 11, QColor());
    // Timer1Timer tests this panel's own hidden flag, so showing the panel is all it takes to
    // start the colour change, and hiding it stops it.
    Panel_copy->hide();
    // This puts the panel above the siblings that exist at this moment; anything added to
    // TabSheet1 afterwards lies above it unless the panel is raised again.
    Panel_copy->raise();
}

void TForm1::BuildZipCheckPage()
{
    Panel8 = new QFrame(TabSheet3);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    ui::SetBackground(Panel8, QColor(255, 255, 213));
    // Gives Panel8 its first size. Later changes arrive as resize events of TabSheet3, for which
    // eventFilter makes the same call.
    auto fill = [this] { Panel8->setGeometry(TabSheet3->rect()); };
    // eventFilter dereferences Memo_help for many kinds of event, so a filter may be installed
    // only after BuildFloatingPanels has created it, as is the case here.
    TabSheet3->installEventFilter(this);
    fill();

    Label13 = MakeLabel(Panel8, "Label13", QStringLiteral("GTFSの内容をチェックする"), 20, 4, 27, kGreen, true);
    Label11 = MakeLabel(Panel8, "Label11", QStringLiteral("GTFSをオープン化する前に内容をチェックしましょう。"), 24, 49,
                        16, kDarkRed, true);
    Label17 = MakeLabel(Panel8, "Label17",
                        QStringLiteral("間違いが多いとGoogleマップへの掲載どころか使い物にならず、恥をかく場合があります。"),
                        25, 72, 16, kDarkRed, true);
    Label18 = MakeLabel(Panel8, "Label18",
                        QStringLiteral("※注意！\u3000このプログラム（Tamarack GTFS Editor）を日本語が入ったフォルダやデスクトップで"
                                       "実行しているとチェックできない場合があります。"),
                        25, 103, 12, kRed);
    Label19 = MakeLabel(Panel8, "Label19",
                        QStringLiteral("その場合、C:\\GTFS_Editor などの場所にプログラムを移動してください。"), 85, 120, 12,
                        kRed);
    Label9 = MakeLabel(Panel8, "Label9",
                       QStringLiteral("下のボタンを押して zip ファイルを選択すると、GTFSとして適切かどうかをチェックできます。"),
                       24, 173, 15, kDarkRed, true);
    BitBtn9 = MakeButton(Panel8, "BitBtn9", QStringLiteral("GTFS の Zipファイルをチェックする"), 24, 198, 396, 49, 16,
                         QColor(255, 0, 128), ":/icons/folder.png", {22, 22}, true);
    Label10 = MakeLabel(Panel8, "Label10", QStringLiteral("FeedValidator(バージョン1.2.15)を利用してチェックします。"),
                        25, 256, 13, kDarkRed);
    Bevel4 = MakeBevel(Panel8, "Bevel4", 25, 284, 689, 3);
    Label16 = MakeLabel(Panel8, "Label16", QStringLiteral("チェック結果は英語で表示されます。"), 25, 293, 12, kGreen, true);
    Label12 = MakeLabel(Panel8, "Label12",
                        QStringLiteral("使用しているブラウザが Google Chromeの場合は、右ボタンメニューからチェック結果を"
                                       "日本語に翻訳できるので便利です。"),
                        25, 312, 12, kGreen, true);
    Label14 = MakeLabel(Panel8, "Label14", QStringLiteral("「エラー」は必ず修正する必要があります。"), 17, 354, 15, kRed,
                        true);
    Label15 = MakeLabel(Panel8, "Label15",
                        QStringLiteral("「警告」は必ずしも修正が必要とは限りませんが、内容が明らかに不適切な場合は"
                                       "Googleの審査を通りません。"),
                        17, 377, 15, QColor(255, 128, 0), true);
}

void TForm1::BuildMenuAndTimers()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One tick is one step of the blinking. A DriveBlinkCount of 10, for example, is used up after
    // about 3 seconds.
    Timer1->setInterval(300);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Every 10 seconds Timer2Timer brings the window to the front again, provided the
    // always-on-top box is checked and the field name dialog is not open.
    Timer2->setInterval(10000);

    PopupMenu_grid = new QMenu(this);
    PopupMenu_grid->setObjectName(QStringLiteral("PopupMenu_grid"));
    PopupMenu_grid->setFont(ui::Font(12));
    // addAction appends, so the order of the calls below is the order of the entries in the menu.
    // The menu owns the actions.
    auto item = [this](const char *name, const QString &caption) {
        QAction *a = PopupMenu_grid->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    auto separator = [this](const char *name) {
        QAction *a = PopupMenu_grid->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // A blank first item: the pointer opens the menu next to it, so a stray
    // release chooses nothing.
    menu_blank = item("menu_blank", QString());
    menu_ins = item("menu_ins", QStringLiteral("１行挿入"));
    btn_Del = item("btn_Del", QStringLiteral("１行削除"));
    N2 = separator("N2");
    menu_ins_copy = item("menu_ins_copy", QStringLiteral("下の行に挿入コピー"));
    N1 = separator("N1");
    menu_right = item("menu_right", QStringLiteral("右側のフィールドと入替"));
    N3 = separator("N3");
    menu_feeld_Del = item("menu_feeld_Del", QStringLiteral("フィールド（列）を削除"));
    menu_add_field = item("menu_add_field", QStringLiteral("新しいフィールド（列）を登録"));
    N4 = separator("N4");
    // Despite its name this is a real entry with a handler, whereas N1 to N4 are separators.
    N5 = item("N5", QStringLiteral("複数行のコピーを開始"));

    // Both timers keep running and their handlers check on each tick whether there is anything to
    // do. Starting them before BindEvents loses nothing, as ticks are delivered only by the event
    // loop.
    Timer1->start();
    Timer2->start();
}

// Connects signals to the handlers. Each lambda adapts the arguments of the signal to the
// handler's own list, which usually begins with the sender. Passing this as the context object
// ties the connection to the window, which also lets the destructor cut the grid's connections
// with a single disconnect.
void TForm1::BindEvents()
{
    // Every change of folder (the list, the volume box, a drop, a refresh, a
    // finding in another folder) passes the question about unsaved edits.
    dir1->SetChangeGuard([this] { return MayDropTable(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(Timer2); });
    // toggled is also emitted when code changes the box, which Label4Click depends on; clicked
    // would report only the user's own clicks on the box.
    connect(chk_topmost, &QCheckBox::toggled, this, [this] { chk_topmostClick(chk_topmost); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(BitBtn5); });

    // activated is emitted only when the user picks an entry. Filling the list or setting the
    // current entry from code does not run cmb_filenameChange.
    connect(cmb_filename, &QComboBox::activated, this, [this] { cmb_filenameChange(cmb_filename); });
    connect(btn_gtfs_open, &QPushButton::clicked, this, [this] { btn_gtfs_openClick(btn_gtfs_open); });
    connect(dir1, &DirectoryListBox::Changed, this, [this] { dir1Change(dir1); });
    connect(DriveComboBox1, &DriveComboBox::DriveChanged, this, [this] { DriveComboBox1Change(DriveComboBox1); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });
    connect(btn_save, &QPushButton::clicked, this, [this] { btn_saveClick(btn_save); });
    // Ctrl+S is the save button from anywhere in the window: a text being
    // typed goes into its cell first, as a click on the button takes the
    // focus from the cell editor, and nothing happens while the button is off.
    act_save = new QAction(this);
    act_save->setObjectName(QStringLiteral("act_save"));
    act_save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // A shortcut works only once its action belongs to a widget. This action is in no menu, so
    // adding it to the window is what makes Ctrl+S respond.
    addAction(act_save);
    connect(act_save, &QAction::triggered, this, [this] {
        if (!btn_save->isEnabled())
            return;
        grid1->CommitEdit();
        btn_saveClick(btn_save);
    });
    connect(btn_add_y, &QPushButton::clicked, this, [this] { btn_add_yClick(btn_add_y); });

    connect(menu_ins, &QAction::triggered, this, [this] { menu_insClick(menu_ins); });
    connect(btn_Del, &QAction::triggered, this, [this] { btn_DelClick(btn_Del); });
    connect(menu_ins_copy, &QAction::triggered, this, [this] { menu_ins_copyClick(menu_ins_copy); });
    connect(menu_right, &QAction::triggered, this, [this] { menu_rightClick(menu_right); });
    connect(menu_feeld_Del, &QAction::triggered, this, [this] { menu_feeld_DelClick(menu_feeld_Del); });
    connect(menu_add_field, &QAction::triggered, this, [this] { menu_add_fieldClick(menu_add_field); });
    connect(N5, &QAction::triggered, this, [this] { N5Click(N5); });
    connect(PopupMenu_grid, &QMenu::aboutToShow, this, [this] { PopupMenu_gridPopup(PopupMenu_grid); });
    connect(PopupMenu_grid, &QMenu::hovered, this, [this] { PopupMenu_gridChange(PopupMenu_grid); });

    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(BitBtn2); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(BitBtn6); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(BitBtn7); });

    connect(grid1, &StringGrid::GridKeyDown, this,
            [this](int key, Qt::KeyboardModifiers mods) { grid1KeyDown(grid1, key, mods); });
    // A click, the release of the mouse button and a change of cell all end in grid1Click, so one
    // mouse action may look up the help more than once. Each run simply sets the text of the pane
    // anew.
    connect(grid1, &StringGrid::GridClicked, this, [this] { grid1Click(grid1); });
    connect(grid1, &StringGrid::GridMouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) { grid1MouseUp(grid1, b, m, p.x(), p.y()); });
    connect(grid1, &StringGrid::CellSelected, this, [this](int c, int r) {
        // The handler takes its last argument by reference and so needs a variable. The value is
        // not read afterwards, so a handler cannot refuse the selection this way.
        bool can = true;
        grid1SelectCell(grid1, c, r, can);
    });
    connect(grid1, &StringGrid::MenuRequested, this,
            [this](QPoint globalPos, bool byMouse) { ShowGridMenu(globalPos, byMouse); });

    connect(btn_create, &QPushButton::clicked, this, [this] { btn_createClick(btn_create); });
    connect(btn_v_check, &QPushButton::clicked, this, [this] { btn_v_checkClick(btn_v_check); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(BitBtn9); });

    // Events that Qt delivers as plain events go through the filter.
    for (QObject *o : {static_cast<QObject *>(Label4), static_cast<QObject *>(Label2),
                       static_cast<QObject *>(Memo_help->viewport()), static_cast<QObject *>(Memo_help),
                       static_cast<QObject *>(dir1), static_cast<QObject *>(DriveComboBox1),
                       static_cast<QObject *>(cmb_filename), static_cast<QObject *>(btn_ex_open),
                       static_cast<QObject *>(BitBtn3), static_cast<QObject *>(BitBtn4),
                       static_cast<QObject *>(Panel2), static_cast<QObject *>(dir1->viewport())})
        o->installEventFilter(this);
}

// Docks the aligned panels of the editor page as the page changes size.
static void LayoutEditorPage(TForm1 *f)
{
    // With a page of 1084 by 450 and the header unfolded, Panel2 starts at x 437, Panel4 at 833
    // and Panel3 at y 364. Below a page width of 1003, Panel2 begins to cover btn_ex_open, whose
    // right edge is at 356.
    const QRect page = f->TabSheet1->rect();
    // The current height of Panel1 is itself the fold state, 5 or 105, so it is kept; only a
    // height of zero is replaced by the full one.
    const int header = f->Panel1->height() > 0 ? f->Panel1->height() : 105;
    // A new width makes Panel1 send a resize event, which leads back into this function through
    // eventFilter. The nested pass sets the same size again, for which Qt sends no event, so it
    // stops there.
    f->Panel1->setGeometry(0, 0, page.width(), header);
    // Panel2 keeps its full height even when the header is folded. As a child of Panel1 it is
    // clipped to the strip that remains.
    f->Panel2->setGeometry(page.width() - 647, 0, 647, 105);
    f->Panel3->setGeometry(0, page.height() - 86, page.width(), 86);
    f->Panel4->setGeometry(page.width() - 251, 0, 251, 86);
    // The help pane's caption names the edition it explains, beside the box
    // that chooses it.
    constexpr int kCaption = 22, kBox = 110;
    // The one check covers both widgets, so Label_edition and cmb_edition have to be created
    // together. At a page width of 1084 the label ends at 719, the box runs from 721 to 831 and
    // Panel4 begins at 833.
    if (f->Label_edition) {
        f->Label_edition->setGeometry(4, 0, page.width() - 251 - kBox - 8, kCaption);
        f->cmb_edition->setGeometry(page.width() - 251 - kBox - 2, 1, kBox, kCaption - 2);
    }
    f->Memo_gtfs_help->setGeometry(0, kCaption, page.width() - 251, 86 - kCaption);
    // The find bar, while open, takes its height from the bottom of the grid.
    const int bar = f->FindBar1 && !f->FindBar1->isHidden() ? f->FindBar1->NeededHeight() : 0;
    // The grid gets what is left. A page 450 high with the full header and a bar of 30 leaves 450
    // - 86 - 105 - 30 = 229, while a page 120 high would give a negative result and is held at 0.
    const int grid = std::max(page.height() - 86 - header - bar, 0);
    f->grid1->setGeometry(0, header, page.width(), grid);
    if (bar > 0)
        f->FindBar1->setGeometry(0, header + grid, page.width(), bar);
}

// Makes the file-local layout function available as a method. Opening or closing the find bar
// resizes neither TabSheet1 nor Panel1, so the filter does not notice it and the page has to be
// arranged by a call.
void TForm1::ArrangeEditorPage()
{
    LayoutEditorPage(this);
}

// Turns plain Qt events of the watched widgets into handler calls. Apart from the Return and Enter
// keys in Memo_help, the branches only listen: the event still goes on to its widget.
bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Resizing is dealt with first. Panel1 is included because folding changes only its height,
    // and the grid has to move with its lower edge.
    if (type == QEvent::Resize) {
        if (watched == TabSheet1 || watched == Panel1)
            LayoutEditorPage(this);
        // The page follows the window's size after the window's own resize
        // event, so the copy-mode panel is placed once the grid has its size.
        if (watched == TabSheet1)
            FormResize(this);
        else if (watched == TabSheet3)
            Panel8->setGeometry(TabSheet3->rect());
        return false;
    }
    if (watched == Label4 && type == QEvent::MouseButtonRelease) {
        Label4Click(Label4);
    } else if (watched == Label2 && type == QEvent::MouseButtonDblClick) {
        Label2DblClick(Label2);
    } else if (watched == Memo_help->viewport() && type == QEvent::MouseButtonRelease) {
        Memo_helpClick(Memo_help);
    } else if (watched == Memo_help && type == QEvent::KeyPress) {
        // A text edit receives keys itself but mouse events on its viewport, so both objects are
        // watched and each has its own branch.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;   // the intro text takes no new lines
    } else if (type == QEvent::FocusIn) {
        // Focus on either folder control hides the introduction; focus on cmb_filename stops its
        // marker from blinking.
        if (watched == dir1)
            dir1Enter(dir1);
        else if (watched == DriveComboBox1)
            DriveComboBox1Enter(DriveComboBox1);
        else if (watched == cmb_filename)
            cmb_filenameEnter(cmb_filename);
    } else if (type == QEvent::Enter) {
        // When the pointer reaches either folder control, the remaining blink count is dropped and
        // both are painted white, so they never stay in a blink colour.
        if (watched == dir1)
            dir1MouseEnter(dir1);
        else if (watched == DriveComboBox1)
            DriveComboBox1MouseEnter(DriveComboBox1);
    } else if (type == QEvent::MouseMove && (watched == Panel1 || watched == Panel2)) {
        // When folded, the header still leaves a strip 5 pixels high, and a move over it is enough
        // for the handler to unfold it.
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (watched == Panel1)
            Panel1MouseMove(Panel1, static_cast<QMouseEvent *>(event)->modifiers(), p.x(), p.y());
        else
            Panel2MouseMove(Panel2, static_cast<QMouseEvent *>(event)->modifiers(), p.x(), p.y());
    } else if (type == QEvent::MouseButtonRelease
               && (watched == btn_ex_open || watched == BitBtn3 || watched == BitBtn4)) {
        // These buttons are handled on release rather than through clicked, because the handlers
        // also take the mouse button, the modifier keys and the position. Qt sends the release to
        // the widget that was pressed, so the position may lie outside it.
        auto *me = static_cast<QMouseEvent *>(event);
        const QPoint p = me->position().toPoint();
        if (watched == btn_ex_open)
            btn_ex_openMouseUp(btn_ex_open, me->button(), me->modifiers(), p.x(), p.y());
        else if (watched == BitBtn3)
            BitBtn3MouseUp(BitBtn3, me->button(), me->modifiers(), p.x(), p.y());
        else
            BitBtn4MouseUp(BitBtn4, me->button(), me->modifiers(), p.x(), p.y());
    }
    return QMainWindow::eventFilter(watched, event);
}
