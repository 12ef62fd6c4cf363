// The page "運賃表": with fares by zone, the fare board of a route (its
// stops in order, the fare between each pair in the triangle, pairs whose
// rules disagree marked); the flat fares with their routes beneath. A
// double-click on a fare opens its rule; the board prints and exports to PDF
// and CSV as the timetables do. "運賃を入力" states the fares anew: a flat
// price or a board, written into the changed folder.
#pragma once

#include "feed/fares.h"
#include "feed/gui/fare_board_print.h"
#include "feed/gui/flat_fare_print.h"
#include "forms/feed_page.h"

#include <QPageSize>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class FaresPage : public FeedPage
{
    Q_OBJECT
public:
    explicit FaresPage(QWidget *parent = nullptr);
    void ShowReading() override;
    void ChooseRoute(int route);

    // The board on the paper chosen (A3 or A4, landscape) as posted in a
    // bus; without a board, the flat fares on that paper.
    bool ExportPdf(const QString &path) const;
    QPageSize::PageSizeId Paper() const;
    bool ExportCsv(const QString &path) const;
    // The fares of flat (a price) when it is not empty, else of the board's
    // text, for routeId (empty: the whole feed), written into the changed
    // folder after the question about the table's edits; the cells that
    // cannot be read are shown instead, and nothing is written. True when
    // written.
    bool WriteFares(const QString &sheet, const QString &flat, const QString &routeId);

    QComboBox *cmb_fare_route = nullptr;
    QLabel *Label_fare_note = nullptr;
    QTableWidget *grid_fare_board = nullptr;
    QTableWidget *grid_fare_flat = nullptr;
    QComboBox *cmb_fare_paper = nullptr;   // "A3 横", "A4 横"
    QPushButton *btn_fare_print = nullptr;
    QPushButton *btn_fare_pdf = nullptr;
    QPushButton *btn_fare_csv = nullptr;
    QPushButton *btn_fare_enter = nullptr;
    feed::FareBoard Board;

signals:
    // A fare was double-clicked: its rule's record in fare_rules.txt.
    void RuleActivated(int record);

private:
    void Print();
    // The board as posted, the flat fares in its legend.
    feed::FareBoardPrint PrintedBoard() const;
    feed::FlatFarePrint PrintedFlatFares() const;
    // The rule's record made current in fare_rules.txt's table.
    void OpenRule(int record);
    void FillBoard();
    void FillFlat();
    void ChooseExport(bool pdf);
    void EnterFares();
};
