// The built-in checker in the window: the page "チェック結果" after the two
// pages of the notebook, the progress of a running check beside the page
// tabs, and the way from a finding to its cell in the editor.
//
// A check runs on a thread of its own (CheckRunner), so the window keeps
// answering; both check buttons stay disabled until it is done, so a second
// press cannot start another. Its report goes beside the program: to
// "chk.html" when no outside validator is installed; when one is, that name is
// the validator's, as it always was, and the built-in report goes to
// "chk_builtin.html" instead, so neither report overwrites the other and
// "レポートを開く" always opens the report of the findings on the page.
#include "forms/frm_main_form.h"

#include "forms/check_runner.h"
#include "forms/findings_page.h"
#include "forms/ui_helpers.h"
#include "io/changed_folder.h"
#include "tools/check_script.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/drive_combo.h"
#include "platform/gui/string_grid.h"
#include "tools/program_files.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeView>

#include <algorithm>

namespace {

QString BuiltinReportPath()
{
    return BesideProgramDir()
           + (ValidatorInstalledBesideProgram() ? QStringLiteral("chk_builtin.html") : QStringLiteral("chk.html"));
}

} // namespace

void TForm1::BuildCheckResults()
{
    TabSheet4 = new FindingsPage;
    PageControl1->addTab(TabSheet4, QStringLiteral("チェック結果"));

    Panel_check = new QFrame;
    Panel_check->setObjectName(QStringLiteral("Panel_check"));
    auto *row = new QHBoxLayout(Panel_check);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(6);
    Label_check_stage = new QLabel(Panel_check);
    Label_check_stage->setObjectName(QStringLiteral("Label_check_stage"));
    Label_check_stage->setFont(ui::Font(12, true));
    ui::SetTextColour(Label_check_stage, QColor(255, 0, 0));
    ProgressBar_check = new QProgressBar(Panel_check);
    ProgressBar_check->setObjectName(QStringLiteral("ProgressBar_check"));
    ProgressBar_check->setRange(0, 100);
    ProgressBar_check->setFixedWidth(160);
    ProgressBar_check->setFont(ui::Font(11));
    btn_check_cancel = new QPushButton(QStringLiteral("中止"), Panel_check);
    btn_check_cancel->setObjectName(QStringLiteral("btn_check_cancel"));
    btn_check_cancel->setFont(ui::Font(12));
    row->addWidget(Label_check_stage);
    row->addWidget(ProgressBar_check);
    row->addWidget(btn_check_cancel);
    PageControl1->setCornerWidget(Panel_check, Qt::TopRightCorner);
    Panel_check->hide();

    CheckRunner1 = new CheckRunner(this);
    CheckRunner1->setObjectName(QStringLiteral("CheckRunner1"));

    connect(CheckRunner1, &CheckRunner::Progress, this, [this](int percent, const QString &stage) {
        ProgressBar_check->setValue(std::clamp(percent, 0, 100));
        Label_check_stage->setText(stage.isEmpty() ? QStringLiteral("チェック中です") : stage);
    });
    connect(CheckRunner1, &CheckRunner::Finished, this, [this](std::shared_ptr<const CheckRunner::Outcome> outcome) {
        Panel_check->hide();
        btn_v_check->setEnabled(true);
        BitBtn9->setEnabled(true);
        // A cancelled check leaves the page with the last finished one.
        if (outcome->result.status == check::Result::Status::Cancelled)
            return;
        TabSheet4->ShowResult(outcome->result, outcome->reportPath, outcome->reportError);
        QStringList notes{check::LayerSummary(outcome->result)};
        if (!outcome->unsaved.isEmpty())
            notes << QStringLiteral("保存していない「%1」の変更を含めてチェックしました").arg(outcome->unsaved.join(QStringLiteral("」「")));
        notes.removeAll(QString());
        TabSheet4->SetNote(notes.join(QStringLiteral("。")));
        Session->SetCheck(outcome->result.path, outcome->result.zip, outcome->result.findings);
        PageControl1->setCurrentWidget(TabSheet4);
        TabSheet4->grid_findings->setFocus();
    });
    connect(TabSheet4, &FindingsPage::FindingActivated, this,
            [this](const check::Finding &finding) { grid_findingsDblClick(TabSheet4->grid_findings, finding); });
    connect(TabSheet4, &FindingsPage::ReportRequested, this,
            [this] { btn_open_reportClick(TabSheet4->btn_open_report); });
    connect(TabSheet4, &FindingsPage::ConvertRequested, this, [this] { btn_convert_editionClick(TabSheet4->btn_convert_edition); });
    connect(TabSheet4, &FindingsPage::FixRequested, this, [this](const check::Finding &finding) {
        const check::Finding copy = finding;   // the page's findings go with the next check
        ApplySafeFixes(&copy);
    });
    connect(TabSheet4, &FindingsPage::FixAllRequested, this, [this] { ApplySafeFixes(nullptr); });
    connect(btn_check_cancel, &QPushButton::clicked, this, [this] { btn_check_cancelClick(btn_check_cancel); });
}

bool TForm1::StartBuiltinCheck(const QString &Path, std::map<QString, QByteArray> Unsaved)
{
    check::Options options;
    options.edition = SavedEditionChoice(Path);
    if (!CheckRunner1->Start(Path, BuiltinReportPath(), options, std::move(Unsaved)))
        return false;
    btn_v_check->setEnabled(false);
    BitBtn9->setEnabled(false);
    ProgressBar_check->setValue(0);
    Label_check_stage->setText(QStringLiteral("チェック中です"));
    Panel_check->show();
    return true;
}

void TForm1::btn_check_cancelClick(QObject *)
{
    CheckRunner1->Cancel();
    Label_check_stage->setText(QStringLiteral("中止しています"));
}

void TForm1::btn_open_reportClick(QObject *)
{
    const QString report = TabSheet4->ReportPath();
    if (report.isEmpty())
        return;
    if (!QFileInfo::exists(report)) {
        ShowMessage(QStringLiteral("×チェック結果のファイルが見つかりません。"));
        return;
    }
    try {
        OpenInExplorer(report);
    } catch (...) {
    }
}

// Opens the finding's file as the user would (folder list, chooser, load),
// unless the chooser already shows it, and makes the finding's cell current.
// The table's row r is the file's record r (the header is row 0); its column
// c + 1 is the header's field c (column 0 holds the row labels).
void TForm1::grid_findingsDblClick(QObject *, const check::Finding &Finding)
{
    if (TabSheet4->CheckedZip() || Finding.file.isEmpty())
        return;
    // The file the finding came from: in a check laid over the feed, the
    // changed folder's file is opened from the feed folder as its saved
    // version, so the user stays in the feed they checked.
    const QString fileFolder = TabSheet4->FolderOf(Finding);
    if (!QFileInfo(QDir(fileFolder).filePath(Finding.file)).isFile()) {
        ShowMessage(QStringLiteral("×%1 はフォルダにないため、開けません。").arg(Finding.file));
        return;
    }
    const bool throughFeed = changedfolder::IsChangedFolder(fileFolder)
                             && !changedfolder::IsChangedFolder(TabSheet4->CheckedPath());
    if (!OpenFeedFile(fileFolder, Finding.file, throughFeed))
        return;

    PageControl1->setCurrentWidget(TabSheet1);
    grid1->setFocus();
    // A finding about the whole file leaves the cell where the load put it.
    if (Finding.record < 0 && Finding.column < 0)
        return;
    if (grid1->ColCount() < 2 || grid1->RowCount() < 2)
        return;
    const int col = std::clamp(Finding.column >= 0 ? Finding.column + 1 : 1, 1, grid1->ColCount() - 1);
    const int row = std::clamp(Finding.record >= 1 ? Finding.record : 1, 1, grid1->RowCount() - 1);
    grid1->setCol(col);
    grid1->setRow(row);
    // In view also when the cell already was the current one: its row in the
    // middle, its column moved only as far as it must be.
    const QModelIndex cell = grid1->model()->index(row - 1, col - 1);
    QScrollBar *across = grid1->horizontalScrollBar();
    const int left = across->value();
    grid1->scrollTo(cell, QAbstractItemView::PositionAtCenter);
    across->setValue(left);
    grid1->scrollTo(cell, QAbstractItemView::EnsureVisible);
}
