// The findings of one check as a tree for the findings page: one line per
// rule (severity, title and how many findings it made), opened to show its
// findings, one a line: severity, file, row, field, message and rule. The
// proxy sorts them and filters them by severity, file and text.
#pragma once

#include "check/finding.h"

#include <QAbstractItemModel>
#include <QSortFilterProxyModel>

#include <array>
#include <map>
#include <vector>

class FindingsModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column { ColSeverity, ColFile, ColLine, ColField, ColMessage, ColRule, ColumnCount };
    // The value a column sorts by (numbers for severity and row).
    static constexpr int SortRole = Qt::UserRole;

    explicit FindingsModel(QObject *parent = nullptr);

    // counts: every finding counted by rule code, kept or not; a code missing
    // there counts its kept findings.
    void SetFindings(std::vector<check::Finding> findings, const std::map<QString, qint64> &counts = {});
    const std::vector<check::Finding> &Findings() const { return m_findings; }
    int FindingCount() const { return int(m_findings.size()); }
    int GroupCount() const { return int(m_groups.size()); }

    // The finding of an index of this model; null for a rule's line.
    const check::Finding *FindingAt(const QModelIndex &index) const;
    bool IsGroup(const QModelIndex &index) const { return index.isValid() && index.internalId() == 0; }
    // The rule code of a rule's line or of a finding.
    QString CodeAt(const QModelIndex &index) const;
    // The rule's Japanese title, or its code when the rule list lacks it.
    QString RuleTitle(const QModelIndex &index) const;
    // The line of a rule: its place among the rules, for sorting.
    int GroupOrder(const QModelIndex &group) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Group
    {
        QString code;
        QString title;
        check::Severity severity = check::Severity::Error;
        qint64 count = 0;
        int order = 0;              // severity first, then the rule list's order
        std::vector<int> findings;  // indexes into m_findings, in the checker's order
    };
    QVariant GroupData(const Group &group, int column, int role) const;
    QVariant FindingData(const check::Finding &f, const Group &group, int column, int role) const;

    std::vector<check::Finding> m_findings;
    std::vector<Group> m_groups;
};

class FindingsFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit FindingsFilter(FindingsModel *source, QObject *parent = nullptr);

    void SetSeverityShown(check::Severity severity, bool shown);
    bool SeverityShown(check::Severity severity) const { return m_shown[size_t(severity)]; }
    // Only the findings of this file; empty shows every file. A finding about
    // the whole feed has the file "".
    void SetFile(const QString &file, bool any);
    // Only the findings whose file, field, message, rule title or code holds
    // text (case ignored); empty shows all.
    void SetText(const QString &text);
    // How many findings the filter lets through, over all rules.
    int ShownFindings() const;

protected:
    // A rule's line stays while one of its findings does.
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    // Rules keep their order (severity, then the rule list's) for every
    // column but the severity's; the findings of a rule sort by the column.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    FindingsModel *m_source;
    std::array<bool, 3> m_shown{true, true, true};
    QString m_file;
    bool m_anyFile = true;
    QString m_text;
};
