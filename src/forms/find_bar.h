// The bar under the grid for finding and replacing values and going to a row.
// It is not a dialog: the table stays in reach while it is open. The bar only
// collects what the user asks for and reports it through its signals; the
// main window does the work on the table (frm_main_find.cpp).
#pragma once

#include <QFrame>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class FindBar : public QFrame
{
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent = nullptr);

    QLineEdit *Edit_find = nullptr;
    QPushButton *btn_find_next = nullptr;     // "次へ"
    QPushButton *btn_find_prev = nullptr;     // "前へ"
    QCheckBox *chk_whole = nullptr;           // "セル全体"
    QCheckBox *chk_case = nullptr;            // "大文字と小文字を区別"
    QComboBox *cmb_field = nullptr;           // all fields, or one by its name
    QPushButton *btn_count = nullptr;         // "件数"
    QToolButton *btn_show_replace = nullptr;  // shows the replace row
    QLineEdit *Edit_row = nullptr;            // row number for "行へ移動"
    QPushButton *btn_goto = nullptr;          // "移動"
    QLabel *Label_result = nullptr;           // "見つかりません", "123件", ...
    QToolButton *btn_close = nullptr;

    QWidget *ReplaceRow = nullptr;
    QLineEdit *Edit_replace = nullptr;
    QPushButton *btn_replace = nullptr;       // "置換"
    QPushButton *btn_replace_all = nullptr;   // "すべて置換"

    void ShowReplace(bool on);
    bool ReplaceShown() const;
    // The field names of the table, field 1 first. The chosen field stays
    // chosen while the table still has its column.
    void SetFields(const QStringList &names);
    // 0 for every field, else the chosen column.
    int Column() const;
    void SetResult(const QString &text);
    // The height the bar needs with or without its replace row.
    int NeededHeight() const;

signals:
    void FindRequested(bool backward);
    void CountRequested();
    void ReplaceRequested();
    void ReplaceAllRequested();
    void GoToRowRequested();
    void CloseRequested();
    // The replace row was shown or hidden: the page places the bar anew.
    void HeightChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
