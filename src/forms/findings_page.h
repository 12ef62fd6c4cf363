// The page "チェック結果": what the last check found, as a table that sorts by
// any column and filters by severity, file and text, with the counts by
// severity above it and a button that opens the report page.
#pragma once

#include "check/checker.h"

#include <QWidget>

class FindingsFilter;
class FindingsModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

class FindingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit FindingsPage(QWidget *parent = nullptr);

    // Shows result; reportPath is where its report was written (empty when it
    // was not, reportError then says why).
    void ShowResult(const check::Result &result, const QString &reportPath, const QString &reportError);

    // The finding of a row of the table as shown (sorted and filtered); null
    // outside the table.
    const check::Finding *FindingAt(const QModelIndex &viewIndex) const;
    // The checked feed and whether it was a zip; empty before the first check.
    const QString &CheckedPath() const { return m_path; }
    bool CheckedZip() const { return m_zip; }
    const QString &ReportPath() const { return m_reportPath; }

    QLabel *Label_target = nullptr;    // what was checked, and when
    QLabel *Label_counts = nullptr;    // counts by severity
    QPushButton *btn_open_report = nullptr;
    QCheckBox *chk_error = nullptr;
    QCheckBox *chk_warning = nullptr;
    QCheckBox *chk_info = nullptr;
    QComboBox *cmb_findings_file = nullptr;
    QLineEdit *edt_findings_filter = nullptr;
    QLabel *Label_shown = nullptr;     // how many rows the filter lets through
    QTableView *grid_findings = nullptr;
    QLabel *Label_hint = nullptr;
    FindingsModel *Model = nullptr;
    FindingsFilter *Filter = nullptr;

signals:
    // A row of the table was double-clicked (or Enter pressed on it).
    void FindingActivated(const check::Finding &finding);
    void ReportRequested();

private:
    void ApplyFileFilter();
    void UpdateShownCount();

    QString m_path;
    bool m_zip = false;
    QString m_reportPath;
};
