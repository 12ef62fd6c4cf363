// The page "新旧比較": the feed published before (a folder or a zip) against
// the new one (by default the folder now chosen, with its changed folder),
// the changes by group under a summary line, each group open on one line per
// kind of change (per route for trips and rides), each of those closed on its
// changes, those that read alike one line with their count; a change opens
// its row in the new feed on double-click. The result exports as an
// HTML report and as CSV. "公開用ZIPを作成" writes the zip to publish.
#pragma once

#include "feed/compare.h"
#include "forms/feed_page.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class ComparePage : public FeedPage
{
    Q_OBJECT
public:
    explicit ComparePage(QWidget *parent = nullptr);

    // Compares the feeds the two boxes name; false (with the reason shown)
    // when one cannot be read.
    bool Compare();
    bool ExportHtml(const QString &path) const;
    bool ExportCsv(const QString &path) const;
    // The new feed follows the folder now chosen until the user types another.
    void Refresh() override;

    QLineEdit *edt_cmp_old = nullptr;
    QPushButton *btn_cmp_old_folder = nullptr;
    QPushButton *btn_cmp_old_zip = nullptr;
    QLineEdit *edt_cmp_new = nullptr;
    QPushButton *btn_cmp_new_folder = nullptr;
    QPushButton *btn_cmp_run = nullptr;       // "比較"
    QLabel *Label_cmp_summary = nullptr;
    QTreeWidget *tree_cmp = nullptr;
    QPushButton *btn_cmp_html = nullptr;
    QPushButton *btn_cmp_csv = nullptr;
    QPushButton *btn_publish = nullptr;       // "公開用ZIPを作成"

    feed::Comparison Result;
    QString ComparedOld, ComparedNew;

signals:
    // A change was double-clicked: its file and record in the new feed.
    void ChangeActivated(const QString &newFeed, const QString &file, int record);
    void PublishRequested();

private:
    // The change's row made current in the new feed's file.
    void OpenChange(const QString &newFeed, const QString &file, int record);
    // "公開用ZIPを作成": the new feed checked as the user has it, and zipped
    // (where the user says) only when the check finds no error.
    void Publish();
    void Fill();
    void ChooseExport(bool html);
};
