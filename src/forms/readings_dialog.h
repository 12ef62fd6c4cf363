// "読みを提案": the stop names without a reading, each with up to three
// readings proposed (the likeliest first, its parts in the tooltip) and the
// English name made from it. The user confirms a reading with Enter, picks
// another from the row's list or types one; "すべて確定" takes the first
// proposal of every name shown. Only confirmed rows are handed back, and an
// English name only where its box is ticked.
//
// The proposals are worked out on a thread of the dialog's own (the
// dictionary's first load takes a moment) while it shows that it prepares
// them; the result comes back to the window's thread as a queued call.
#pragma once

#include "readings/missing_readings.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class ReadingsDialog : public QDialog
{
    Q_OBJECT
public:
    // prepare runs on the dialog's thread: true with the proposals, or
    // false with a Japanese error (shown in the dialog).
    using Prepare = std::function<bool(readings::MissingReadings &, QString &)>;
    ReadingsDialog(QWidget *parent, Prepare prepare);
    ~ReadingsDialog() override;   // waits for the thread

    enum Column { ColName, ColReading, ColConfirmed, ColEnglish, ColWriteEnglish, ColCount };

    // Whether the proposals have come (a table is shown, or the error).
    bool Ready() const { return m_ready; }
    const readings::MissingReadings &Proposals() const { return m_proposals; }
    // The confirmed rows: the reading as it will be written (the feed's
    // kana), the English name where its box is ticked.
    std::vector<readings::ReadingChoice> Choices() const;

    // Confirms row's reading as it stands (false when it is no kana).
    bool ConfirmRow(int row);
    bool RowConfirmed(int row) const;
    QComboBox *ReadingBox(int row) const;
    QLineEdit *EnglishEdit(int row) const;
    QCheckBox *WriteEnglishBox(int row) const;

    QLabel *Label_state = nullptr;      // "読みを準備しています…", the counts, or the error
    QLineEdit *edt_filter = nullptr;    // shows the names that hold its text
    QTableWidget *grid_readings = nullptr;
    QCheckBox *chk_all_english = nullptr;   // "英語名もすべて書く"
    QPushButton *btn_confirm_all = nullptr; // "すべて確定"
    QPushButton *btn_write = nullptr;       // "書き込む": on once a row is confirmed
    QPushButton *btn_cancel = nullptr;

signals:
    // The proposals came (or failed).
    void Prepared();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Fill(bool ok, const QString &error);
    void AddRow(int row, const readings::MissingReading &m);
    void SetConfirmed(int row, bool confirmed);
    // The row's reading changed: it is no longer confirmed, and its English
    // name follows it unless the user wrote one.
    void ReadingChanged(int row);
    void ConfirmAll();
    void ApplyFilter();
    void UpdateCounts();
    int RowOf(QObject *widget) const;
    QString ReadingOf(int row) const;   // katakana; empty when it is no kana

    Prepare m_prepare;
    std::thread m_thread;
    readings::MissingReadings m_proposals;
    bool m_ready = false;
    bool m_filling = false;
    std::vector<bool> m_englishTyped;   // by row: the user wrote the English name
};
