// "運賃を入力": the fares as the operator states them, for the whole feed
// or one route: one flat price, or the zone fare board typed or pasted from
// a spreadsheet (the stops' names on the diagonal, the prices left of it; a
// full matrix prices the way back above it), laid out at first as the fares
// page shows the route's board.
#pragma once

#include "feed/feed_reading.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class FareTableDialog : public QDialog
{
    Q_OBJECT
public:
    FareTableDialog(const feed::Reading &reading, int route, QWidget *parent = nullptr);

    QString RouteId() const;   // empty for the whole feed
    bool FlatChosen() const;
    QString Flat() const;      // the flat price; empty for a board
    QString Sheet() const;     // the board's text, tab-separated

    QComboBox *cmb_fare_scope = nullptr;
    QRadioButton *rdo_fare_flat = nullptr;
    QRadioButton *rdo_fare_board = nullptr;
    QLineEdit *edt_fare_price = nullptr;
    QPlainTextEdit *memo_fare_board = nullptr;

private:
    // The board of the chosen route as it stands, its names on the diagonal.
    void FillBoard();
    const feed::Reading &m_reading;
};
