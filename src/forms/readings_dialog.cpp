/*
 * Collects the user's decisions on proposed stop name readings in a table with one row per name.
 * The constructor builds the widgets disabled and starts a thread that runs the caller's prepare
 * function; its result comes back as a queued call to Fill, which adds the rows and enables them.
 * From then on a row's state lives in its cells: SetConfirmed writes the tick and its text,
 * RowConfirmed reads them, and Choices gathers the confirmed rows at the end. The flag m_filling
 * marks changes made by the code, so that the signal handlers do not take them for the user's.
 */
#include "forms/readings_dialog.h"

#include "forms/ui_helpers.h"
#include "readings/kana.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Also part of the row's state: RowConfirmed compares the cell's text with this as well as looking
// at the tick.
const QString kConfirmed = QStringLiteral("✔確定");

} // namespace

ReadingsDialog::ReadingsDialog(QWidget *parent, Prepare prepare)
    : QDialog(parent), m_prepare(std::move(prepare))
{
    setObjectName(QStringLiteral("ReadingsDialog"));
    setWindowTitle(QStringLiteral("読みを提案"));
    setFont(ui::Font(12));
    setModal(true);
    resize(1000, 600);

    auto *layout = new QVBoxLayout(this);
    Label_state = new QLabel(QStringLiteral("読みを準備しています…"), this);
    Label_state->setObjectName(QStringLiteral("Label_state"));
    Label_state->setWordWrap(true);
    layout->addWidget(Label_state);

    auto *bar = new QHBoxLayout;
    auto *filterLabel = new QLabel(QStringLiteral("絞り込み："), this);
    edt_filter = new QLineEdit(this);
    edt_filter->setObjectName(QStringLiteral("edt_filter"));
    edt_filter->setPlaceholderText(QStringLiteral("停留所名の一部"));
    edt_filter->setClearButtonEnabled(true);
    chk_all_english = new QCheckBox(QStringLiteral("英語名もすべて書く"), this);
    chk_all_english->setObjectName(QStringLiteral("chk_all_english"));
    chk_all_english->setToolTip(QStringLiteral("表示している停留所の「英語名も書く」をまとめて切り替えます。"));
    btn_confirm_all = new QPushButton(QStringLiteral("すべて確定"), this);
    btn_confirm_all->setObjectName(QStringLiteral("btn_confirm_all"));
    btn_confirm_all->setToolTip(QStringLiteral("表示している停留所のうち未確定のものを、1番目の読みで確定します。"));
    btn_confirm_all->setAutoDefault(false);
    bar->addWidget(filterLabel);
    bar->addWidget(edt_filter, 1);
    bar->addWidget(chk_all_english);
    bar->addWidget(btn_confirm_all);
    layout->addLayout(bar);

    grid_readings = new QTableWidget(0, ColCount, this);
    grid_readings->setObjectName(QStringLiteral("grid_readings"));
    grid_readings->setHorizontalHeaderLabels({QStringLiteral("停留所名"), QStringLiteral("読み（Enterで確定）"),
                                              QStringLiteral("確定"), QStringLiteral("英語名"),
                                              QStringLiteral("英語名も書く")});
    grid_readings->verticalHeader()->setDefaultSectionSize(30);
    grid_readings->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Interactive);
    grid_readings->horizontalHeader()->setStretchLastSection(false);
    grid_readings->setColumnWidth(ColName, 230);
    grid_readings->setColumnWidth(ColReading, 260);
    grid_readings->setColumnWidth(ColConfirmed, 70);
    grid_readings->setColumnWidth(ColEnglish, 260);
    grid_readings->setColumnWidth(ColWriteEnglish, 110);
    // The items are not edited in place; the reading and the English name are edited in widgets
    // set on their cells.
    grid_readings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_readings->setEnabled(false);
    layout->addWidget(grid_readings, 1);

    auto *hint = new QLabel(QStringLiteral("確定した読みだけを書き込みます。ほかの候補は一覧から選べます。候補にマウスを置くと、どこから読んだかが出ます。"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto *buttons = new QDialogButtonBox(this);
    btn_write = buttons->addButton(QStringLiteral("書き込む"), QDialogButtonBox::AcceptRole);
    btn_write->setObjectName(QStringLiteral("btn_write"));
    btn_write->setEnabled(false);
    btn_write->setAutoDefault(false);
    btn_cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
    btn_cancel->setAutoDefault(false);
    layout->addWidget(buttons);

    // The two buttons are connected directly, so the button box's own accepted and rejected
    // signals are not used.
    connect(btn_write, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_confirm_all, &QPushButton::clicked, this, [this] { ConfirmAll(); });
    connect(edt_filter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    // The signal is clicked, so only the user's press reaches the rows. Hidden rows keep their
    // ticks, and so do disabled boxes, whose names already have an English name.
    connect(chk_all_english, &QCheckBox::clicked, this, [this](bool on) {
        for (int r = 0; r < grid_readings->rowCount(); ++r) {
            QCheckBox *box = WriteEnglishBox(r);
            if (!grid_readings->isRowHidden(r) && box && box->isEnabled())
                box->setChecked(on);
        }
    });
    // Handles a tick set by the user. SetConfirmed changes the same item and would come back here,
    // which m_filling stops.
    connect(grid_readings, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || item->column() != ColConfirmed)
            return;
        const bool on = item->checkState() == Qt::Checked;
        // The text tells a new change from a settled one. A fresh tick has no text yet, so the row
        // is not confirmed and goes to ConfirmRow. A tick just removed still has the text, so it
        // goes to SetConfirmed, which clears it.
        if (on != RowConfirmed(item->row()) || item->text() != (on ? kConfirmed : QString())) {
            if (on)
                ConfirmRow(item->row());
            else
                SetConfirmed(item->row(), false);
        }
    });
    btn_confirm_all->setEnabled(false);
    chk_all_english->setEnabled(false);

    // Held by both the thread's function and the queued call, so the results outlive the thread
    // that filled them.
    auto prepared = std::make_shared<readings::MissingReadings>();
    auto error = std::make_shared<QString>();
    // Started last, when every widget Fill uses exists. The thread puts its results only in
    // prepared and error; m_proposals and the widgets change in the queued call, on the dialog's
    // own thread.
    m_thread = std::thread([this, prepared, error] {
        const bool ok = m_prepare(*prepared, *error);
        // Queued to the dialog: dropped with it when it is gone first (the
        // destructor joins this thread before the dialog goes).
        QMetaObject::invokeMethod(this, [this, ok, prepared, error] {
            m_proposals = std::move(*prepared);
            Fill(ok, *error);
        }, Qt::QueuedConnection);
    });
}

ReadingsDialog::~ReadingsDialog()
{
    // A std::thread destroyed while still joinable ends the program. Closing the dialog early
    // therefore waits here until prepare returns.
    if (m_thread.joinable())
        m_thread.join();
}

void ReadingsDialog::Fill(bool ok, const QString &error)
{
    // Set before UpdateCounts runs, which leaves the label alone until then. After an error the
    // dialog is ready too, but the table stays empty and disabled.
    m_ready = true;
    if (!ok) {
        Label_state->setText(error);
        emit Prepared();
        return;
    }
    m_filling = true;
    const int rows = int(m_proposals.names.size());
    grid_readings->setRowCount(rows);
    // Sized before the rows are added, because their handlers index it by row.
    m_englishTyped.assign(size_t(rows), false);
    grid_readings->setUpdatesEnabled(false);
    for (int r = 0; r < rows; ++r)
        AddRow(r, m_proposals.names[size_t(r)]);
    grid_readings->setUpdatesEnabled(true);
    m_filling = false;
    grid_readings->setEnabled(rows > 0);
    btn_confirm_all->setEnabled(rows > 0);
    chk_all_english->setEnabled(rows > 0);
    UpdateCounts();
    // The first reading takes the focus, so the user can start confirming with Enter at once.
    if (rows > 0) {
        grid_readings->setCurrentCell(0, ColReading);
        ReadingBox(0)->setFocus();
    }
    // Emitted last, so a receiver finds the table filled and the counts shown.
    emit Prepared();
}

void ReadingsDialog::AddRow(int row, const readings::MissingReading &m)
{
    auto *name = new QTableWidgetItem(m.name);
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (m.stops > 1)
        name->setToolTip(QStringLiteral("この名前の停留所：%1か所").arg(m.stops));
    grid_readings->setItem(row, ColName, name);

    auto *box = new QComboBox(grid_readings);
    box->setEditable(true);
    // Typed text stays in the edit field and does not become a new entry of the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const readings::Candidate &c : m.candidates) {
        box->addItem(readings::InScript(c.reading, m_proposals.script));
        box->setItemData(box->count() - 1, c.Reason(), Qt::ToolTipRole);
    }
    // The first entry became current as it was added, before the handler below was connected, so
    // its tooltip is set by hand. Without candidates the tooltip is empty.
    box->setToolTip(box->itemData(0, Qt::ToolTipRole).toString());
    // A key press can arrive at the box or at the line edit inside it, so both are watched.
    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
    grid_readings->setCellWidget(row, ColReading, box);
    connect(box, &QComboBox::currentIndexChanged, this, [this, box](int i) {
        box->setToolTip(box->itemData(i, Qt::ToolTipRole).toString());
    });
    // A pick from the list confirms it; typing waits for Enter.
    connect(box, &QComboBox::activated, this, [this, box] {
        if (const int r = RowOf(box); r >= 0)
            ConfirmRow(r);
    });
    connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, box] {
        if (const int r = RowOf(box); r >= 0)
            ReadingChanged(r);
    });
    // A pick from the list changes the text first and is reported as activated afterwards, so the
    // row loses its confirmation here and gains it again in ConfirmRow.
    connect(box, &QComboBox::currentTextChanged, this, [this, box] {
        if (!m_filling)
            ReadingChanged(RowOf(box));
    });

    auto *confirmed = new QTableWidgetItem;
    confirmed->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    confirmed->setCheckState(Qt::Unchecked);
    grid_readings->setItem(row, ColConfirmed, confirmed);

    auto *english = new QLineEdit(grid_readings);
    // The column's heading names it.
    auto *write = new QCheckBox(grid_readings);
    write->setToolTip(QStringLiteral("この英語名（en）も書き込みます。"));
    // An English name the feed already has is shown but cannot be changed or ticked, so Choices
    // leaves it out.
    if (!m.english.isEmpty()) {
        english->setText(m.english);
        english->setReadOnly(true);
        english->setToolTip(QStringLiteral("英語名はすでにあります。"));
        write->setEnabled(false);
        write->setToolTip(english->toolTip());
    } else if (!m.candidates.empty()) {
        english->setText(m_proposals.english.English(m.name, m.candidates.front().reading));
    }
    // textEdited is not raised by setText, so only the user's own typing sets the mark that stops
    // ReadingChanged from replacing the name.
    connect(english, &QLineEdit::textEdited, this, [this, english] {
        if (const int r = RowOf(english); r >= 0)
            m_englishTyped[size_t(r)] = true;
    });
    // RowOf finds the row by this property. The combo box's inner line edit lacks it and is
    // resolved through its parent.
    for (QWidget *w : {static_cast<QWidget *>(box), static_cast<QWidget *>(english), static_cast<QWidget *>(write)})
        w->setProperty("readingsRow", row);
    grid_readings->setCellWidget(row, ColEnglish, english);
    grid_readings->setCellWidget(row, ColWriteEnglish, write);
}

int ReadingsDialog::RowOf(QObject *widget) const
{
    // The rows are never sorted: each cell's widget keeps the row it was made for.
    for (QObject *o = widget; o && o != grid_readings; o = o->parent()) {
        const QVariant row = o->property("readingsRow");
        if (row.isValid())
            return row.toInt();
    }
    return -1;
}

QComboBox *ReadingsDialog::ReadingBox(int row) const
{
    return qobject_cast<QComboBox *>(grid_readings->cellWidget(row, ColReading));
}

QLineEdit *ReadingsDialog::EnglishEdit(int row) const
{
    return qobject_cast<QLineEdit *>(grid_readings->cellWidget(row, ColEnglish));
}

QCheckBox *ReadingsDialog::WriteEnglishBox(int row) const
{
    return qobject_cast<QCheckBox *>(grid_readings->cellWidget(row, ColWriteEnglish));
}

// Both the tick and the text are required: a box the user has only just ticked does not count
// until ConfirmRow has accepted its reading.
bool ReadingsDialog::RowConfirmed(int row) const
{
    const QTableWidgetItem *item = grid_readings->item(row, ColConfirmed);
    return item && item->checkState() == Qt::Checked && item->text() == kConfirmed;
}

QString ReadingsDialog::ReadingOf(int row) const
{
    const QComboBox *box = ReadingBox(row);
    const QString text = box ? box->currentText().trimmed() : QString();
    return readings::IsKanaText(text) ? readings::ToKatakana(text) : QString();
}

bool ReadingsDialog::ConfirmRow(int row)
{
    // The order matters: SetConfirmed updates the counts in Label_state, so the problem must be
    // written after it or it would be overwritten at once.
    if (ReadingOf(row).isEmpty()) {
        SetConfirmed(row, false);
        Label_state->setText(QStringLiteral("×「%1」の読みをかなで書いてください。").arg(grid_readings->item(row, ColName)->text()));
        return false;
    }
    // Written in the feed's kana, however it was typed.
    QComboBox *box = ReadingBox(row);
    const QString written = readings::InScript(ReadingOf(row), m_proposals.script);
    // With m_filling set, the rewritten text does not reach ReadingChanged, which would treat it
    // as a new reading and take the confirmation away.
    if (box->currentText() != written) {
        m_filling = true;
        box->setEditText(written);
        m_filling = false;
    }
    SetConfirmed(row, true);
    return true;
}

void ReadingsDialog::SetConfirmed(int row, bool confirmed)
{
    QTableWidgetItem *item = grid_readings->item(row, ColConfirmed);
    // The old value is put back instead of false, so a caller that already has the flag set keeps
    // it.
    const bool filling = m_filling;
    m_filling = true;
    item->setCheckState(confirmed ? Qt::Checked : Qt::Unchecked);
    item->setText(confirmed ? kConfirmed : QString());
    m_filling = filling;
    UpdateCounts();
}

void ReadingsDialog::ReadingChanged(int row)
{
    if (m_filling || row < 0)
        return;
    SetConfirmed(row, false);
    // The English name is made anew only while it is still a proposal: not typed by the user and
    // not from the feed. A reading that is no kana empties it until the text is kana again.
    if (!m_englishTyped[size_t(row)] && m_proposals.names[size_t(row)].english.isEmpty()) {
        const QString reading = ReadingOf(row);
        EnglishEdit(row)->setText(reading.isEmpty() ? QString()
                                                    : m_proposals.english.English(m_proposals.names[size_t(row)].name, reading));
    }
}

void ReadingsDialog::ConfirmAll()
{
    for (int r = 0; r < grid_readings->rowCount(); ++r) {
        // Rows that are hidden or already confirmed keep what the user chose, and a name without
        // candidates has nothing to take.
        if (grid_readings->isRowHidden(r) || RowConfirmed(r) || m_proposals.names[size_t(r)].candidates.empty())
            continue;
        QComboBox *box = ReadingBox(r);
        // The user may have picked another entry or typed over the text. Both index and text go
        // back to the first proposal, since ConfirmRow takes whatever the box shows.
        box->setCurrentIndex(0);
        box->setEditText(box->itemText(0));
        ConfirmRow(r);
    }
}

void ReadingsDialog::ApplyFilter()
{
    const QString text = edt_filter->text().trimmed();
    // An empty filter shows every row. Hiding a row does not undo its confirmation: it still
    // counts and Choices still returns it.
    for (int r = 0; r < grid_readings->rowCount(); ++r)
        grid_readings->setRowHidden(r, !text.isEmpty() && !grid_readings->item(r, ColName)->text().contains(text));
    UpdateCounts();
}

void ReadingsDialog::UpdateCounts()
{
    int confirmed = 0, shown = 0;
    const int rows = grid_readings->rowCount();
    for (int r = 0; r < rows; ++r) {
        confirmed += RowConfirmed(r);
        shown += !grid_readings->isRowHidden(r);
    }
    // Counts hidden rows too, so the button stays on when the filter hides every confirmed row.
    btn_write->setEnabled(confirmed > 0);
    if (!m_ready)
        return;
    if (rows == 0) {
        Label_state->setText(QStringLiteral("◎読みのない停留所名はありません。"));
        return;
    }
    QString text = QStringLiteral("読みのない停留所名：%1件　確定：%2件").arg(rows).arg(confirmed);
    // With 12 rows, 5 confirmed and 4 left by the filter, the label gives 12, 5 and 4; without a
    // filter the last part is left off.
    if (shown < rows)
        text += QStringLiteral("　表示：%1件").arg(shown);
    Label_state->setText(text);
}

std::vector<readings::ReadingChoice> ReadingsDialog::Choices() const
{
    std::vector<readings::ReadingChoice> choices;
    for (int r = 0; r < grid_readings->rowCount(); ++r) {
        if (!RowConfirmed(r))
            continue;
        readings::ReadingChoice c;
        c.name = m_proposals.names[size_t(r)].name;
        c.reading = readings::InScript(ReadingOf(r), m_proposals.script);
        // A disabled box marks an English name the feed already has. Unless an enabled box is
        // ticked, c.english stays empty.
        if (WriteEnglishBox(r)->isEnabled() && WriteEnglishBox(r)->isChecked())
            c.english = EnglishEdit(r)->text().trimmed();
        c.confirmed = !c.reading.isEmpty();
        choices.push_back(std::move(c));
    }
    return choices;
}

bool ReadingsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a row's reading confirms it and goes on to the next row not
    // yet confirmed; it never presses a button of the dialog.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const int row = RowOf(watched);
            if (row >= 0 && ConfirmRow(row)) {
                // The search only goes down and does not wrap round; after the last open row the
                // focus stays where it is.
                for (int next = row + 1; next < grid_readings->rowCount(); ++next) {
                    if (!grid_readings->isRowHidden(next) && !RowConfirmed(next)) {
                        grid_readings->setCurrentCell(next, ColReading);
                        grid_readings->scrollToItem(grid_readings->item(next, ColName));
                        ReadingBox(next)->setFocus();
                        break;
                    }
                }
            }
            // The key is swallowed even when the reading was refused, so the dialog does not see
            // it.
            return row >= 0;
        }
    }
    return QDialog::eventFilter(watched, event);
}
