/*
 * Asks for what a new feed needs and has it written into a folder. The constructor builds the form
 * with suggested values and connects it; the corporate number is judged again at each change, for
 * display only. Pressing the make button gathers the fields into a request and passes it with the
 * folder to feed::WriteNewFeed, and the dialog is accepted only when that succeeds. Otherwise it
 * stays open with the error shown.
 */
#include "forms/new_feed_dialog.h"

#include "data/corporate_number.h"
#include "forms/ui_helpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// A folder for the new feed on the desktop that is not there yet.
QString SuggestedFolder()
{
    // Only a name is chosen; the folder is not created. Numbering starts at 2: if the plain name
    // and the one ending in _2 both exist, the result ends in _3.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString base = QDir(desktop).filePath(QStringLiteral("新しいフィード"));
    QString folder = base;
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = base + QStringLiteral("_%1").arg(n);
    return QDir::toNativeSeparators(folder);
}

} // namespace

// The current date is passed in by the caller and serves only to work out the suggested period.
NewFeedDialog::NewFeedDialog(QWidget *parent, const QDate &today) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewFeedDialog"));
    setWindowTitle(QStringLiteral("新しいフィードを作る"));
    setFont(ui::Font(12));
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);

    Edit_agency_name = new QLineEdit(this);
    Edit_agency_name->setObjectName(QStringLiteral("Edit_agency_name"));
    Edit_agency_name->setPlaceholderText(QStringLiteral("みなと交通"));
    form->addRow(QStringLiteral("事業者名"), Edit_agency_name);

    Edit_corporate_number = new QLineEdit(this);
    Edit_corporate_number->setObjectName(QStringLiteral("Edit_corporate_number"));
    // The check below relies on this limit: after trimming, a number is either shorter than 13
    // characters or exactly 13.
    Edit_corporate_number->setMaxLength(13);
    Edit_corporate_number->setPlaceholderText(QStringLiteral("13桁（国税庁の法人番号）"));
    Label_corporate_check = new QLabel(this);
    Label_corporate_check->setObjectName(QStringLiteral("Label_corporate_check"));
    Label_corporate_check->setFont(ui::Font(11));
    auto *number = new QHBoxLayout;
    number->addWidget(Edit_corporate_number, 1);
    number->addWidget(Label_corporate_check, 1);
    form->addRow(QStringLiteral("法人番号"), number);

    Edit_url = new QLineEdit(this);
    Edit_url->setObjectName(QStringLiteral("Edit_url"));
    Edit_url->setPlaceholderText(QStringLiteral("https://"));
    form->addRow(QStringLiteral("URL"), Edit_url);

    Edit_phone = new QLineEdit(this);
    Edit_phone->setObjectName(QStringLiteral("Edit_phone"));
    Edit_phone->setPlaceholderText(QStringLiteral("03-1234-5678"));
    form->addRow(QStringLiteral("電話番号"), Edit_phone);

    cmb_new_edition = new QComboBox(this);
    cmb_new_edition->setObjectName(QStringLiteral("cmb_new_edition"));
    // Each item carries its edition as data. The newest is preselected and the chosen one read
    // back through that data, so neither depends on the order of the list.
    for (const Edition e : {Edition::First, Edition::Second, Edition::Third, Edition::Fourth})
        cmb_new_edition->addItem(EditionName(e), int(e));
    cmb_new_edition->setCurrentIndex(cmb_new_edition->findData(int(kNewestEdition)));
    form->addRow(QStringLiteral("規格の版"), cmb_new_edition);

    QDate start, end;
    // Fills both dates, which are only a starting point: the user can change them, and Request
    // reads the edits, not these values.
    feed::DefaultFeedPeriod(today, start, end);
    Date_start = new QDateEdit(start, this);
    Date_start->setObjectName(QStringLiteral("Date_start"));
    Date_end = new QDateEdit(end, this);
    Date_end->setObjectName(QStringLiteral("Date_end"));
    for (QDateEdit *d : {Date_start, Date_end}) {
        d->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
        d->setCalendarPopup(true);
    }
    auto *period = new QHBoxLayout;
    period->addWidget(Date_start);
    period->addWidget(new QLabel(QStringLiteral("〜"), this));
    period->addWidget(Date_end);
    period->addStretch(1);
    form->addRow(QStringLiteral("有効期間"), period);

    Edit_folder = new QLineEdit(SuggestedFolder(), this);
    Edit_folder->setObjectName(QStringLiteral("Edit_folder"));
    Edit_folder->setMinimumWidth(380);
    btn_folder = new QPushButton(QStringLiteral("参照…"), this);
    btn_folder->setObjectName(QStringLiteral("btn_folder"));
    auto *folder = new QHBoxLayout;
    folder->addWidget(Edit_folder, 1);
    folder->addWidget(btn_folder);
    form->addRow(QStringLiteral("フォルダ"), folder);

    auto *note = new QLabel(QStringLiteral("空のフォルダか、まだないフォルダに作ります。agency.txt・agency_jp.txt・"
                                           "feed_info.txt と、その版の必須・推奨のファイル（項目名の行だけ）を書き込みます。"),
                            this);
    note->setWordWrap(true);
    note->setFont(ui::Font(11));
    Label_problem = new QLabel(this);
    Label_problem->setObjectName(QStringLiteral("Label_problem"));
    Label_problem->setWordWrap(true);
    ui::SetTextColour(Label_problem, QColor(200, 0, 0));

    auto *buttons = new QDialogButtonBox(this);
    btn_make = buttons->addButton(QStringLiteral("作成"), QDialogButtonBox::AcceptRole);
    btn_make->setObjectName(QStringLiteral("btn_make"));
    btn_cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
    btn_make->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(Label_problem);
    layout->addWidget(buttons);

    // Typing and setting the text from code both raise textChanged, so the label follows the field
    // either way.
    connect(Edit_corporate_number, &QLineEdit::textChanged, this, [this] { ShowCorporateCheck(); });
    connect(btn_folder, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("新しいフィードのフォルダ"), Edit_folder->text());
        // A cancelled folder dialog gives an empty string, and the path already in the field is
        // then kept.
        if (!chosen.isEmpty())
            Edit_folder->setText(QDir::toNativeSeparators(chosen));
    });
    connect(btn_make, &QPushButton::clicked, this, [this] { Make(); });
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The signal has not fired yet, so the label is brought in line with the empty field once by
    // hand.
    ShowCorporateCheck();
}

// The cases are tested from least to most complete, so a number still being typed gets a grey
// count of what is left rather than a red error. The result is only shown: Make does not consult
// it.
void NewFeedDialog::ShowCorporateCheck()
{
    const QString number = Edit_corporate_number->text().trimmed();
    QString text;
    QColor colour(0, 128, 0);
    if (number.isEmpty()) {
        text = QString();
    } else if (number.size() < 13) {
        // Counts characters, whatever they are: after 10 of them the label says 3 more are needed.
        text = QStringLiteral("あと%1桁").arg(13 - number.size());
        colour = QColor(96, 96, 96);
    } else if (corporate::IsValid(number)) {
        text = QStringLiteral("◎検査用数字が合っています");
    } else {
        // The first digit is the check digit, so it is worked out from the 12 characters after it
        // and shown as the one expected in front. A first character that is no digit gives -1
        // without the calculation, and a negative value leads to the message asking for 13 digits
        // instead.
        const int check = number[0].isDigit() ? corporate::CheckDigit(QStringView(number).mid(1)) : -1;
        text = check < 0 ? QStringLiteral("×13桁の半角数字で入力してください")
                         : QStringLiteral("×検査用数字が合いません（先頭は「%1」のはず）").arg(check);
        colour = QColor(200, 0, 0);
    }
    Label_corporate_check->setText(text);
    ui::SetTextColour(Label_corporate_check, colour);
}

// The texts go over exactly as typed, without trimming; the edition is turned back from the number
// stored with the chosen item.
feed::NewFeedRequest NewFeedDialog::Request() const
{
    feed::NewFeedRequest r;
    r.agencyName = Edit_agency_name->text();
    r.corporateNumber = Edit_corporate_number->text();
    r.url = Edit_url->text();
    r.phone = Edit_phone->text();
    r.edition = Edition(cmb_new_edition->currentData().toInt());
    r.start = Date_start->date();
    r.end = Date_end->date();
    return r;
}

// The field shows the path with the platform's separators, while Qt's file functions work with
// forward slashes, so it is turned back here. Spaces around a typed or pasted path are dropped.
QString NewFeedDialog::Folder() const
{
    return QDir::fromNativeSeparators(Edit_folder->text().trimmed());
}

// Returns whether the feed was written; the button's handler ignores the result, as the dialog
// itself shows the outcome. After a failure the fields keep their values, so the user can correct
// one and press the button again.
bool NewFeedDialog::Make()
{
    QString error;
    if (!feed::WriteNewFeed(Folder(), Request(), &error)) {
        Label_problem->setText(error);
        return false;
    }
    // Takes away the message of an earlier failed attempt before the dialog closes.
    Label_problem->clear();
    accept();
    return true;
}
