// Operating days and fares in the window: the pages "運行日" and "運賃表"
// after "時刻表", read from the feed as the other feed pages read it. A fare
// double-clicked opens its rule in fare_rules.txt.
#include "forms/frm_main_form.h"

#include "forms/fares_page.h"
#include "forms/service_days_page.h"
#include "platform/gui/string_grid.h"

#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

void TForm1::BuildServiceDaysPage()
{
    TabSheet7 = new ServiceDaysPage;
    TabSheet7->Parts = feed::kServiceDayParts;
    PageControl1->addTab(TabSheet7, QStringLiteral("運行日"));
    TabSheet8 = new FaresPage;
    TabSheet8->Parts = feed::kFareParts;
    TabSheet7->SetSession(Session);
    TabSheet8->SetSession(Session);
    PageControl1->addTab(TabSheet8, QStringLiteral("運賃表"));
    const auto refresh = [this] {
        if (PageControl1->currentWidget() == TabSheet7 && RefreshFeedPage(TabSheet7))
            TabSheet7->ShowReading();
        if (PageControl1->currentWidget() == TabSheet8 && RefreshFeedPage(TabSheet8))
            TabSheet8->ShowReading();
    };
    connect(PageControl1, &QTabWidget::currentChanged, this, refresh);
    connect(TabSheet7->RefreshSoon, &QTimer::timeout, this, refresh);
    connect(TabSheet8->RefreshSoon, &QTimer::timeout, this, refresh);
    connect(TabSheet8, &FaresPage::RuleActivated, this,
            [this](int record) { grid_fare_boardDblClick(TabSheet8->grid_fare_board, record); });
}

void TForm1::grid_fare_boardDblClick(QObject *, int Record)
{
    if (!OpenShownFeedFile(QStringLiteral("fare_rules.txt")))
        return;
    PageControl1->setCurrentWidget(TabSheet1);
    grid1->setFocus();
    if (grid1->RowCount() < 2 || grid1->ColCount() < 2)
        return;
    // The table's row r is the file's record r.
    const int row = std::clamp(Record, 1, grid1->RowCount() - 1);
    grid1->setCol(1);
    grid1->setRow(row);
    grid1->scrollTo(grid1->model()->index(row - 1, 0), QAbstractItemView::PositionAtCenter);
}
