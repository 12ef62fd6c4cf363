// The find, replace and go-to-row bar under the grid.
#include "forms/find_bar.h"

#include "forms/ui_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Height in pixels shared by both rows. The constructor fixes the rows to it and NeededHeight()
// counts with it, so a row given another height would make that sum wrong.
constexpr int kRowHeight = 26;

// Makes a small push button for either row; name becomes the Qt object name and has to be Latin-1.
QPushButton *Button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // The font has to be set before the width is taken, because fontMetrics() measures with the
    // button's current font. A caption 30 pixels wide gives a button of 50.
    b->setFont(ui::Font(12));
    b->setFixedHeight(kRowHeight - 2);
    // As narrow as the caption allows: the bar must fit the window's width.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(text) + 20);
    // Inside a dialog a push button is auto-default and would answer Enter; here Enter belongs to
    // the edit fields, see eventFilter().
    b->setAutoDefault(false);
    return b;
}

QLabel *Caption(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setFont(ui::Font(12));
    return l;
}

} // namespace

// Builds both rows and connects them. The bar searches and replaces nothing itself: its buttons
// and the Enter key only emit request signals, and SetResult() shows the answer.
FindBar::FindBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FindBar1"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    ui::SetBackground(this, QColor(224, 250, 238));
    setFont(ui::Font(12));

    auto *findRow = new QWidget(this);
    auto *find = new QHBoxLayout(findRow);
    find->setContentsMargins(4, 0, 4, 0);
    find->setSpacing(4);
    find->addWidget(Caption(findRow, QStringLiteral("検索")));
    Edit_find = new QLineEdit(findRow);
    Edit_find->setObjectName(QStringLiteral("Edit_find"));
    Edit_find->setFixedWidth(160);
    Edit_find->setClearButtonEnabled(true);
    find->addWidget(Edit_find);
    btn_find_next = Button(findRow, "btn_find_next", QStringLiteral("次へ"));
    btn_find_prev = Button(findRow, "btn_find_prev", QStringLiteral("前へ"));
    find->addWidget(btn_find_next);
    find->addWidget(btn_find_prev);
    chk_whole = new QCheckBox(QStringLiteral("セル全体"), findRow);
    chk_whole->setObjectName(QStringLiteral("chk_whole"));
    chk_whole->setToolTip(QStringLiteral("セルの値全体が一致するものだけを探します。"));
    chk_case = new QCheckBox(QStringLiteral("大文字と小文字を区別"), findRow);
    chk_case->setObjectName(QStringLiteral("chk_case"));
    chk_case->setToolTip(QStringLiteral("半角英字の大文字と小文字を区別します。"));
    find->addWidget(chk_whole);
    find->addWidget(chk_case);
    cmb_field = new QComboBox(findRow);
    cmb_field->setObjectName(QStringLiteral("cmb_field"));
    // Together with the size policy below, this sizes the box for about 12 characters, so a long
    // field name can't widen the bar.
    cmb_field->setMinimumContentsLength(12);
    cmb_field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmb_field->addItem(QStringLiteral("すべてのフィールド"), 0);
    find->addWidget(cmb_field);
    btn_count = Button(findRow, "btn_count", QStringLiteral("件数"));
    find->addWidget(btn_count);
    btn_show_replace = new QToolButton(findRow);
    btn_show_replace->setObjectName(QStringLiteral("btn_show_replace"));
    btn_show_replace->setText(QStringLiteral("置換…"));
    btn_show_replace->setCheckable(true);
    btn_show_replace->setToolTip(QStringLiteral("置換欄を表示します（Ctrl+H）"));
    find->addWidget(btn_show_replace);
    find->addSpacing(8);
    find->addWidget(Caption(findRow, QStringLiteral("行番号")));
    Edit_row = new QLineEdit(findRow);
    Edit_row->setObjectName(QStringLiteral("Edit_row"));
    Edit_row->setFixedWidth(64);
    // Nine digits keep every accepted number within a 32-bit int. The validator limits typing
    // only: an empty field or a lone minus sign can still be there when GoToRowRequested is
    // emitted.
    Edit_row->setValidator(new QIntValidator(-999999999, 999999999, Edit_row));
    Edit_row->setToolTip(QStringLiteral("行番号を入れて Enter で、その行へ移動します（Ctrl+G）"));
    find->addWidget(Edit_row);
    btn_goto = Button(findRow, "btn_goto", QStringLiteral("移動"));
    find->addWidget(btn_goto);
    Label_result = new QLabel(findRow);
    Label_result->setObjectName(QStringLiteral("Label_result"));
    Label_result->setFont(ui::Font(12, true));
    ui::SetTextColour(Label_result, QColor(187, 0, 0));
    // With no minimum width, an ignored size hint and the only stretch in the row, the label takes
    // whatever space is left, and a long message can't push the bar wider.
    Label_result->setMinimumWidth(0);
    Label_result->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    find->addWidget(Label_result, 1);
    btn_close = new QToolButton(findRow);
    btn_close->setObjectName(QStringLiteral("btn_close"));
    btn_close->setText(QStringLiteral("×"));
    btn_close->setToolTip(QStringLiteral("閉じる（Esc）"));
    btn_close->setAutoRaise(true);
    find->addWidget(btn_close);

    ReplaceRow = new QWidget(this);
    ReplaceRow->setObjectName(QStringLiteral("ReplaceRow"));
    auto *replace = new QHBoxLayout(ReplaceRow);
    replace->setContentsMargins(4, 0, 4, 0);
    replace->setSpacing(4);
    replace->addWidget(Caption(ReplaceRow, QStringLiteral("置換後")));
    Edit_replace = new QLineEdit(ReplaceRow);
    Edit_replace->setObjectName(QStringLiteral("Edit_replace"));
    Edit_replace->setFixedWidth(160);
    replace->addWidget(Edit_replace);
    btn_replace = Button(ReplaceRow, "btn_replace", QStringLiteral("置換"));
    btn_replace_all = Button(ReplaceRow, "btn_replace_all", QStringLiteral("すべて置換"));
    replace->addWidget(btn_replace);
    replace->addWidget(btn_replace_all);
    replace->addStretch(1);
    // Hidden explicitly, since otherwise showing the bar would show this row with it.
    ReplaceRow->hide();

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 3, 0, 3);
    rows->setSpacing(3);
    findRow->setFixedHeight(kRowHeight);
    ReplaceRow->setFixedHeight(kRowHeight);
    rows->addWidget(findRow);
    rows->addWidget(ReplaceRow);

    connect(btn_find_next, &QPushButton::clicked, this, [this] { emit FindRequested(false); });
    connect(btn_find_prev, &QPushButton::clicked, this, [this] { emit FindRequested(true); });
    connect(btn_count, &QPushButton::clicked, this, &FindBar::CountRequested);
    connect(btn_replace, &QPushButton::clicked, this, &FindBar::ReplaceRequested);
    connect(btn_replace_all, &QPushButton::clicked, this, &FindBar::ReplaceAllRequested);
    connect(btn_goto, &QPushButton::clicked, this, &FindBar::GoToRowRequested);
    connect(btn_close, &QToolButton::clicked, this, &FindBar::CloseRequested);
    // toggled also fires when ShowReplace() sets the button itself; that second call finds the row
    // already switched and returns.
    connect(btn_show_replace, &QToolButton::toggled, this, [this](bool on) { ShowReplace(on); });
    // What was found or counted no longer holds once the question changes.
    connect(Edit_find, &QLineEdit::textEdited, this, [this] { SetResult(QString()); });
    // Unlike textEdited above, toggled and currentIndexChanged also fire when code makes the
    // change, which is why SetFields() blocks the box's signals.
    connect(chk_whole, &QCheckBox::toggled, this, [this] { SetResult(QString()); });
    connect(chk_case, &QCheckBox::toggled, this, [this] { SetResult(QString()); });
    connect(cmb_field, &QComboBox::currentIndexChanged, this, [this] { SetResult(QString()); });
    Edit_find->installEventFilter(this);
    Edit_replace->installEventFilter(this);
    Edit_row->installEventFilter(this);
}

// Keeps the row and its toggle button in step, whether the call comes from the button or from
// other code. HeightChanged is emitted once per real change.
void FindBar::ShowReplace(bool on)
{
    // Already in the wanted state: isHidden() is the opposite of shown, so it differs from on
    // exactly then.
    if (ReplaceRow->isHidden() != on)
        return;
    // The row must change before the button is set, because setChecked() calls back into this
    // method and only the check above stops it there.
    ReplaceRow->setVisible(on);
    if (btn_show_replace->isChecked() != on)
        btn_show_replace->setChecked(on);
    emit HeightChanged();
}

// Asks isHidden() rather than isVisible(), which would be false for an opened row while the bar
// itself is hidden.
bool FindBar::ReplaceShown() const
{
    return !ReplaceRow->isHidden();
}

// Refills the field box. An unchanged list leaves the choice and the result text alone.
void FindBar::SetFields(const QStringList &names)
{
    const int chosen = Column();
    bool same = cmb_field->count() == names.size() + 1;
    // Compares the raw names kept as item data, not the shown text, which differs for blank names.
    // Item 0 stands for all fields, so name i sits at item i + 1.
    for (int i = 0; same && i < names.size(); ++i)
        same = cmb_field->itemData(i + 1).toString() == names[i];
    if (same)
        return;
    // Clearing and filling would otherwise emit currentIndexChanged and wipe the result text.
    const QSignalBlocker quiet(cmb_field);
    cmb_field->clear();
    cmb_field->addItem(QStringLiteral("すべてのフィールド"), 0);
    for (int i = 0; i < names.size(); ++i) {
        // A blank name gets its position as caption: the second column shows as （2列目）.
        const QString shown = names[i].trimmed().isEmpty() ? QStringLiteral("（%1列目）").arg(i + 1) : names[i];
        cmb_field->addItem(shown, names[i]);
    }
    // The choice is kept by position, not by name. With 3 names, choice 3 stays and choice 5 falls
    // back to 0, all fields.
    cmb_field->setCurrentIndex(chosen <= names.size() ? chosen : 0);
}

// 0 for all fields, otherwise the column counted from 1. A box without a current item (-1) also
// counts as 0.
int FindBar::Column() const
{
    return std::max(cmb_field->currentIndex(), 0);
}

void FindBar::SetResult(const QString &text)
{
    Label_result->setText(text);
    // In a narrow window the text may be cut; the tooltip holds it whole.
    Label_result->setToolTip(text);
}

// Row heights plus the layout's margins and spacing of 3 each: 26 + 6 = 32 for one row, 52 + 9 =
// 61 for two.
int FindBar::NeededHeight() const
{
    return ReplaceShown() ? 2 * kRowHeight + 9 : kRowHeight + 6;
}

// Key presses the focused child doesn't accept travel up to the bar, so Escape can close it from
// its fields too.
void FindBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit CloseRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

// Gives Enter its meaning in each of the three edit fields; with Shift, the search field asks for
// the previous match.
bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == Edit_find)
                emit FindRequested(key->modifiers() & Qt::ShiftModifier);
            else if (watched == Edit_replace)
                emit ReplaceRequested();
            else if (watched == Edit_row)
                emit GoToRowRequested();
            // Consumes the key, so neither the edit field nor a parent acts on the same Enter
            // again.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
