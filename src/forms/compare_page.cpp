/*
 * Compares two feeds and shows their differences as a tree of groups, summary lines and single
 * changes. Compare reads the paths from the two fields, keeps the result together with those
 * paths, and has Fill rebuild the tree. Double-clicks and both exports work from what was kept,
 * not from the fields, so editing a path changes nothing until the next comparison. Opening a
 * change and publishing leave through the page's own signals, which the constructor also connects
 * to its own slots.
 */
#include "forms/compare_page.h"

#include "feed/compare_summary.h"
#include "forms/page_export.h"
#include "io/whole_write.h"
#include "forms/ui_helpers.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>


namespace {

// Both values are stored in column 0 of the lines for single changes. Groups and summary lines
// carry neither, so the double-click handler finds an empty file name there and does nothing.
constexpr int kFileRole = Qt::UserRole;
constexpr int kRecordRole = Qt::UserRole + 1;

} // namespace

ComparePage::ComparePage(QWidget *parent) : FeedPage(parent)
{
    setObjectName(QStringLiteral("TabSheet9"));
    Parts = 0;
    connect(this, &ComparePage::ChangeActivated, this, &ComparePage::OpenChange);
    connect(this, &ComparePage::PublishRequested, this, &ComparePage::Publish);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    auto *grid = new QGridLayout;
    auto *oldLabel = new QLabel(QStringLiteral("前に公開したフィード"), this);
    auto *newLabel = new QLabel(QStringLiteral("新しいフィード"), this);
    edt_cmp_old = new QLineEdit(this);
    edt_cmp_old->setObjectName(QStringLiteral("edt_cmp_old"));
    edt_cmp_old->setPlaceholderText(QStringLiteral("フォルダまたは前回公開したzipファイル"));
    edt_cmp_new = new QLineEdit(this);
    edt_cmp_new->setObjectName(QStringLiteral("edt_cmp_new"));
    edt_cmp_new->setToolTip(QStringLiteral("「変更」フォルダがあれば、その中のファイルを重ねて読みます。"));
    btn_cmp_old_folder = ui::Button(this, "btn_cmp_old_folder", QStringLiteral("フォルダ…"));
    btn_cmp_old_zip = ui::Button(this, "btn_cmp_old_zip", QStringLiteral("zip…"));
    btn_cmp_new_folder = ui::Button(this, "btn_cmp_new_folder", QStringLiteral("フォルダ…"));
    btn_cmp_run = ui::Button(this, "btn_cmp_run", QStringLiteral("比較"));
    btn_cmp_run->setFont(ui::Font(13, true));
    // The casts give the braced list one element type; labels and line edits mixed would leave the
    // loop nothing to deduce.
    for (QWidget *w : {static_cast<QWidget *>(oldLabel), static_cast<QWidget *>(newLabel), static_cast<QWidget *>(edt_cmp_old),
                       static_cast<QWidget *>(edt_cmp_new)})
        w->setFont(ui::Font(12));
    grid->addWidget(oldLabel, 0, 0);
    grid->addWidget(edt_cmp_old, 0, 1);
    grid->addWidget(btn_cmp_old_folder, 0, 2);
    grid->addWidget(btn_cmp_old_zip, 0, 3);
    grid->addWidget(newLabel, 1, 0);
    grid->addWidget(edt_cmp_new, 1, 1);
    grid->addWidget(btn_cmp_new_folder, 1, 2);
    grid->addWidget(btn_cmp_run, 0, 4, 2, 1);
    page->addLayout(grid);
    Label_cmp_summary = new QLabel(this);
    Label_cmp_summary->setObjectName(QStringLiteral("Label_cmp_summary"));
    Label_cmp_summary->setFont(ui::Font(13, true));
    Label_cmp_summary->setWordWrap(true);
    // With the width hint ignored, a long summary or error wraps within the page instead of
    // pushing the window wider.
    Label_cmp_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    page->addWidget(Label_cmp_summary);
    tree_cmp = new QTreeWidget(this);
    tree_cmp->setObjectName(QStringLiteral("tree_cmp"));
    tree_cmp->setFont(ui::Font(12));
    tree_cmp->setHeaderLabels({QStringLiteral("種類"), QStringLiteral("ID"), QStringLiteral("内容")});
    // Lets the view take one row's height for all of them rather than measure each, which matters
    // with thousands of lines.
    tree_cmp->setUniformRowHeights(true);
    page->addWidget(tree_cmp, 1);
    auto *bottom = new QHBoxLayout;
    btn_cmp_html = ui::Button(this, "btn_cmp_html", QStringLiteral("HTMLに書き出す"));
    btn_cmp_csv = ui::Button(this, "btn_cmp_csv", QStringLiteral("CSVに書き出す"));
    btn_publish = ui::Button(this, "btn_publish", QStringLiteral("公開用ZIPを作成"));
    btn_publish->setFont(ui::Font(13, true));
    btn_publish->setToolTip(QStringLiteral("新しいフィードをチェックし、エラーがなければ公開用のzipファイルを書き出します。"));
    bottom->addWidget(btn_cmp_html);
    bottom->addWidget(btn_cmp_csv);
    bottom->addStretch(1);
    bottom->addWidget(btn_publish);
    page->addLayout(bottom);

    const auto chooseFolder = [this](QLineEdit *edit) {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("フィードのフォルダ"), edit->text());
        // Cancelling the dialog returns an empty string, and the path already in the field stays.
        if (!folder.isEmpty())
            edit->setText(QDir::toNativeSeparators(folder));
    };
    // chooseFolder is local to the constructor, so the click handlers hold a copy of it; a
    // reference would dangle by the first click.
    connect(btn_cmp_old_folder, &QPushButton::clicked, this, [=, this] { chooseFolder(edt_cmp_old); });
    connect(btn_cmp_new_folder, &QPushButton::clicked, this, [=, this] { chooseFolder(edt_cmp_new); });
    connect(btn_cmp_old_zip, &QPushButton::clicked, this, [this] {
        const QString zip = QFileDialog::getOpenFileName(this, QStringLiteral("前に公開したzipファイル"), edt_cmp_old->text(),
                                                         QStringLiteral("zip (*.zip)"));
        if (!zip.isEmpty())
            edt_cmp_old->setText(QDir::toNativeSeparators(zip));
    });
    // The returned bool can be dropped here because Compare puts its own error in the summary
    // label.
    connect(btn_cmp_run, &QPushButton::clicked, this, [this] { Compare(); });
    connect(tree_cmp, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString file = item->data(0, kFileRole).toString();
        // The record number counts within the feed that was compared, so ComparedNew goes with it
        // rather than the field's present text.
        if (!file.isEmpty())
            emit ChangeActivated(ComparedNew, file, item->data(0, kRecordRole).toInt());
    });
    connect(btn_cmp_html, &QPushButton::clicked, this, [this] { ChooseExport(true); });
    connect(btn_cmp_csv, &QPushButton::clicked, this, [this] { ChooseExport(false); });
    connect(btn_publish, &QPushButton::clicked, this, [this] { emit PublishRequested(); });
}

// A failed read replaces only the summary text. Result, ComparedOld, ComparedNew and the tree are
// left from the last comparison and still agree with one another; they change together further
// down, once both feeds have been read.
bool ComparePage::Compare()
{
    const QString before = QDir::fromNativeSeparators(edt_cmp_old->text().trimmed());
    const QString after = QDir::fromNativeSeparators(edt_cmp_new->text().trimmed());
    feed::Reading a, b;
    QString error;
    if (!feed::ReadBoth(before, after, a, b, error)) {
        Label_cmp_summary->setText(error);
        return false;
    }
    Result = feed::CompareFeeds(a, b);
    ComparedOld = before;
    ComparedNew = after;
    Fill();
    return true;
}

void ComparePage::Fill()
{
    tree_cmp->clear();
    Label_cmp_summary->setText(Result.Summary());
    // Each group open on its summary lines, one per kind of change (per
    // route for trips and rides), each closed on its lines, those alike one.
    QTreeWidgetItem *group = nullptr;
    // -1 matches no group, so the first summary line opens one.
    int groupOf = -1, count = 0;
    // A group's title holds its total, known only after its last line, so it is written when the
    // next group begins and once more after the loop. Lines of 3 and 2 changes give a title ending
    // in （5件）. The null check covers the first call, and a result without any lines.
    const auto closeGroup = [&] {
        if (group)
            group->setText(0, QStringLiteral("%1（%2件）").arg(feed::GroupName(feed::ChangeGroup(groupOf))).arg(count));
    };
    for (const feed::SummaryLine &line : feed::SummaryLines(Result)) {
        // Only neighbouring lines are joined, so SummaryLines has to give each group's lines in
        // one run; a group that came back later would get a second heading.
        if (int(line.group) != groupOf) {
            closeGroup();
            groupOf = int(line.group);
            count = 0;
            group = new QTreeWidgetItem(tree_cmp);
            group->setFont(0, ui::Font(12, true));
            // Spanning and expanding are kept by the view, so they work only on an item already in
            // the tree. That is why the items are constructed with their parent.
            group->setFirstColumnSpanned(true);
            group->setExpanded(true);
        }
        count += line.changes;
        auto *summary = new QTreeWidgetItem(group, {line.text});
        summary->setFirstColumnSpanned(true);
        summary->setToolTip(0, line.kind);
        for (const feed::AlikeLines &alike : line.lines) {
            // alike.first indexes Result.changes and stands for the whole line: its kind, file and
            // record are used, so a double-click on a line of several ids opens the first change.
            const feed::Change &c = Result.changes[size_t(alike.first)];
            auto *item = new QTreeWidgetItem(summary, {feed::KindTitle(c.kind), alike.ids, alike.detail});
            item->setToolTip(0, c.kind);
            item->setData(0, kFileRole, c.file);
            item->setData(0, kRecordRole, c.record);
            if (!c.file.isEmpty())
                item->setToolTip(2, QStringLiteral("ダブルクリックで新しいフィードの %1 を開きます").arg(c.file));
        }
    }
    closeGroup();
    // The kind and id columns as wide as their lines need (those lines are
    // closed, so the view would not measure them; the first thousands do).
    const QFontMetrics metrics(tree_cmp->font());
    // Starting from the header texts keeps a column of short values at least as wide as its title.
    int kindWidth = metrics.horizontalAdvance(tree_cmp->headerItem()->text(0)), idWidth = metrics.horizontalAdvance(tree_cmp->headerItem()->text(1));
    int measured = 0;
    for (int g = 0; g < tree_cmp->topLevelItemCount() && measured < 5000; ++g) {
        QTreeWidgetItem *groupItem = tree_cmp->topLevelItem(g);
        for (int k = 0; k < groupItem->childCount() && measured < 5000; ++k) {
            QTreeWidgetItem *kindItem = groupItem->child(k);
            // measured counts change lines across all groups, and each of the three loops tests
            // it, so the whole walk ends at 5000 lines however they are spread.
            for (int i = 0; i < kindItem->childCount() && measured < 5000; ++i, ++measured) {
                kindWidth = std::max(kindWidth, metrics.horizontalAdvance(kindItem->child(i)->text(0)));
                idWidth = std::max(idWidth, metrics.horizontalAdvance(kindItem->child(i)->text(1)));
            }
        }
    }
    // Long lists of ids are cut, not the details.
    const int pad = 3 * metrics.horizontalAdvance(QLatin1Char(' ')), most = 40 * metrics.horizontalAdvance(QLatin1Char('0'));
    // Changes sit on the third level, so the first column also needs three indentations. With a
    // text of 80, an indentation of 20 and a pad of 12 it gets 152. The cap is 40 digits wide: at
    // 7 pixels a digit that is 280, so ids measuring 900 are cut to 280 and the details column
    // keeps the rest.
    tree_cmp->setColumnWidth(0, std::min(kindWidth + 3 * tree_cmp->indentation() + pad, most));
    tree_cmp->setColumnWidth(1, std::min(idWidth + pad, most));
}

// Takes the paths saved by Compare, so the page names the feeds that were really compared. Before
// a first successful comparison it would write whatever an unfilled Result gives.
bool ComparePage::ExportHtml(const QString &path) const
{
    return wholewrite::WriteFile(path, feed::ComparisonHtml(Result, ComparedOld, ComparedNew));
}

bool ComparePage::ExportCsv(const QString &path) const
{
    return wholewrite::WriteFile(path, feed::ComparisonCsv(Result));
}

void ComparePage::ChooseExport(bool html)
{
    // Both branches differ only in texts and writer. Each lambda returns the writer's bool, so
    // ui::ExportFile learns whether the file was written.
    if (html)
        ui::ExportFile(this, QStringLiteral("HTMLに書き出す"), QStringLiteral("新旧比較.html"), QStringLiteral("HTML (*.html)"),
                       [this](const QString &path) { return ExportHtml(path); });
    else
        ui::ExportFile(this, QStringLiteral("CSVに書き出す"), QStringLiteral("新旧比較.csv"), QStringLiteral("CSV (*.csv)"),
                       [this](const QString &path) { return ExportCsv(path); });
}
