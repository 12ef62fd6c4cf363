/*
 * Asks for fares either as one flat price or as a tab-separated board, for the whole feed or one
 * route. The scope box carries the route ids, and choosing a scope lays out that route's board
 * again through FillBoard(). Typing in either input ticks its radio button, and the accessors hand
 * back only the ticked side's text. Nothing is validated or written here.
 */
#include "forms/fare_table_dialog.h"

#include "feed/fares.h"
#include "forms/ui_helpers.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

// Keeps a reference to the reading, not a copy, so the reading must outlive the dialog.
FareTableDialog::FareTableDialog(const feed::Reading &reading, int route, QWidget *parent)
    : QDialog(parent), m_reading(reading)
{
    setObjectName(QStringLiteral("FareTableDialog"));
    setWindowTitle(QStringLiteral("運賃を入力"));
    auto *page = new QVBoxLayout(this);
    auto *scopeBar = new QHBoxLayout;
    auto *scopeLabel = new QLabel(QStringLiteral("対象"), this);
    cmb_fare_scope = new QComboBox(this);
    cmb_fare_scope->setObjectName(QStringLiteral("cmb_fare_scope"));
    cmb_fare_scope->addItem(QStringLiteral("フィード全体"), QString());
    for (const feed::Route &r : reading.routes)
        cmb_fare_scope->addItem(r.Label(), r.id);
    // Item 0 is the whole feed, so route 2 is item 3. A route of -1 or past the end selects the
    // whole feed.
    cmb_fare_scope->setCurrentIndex(route >= 0 && size_t(route) < reading.routes.size() ? route + 1 : 0);
    scopeBar->addWidget(scopeLabel);
    scopeBar->addWidget(cmb_fare_scope, 1);
    page->addLayout(scopeBar);

    auto *flatBar = new QHBoxLayout;
    rdo_fare_flat = new QRadioButton(QStringLiteral("均一運賃（大人）"), this);
    rdo_fare_flat->setObjectName(QStringLiteral("rdo_fare_flat"));
    edt_fare_price = new QLineEdit(this);
    edt_fare_price->setObjectName(QStringLiteral("edt_fare_price"));
    edt_fare_price->setPlaceholderText(QStringLiteral("例 200"));
    flatBar->addWidget(rdo_fare_flat);
    flatBar->addWidget(edt_fare_price, 1);
    flatBar->addWidget(new QLabel(QStringLiteral("円"), this));
    page->addLayout(flatBar);
    // Both radio buttons have the dialog as parent, which makes Qt keep them exclusive.
    rdo_fare_board = new QRadioButton(QStringLiteral("ゾーン運賃（運賃表を入力するか、表計算から貼り付け）"), this);
    rdo_fare_board->setObjectName(QStringLiteral("rdo_fare_board"));
    page->addWidget(rdo_fare_board);
    auto *hint = new QLabel(QStringLiteral("対角線に停留所名、その左に乗る停留所（列）から降りる停留所（行）までの運賃。"
                                           "右上も埋めると帰りの運賃になります。"),
                            this);
    hint->setWordWrap(true);
    page->addWidget(hint);
    memo_fare_board = new QPlainTextEdit(this);
    memo_fare_board->setObjectName(QStringLiteral("memo_fare_board"));
    memo_fare_board->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_fare_board->setFont(ui::Font(12));
    memo_fare_board->setTabStopDistance(memo_fare_board->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    page->addWidget(memo_fare_board, 1);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("書き込む"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btn_fare_write"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    page->addWidget(buttons);
    resize(720, 520);

    const bool zoned = feed::HasZoneFares(reading);
    (zoned ? rdo_fare_board : rdo_fare_flat)->setChecked(true);
    FillBoard();
    connect(cmb_fare_scope, &QComboBox::activated, this, [this] { FillBoard(); });
    connect(edt_fare_price, &QLineEdit::textEdited, this, [this] { rdo_fare_flat->setChecked(true); });
    // textChanged also fires when FillBoard() sets the text. The focus test lets only the user's
    // own typing or pasting choose the board, so a change of scope leaves a chosen flat price
    // chosen.
    connect(memo_fare_board, &QPlainTextEdit::textChanged, this, [this] {
        if (memo_fare_board->hasFocus())
            rdo_fare_board->setChecked(true);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void FareTableDialog::FillBoard()
{
    // The whole feed's board is laid out in the first route's order.
    const int route = std::max(0, cmb_fare_scope->currentIndex() - 1);
    // Items 0 and 1 both give route 0 above; this catches a feed that has no routes at all.
    if (size_t(route) >= m_reading.routes.size()) {
        memo_fare_board->clear();
        return;
    }
    QStringList lines;
    for (const QStringList &row : feed::FareBoardCells(m_reading, feed::BuildFareBoard(m_reading, route)))
        lines << row.join(QLatin1Char('\t'));
    memo_fare_board->setPlainText(lines.join(QLatin1Char('\n')));
}

QString FareTableDialog::RouteId() const
{
    return cmb_fare_scope->currentData().toString();
}

// Flat() is empty both for a board and for a price left blank; this tells the two apart.
bool FareTableDialog::FlatChosen() const
{
    return rdo_fare_flat->isChecked();
}

QString FareTableDialog::Flat() const
{
    return rdo_fare_flat->isChecked() ? edt_fare_price->text() : QString();
}

// Empty when the flat price is chosen, so at most one of Sheet() and Flat() holds text.
QString FareTableDialog::Sheet() const
{
    return rdo_fare_board->isChecked() ? memo_fare_board->toPlainText() : QString();
}
