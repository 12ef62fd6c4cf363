// The findings tree and its filter.
//
// An index's internal id tells its level: 0 for a rule's line, the rule's
// row + 1 for one of its findings.
#include "forms/findings_model.h"

#include "check/rules.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace {

// Errors get 0, warnings 1 and the rest 2, so an ascending sort puts the gravest first. A rule's
// order and the severity column of its findings both build on this rank.
int SeverityRank(check::Severity s)
{
    return s == check::Severity::Error ? 0 : s == check::Severity::Warning ? 1 : 2;
}

QColor SeverityColour(check::Severity s)
{
    switch (s) {
    case check::Severity::Error:
        return QColor(198, 40, 40);
    case check::Severity::Warning:
        return QColor(178, 106, 0);
    case check::Severity::Info:
        return QColor(30, 115, 190);
    }
    return {};
}

// A rule's place in the list of rules; codes the list lacks come last.
int RulePosition(const check::RuleInfo *rule)
{
    const std::vector<check::RuleInfo> &all = check::AllRules();
    // The place is a pointer difference, so rule must point into the very vector AllRules returns;
    // a copy of a RuleInfo would give a meaningless number. Null takes the size, one past the last
    // place.
    return rule ? int(rule - all.data()) : int(all.size());
}

QFont Bold()
{
    QFont bold;
    bold.setBold(true);
    return bold;
}

} // namespace

FindingsModel::FindingsModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

// Gathers the findings into one group per rule code in a single pass, then fills in the counts and
// sorts the groups. Pointers from FindingAt and indexes handed out before are void afterwards.
void FindingsModel::SetFindings(std::vector<check::Finding> findings, const std::map<QString, qint64> &counts)
{
    beginResetModel();
    m_findings = std::move(findings);
    m_groups.clear();
    QHash<QString, size_t> byCode;
    for (size_t i = 0; i < m_findings.size(); ++i) {
        const check::Finding &f = m_findings[i];
        auto it = byCode.find(f.code);
        if (it == byCode.end()) {
            const check::RuleInfo *rule = check::FindRule(f.code);
            Group group;
            group.code = f.code;
            group.title = rule ? QString::fromUtf8(rule->title) : f.code;
            group.severity = f.severity;
            // The severity comes from the first finding met with this code. It leads the order: a
            // warning whose rule stands at place 7 gets 1 * 100000 + 7 = 100007, after every
            // error. This holds while the rule list is shorter than 100000.
            group.order = SeverityRank(f.severity) * 100000 + RulePosition(rule);
            // The size before push_back is the new group's position. Positions are kept rather
            // than pointers because m_groups may move its elements as it grows.
            it = byCode.insert(f.code, m_groups.size());
            m_groups.push_back(std::move(group));
        }
        m_groups[*it].findings.push_back(int(i));
    }
    for (Group &group : m_groups) {
        const auto counted = counts.find(group.code);
        // With 1200 counted and 500 kept the count is 1200; a code missing from counts, with 3
        // kept, gets 3. The count never falls below what the tree lists.
        group.count = std::max<qint64>(counted != counts.end() ? counted->second : 0, qint64(group.findings.size()));
    }
    // Sorting comes last because byCode holds positions from before it. Rules of one severity that
    // the list lacks share one order value, and the stable sort leaves them as they first
    // appeared.
    std::stable_sort(m_groups.begin(), m_groups.end(),
                     [](const Group &a, const Group &b) { return a.order < b.order; });
    endResetModel();
}

const check::Finding *FindingsModel::FindingAt(const QModelIndex &index) const
{
    // Indexes of another model, such as the proxy's, are refused, so callers map to the source
    // first. The pointer returned leads into m_findings.
    if (!index.isValid() || index.model() != this || index.internalId() == 0)
        return nullptr;
    const Group &group = m_groups[size_t(index.internalId() - 1)];
    return &m_findings[size_t(group.findings[size_t(index.row())])];
}

QString FindingsModel::CodeAt(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    // The index must belong to this model, since its id is read as a group number without a test
    // of the model.
    const size_t g = index.internalId() == 0 ? size_t(index.row()) : size_t(index.internalId() - 1);
    return m_groups[g].code;
}

QString FindingsModel::RuleTitle(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const size_t g = index.internalId() == 0 ? size_t(index.row()) : size_t(index.internalId() - 1);
    return m_groups[g].title;
}

int FindingsModel::GroupOrder(const QModelIndex &group) const
{
    return IsGroup(group) ? m_groups[size_t(group.row())].order : 0;
}

QModelIndex FindingsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return {};
    if (!parent.isValid())
        return row < int(m_groups.size()) ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || parent.row() >= int(m_groups.size()))
        return {};
    if (row >= int(m_groups[size_t(parent.row())].findings.size()))
        return {};
    // The fifth finding of the third rule has row 4 and the id 2 + 1 = 3; parent takes 1 off again
    // to find row 2.
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex FindingsModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int FindingsModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_groups.size());
    // Only the first column of a rule's line has children, the usual convention for Qt trees; a
    // finding has none.
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return int(m_groups[size_t(parent.row())].findings.size());
}

int FindingsModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant FindingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == 0)
        return GroupData(m_groups[size_t(index.row())], index.column(), role);
    const Group &group = m_groups[size_t(index.internalId() - 1)];
    return FindingData(m_findings[size_t(group.findings[size_t(index.row())])], group, index.column(), role);
}

// A rule's line: its severity, title and count in the first column, which the
// view stretches over the line.
QVariant FindingsModel::GroupData(const Group &group, int column, int role) const
{
    if (column != ColSeverity) {
        if (role == Qt::ToolTipRole)
            return group.code;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole: {
        const QLocale locale(QLocale::Japanese, QLocale::Japan);
        const qint64 kept = qint64(group.findings.size());
        // With 500 kept of 1200 the line shows both numbers, so that nobody takes the listed ones
        // for the whole.
        if (kept < group.count) {
            return QStringLiteral("%1\u3000%2\u3000%3件（先頭の%4件を一覧）")
                .arg(check::SeverityLabel(group.severity), group.title, locale.toString(group.count),
                     locale.toString(kept));
        }
        return QStringLiteral("%1\u3000%2\u3000%3件")
            .arg(check::SeverityLabel(group.severity), group.title, locale.toString(group.count));
    }
    case SortRole: return group.order;
    case Qt::ToolTipRole: return group.code;
    case Qt::ForegroundRole: return QBrush(SeverityColour(group.severity));
    case Qt::FontRole: return Bold();
    default: return {};
    }
}

QVariant FindingsModel::FindingData(const check::Finding &f, const Group &group, int column, int role) const
{
    if (role == Qt::DisplayRole) {
        switch (column) {
        case ColSeverity: return check::SeverityLabel(f.severity);
        case ColFile: return f.file;
        // The row as the editor's grid labels it, so that it agrees with
        // "行へ移動"; the header is no numbered row.
        case ColLine:
            return f.record > 0 ? QString::number(f.record) : f.record == 0 ? QStringLiteral("項目名") : QString();
        case ColField: return f.field;
        case ColMessage: return check::MessageByRow(f);
        case ColRule: return group.title;
        default: return {};
        }
    }
    if (role == SortRole) {
        switch (column) {
        case ColSeverity: return SeverityRank(f.severity);
        // A number, so that row 9 sorts before row 10, which as text it would not. The header's 0
        // comes before the rows.
        case ColLine: return f.record;
        // The other columns sort by the text they show; the call asks for DisplayRole, so it goes
        // no deeper than one level.
        default: return FindingData(f, group, column, Qt::DisplayRole);
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (column) {
        case ColLine: return f.record > 0 ? QStringLiteral("表の%1行目").arg(f.record) : QVariant();
        case ColRule: return f.code;
        case ColMessage: return check::MessageByRow(f);
        default: return {};
        }
    }
    if (role == Qt::ForegroundRole && column == ColSeverity)
        return QBrush(SeverityColour(f.severity));
    if (role == Qt::FontRole && column == ColSeverity)
        return Bold();
    if (role == Qt::TextAlignmentRole && column == ColLine)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractItemModel::headerData(section, orientation, role);
    if (role == Qt::ToolTipRole && section == ColLine)
        return QStringLiteral("編集ページの表の行番号（「行へ移動」と同じ番号）");
    if (role != Qt::DisplayRole)
        return QAbstractItemModel::headerData(section, orientation, role);
    switch (section) {
    case ColSeverity: return QStringLiteral("重大度");
    case ColFile: return QStringLiteral("ファイル");
    case ColLine: return QStringLiteral("行");
    case ColField: return QStringLiteral("項目");
    case ColMessage: return QStringLiteral("内容");
    case ColRule: return QStringLiteral("ルール");
    default: return {};
    }
}

FindingsFilter::FindingsFilter(FindingsModel *source, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
{
    setSourceModel(source);
    setSortRole(FindingsModel::SortRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    // filterAcceptsRow refuses every rule's line, so without this the tree would be empty; with it
    // a line stays while a finding beneath it is accepted.
    setRecursiveFilteringEnabled(true);
}

void FindingsFilter::SetSeverityShown(check::Severity severity, bool shown)
{
    // The enum value itself is the index into m_shown, which has three places; a further severity
    // would need a larger array. An unchanged state returns early and spares the filtering.
    if (m_shown[size_t(severity)] == shown)
        return;
    m_shown[size_t(severity)] = shown;
    invalidateFilter();
}

void FindingsFilter::SetFile(const QString &file, bool any)
{
    // The flag is compared as well as the name, since an empty name with any false is a real
    // choice: the findings about the whole feed.
    if (m_anyFile == any && m_file == file)
        return;
    m_file = file;
    m_anyFile = any;
    invalidateFilter();
}

void FindingsFilter::SetText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (m_text == trimmed)
        return;
    m_text = trimmed;
    invalidateFilter();
}

int FindingsFilter::ShownFindings() const
{
    int shown = 0;
    for (int g = 0; g < rowCount(); ++g)
        shown += rowCount(index(g, 0));
    return shown;
}

bool FindingsFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!sourceParent.isValid())
        return false;   // shown for its findings (recursive filtering)
    // Column 0 will do, because FindingAt and RuleTitle look only at the row and the id.
    const QModelIndex at = m_source->index(sourceRow, 0, sourceParent);
    const check::Finding *f = m_source->FindingAt(at);
    if (!f || !m_shown[size_t(f->severity)])
        return false;
    if (!m_anyFile && f->file != m_file)
        return false;
    if (m_text.isEmpty())
        return true;
    const auto has = [this](const QString &s) { return s.contains(m_text, Qt::CaseInsensitive); };
    return has(f->message) || has(f->field) || has(f->file) || has(f->code) || has(m_source->RuleTitle(at));
}

bool FindingsFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (m_source->IsGroup(left) && m_source->IsGroup(right)) {
        const int a = m_source->GroupOrder(left);
        const int b = m_source->GroupOrder(right);
        // A descending sort asks the other way round; only the severity
        // column turns the rules round with it.
        const bool turned = sortColumn() == FindingsModel::ColSeverity || sortOrder() == Qt::AscendingOrder;
        // For a descending sort Qt calls this with the two sides swapped. By file, descending,
        // orders 3 and 100002 arrive as a = 100002 and b = 3; b < a is true, so 3 still comes
        // first.
        return turned ? a < b : b < a;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}
