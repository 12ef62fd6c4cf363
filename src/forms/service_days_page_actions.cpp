// The operating days page's own handler: calendars made from the day types
// the operator names, written into the feed's changed folder as one set.
#include "forms/service_days_page.h"

#include "document/table_document.h"
#include "feed/day_type_calendars.h"
#include "feed/service_days.h"
#include "forms/day_type_calendar_dialog.h"
#include "forms/ui_helpers.h"

#include <QDir>

// Each early return leaves the calendars unwritten; MakeCalendars at the end does the writing.
void ServiceDaysPage::btn_make_calendarsClick()
{
    if (!Session() || Session()->Folder().isEmpty()) {
        ShowMessage(QStringLiteral("×運行日を作るフィードのフォルダを「GTFS-JP 編集」で選んでください。"));
        return;
    }
    Refresh();
    QDate from, to;
    feed::FeedPeriod(*Reading, from, to);
    if (!from.isValid()) {
        ShowMessage(QStringLiteral("×フィードの有効期間がわかりません。feed_info.txt に feed_start_date と feed_end_date を入れてください。"));
        return;
    }
    DayTypeCalendarDialog dialog(from, to, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    feed::CalendarRequest request;
    // Request can still refuse after the dialog was accepted, and then nothing is written.
    if (dialog.Request(request))
        MakeCalendars(request);
}

// The order matters: the table's unsaved edits are asked about first, then the calendars are
// worked out into w, then written. A failure in any of these returns false before the table is
// reopened, Changed is emitted or the page is refreshed.
bool ServiceDaysPage::MakeCalendars(const feed::CalendarRequest &request)
{
    feed::FeedSession *session = Session();
    if (!session || (Host() && !Host()->MayDropTable()))
        return false;
    const QString folder = session->Folder();
    const feed::CalendarWrite w = feed::MakeCalendars(folder, request);
    if (!w.ok) {
        ShowMessage(w.error);
        return false;
    }
    QString failed;
    if (!feed::WriteCalendars(w, &failed)) {
        ShowMessage(QStringLiteral("×ファイル「%1」を書き込めません。何も書き込みませんでした。").arg(QDir::toNativeSeparators(failed)));
        return false;
    }
    // A table that shows either file shows it as written now.
    const QString open = session->Document() ? session->Document()->FileName() : QString();
    // With no document open the name is empty and matches neither file, so the table is left
    // alone.
    if (Host() && (open == u"calendar.txt" || open == u"calendar_dates.txt"))
        Host()->OpenInTable(folder, open);
    QStringList ids;
    for (const feed::PlannedService &s : w.plan.services)
        ids << s.id;
    // Comes after the files are written and the table reopened, so what listens to Changed finds
    // the new calendars in place.
    emit session->Changed();
    Refresh();
    ShowMessage(QStringLiteral("◎変更フォルダ「%1」の calendar.txt・calendar_dates.txt に運行日「%2」を書き込みました（祝日・運休日 %3件）。")
                    .arg(QDir::toNativeSeparators(w.changedFolder), ids.join(QStringLiteral("」「")))
                    .arg(w.plan.exceptions.size()));
    return true;
}
