/*
 * Shows a feed's fares as a zone board for one route and a list of flat fares, exports and prints
 * them, and writes newly entered ones. ShowReading() refills the page from Reading; ChooseRoute()
 * then builds Board, which the grid, the CSV, the PDF and the print all draw on. Grid cells carry
 * the record number of their rule, so a double-click can open that row of fare_rules.txt. Entered
 * fares go through FareTableDialog to WriteFares(), which plans the whole change before it writes,
 * then drops the old reading and refreshes.
 */
#include "forms/fares_page.h"

#include "document/table_document.h"
#include "feed/fare_import.h"
#include "feed/gui/fare_board_print.h"
#include "feed/timetable.h"
#include "forms/fare_table_dialog.h"
#include "forms/list_message_box.h"
#include "forms/page_export.h"
#include "forms/ui_helpers.h"
#include "io/whole_write.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRecordRole = Qt::UserRole;   // a cell's rule, as its fare_rules.txt record

QTableWidget *Grid(QWidget *parent, const char *name)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setFont(ui::Font(12));
    // With editing off, a double-click is free to open the cell's rule.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

} // namespace

FaresPage::FaresPage(QWidget *parent) : FeedPage(parent)
{
    connect(this, &FaresPage::RuleActivated, this, &FaresPage::OpenRule);
    setObjectName(QStringLiteral("TabSheet8"));
    Parts = feed::kFareParts;
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    auto *bar = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("系統"), this);
    label->setFont(ui::Font(12));
    cmb_fare_route = new QComboBox(this);
    cmb_fare_route->setObjectName(QStringLiteral("cmb_fare_route"));
    cmb_fare_route->setFont(ui::Font(12));
    cmb_fare_route->setMinimumWidth(280);
    Label_fare_note = new QLabel(this);
    Label_fare_note->setObjectName(QStringLiteral("Label_fare_note"));
    Label_fare_note->setFont(ui::Font(12));
    // Ignored keeps a long note, such as a reading error, from forcing the page wider.
    Label_fare_note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(label);
    bar->addWidget(cmb_fare_route);
    bar->addSpacing(12);
    bar->addWidget(Label_fare_note, 1);
    page->addLayout(bar);
    grid_fare_board = Grid(this, "grid_fare_board");
    grid_fare_board->horizontalHeader()->setVisible(false);
    grid_fare_board->verticalHeader()->setVisible(false);
    page->addWidget(grid_fare_board, 3);
    auto *flatLabel = new QLabel(QStringLiteral("均一運賃（乗る・降りるゾーンによらない運賃）"), this);
    flatLabel->setFont(ui::Font(12, true));
    page->addWidget(flatLabel);
    grid_fare_flat = Grid(this, "grid_fare_flat");
    grid_fare_flat->verticalHeader()->setVisible(false);
    page->addWidget(grid_fare_flat, 1);
    auto *bottom = new QHBoxLayout;
    btn_fare_print = new QPushButton(QStringLiteral("印刷"), this);
    btn_fare_pdf = new QPushButton(QStringLiteral("PDFに書き出す"), this);
    btn_fare_csv = new QPushButton(QStringLiteral("CSVに書き出す"), this);
    // The board's paper: landscape, A3 or A4.
    auto *paperLabel = new QLabel(QStringLiteral("用紙"), this);
    paperLabel->setFont(ui::Font(12));
    cmb_fare_paper = new QComboBox(this);
    cmb_fare_paper->setObjectName(QStringLiteral("cmb_fare_paper"));
    cmb_fare_paper->setFont(ui::Font(12));
    // The item data is the page size id that Paper() casts back. A3 comes first and so is the
    // initial choice.
    cmb_fare_paper->addItem(QStringLiteral("A3 横"), int(QPageSize::A3));
    cmb_fare_paper->addItem(QStringLiteral("A4 横"), int(QPageSize::A4));
    btn_fare_enter = new QPushButton(QStringLiteral("運賃を入力…"), this);
    btn_fare_enter->setObjectName(QStringLiteral("btn_fare_enter"));
    btn_fare_enter->setFont(ui::Font(12));
    bottom->addWidget(btn_fare_enter);
    bottom->addStretch(1);
    bottom->addWidget(paperLabel);
    bottom->addWidget(cmb_fare_paper);
    for (QPushButton *b : {btn_fare_print, btn_fare_pdf, btn_fare_csv}) {
        b->setFont(ui::Font(12));
        bottom->addWidget(b);
    }
    btn_fare_print->setObjectName(QStringLiteral("btn_fare_print"));
    btn_fare_pdf->setObjectName(QStringLiteral("btn_fare_pdf"));
    btn_fare_csv->setObjectName(QStringLiteral("btn_fare_csv"));
    page->addLayout(bottom);

    // activated fires only on the user's choice, so refilling the box from code does not come
    // through here.
    connect(cmb_fare_route, &QComboBox::activated, this, [this](int index) { ChooseRoute(index); });
    for (QTableWidget *grid : {grid_fare_board, grid_fare_flat}) {
        // Stop names and flat fares without a rule carry no record, and a double-click on them
        // does nothing.
        connect(grid, &QTableWidget::itemDoubleClicked, this, [this](QTableWidgetItem *item) {
            if (const QVariant record = item->data(kRecordRole); record.isValid())
                emit RuleActivated(record.toInt());
        });
    }
    connect(btn_fare_print, &QPushButton::clicked, this, [this] { Print(); });
    connect(btn_fare_pdf, &QPushButton::clicked, this, [this] { ChooseExport(true); });
    connect(btn_fare_csv, &QPushButton::clicked, this, [this] { ChooseExport(false); });
    connect(btn_fare_enter, &QPushButton::clicked, this, [this] { EnterFares(); });
}

// Called with Reading set. The notes go from the gravest down: a reading error hides the rest,
// then no fares at all, then no zone fares.
void FaresPage::ShowReading()
{
    const feed::Reading &r = *Reading;
    // The choice is remembered by route id, not by index, because a new reading may list the
    // routes in another order. An id that is gone falls back to the first route.
    const QString routeId = cmb_fare_route->currentData().toString();
    {
        const QSignalBlocker quiet(cmb_fare_route);
        cmb_fare_route->clear();
        for (const feed::Route &route : r.routes)
            cmb_fare_route->addItem(route.Label(), route.id);
        const int at = cmb_fare_route->findData(routeId);
        cmb_fare_route->setCurrentIndex(at >= 0 ? at : 0);
    }
    if (!ReadingError.isEmpty())
        Label_fare_note->setText(ReadingError);
    else if (r.fares.empty())
        Label_fare_note->setText(QStringLiteral("運賃（fare_attributes.txt）がありません。"));
    else if (!feed::HasZoneFares(r))
        Label_fare_note->setText(QStringLiteral("ゾーン（origin_id・destination_id）による運賃はありません。"));
    else
        Label_fare_note->setText(feed::ZoneFaresByRoute(r) ? QStringLiteral("系統ごとの運賃表です。※：規則によって運賃が違う区間")
                                                           : QStringLiteral("全系統共通の運賃表です（停留所の順はこの系統の順）。※：規則によって運賃が違う区間"));
    // The box was refilled with its signals blocked, so the board has to be built by an explicit
    // call.
    ChooseRoute(cmb_fare_route->currentIndex());
    FillFlat();
}

// Also brings the box in line when the route comes from elsewhere than the box itself. Without
// zone fares Board is left empty, which gives a grid of no rows and makes ExportPdf() and Print()
// turn to the flat fares.
void FaresPage::ChooseRoute(int route)
{
    if (route != cmb_fare_route->currentIndex()) {
        const QSignalBlocker quiet(cmb_fare_route);
        cmb_fare_route->setCurrentIndex(route);
    }
    Board = feed::HasZoneFares(*Reading) ? feed::BuildFareBoard(*Reading, route) : feed::FareBoard();
    FillBoard();
}

// Lays n stops out as an n by n grid with their names on the diagonal. Board.stops holds indexes
// into the reading's stops, so Board must come from the same reading that is shown.
void FaresPage::FillBoard()
{
    const feed::Reading &r = *Reading;
    const size_t n = Board.stops.size();
    grid_fare_board->clear();
    grid_fare_board->setRowCount(int(n));
    grid_fare_board->setColumnCount(int(n));
    for (size_t i = 0; i < n; ++i) {
        const feed::Stop &stop = r.stops[size_t(Board.stops[i])];
        auto *name = new QTableWidgetItem(stop.name);
        name->setFont(ui::Font(12, true));
        name->setBackground(QColor(0xee, 0xee, 0xee));
        name->setToolTip(QStringLiteral("%1　zone_id：%2").arg(stop.id, stop.zone.isEmpty() ? QStringLiteral("なし") : stop.zone));
        grid_fare_board->setItem(int(i), int(i), name);
        // Only the cells left of the diagonal are filled: row 3, column 1 is the fare from stop 1
        // to stop 3. A pair without a price gets no item.
        for (size_t j = 0; j < i; ++j) {
            const feed::FareCell &cell = Board.cells[i][j];
            if (cell.prices.isEmpty())
                continue;
            // Where rules disagree every price is shown: 200 and 230 read "※200/230". Otherwise
            // the first price stands alone.
            auto *item = new QTableWidgetItem(cell.Conflict() ? QStringLiteral("※") + cell.prices.join(QLatin1Char('/')) : cell.prices.front());
            item->setTextAlignment(Qt::AlignCenter);
            // A cell with a price must name a rule, as cell.rule is used as an index without a
            // test. The rule's record is stored rather than its index, because OpenRule() looks
            // for the row in the file.
            const feed::FareRule &rule = r.fareRules[size_t(cell.rule)];
            item->setData(kRecordRole, rule.record);
            item->setToolTip(QStringLiteral("%1 → %2\nfare_rules.txt %3行目の記録%4")
                                 .arg(r.stops[size_t(Board.stops[j])].name, stop.name)
                                 .arg(rule.record)
                                 .arg(cell.Conflict() ? QStringLiteral("\n規則によって運賃が違います") : QString()));
            if (cell.Conflict())
                item->setBackground(QColor(0xff, 0xd8, 0xd8));
            grid_fare_board->setItem(int(i), int(j), item);
        }
    }
    grid_fare_board->resizeColumnsToContents();
}

// cells has the headings as its first row and then one row per fare, so three fares give four rows
// of cells and three rows in the grid.
void FaresPage::FillFlat()
{
    const feed::Reading &r = *Reading;
    const std::vector<feed::FlatFare> flat = feed::FlatFares(r);
    const std::vector<QStringList> cells = feed::FlatFareCells(r, flat);
    grid_fare_flat->clear();
    grid_fare_flat->setColumnCount(4);
    grid_fare_flat->setRowCount(int(cells.size()) - 1);
    // The labels come after clear(), which removes headings too, and after the column count, as
    // labels beyond the existing columns are ignored.
    grid_fare_flat->setHorizontalHeaderLabels(cells.front());
    for (size_t i = 1; i < cells.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(cells[i][c]);
            // cells[i] belongs to flat[i - 1]: cells[1] is flat[0], shown in grid row 0. A
            // negative rule means that no fare rule stands behind the fare, so no record is
            // attached.
            if (flat[i - 1].rule >= 0)
                item->setData(kRecordRole, r.fareRules[size_t(flat[i - 1].rule)].record);
            grid_fare_flat->setItem(int(i) - 1, c, item);
        }
    }
    grid_fare_flat->resizeColumnsToContents();
}

QPageSize::PageSizeId FaresPage::Paper() const
{
    return QPageSize::PageSizeId(cmb_fare_paper->currentData().toInt());
}

// The legend is extended on the printed copy only; Board itself is unchanged.
feed::FareBoardPrint FaresPage::PrintedBoard() const
{
    const feed::Reading &r = *Reading;
    feed::FareBoardPrint board = feed::PrintedFareBoard(r, Board);
    // The flat fares beneath, as the page lists them.
    for (const feed::FlatFare &flat : feed::FlatFares(r))
        board.legend << feed::FlatFareText(r, flat) + QStringLiteral("　系統：") + feed::FlatFareRoutesText(flat);
    return board;
}

feed::FlatFarePrint FaresPage::PrintedFlatFares() const
{
    return feed::PrintedFlatFares(*Reading, feed::FlatFares(*Reading));
}

bool FaresPage::ExportPdf(const QString &path) const
{
    // Without a board (fares by route only), the flat fares on their own.
    if (Board.stops.empty())
        return feed::WriteFlatFarePdf(path, PrintedFlatFares(), Paper());
    return feed::WriteFareBoardPdf(path, PrintedBoard(), Paper());
}

// The paper is set before the dialog runs, so the dialog starts from the page's choice.
void FaresPage::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The board, or the flat fares, on the paper chosen, landscape.
    printer.setPageSize(QPageSize(Paper()));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QStringLiteral("運賃表"));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter;
    const bool board = !Board.stops.empty();
    // begin() has to succeed before anything is painted, and || stops there when it fails. A
    // result of 0 from the paint function counts as a failure too.
    if (!painter.begin(&printer)
        || (board ? feed::PaintFareBoard(painter, printer, PrintedBoard()) : feed::PaintFlatFares(painter, printer, PrintedFlatFares())) == 0)
        ShowMessage(QStringLiteral("×印刷できませんでした。"));
}

// Takes its cells from FareBoardCells(), as the board in FareTableDialog does, so both have the
// same layout.
bool FaresPage::ExportCsv(const QString &path) const
{
    return wholewrite::WriteFile(path, feed::CsvOf(feed::FareBoardCells(*Reading, Board)));
}

void FaresPage::ChooseExport(bool pdf)
{
    if (pdf)
        ui::ExportFile(this, QStringLiteral("PDFに書き出す"), QStringLiteral("運賃表.pdf"), QStringLiteral("PDF (*.pdf)"),
                       [this](const QString &path) { return ExportPdf(path); });
    else
        ui::ExportFile(this, QStringLiteral("CSVに書き出す"), QStringLiteral("運賃表.csv"), QStringLiteral("CSV (*.csv)"),
                       [this](const QString &path) { return ExportCsv(path); });
}

void FaresPage::OpenRule(int record)
{
    if (!Host() || !Session() || !Host()->OpenInTable(Session()->Folder(), QStringLiteral("fare_rules.txt")))
        return;
    // The table's row r is the file's record r.
    const TableDocument &doc = *Session()->Document();
    // Without a row below the heading, or with fewer than two columns, there is no record to point
    // at, so the first cell is shown.
    if (doc.RowCount() < 2 || doc.ColCount() < 2) {
        Host()->ShowInTable(0, 0);
        return;
    }
    // Row 0 is the heading. The table may have fewer rows than the reading had records: with 10
    // rows, record 12 lands on row 9.
    Host()->ShowInTable(1, std::clamp(record, 1, doc.RowCount() - 1));
}

void FaresPage::EnterFares()
{
    if (!Session() || Session()->Folder().isEmpty()) {
        ShowMessage(QStringLiteral("×フィードのフォルダを開いてから入力してください。"));
        return;
    }
    // One dialog serves every round of the loop, so what the user typed is still there after a
    // refusal.
    FareTableDialog dialog(*Reading, cmb_fare_route->currentIndex(), this);
    while (dialog.exec() == QDialog::Accepted) {
        // An empty Flat() also stands for a chosen board, so a blank price must be caught here,
        // before WriteFares() sees it.
        if (dialog.FlatChosen() && dialog.Flat().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("×均一運賃の金額を入力してください。"));
            continue;
        }
        // True also when there was nothing to write. The dialog refers to *Reading, which
        // WriteFares() gives up through ForgetReading() after writing, so the loop must not run it
        // again.
        if (WriteFares(dialog.Sheet(), dialog.Flat(), dialog.RouteId()))
            return;
    }
}

// Takes either a sheet or a flat price, the other being empty; an empty routeId means the whole
// feed. False means the fares were not written, and EnterFares() then shows the dialog again.
bool FaresPage::WriteFares(const QString &sheet, const QString &flat, const QString &routeId)
{
    // Worked out from the saved files: the table's edits are settled first.
    if (!Session() || (Host() && !Host()->MayDropTable()))
        return false;
    const feed::FareImport plan = feed::PlanFareImport(Session()->Folder(), feed::SheetCellsOfText(sheet), flat, routeId,
                                                       int(Session()->EditionInForce()));
    // Cells that could not be read are listed together, so the user can correct them in one go.
    // Other reasons for refusal come as the single plan.error below.
    if (!plan.table.Ok()) {
        ListMessageBox box(this, QStringLiteral("ほしかげ工房 <<エラー>>"), QMessageBox::Warning);
        box.SetLead(QStringLiteral("×読めないところがあるため、何も書き込みませんでした。"));
        box.SetList(plan.table.Messages());
        QPushButton *ok = box.AddButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        box.SetDefaultButton(ok);
        // The one button answers both Enter and Esc.
        box.SetEscapeButton(ok);
        box.exec();
        return false;
    }
    if (!plan.ok) {
        ShowMessage(plan.error);
        return false;
    }
    // Fares that already match the feed count as success, which lets the dialog end.
    if (plan.files.empty()) {
        ShowMessage(QStringLiteral("◎運賃はフィードのとおりです。書き込むものはありません。"));
        return true;
    }
    QString failed;
    if (!feed::WriteFareImport(plan, &failed)) {
        ShowMessage(QStringLiteral("×ファイル「%1」を書き込めません。何も書き込みませんでした。").arg(QDir::toNativeSeparators(failed)));
        return false;
    }
    // A written file in the table is read again, from the changed folder.
    const TableDocument *doc = Session()->Document();
    if (Host() && doc && plan.FileNames().contains(doc->FileName()))
        Host()->OpenInTable(Session()->Folder(), doc->FileName());
    QStringList fares;
    for (const feed::TableFare &fare : plan.table.fares)
        fares << QStringLiteral("%1（%2円）").arg(fare.id, fare.price);
    ShowMessage(QStringLiteral("◎変更フォルダ「%1」に「%2」を書き込みました（運賃 %3）。")
                    .arg(QDir::toNativeSeparators(plan.changedFolder), plan.FileNames().join(QStringLiteral("」「")),
                         fares.join(QStringLiteral("、"))));
    // The reading held so far predates the files just written, so it is dropped before the page
    // refreshes. This comes last, after the message has been put together and shown.
    ForgetReading();
    Refresh();
    return true;
}
