// The page "チェック結果": what the last check found, one line per rule opened
// to show its findings, sorted by severity and then the rules' order (or by
// a column) and filtered by severity, file and text, with the counts by
// severity above it and a button that opens the report page.
#pragma once

#include "check/checker.h"

#include <QSet>
#include <QWidget>

#include <functional>

class FindingsFilter;
class FindingsModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTreeView;
class QAction;

class FindingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit FindingsPage(QWidget *parent = nullptr);

    // Shows result; reportPath is where its report was written (empty when it
    // was not, reportError then says why).
    void ShowResult(const check::Result &result, const QString &reportPath, const QString &reportError);

    // A line under the counts (hidden while empty) that says how the check
    // was made; ShowResult clears it, so it is set after the result.
    void SetNote(const QString &note);

    // The finding of a line of the tree as shown (sorted and filtered); null
    // for a rule's line and outside the tree.
    const check::Finding *FindingAt(const QModelIndex &viewIndex) const;
    // The checked feed and whether it was a zip; empty before the first check.
    const QString &CheckedPath() const { return m_path; }
    bool CheckedZip() const { return m_zip; }
    // The folder the finding's file was read from: the changed folder for a
    // file laid over the feed, else the checked folder; empty for a zip.
    QString FolderOf(const check::Finding &finding) const { return check::FolderOfFinding(m_layer, finding); }
    const QString &ReportPath() const { return m_reportPath; }

    QLabel *Label_target = nullptr;    // what was checked, and when
    QLabel *Label_counts = nullptr;    // counts by severity
    QLabel *Label_note = nullptr;      // SetNote's line
    QPushButton *btn_open_report = nullptr;
    QPushButton *btn_show_on_map = nullptr;   // "地図で見る" for the current finding
    QPushButton *btn_convert_edition = nullptr;   // "新しい版の形式に変換"
    QPushButton *btn_fix = nullptr;           // "修正": the current finding's certain mend
    QPushButton *btn_fix_all = nullptr;       // "安全な修正をすべて適用"
    QPushButton *btn_readings = nullptr;      // "読みを提案": on while names lack readings
    QAction *act_fix = nullptr;               // "修正", in the tree's menu
    QAction *act_show_on_map = nullptr;       // the same, in the tree's menu
    QCheckBox *chk_error = nullptr;
    QCheckBox *chk_warning = nullptr;
    QCheckBox *chk_info = nullptr;
    QComboBox *cmb_findings_file = nullptr;
    QLineEdit *edt_findings_filter = nullptr;
    QLabel *Label_shown = nullptr;     // how many findings the filter lets through
    QTreeView *grid_findings = nullptr;
    QLabel *Label_hint = nullptr;
    FindingsModel *Model = nullptr;
    FindingsFilter *Filter = nullptr;

signals:
    // A finding was double-clicked (or Enter pressed on it).
    void FindingActivated(const check::Finding &finding);
    void ReportRequested();
    // "地図で見る" on a finding that has a place (see HasPlace).
    void MapRequested(const check::Finding &finding);
    void ConvertRequested();
    // "修正" on a finding that offers a mend, and "安全な修正をすべて適用".
    void FixRequested(const check::Finding &finding);
    void FixAllRequested();
    // "読みを提案" after a check of a folder that found names without a
    // reading (or no translations.txt).
    void ReadingsRequested();

public:
    // Whether a finding names a place the map can show; set by the window.
    std::function<bool(const check::Finding &)> HasPlace;
    // The finding of the tree's current line; null on a rule's line.
    const check::Finding *CurrentFinding() const;
    // Looks again whether the current finding has a place (after the map read the feed).
    void UpdateMapAction();
    // How many findings the last check listed that offer a mend.
    int FixableCount() const { return m_fixable; }

private:
    void ApplyFileFilter();
    void UpdateShownCount();
    // Stretches every rule's line over the columns and opens it, unless the
    // user closed it.
    void ShapeRuleLines();

    QSet<QString> m_closedRules;

    QString m_path;
    bool m_zip = false;
    // The checked result's place and layers, without its findings.
    check::Result m_layer;
    QString m_reportPath;
    int m_fixable = 0;
    // Findings of the last check of names without a reading (or of no translations.txt).
    int m_missingReadings = 0;
};
