// The main window: the feed table, the folder and file choosers, the file
// commands, the help pane and the zip-check page. One class; its handlers live
// in one source file per concern (frm_main_*.cpp).
#pragma once

#include "check/finding.h"
#include "data/help_table.h"
#include "document/table_document.h"
#include "feed/edition_choice.h"
#include "feed/feed_session.h"
#include "forms/page_host.h"
#include "io/line_buffer.h"
#include "platform/file_list.h"

#include <QMainWindow>
#include <QPoint>

class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class NewFeedDialog;
class QTimer;

class CheckRunner;
class DirectoryListBox;
class DriveComboBox;
class FindBar;
class FindingsPage;
class FeedPage;
class MapPage;
class TimetablePage;
class ServiceDaysPage;
class FaresPage;
class ComparePage;
class ShapeWidget;
class StringGrid;
class TableStep;

class TForm1 : public QMainWindow, public PageHost
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The table the grid shows: its cells, its file and its history. Made
    // first: Memo1, UndoStack and the load's flags below refer to it.
    TableDocument *const Document = new TableDocument(50, 100, this);
    // The open feed beneath every page: its folder, the table, the reading.
    feed::FeedSession *const Session = new feed::FeedSession(this);

    // --- components -------------------------------------------------------
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;   // "GTFS-JP 編集"
    QWidget *TabSheet3 = nullptr;   // "公開前のZipチェック"

    StringGrid *grid1 = nullptr;
    QFrame *Panel1 = nullptr;       // header panel
    DriveComboBox *DriveComboBox1 = nullptr;
    DirectoryListBox *dir1 = nullptr;
    QCheckBox *chk_topmost = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QFrame *Bevel2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *btn_ex_open = nullptr;

    QFrame *Panel2 = nullptr;       // file panel
    ShapeWidget *Shape_file = nullptr;
    QComboBox *cmb_filename = nullptr;
    QPushButton *btn_gtfs_open = nullptr;
    QPushButton *btn_create = nullptr;
    QPushButton *btn_add_y = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QPushButton *btn_v_check = nullptr;
    QFrame *Bevel1 = nullptr;
    QLabel *Label1 = nullptr;
    QCheckBox *chk_uwagaki = nullptr;
    // Beside the page tabs, on every page: "新しいフィードを作る", and the
    // dialog while it is open.
    QPushButton *btn_new_feed = nullptr;
    NewFeedDialog *NewFeedDialog1 = nullptr;
    QPushButton *btn_save = nullptr;
    QPushButton *BitBtn5 = nullptr;
    // Which file the table shows when the changed folder also holds it.
    QLabel *Label_source = nullptr;

    QFrame *Panel3 = nullptr;       // help area
    QPlainTextEdit *Memo_gtfs_help = nullptr;
    QFrame *Panel4 = nullptr;       // link panel
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;

    QPlainTextEdit *Memo_help = nullptr;   // intro panel
    QLabel *Panel_msg = nullptr;           // status panel
    QFrame *Panel_copy = nullptr;          // copy-mode panel
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn6 = nullptr;
    QFrame *Bevel3 = nullptr;
    QPushButton *BitBtn7 = nullptr;

    // Hidden line buffers and the hidden file list.
    LineBuffer &Memo1 = Document->Text();   // the file being loaded
    LineBuffer Memo2;                 // scratch buffer: rows held by copy mode
    LineBuffer Memo4;                 // stops.txt for the stop name annotation
    LineBuffer Memo_gtfs_help_data;   // the help table
    FileListBox FileListBox1;

    // Zip-check page.
    QFrame *Panel8 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label17 = nullptr;
    QLabel *Label18 = nullptr;
    QLabel *Label19 = nullptr;
    QLabel *Label9 = nullptr;
    QPushButton *BitBtn9 = nullptr;
    QLabel *Label10 = nullptr;
    QFrame *Bevel4 = nullptr;
    QLabel *Label16 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label15 = nullptr;

    // Findings page of the built-in checker, and the progress of a running
    // check beside the page tabs.
    FindingsPage *TabSheet4 = nullptr;    // "チェック結果"
    MapPage *TabSheet5 = nullptr;         // "地図"
    TimetablePage *TabSheet6 = nullptr;   // "時刻表"
    ServiceDaysPage *TabSheet7 = nullptr; // "運行日"
    FaresPage *TabSheet8 = nullptr;       // "運賃表"
    ComparePage *TabSheet9 = nullptr;     // "新旧比較"
    QFrame *Panel_check = nullptr;
    QLabel *Label_check_stage = nullptr;
    QProgressBar *ProgressBar_check = nullptr;
    QPushButton *btn_check_cancel = nullptr;
    CheckRunner *CheckRunner1 = nullptr;

    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QMenu *PopupMenu_grid = nullptr;
    QAction *menu_blank = nullptr;
    QAction *menu_ins = nullptr;
    QAction *btn_Del = nullptr;
    QAction *N2 = nullptr;
    QAction *menu_ins_copy = nullptr;
    QAction *N1 = nullptr;
    QAction *menu_right = nullptr;
    QAction *N3 = nullptr;
    QAction *menu_feeld_Del = nullptr;
    QAction *menu_add_field = nullptr;
    QAction *N4 = nullptr;
    QAction *N5 = nullptr;
    QAction *N6 = nullptr;
    QAction *menu_undo = nullptr;   // "元に戻す", also Ctrl+Z
    QAction *menu_redo = nullptr;   // "やり直し", also Ctrl+Y and Ctrl+Shift+Z
    QFileDialog *OpenDialog1 = nullptr;

    // The table's edit history; its clean state is the last load or save.
    EditHistory *const UndoStack = Document->History();
    // The quiet mark beside the save button while edits are unsaved.
    QLabel *Label_unsaved = nullptr;
    // Find, replace and go to a row, under the grid.
    FindBar *FindBar1 = nullptr;
    QAction *act_find = nullptr;      // Ctrl+F
    QAction *act_replace = nullptr;   // Ctrl+H
    QAction *act_goto = nullptr;      // Ctrl+G
    QAction *act_save = nullptr;      // Ctrl+S, as the save button

    // Whether the grid's menu opens on a right click (off in copy mode).
    bool PopupMenu_gridAutoPopup = true;

    // Blink counters of the window's indicators.
    int FileBlinkCount = 0;
    int DriveBlinkCount = 11;

    // --- handlers: start and end ------------------------------------------
    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void FormResize(QObject *Sender);
    void FormClose(QObject *Sender, int &Action);

    // --- indicators and always-on-top --------------------------------------
    void Timer1Timer(QObject *Sender);
    void Timer2Timer(QObject *Sender);
    void chk_topmostClick(QObject *Sender);
    void Label4Click(QObject *Sender);
    void BitBtn5Click(QObject *Sender);
    void Panel1MouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Panel2MouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Memo_helpClick(QObject *Sender);
    void dir1Enter(QObject *Sender);
    void dir1MouseEnter(QObject *Sender);
    void DriveComboBox1Enter(QObject *Sender);
    void DriveComboBox1MouseEnter(QObject *Sender);
    void cmb_filenameEnter(QObject *Sender);

    // --- loading, folders, saving ----------------------------------------
    void cmb_filenameChange(QObject *Sender);
    void btn_gtfs_openClick(QObject *Sender);
    void dir1Change(QObject *Sender);
    void DriveComboBox1Change(QObject *Sender);
    void BitBtn1Click(QObject *Sender);
    void WMDropFiles(QObject *Sender, const QStringList &Paths);
    // The folder or file named on the command line (or by the file manager):
    // a folder opens as if dropped; a text file opens its folder and is
    // loaded as if picked in the file chooser; anything else is refused with
    // the message of a failed drop.
    void OpenStartPath(const QString &Path);
    void btn_saveClick(QObject *Sender);
    // Saves the table as the save button does (into the changed folder, or
    // over its file when asked), with its messages; true when it was written.
    bool SaveTable();

    // --- unsaved edits and the changed folder --------------------------------
    // Asks whether the table's unsaved edits are saved before the table is
    // dropped: true to go on ("保存" that saved, or "保存しない"), false to
    // stay ("キャンセル", or a save that failed). A clean table asks nothing.
    // The name of the file the table holds, as the file chooser lists it.
    QString TableFileName() const;
    // The path the table was read from or last saved to; empty without a file.
    QString TablePath() const { return m_tablePath; }
    // The folder a pick of Name reads from: the feed folder, or its changed
    // folder when that holds a saved Name (asked when both are there).
    QString PickedFileFolder(const QString &Name);
    // Whether a save may replace Path: asked when it is a file in a changed
    // folder that the table was not read from.
    bool MayReplaceSavedFile(const QString &Path);
    // The table now holds Name, read from or saved to Path.
    void SetTableSource(const QString &Name, const QString &Path);
    void UpdateSourceLabel();
    // Opens File as read from FileFolder (the feed folder or its changed
    // folder) the way the user would: the folder list, the chooser and the
    // load, after the question about unsaved edits; ThroughFeed opens a file
    // of the changed folder from the feed folder, as its saved version. The
    // table that holds it already is kept. True when the table holds File.
    bool OpenFeedFile(const QString &FileFolder, const QString &File, bool ThroughFeed);

    // --- row and field commands ---------------------------------------------
    void btn_add_yClick(QObject *Sender);
    void menu_insClick(QObject *Sender);
    void btn_DelClick(QObject *Sender);
    void menu_ins_copyClick(QObject *Sender);
    void menu_rightClick(QObject *Sender);
    void menu_feeld_DelClick(QObject *Sender);
    void menu_add_fieldClick(QObject *Sender);

    // --- copy mode and grid input ---------------------------------------------
    void N5Click(QObject *Sender);
    void BitBtn2Click(QObject *Sender);
    void BitBtn6Click(QObject *Sender);
    void BitBtn7Click(QObject *Sender);
    void PopupMenu_gridPopup(QObject *Sender);
    void PopupMenu_gridChange(QObject *Sender);
    void grid1KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift);
    // Opens the grid's menu at globalPos (a place on the screen). A right
    // click on a cell makes that cell current first; over the header row or
    // the row labels, or by the menu key, the menu acts on the current cell.
    void ShowGridMenu(const QPoint &globalPos, bool byMouse = true);
    // Deletes the selected rows in copy mode (the Delete key), as one step.
    void DeleteSelectedRows(QObject *Sender);

    // --- undo and redo ------------------------------------------------------
    void menu_undoClick(QObject *Sender);
    void menu_redoClick(QObject *Sender);
    // A cell editor stored a new text: one step.
    void grid1CellEdited(int ACol, int ARow, const QByteArray &Before);
    // Adds a step whose change is already made to the history.
    void RecordStep(TableStep *Step);
    // Forgets the history: the table as it now is counts as loaded (a load,
    // an emptied table).
    void ForgetHistory();
    // The table as it now is counts as saved.
    void MarkSaved();
    // Whether the table holds edits made since the last load or save.
    bool HasUnsavedEdits() const;

    // --- find, replace, go to a row --------------------------------------------
    void FindShow(QObject *Sender, bool Replace);
    void GoToShow(QObject *Sender);
    void FindNextClick(QObject *Sender, bool Backward);
    void FindCountClick(QObject *Sender);
    void ReplaceClick(QObject *Sender);
    void ReplaceAllClick(QObject *Sender);
    void GoToRowClick(QObject *Sender);
    void FindCloseClick(QObject *Sender);
    // Places the grid, the find bar and the panels of the editor page.
    void ArrangeEditorPage();

    // --- stop names, help, template, validation, links -----------------------
    void Label2DblClick(QObject *Sender);
    void grid1Click(QObject *Sender);
    void grid1MouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void grid1SelectCell(QObject *Sender, int ACol, int ARow, bool &CanSelect);
    void btn_createClick(QObject *Sender);
    // "新しいフィードを作る" (frm_main_newfeed.cpp): the dialog, then the new
    // folder opened as a drop opens it and checked.
    void btn_new_feedClick(QObject *Sender);
    void OpenNewFeed(const QString &Folder);
    void btn_v_checkClick(QObject *Sender);
    void BitBtn9Click(QObject *Sender);
    // The texts that describe the checks on both pages: the outside
    // validator's while it is installed, else the built-in checker's with the
    // folder its report goes to. Looked up at start-up and at every check.
    void ShowCheckerTexts();
    // The built-in checker: started by both checks, shown on TabSheet4.
    // unsaved: the table's texts read in place of the saved files.
    bool StartBuiltinCheck(const QString &Path, std::map<QString, QByteArray> Unsaved = {});
    // "修正" on a finding (Finding) and "安全な修正をすべて適用" (null):
    // the checker's certain mends, made on the table as one step when they
    // touch only the file it shows, else written into the changed folder as
    // one set of files; then the feed is checked again (frm_main_fixes.cpp).
    void ApplySafeFixes(const check::Finding *Finding);
    // "読みを提案" (the page's button, or the grid's menu on translations.txt):
    // the readings confirmed in the dialog written as rows of
    // translations.txt, then the check again (frm_main_readings.cpp).
    QAction *menu_readings = nullptr;
    void BuildReadings();
    void ProposeReadings(QObject *Sender);
    void grid_findingsDblClick(QObject *Sender, const check::Finding &Finding);
    void btn_open_reportClick(QObject *Sender);
    void btn_check_cancelClick(QObject *Sender);

    // --- the feed's pages (frm_main_pages.cpp): what a page asks of the window
    bool OpenInTable(const QString &Folder, const QString &File) override;
    void ShowInTable(int Column, int Row) override;
    bool MayDropTable() override;
    void ShowStatus(const QString &Message) override;
    void HideStatus() override;
    void ShowCheckResult(const check::Result &Result) override;
    void btn_ex_openMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void BitBtn3MouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void BitBtn4MouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

    // --- shared routines ------------------------------------------------------
    void ClearTable();
    QString FindFieldHelp(const QString &FieldName) const;
    // --- the edition of the standard (frm_main_edition.cpp) ---
    QLabel *Label_edition = nullptr;    // "規格：第3版（推定：…）", the help pane's caption
    QComboBox *cmb_edition = nullptr;   // 自動 / 初版 / 第2版 / 第3版 / 第4.0版
    void BuildEditionBox();
    // The box's choice: 0 for 自動, else the edition's number.
    int ChosenEdition() const;
    // The edition chosen, else the one guessed from the feed folder.
    Edition EditionInForce() const;
    // Guesses the folder's edition and shows its saved choice.
    void UpdateEdition();
    void cmb_editionChange(QObject *Sender);
    // "新しい版の形式に変換": the folder's feed made to the 3rd or 4th
    // edition's layout in its changed folder, after showing what it writes.
    void btn_convert_editionClick(QObject *Sender);
    void ShowEdition();
    // The help table of the edition in force.
    const LineBuffer &HelpTableInForce() const;
    int ConfirmBox(const QString &Title, const QString &Text, int Kind);
    // Replaces the help table by gtfs_help.txt beside the program, if present.
    void LoadHelpOverride();
    // Whether the last load read its file completely (a partial table is never
    // saved over its file).
    bool &TableIsComplete = Document->TableIsComplete;
    // Whether the chosen file held nothing, so that the table still shows
    // the file before it.
    bool &ChosenFileIsEmpty = Document->ChosenFileIsEmpty;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void BuildLayout();
    void BuildHeaderPanel();
    void BuildFilePanel();
    void BuildGrid();
    void BuildHelpArea();
    void BuildFloatingPanels();
    void BuildZipCheckPage();
    void BuildMenuAndTimers();
    void BuildCheckResults();
    void BuildNewFeedButton();
    void BuildFeedPages();
    void BindEvents();
    void BuildUndo();
    void BuildFindBar();
    void UpdateUndoItems();
    void UpdateUnsavedMark();
    // A command failed halfway: its change is in the table but not in the
    // history, so the history cannot be trusted any more.
    void LoseHistory();

    // Puts the file chooser back on the table's file, quietly.
    void SelectTableFileQuietly();

    // Where the next pick reads from when the changed folder holds the file.
    enum class OpenSource { Ask, Original, Changed };
    OpenSource m_nextSource = OpenSource::Ask;
    // The table's file: its name in the chooser and the path it was read
    // from or last saved to; empty while the table holds no file.
    QString m_tableFile;
    QString m_tablePath;
    // Above zero while the user has already agreed to drop the table, so the
    // steps of one way out do not ask again.
    int m_dropAgreed = 0;
    LineBuffer m_editionHelp;   // the help table of an edition after the first
    bool m_shownOnce = false;
};

QString DesktopDir();

void OpenInExplorer(const QString &Target);

extern TForm1 *Form1;
