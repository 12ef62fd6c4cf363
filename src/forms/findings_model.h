// The findings of one check as a table for the findings page: severity, file,
// line, field, message and rule, one finding a row, and the proxy that sorts
// them and filters them by severity, file and text.
#pragma once

#include "check/finding.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <array>
#include <vector>

class FindingsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColSeverity, ColFile, ColLine, ColField, ColMessage, ColRule, ColumnCount };
    // The value a column sorts by (numbers for severity and line).
    static constexpr int SortRole = Qt::UserRole;

    explicit FindingsModel(QObject *parent = nullptr);

    void SetFindings(std::vector<check::Finding> findings);
    const std::vector<check::Finding> &Findings() const { return m_findings; }
    const check::Finding &At(int row) const { return m_findings[size_t(row)]; }
    // The rule's Japanese title, or its code when the rule list lacks it.
    const QString &RuleTitle(int row) const { return m_titles[size_t(row)]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<check::Finding> m_findings;
    std::vector<QString> m_titles;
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

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    FindingsModel *m_source;
    std::array<bool, 3> m_shown{true, true, true};
    QString m_file;
    bool m_anyFile = true;
    QString m_text;
};
