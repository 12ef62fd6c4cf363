// The findings table and its filter.
#include "forms/findings_model.h"

#include "check/rules.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>

namespace {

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

} // namespace

FindingsModel::FindingsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void FindingsModel::SetFindings(std::vector<check::Finding> findings)
{
    beginResetModel();
    m_findings = std::move(findings);
    m_titles.clear();
    m_titles.reserve(m_findings.size());
    // One title string per rule, shared by its findings.
    QHash<QString, QString> titles;
    for (const check::Finding &f : m_findings) {
        auto it = titles.find(f.code);
        if (it == titles.end()) {
            const check::RuleInfo *rule = check::FindRule(f.code);
            it = titles.insert(f.code, rule ? QString::fromUtf8(rule->title) : f.code);
        }
        m_titles.push_back(*it);
    }
    endResetModel();
}

int FindingsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_findings.size());
}

int FindingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const check::Finding &f = m_findings[size_t(index.row())];
    const int col = index.column();
    if (role == Qt::DisplayRole) {
        switch (col) {
        case ColSeverity: return check::SeverityLabel(f.severity);
        case ColFile: return f.file;
        case ColLine: return f.line > 0 ? QString::number(f.line) : QString();
        case ColField: return f.field;
        case ColMessage: return f.message;
        case ColRule: return m_titles[size_t(index.row())];
        default: return {};
        }
    }
    if (role == SortRole) {
        switch (col) {
        case ColSeverity: return SeverityRank(f.severity);
        case ColLine: return f.line;
        default: return data(index, Qt::DisplayRole);
        }
    }
    if (role == Qt::ToolTipRole) {
        if (col == ColRule)
            return f.code;
        if (col == ColMessage)
            return f.message;
        return {};
    }
    if (role == Qt::ForegroundRole && col == ColSeverity)
        return QBrush(SeverityColour(f.severity));
    if (role == Qt::FontRole && col == ColSeverity) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::TextAlignmentRole && col == ColLine)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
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
}

void FindingsFilter::SetSeverityShown(check::Severity severity, bool shown)
{
    if (m_shown[size_t(severity)] == shown)
        return;
    m_shown[size_t(severity)] = shown;
    invalidateFilter();
}

void FindingsFilter::SetFile(const QString &file, bool any)
{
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

bool FindingsFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const check::Finding &f = m_source->At(sourceRow);
    if (!m_shown[size_t(f.severity)])
        return false;
    if (!m_anyFile && f.file != m_file)
        return false;
    if (m_text.isEmpty())
        return true;
    const auto has = [this](const QString &s) { return s.contains(m_text, Qt::CaseInsensitive); };
    return has(f.message) || has(f.field) || has(f.file) || has(f.code) || has(m_source->RuleTitle(sourceRow));
}
