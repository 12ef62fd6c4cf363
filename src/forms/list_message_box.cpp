// A box whose list scrolls inside it, sized to the screen.
#include "forms/list_message_box.h"

#include "forms/frm_main_form.h"
#include "forms/ui_helpers.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Room left around the box on the screen, and the window frame's title bar,
// which the window manager adds outside the box.
constexpr int kScreenMargin = 24;
constexpr int kFrameAllowance = 40;

QStyle::StandardPixmap PixmapOf(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information: return QStyle::SP_MessageBoxInformation;
    case QMessageBox::Warning: return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Critical: return QStyle::SP_MessageBoxCritical;
    default: return QStyle::SP_MessageBoxQuestion;
    }
}

QLabel *TextLabel(QWidget *parent, bool bold)
{
    auto *label = new QLabel(parent);
    label->setFont(ui::Font(12, bold));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setVisible(false);
    return label;
}

} // namespace

ListMessageBox::ListMessageBox(QWidget *parent, const QString &title, QMessageBox::Icon icon)
    : QDialog(parent), m_icon(icon)
{
    setObjectName(QStringLiteral("ListMessageBox"));
    setWindowTitle(title);
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    if (icon != QMessageBox::NoIcon) {
        auto *picture = new QLabel(this);
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        picture->setPixmap(style()->standardIcon(PixmapOf(icon), nullptr, this).pixmap(side, side));
        picture->setAlignment(Qt::AlignTop);
        top->addWidget(picture, 0, Qt::AlignTop);
    }
    auto *texts = new QVBoxLayout;
    m_warning = TextLabel(this, true);
    m_warning->setObjectName(QStringLiteral("Label_warning"));
    ui::SetTextColour(m_warning, QColor(160, 0, 0));
    m_lead = TextLabel(this, false);
    m_lead->setObjectName(QStringLiteral("Label_lead"));
    texts->addWidget(m_warning);
    texts->addWidget(m_lead);
    top->addLayout(texts, 1);
    layout->addLayout(top);
    m_list = new QPlainTextEdit(this);
    m_list->setObjectName(QStringLiteral("Memo_list"));
    m_list->setFont(ui::Font(12));
    m_list->setReadOnly(true);
    m_list->setVisible(false);
    layout->addWidget(m_list, 1);
    m_buttons = new QDialogButtonBox(this);
    layout->addWidget(m_buttons);
    // The button is noted before done() ends exec(), so ClickedButton() is ready for the caller.
    // done() is called directly because the override of reject() would replace the clicked button
    // with the escape button.
    connect(m_buttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton *b) {
        m_clicked = b;
        done(m_buttons->buttonRole(b) == QDialogButtonBox::RejectRole ? Rejected : Accepted);
    });
}

void ListMessageBox::SetWarning(const QString &warning)
{
    m_warning->setText(warning);
    m_warning->setVisible(!warning.isEmpty());
}

void ListMessageBox::SetLead(const QString &lead)
{
    m_lead->setText(lead);
    m_lead->setVisible(!lead.isEmpty());
}

void ListMessageBox::SetList(const QStringList &lines)
{
    m_list->setPlainText(lines.join(QLatin1Char('\n')));
    m_list->setVisible(!lines.isEmpty());
}

QPushButton *ListMessageBox::AddButton(const QString &caption, QDialogButtonBox::ButtonRole role)
{
    QPushButton *b = m_buttons->addButton(caption, role);
    b->setFont(ui::Font(12));
    return b;
}

// The button is also kept in m_default, because showEvent sets it again at each opening. The loop
// takes the flag off the other push buttons.
void ListMessageBox::SetDefaultButton(QPushButton *button)
{
    m_default = button;
    for (QAbstractButton *b : m_buttons->buttons()) {
        if (auto *push = qobject_cast<QPushButton *>(b))
            push->setDefault(push == button);
    }
}

void ListMessageBox::SetEscapeButton(QPushButton *button)
{
    m_escape = button;
}

QList<QAbstractButton *> ListMessageBox::Buttons() const
{
    return m_buttons->buttons();
}

QString ListMessageBox::Text() const
{
    QStringList parts;
    for (const QString &part : {m_warning->text(), m_lead->text(), m_list->toPlainText()}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral("\n\n"));
}

// The width is settled first, because the height of the wrapped texts depends on it; then come the
// height and the place. A call before the box opens keeps showEvent from fitting it again.
void ListMessageBox::FitInto(const QRect &area)
{
    m_fitted = true;
    const QRect room = area.adjusted(kScreenMargin, kScreenMargin, -kScreenMargin, -kScreenMargin - kFrameAllowance);
    // As wide as the list's longest line, within reason and the screen.
    const QFontMetrics metrics(m_list->font());
    int longest = 0;
    const QStringList lines = m_list->toPlainText().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        longest = std::max(longest, metrics.horizontalAdvance(line));
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // With 1318 pixels of room and a scroll bar of 16, a longest line of 700 gives 764; one of 200
    // gives 264 and is raised to 560; one of 2000 is cut to 960.
    const int width = std::clamp(longest + scroll + 48, 560, std::max(320, std::min(960, room.width())));
    // The list as tall as its lines; the box no taller than the room, the
    // list then scrolling, the texts and buttons kept whole.
    int listHeight = 0;
    // The box may not be on the screen yet, and isVisible() would then answer false; isVisibleTo()
    // tells whether the list will show together with the box.
    if (m_list->isVisibleTo(this)) {
        const int frame = 2 * m_list->frameWidth() + int(2 * m_list->document()->documentMargin());
        listHeight = int(lines.size()) * metrics.lineSpacing() + frame + scroll;
    }
    // The layout's height counts the list at its size hint. Taking that off leaves the texts, the
    // buttons and the margins, to which the list's wanted height is added.
    const int fixedPart = layout()->totalHeightForWidth(width) - (m_list->isVisibleTo(this) ? m_list->sizeHint().height() : 0);
    const int height = std::min(fixedPart + listHeight, room.height());
    // With a fixed part of 150 pixels and a list of 1800 in a room of 640, the box becomes 640
    // high and the list scrolls. The minimum size hint wins over a smaller result.
    resize(width, std::max(height, minimumSizeHint().height()));
    // Over the window it belongs to, inside the room.
    const QPoint centre = parentWidget() ? parentWidget()->window()->frameGeometry().center() : room.center();
    QRect placed(QPoint(0, 0), size());
    placed.moveCenter(centre);
    // For a box larger than the room, the inner max keeps the clamp's upper bound from falling
    // below the lower one, and the box starts at the room's edge.
    placed.moveLeft(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() - placed.width())));
    placed.moveTop(std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() - placed.height())));
    move(placed.topLeft());
}

// In QDialog, Esc and the window's close button end up here without a click on any button. The
// escape button is recorded instead, so a caller needs to look at ClickedButton() only.
void ListMessageBox::reject()
{
    if (m_escape)
        m_clicked = m_escape;
    QDialog::reject();
}

void ListMessageBox::showEvent(QShowEvent *event)
{
    // Done once, so a box opened again is not resized. It comes before QDialog's handler, which
    // places a dialog that has not been moved yet.
    if (!m_fitted) {
        QScreen *on = parentWidget() ? parentWidget()->screen() : screen();
        if (on)
            FitInto(on->availableGeometry());
    }
    QDialog::showEvent(event);
    // Enter answers the default button, also when the box opens again (Qt
    // moves the default to the button that last had the focus).
    if (m_default) {
        m_default->setDefault(true);
        m_default->setFocus();
    }
}

// Without Form1 the box has no parent and is centred on its screen. OK is both default and escape
// button, so Enter, Esc and closing all end the same way.
void ShowListMessage(const QString &lead, const QStringList &lines)
{
    ListMessageBox box(Form1 ? static_cast<QWidget *>(Form1) : nullptr, QStringLiteral("Tamarack GTFS Editor"));
    box.SetLead(lead);
    box.SetList(lines);
    QPushButton *ok = box.AddButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box.SetDefaultButton(ok);
    box.SetEscapeButton(ok);
    box.exec();
}

bool AskToWrite(QWidget *parent, const QString &warning, const QString &lead, const QStringList &lines)
{
    ListMessageBox ask(parent, QStringLiteral("ほしかげ工房 <<確認>>"), QMessageBox::Question);
    if (!warning.isEmpty())
        ask.SetWarning(warning);
    ask.SetLead(lead);
    ask.SetList(lines);
    QPushButton *write = ask.AddButton(QStringLiteral("書き込む"), QDialogButtonBox::AcceptRole);
    QPushButton *no = ask.AddButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ask.SetDefaultButton(write);
    ask.SetEscapeButton(no);
    ask.exec();
    // Esc and closing have recorded the cancel button through reject(), so they give false. The
    // comparison is made while ask still owns the buttons.
    return ask.ClickedButton() == write;
}
