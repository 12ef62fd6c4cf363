// The findings page: built once, filled anew after every finished check.
#include "forms/findings_page.h"

#include "check/edition_guess.h"

#include "check/report.h"
#include "forms/findings_model.h"
#include "forms/ui_helpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>
#include <set>

namespace {

const QColor kTitleGreen(0, 128, 0);
const QColor kDarkRed(187, 0, 0);

// Enter on a finding does what a double-click does; on a rule's line it
// opens or closes the line, as a double-click does.
class FindingsTree : public QTreeView
{
public:
    using QTreeView::QTreeView;
    // Called with the view's index, one of the proxy, when Enter is pressed on a finding; while it
    // is empty, Enter does nothing there.
    std::function<void(const QModelIndex &)> onEnter;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QModelIndex current = currentIndex();
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && current.isValid()) {
            // A tree keeps a row's expansion at its first column, while the current index may lie
            // in another, hence siblingAtColumn(0).
            if (!current.parent().isValid())
                setExpanded(current.siblingAtColumn(0), !isExpanded(current.siblingAtColumn(0)));
            else if (onEnter)
                onEnter(current);
            return;
        }
        QTreeView::keyPressEvent(event);
    }
};

QCheckBox *SeverityBox(QWidget *parent, const char *name, const QString &text, const QColor &colour)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    // Ticked from the start, as FindingsFilter lets every severity through at first. The toggled
    // handlers are connected later, so this sets off no filtering.
    box->setChecked(true);
    box->setFont(ui::Font(13, true));
    ui::SetTextColour(box, colour);
    return box;
}

// Builds a piece of rich text; the label goes in unescaped, so callers must pass text free of
// markup.
QString Count(const char *colour, const QString &label, qint64 n)
{
    return QStringLiteral("<span style=\"color:%1\">%2 %3件</span>")
        .arg(QLatin1String(colour), label, QString::number(n));
}

} // namespace

// Builds the widgets from top to bottom, then connects them. The buttons that need a result start
// disabled; ShowResult and UpdateMapAction enable them as the result and the current row allow.
FindingsPage::FindingsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet4"));
    ui::SetBackground(this, QColor(255, 255, 240));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(12, 8, 12, 8);
    page->setSpacing(6);

    auto *top = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    Label_target = new QLabel(this);
    Label_target->setObjectName(QStringLiteral("Label_target"));
    Label_target->setFont(ui::Font(12));
    Label_target->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label_target->setWordWrap(true);
    Label_target->setText(QStringLiteral(
        "まだチェックしていません。編集ページの「GTFSチェック開始」でフォルダを、"
        "「公開前のZipチェック」ページのボタンでzipファイルをチェックできます。"));
    Label_counts = new QLabel(this);
    Label_counts->setObjectName(QStringLiteral("Label_counts"));
    Label_counts->setFont(ui::Font(20, true));
    Label_counts->setTextFormat(Qt::RichText);
    Label_counts->setWordWrap(true);
    Label_note = new QLabel(this);
    Label_note->setObjectName(QStringLiteral("Label_note"));
    Label_note->setFont(ui::Font(13, true));
    Label_note->setWordWrap(true);
    Label_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui::SetTextColour(Label_note, kTitleGreen);
    Label_note->hide();
    texts->addWidget(Label_target);
    texts->addWidget(Label_counts);
    texts->addWidget(Label_note);
    top->addLayout(texts, 1);
    btn_open_report = new QPushButton(QStringLiteral("レポートを開く"), this);
    btn_open_report->setObjectName(QStringLiteral("btn_open_report"));
    btn_open_report->setFont(ui::Font(14, true));
    ui::SetTextColour(btn_open_report, QColor(0, 128, 255));
    btn_open_report->setMinimumSize(150, 40);
    btn_open_report->setEnabled(false);
    btn_open_report->setToolTip(QStringLiteral("チェック結果のページ（chk.html）をブラウザで開きます。"));
    top->addWidget(btn_open_report, 0, Qt::AlignTop);
    btn_show_on_map = new QPushButton(QStringLiteral("地図で見る"), this);
    btn_show_on_map->setObjectName(QStringLiteral("btn_show_on_map"));
    btn_show_on_map->setFont(ui::Font(14, true));
    btn_show_on_map->setMinimumSize(120, 40);
    btn_show_on_map->setEnabled(false);
    btn_show_on_map->setToolTip(QStringLiteral("選んだ指摘の場所を「地図」のページで表示します。"));
    top->addWidget(btn_show_on_map, 0, Qt::AlignTop);
    btn_convert_edition = new QPushButton(QStringLiteral("新しい版の形式に変換"), this);
    btn_convert_edition->setObjectName(QStringLiteral("btn_convert_edition"));
    btn_convert_edition->setFont(ui::Font(12));
    btn_convert_edition->setMinimumSize(150, 40);
    btn_convert_edition->setToolTip(QStringLiteral("フォルダのフィードを第3版・第4.0版の形式にして変更フォルダに書き込みます。"));
    connect(btn_convert_edition, &QPushButton::clicked, this, &FindingsPage::ConvertRequested);
    top->addWidget(btn_convert_edition, 0, Qt::AlignTop);
    auto *fixes = new QVBoxLayout;
    fixes->setSpacing(4);
    btn_fix = new QPushButton(QStringLiteral("修正"), this);
    btn_fix->setObjectName(QStringLiteral("btn_fix"));
    btn_fix->setFont(ui::Font(12, true));
    btn_fix->setMinimumSize(80, 30);
    btn_fix->setEnabled(false);
    btn_fix->setToolTip(QStringLiteral("選んだ指摘を、確実に直せる方法で直します（元に戻せます）。"));
    btn_fix_all = new QPushButton(QStringLiteral("安全な修正をすべて適用"), this);
    btn_fix_all->setObjectName(QStringLiteral("btn_fix_all"));
    btn_fix_all->setFont(ui::Font(12));
    btn_fix_all->setMinimumSize(150, 30);
    btn_fix_all->setEnabled(false);
    btn_readings = new QPushButton(QStringLiteral("読みを提案"), this);
    btn_readings->setObjectName(QStringLiteral("btn_readings"));
    btn_readings->setFont(ui::Font(12));
    btn_readings->setMinimumSize(100, 30);
    btn_readings->setEnabled(false);
    auto *firstFixes = new QHBoxLayout;
    firstFixes->setSpacing(4);
    firstFixes->addWidget(btn_fix);
    firstFixes->addWidget(btn_readings);
    fixes->addLayout(firstFixes);
    fixes->addWidget(btn_fix_all);
    top->addLayout(fixes);
    page->addLayout(top);

    // The filter row gives way in a narrow window: the file choice and the
    // text box shrink to a few characters, and the count wraps.
    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    chk_error = SeverityBox(this, "chk_error", QStringLiteral("エラー"), QColor(198, 40, 40));
    chk_warning = SeverityBox(this, "chk_warning", QStringLiteral("警告"), QColor(178, 106, 0));
    chk_info = SeverityBox(this, "chk_info", QStringLiteral("情報"), QColor(30, 115, 190));
    filters->addWidget(chk_error);
    filters->addWidget(chk_warning);
    filters->addWidget(chk_info);
    filters->addSpacing(8);
    auto *fileLabel = new QLabel(QStringLiteral("ファイル："), this);
    fileLabel->setFont(ui::Font(12));
    filters->addWidget(fileLabel);
    cmb_findings_file = new QComboBox(this);
    cmb_findings_file->setObjectName(QStringLiteral("cmb_findings_file"));
    cmb_findings_file->setFont(ui::Font(12));
    cmb_findings_file->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmb_findings_file->setMinimumContentsLength(10);
    cmb_findings_file->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    cmb_findings_file->setMaxVisibleItems(25);
    filters->addWidget(cmb_findings_file, 2);
    filters->addSpacing(8);
    edt_findings_filter = new QLineEdit(this);
    edt_findings_filter->setObjectName(QStringLiteral("edt_findings_filter"));
    edt_findings_filter->setFont(ui::Font(12));
    edt_findings_filter->setPlaceholderText(QStringLiteral("内容・項目・ルールで絞り込み"));
    edt_findings_filter->setClearButtonEnabled(true);
    edt_findings_filter->setMinimumWidth(120);
    filters->addWidget(edt_findings_filter, 3);
    Label_shown = new QLabel(this);
    Label_shown->setObjectName(QStringLiteral("Label_shown"));
    Label_shown->setFont(ui::Font(12));
    Label_shown->setWordWrap(true);
    Label_shown->setMinimumWidth(90);
    filters->addWidget(Label_shown, 1);
    page->addLayout(filters);

    // Three layers: Model holds the findings, Filter wraps it, the tree shows Filter. Indexes from
    // the view therefore belong to Filter and pass through mapToSource before Model can read them.
    Model = new FindingsModel(this);
    Filter = new FindingsFilter(Model, this);
    auto *tree = new FindingsTree(this);
    tree->onEnter = [this](const QModelIndex &index) {
        if (const check::Finding *f = FindingAt(index))
            emit FindingActivated(*f);
    };
    grid_findings = tree;
    grid_findings->setObjectName(QStringLiteral("grid_findings"));
    grid_findings->setFont(ui::Font(12));
    grid_findings->setModel(Filter);
    // This sorts at once by whatever the header indicates; ShowResult sets the order that a fresh
    // result starts with.
    grid_findings->setSortingEnabled(true);
    grid_findings->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_findings->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_findings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_findings->setAlternatingRowColors(true);
    grid_findings->setWordWrap(false);
    // The view measures one row and takes its height for all, which spares it work on long lists;
    // the rows must be equally high, so wrapping is off.
    grid_findings->setUniformRowHeights(true);
    grid_findings->setAllColumnsShowFocus(true);
    grid_findings->setIndentation(16);
    // A double-click on a rule's line opens or closes it.
    grid_findings->setExpandsOnDoubleClick(true);
    QHeaderView *header = grid_findings->header();
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->resizeSection(FindingsModel::ColSeverity, 84);
    header->resizeSection(FindingsModel::ColFile, 170);
    header->resizeSection(FindingsModel::ColLine, 64);
    header->resizeSection(FindingsModel::ColField, 150);
    header->resizeSection(FindingsModel::ColRule, 220);
    // The message takes what the other columns leave; its whole text is in
    // its tooltip.
    header->setSectionResizeMode(FindingsModel::ColMessage, QHeaderView::Stretch);
    header->setMinimumSectionSize(40);
    page->addWidget(grid_findings, 1);

    Label_hint = new QLabel(this);
    Label_hint->setObjectName(QStringLiteral("Label_hint"));
    Label_hint->setFont(ui::Font(12));
    ui::SetTextColour(Label_hint, kTitleGreen);
    page->addWidget(Label_hint);

    // The filter changes first and the count after, since UpdateShownCount reads the filter's
    // rows. The other filter controls follow the same order.
    connect(chk_error, &QCheckBox::toggled, this, [this](bool on) {
        Filter->SetSeverityShown(check::Severity::Error, on);
        UpdateShownCount();
    });
    connect(chk_warning, &QCheckBox::toggled, this, [this](bool on) {
        Filter->SetSeverityShown(check::Severity::Warning, on);
        UpdateShownCount();
    });
    connect(chk_info, &QCheckBox::toggled, this, [this](bool on) {
        Filter->SetSeverityShown(check::Severity::Info, on);
        UpdateShownCount();
    });
    connect(cmb_findings_file, &QComboBox::currentIndexChanged, this, [this] { ApplyFileFilter(); });
    connect(edt_findings_filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        Filter->SetText(text);
        UpdateShownCount();
    });
    // On a rule's line FindingAt gives null, so nothing is emitted and the double-click only opens
    // or closes it.
    connect(grid_findings, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (const check::Finding *f = FindingAt(index))
            emit FindingActivated(*f);
    });
    // What the user closed stays closed while the filter changes.
    connect(grid_findings, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { m_closedRules.insert(Model->CodeAt(Filter->mapToSource(index))); });
    // m_closedRules holds rule codes, not rows, because rows shift when the filter or the sort
    // changes. CodeAt reads the index without testing its model, so the mapping to the source must
    // come first.
    connect(grid_findings, &QTreeView::expanded, this,
            [this](const QModelIndex &index) { m_closedRules.remove(Model->CodeAt(Filter->mapToSource(index))); });
    // A reset makes the view forget which lines are open and spanned, so they are shaped anew.
    // These connections come after setModel, so the view has dealt with each signal before
    // ShapeRuleLines runs.
    connect(Filter, &QAbstractItemModel::modelReset, this, [this] { ShapeRuleLines(); });
    connect(Filter, &QAbstractItemModel::layoutChanged, this, [this] { ShapeRuleLines(); });
    // A rule that returns through the filter is a new row to the view, closed and not spanned.
    // Findings inserted under a rule have a valid parent and need no shaping.
    connect(Filter, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent) {
        if (!parent.isValid())
            ShapeRuleLines();
    });
    connect(btn_open_report, &QPushButton::clicked, this, [this] { emit ReportRequested(); });
    act_show_on_map = new QAction(QStringLiteral("地図で見る"), this);
    act_show_on_map->setObjectName(QStringLiteral("act_show_on_map"));
    act_show_on_map->setEnabled(false);
    grid_findings->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid_findings->addAction(act_show_on_map);
    // Menu entry and button share this handler. It asks again for the finding and its place at the
    // moment of the click; HasPlace may be unset, and then nothing is emitted.
    const auto showOnMap = [this] {
        if (const check::Finding *finding = CurrentFinding(); finding && HasPlace && HasPlace(*finding))
            emit MapRequested(*finding);
    };
    connect(act_show_on_map, &QAction::triggered, this, showOnMap);
    connect(btn_show_on_map, &QPushButton::clicked, this, showOnMap);
    act_fix = new QAction(QStringLiteral("修正"), this);
    act_fix->setObjectName(QStringLiteral("act_fix"));
    act_fix->setEnabled(false);
    grid_findings->addAction(act_fix);
    // Needs a finding with a kind of fix, from a folder: a rule's line, a finding without a fix or
    // a result from a zip emits nothing.
    const auto fix = [this] {
        if (const check::Finding *finding = CurrentFinding(); finding && finding->fix != check::FixKind::None && !m_zip)
            emit FixRequested(*finding);
    };
    connect(act_fix, &QAction::triggered, this, fix);
    connect(btn_fix, &QPushButton::clicked, this, fix);
    connect(btn_fix_all, &QPushButton::clicked, this, [this] {
        if (m_fixable > 0 && !m_zip)
            emit FixAllRequested();
    });
    connect(btn_readings, &QPushButton::clicked, this, [this] {
        if (m_missingReadings > 0 && !m_zip)
            emit ReadingsRequested();
    });
    // setModel creates the selection model, so this connection has to come after it; another
    // setModel would bring a new selection model without it. UpdateMapAction sets the fix controls
    // too.
    connect(grid_findings->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateMapAction(); });
}

// Takes over a finished check: first the state and the buttons, then the header texts, the file
// list, the tree and the hint. The order matters from the file list on: the file filter and the
// closed rules are reset before the new findings arrive, and the sort, the shown count and the
// actions follow them.
void FindingsPage::ShowResult(const check::Result &result, const QString &reportPath, const QString &reportError)
{
    m_path = result.path;
    m_zip = result.zip;
    // m_layer starts from an empty Result and takes only the paths, the zip flag and the changed
    // files; the findings and totals are left out.
    m_layer = check::Result();
    m_layer.path = result.path;
    m_layer.zip = result.zip;
    m_layer.feedFolder = result.feedFolder;
    m_layer.changedFolder = result.changedFolder;
    m_layer.changedFiles = result.changedFiles;
    m_reportPath = reportPath;
    m_fixable = 0;
    // Each comparison adds 0 or 1. The sum covers the findings listed, not those that were only
    // counted.
    for (const check::Finding &f : result.findings)
        m_fixable += f.fix != check::FixKind::None;
    btn_fix_all->setEnabled(m_fixable > 0 && !result.zip);
    // Names without a reading, or no translations.txt at all (no name has one).
    m_missingReadings = int(std::count_if(result.findings.begin(), result.findings.end(), [](const check::Finding &f) {
        // Two stop names without a reading and a missing translations.txt give 3. The number is
        // only tested against zero, so it need not equal the number of stops.
        return f.code == QLatin1String("missing_stop_name_reading")
               || (f.file == QLatin1String("translations.txt")
                   && (f.code == QLatin1String("missing_recommended_file") || f.code == QLatin1String("missing_required_file")));
    }));
    btn_readings->setEnabled(m_missingReadings > 0 && !result.zip);
    btn_readings->setToolTip(result.zip ? QStringLiteral("zipファイルには書き込めません。フォルダをチェックしてください。")
                             : m_missingReadings > 0 ? QStringLiteral("読みのない停留所名に読みを提案します。確定したものだけを書き込みます。")
                                                     : QStringLiteral("読みのない停留所名はありません。"));
    btn_fix_all->setToolTip(result.zip ? QStringLiteral("zipファイルは直せません。フォルダをチェックしてください。")
                                       : QStringLiteral("確実に直せる指摘（%1件）をまとめて直し、もう一度チェックします。").arg(m_fixable));

    QString target = (result.zip ? QStringLiteral("zipファイル：") : QStringLiteral("フォルダ："))
                     + QDir::toNativeSeparators(result.path);
    if (result.checkedAt.isValid())
        target += QStringLiteral("　　チェック日時：") + result.checkedAt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    target += QStringLiteral("（%1秒）").arg(double(result.elapsedMs) / 1000.0, 0, 'f', 1);
    if (result.status != check::Result::Status::Unreadable)
        target += QStringLiteral("　　") + check::EditionLine(result.edition, result.editionChosen, result.editionSignals);
    Label_target->setText(target);

    QString counts;
    if (result.status == check::Result::Status::Unreadable) {
        // The failure text is escaped because the label renders HTML: a < in it would otherwise
        // start a tag.
        counts = QStringLiteral("<span style=\"color:#c62828\">%1</span>").arg(result.failure.toHtmlEscaped());
    } else {
        counts = Count("#c62828", QStringLiteral("エラー"), result.errors) + QStringLiteral("　")
                 + Count("#b26a00", QStringLiteral("警告"), result.warnings) + QStringLiteral("　")
                 + Count("#1e73be", QStringLiteral("情報"), result.infos);
        // The totals may exceed what is listed: 1500 counted and 1000 listed give 500 left out.
        const qint64 total = result.errors + result.warnings + result.infos;
        const qint64 listed = qint64(result.findings.size());
        if (total > listed)
            counts += QStringLiteral("<span style=\"font-size:13px;font-weight:normal\">　（うち %1件は省略）</span>")
                          .arg(total - listed);
        // Zero errors alone do not earn this line; the check must also have the status Done.
        if (result.status == check::Result::Status::Done && result.errors == 0) {
            counts += QStringLiteral("<span style=\"color:#2e7d32;font-size:15px\">　%1</span>")
                          .arg(result.warnings == 0 ? QStringLiteral("◎エラーも警告もありません。")
                                                    : QStringLiteral("◎エラーはありません。警告は内容を確かめてください。"));
        }
    }
    Label_counts->setText(counts);

    // Files in the checker's order: the feed-wide findings first, then the
    // standard's files.
    std::vector<QString> files;
    // The set only recognises repeats; the vector keeps the order of first appearance, which a set
    // would sort away.
    std::set<QString> seen;
    for (const check::Finding &f : result.findings) {
        if (seen.insert(f.file).second)
            files.push_back(f.file);
    }
    {
        // Clearing the box and adding its first item change the current index; unblocked, each
        // change would run ApplyFileFilter on the previous findings. The block ends with the
        // scope.
        const QSignalBlocker quiet(cmb_findings_file);
        cmb_findings_file->clear();
        // This entry must stay first: ApplyFileFilter takes index 0 to mean every file.
        cmb_findings_file->addItem(QStringLiteral("すべてのファイル"));
        // The text is for the reader, the data for the filter: the feed-wide entry shows a label
        // but carries the empty name its findings have.
        for (const QString &file : files)
            cmb_findings_file->addItem(file.isEmpty() ? QStringLiteral("（データ全体）") : file, file);
        cmb_findings_file->setCurrentIndex(0);
    }
    // The blocked signal did not reach the filter, so its file choice is reset by hand. The
    // severity boxes and the filter text are left alone and apply to the new result as well.
    Filter->SetFile(QString(), true);

    // A fresh result shows the rules of errors first, then of warnings, then
    // of notes, each in the rule list's order, all of them open; a rule's
    // findings in the checker's order (by file, line and field): the sort is
    // stable.
    m_closedRules.clear();
    // The reset runs ShapeRuleLines through modelReset, so the closed rules had to be cleared
    // before; otherwise rules closed in the last result would stay closed. Finding pointers from
    // the old result end here.
    Model->SetFindings(result.findings, result.countByCode);
    grid_findings->sortByColumn(FindingsModel::ColSeverity, Qt::AscendingOrder);
    ShapeRuleLines();
    // A note from an earlier result goes, so a caller with a new note sets it after ShowResult.
    SetNote(QString());
    UpdateShownCount();
    if (Filter->rowCount() > 0)
        grid_findings->scrollToTop();

    btn_open_report->setEnabled(!reportPath.isEmpty());
    // A report error takes precedence over the zip remark, and that over the usual hint; the
    // colour below follows the error alone.
    if (!reportError.isEmpty())
        Label_hint->setText(reportError);
    else if (result.zip)
        Label_hint->setText(QStringLiteral("zipファイルの中のファイルは、ここからは開けません。"));
    else
        Label_hint->setText(QStringLiteral("指摘をダブルクリックすると、そのファイルを開いて該当するセルに移動します。"
                                           "ルールの行のダブルクリックで、一覧を開閉します。"));
    ui::SetTextColour(Label_hint, reportError.isEmpty() ? kTitleGreen : kDarkRed);
    // Resetting a selection model emits no currentChanged, so without this call the buttons would
    // keep the state of the old selection.
    UpdateMapAction();
}

void FindingsPage::SetNote(const QString &note)
{
    Label_note->setText(note);
    Label_note->setVisible(!note.isEmpty());
}

// Turns an index of the view into a finding of Model; null for a rule's line, an invalid index or
// one not from Filter. The pointer holds until the next SetFindings.
const check::Finding *FindingsPage::FindingAt(const QModelIndex &viewIndex) const
{
    if (!viewIndex.isValid() || viewIndex.model() != Filter)
        return nullptr;
    return Model->FindingAt(Filter->mapToSource(viewIndex));
}

void FindingsPage::ApplyFileFilter()
{
    const int i = cmb_findings_file->currentIndex();
    // 0 is the entry for all files and -1 an empty box; both lift the restriction. For the others
    // any is false, so an empty name picks the feed-wide findings.
    if (i <= 0)
        Filter->SetFile(QString(), true);
    else
        Filter->SetFile(cmb_findings_file->itemData(i).toString(), false);
    UpdateShownCount();
}

void FindingsPage::UpdateShownCount()
{
    // Both numbers concern the listed findings; those left out of the list appear in Label_counts
    // only. With 40 of 200 passing the filter the text names both, and with all passing just the
    // total.
    const int shown = Filter->ShownFindings();
    const int all = Model->FindingCount();
    Label_shown->setText(shown == all ? QStringLiteral("%1件を表示").arg(all)
                                      : QStringLiteral("%1件中 %2件を表示").arg(QString::number(all), QString::number(shown)));
}

// Gives each visible rule's line its span and its open or closed state. It can run any number of
// times, since it leaves the lines as m_closedRules has them.
void FindingsPage::ShapeRuleLines()
{
    for (int g = 0; g < Filter->rowCount(); ++g) {
        const QModelIndex rule = Filter->index(g, 0);
        grid_findings->setFirstColumnSpanned(g, QModelIndex(), true);
        const bool open = !m_closedRules.contains(Model->CodeAt(Filter->mapToSource(rule)));
        if (grid_findings->isExpanded(rule) != open) {
            // Blocked so that the collapsed and expanded handlers do not take this for the user's
            // choice and change m_closedRules.
            const QSignalBlocker quiet(grid_findings);
            grid_findings->setExpanded(rule, open);
        }
    }
}

const check::Finding *FindingsPage::CurrentFinding() const
{
    return FindingAt(grid_findings->currentIndex());
}

// Brings the map and fix controls in line with the current row. Without HasPlace the map controls
// stay off, and for a zip the fix controls do.
void FindingsPage::UpdateMapAction()
{
    const check::Finding *finding = CurrentFinding();
    const bool on = finding && HasPlace && HasPlace(*finding);
    btn_show_on_map->setEnabled(on);
    act_show_on_map->setEnabled(on);
    const bool fixable = finding && finding->fix != check::FixKind::None && !m_zip;
    btn_fix->setEnabled(fixable);
    act_fix->setEnabled(fixable);
    btn_fix->setToolTip(fixable ? QStringLiteral("%1：この指摘を直します（元に戻せます）。").arg(check::FixKindLabel(finding->fix))
                                : QStringLiteral("選んだ指摘を、確実に直せる方法で直します（元に戻せます）。"));
}
