// A feed made from nothing: the operator (agency.txt, agency_jp.txt), who
// publishes it (feed_info.txt) and the edition's other required and
// recommended files with their header lines only, written into an empty
// folder all or none. The steps after it fill the empty files; the check of
// the new feed names only what is still missing.
#pragma once

#include "data/help_table.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <utility>
#include <vector>

namespace feed {

struct NewFeedRequest
{
    QString agencyName;
    QString corporateNumber;   // 法人番号, 13 digits: agency_id
    QString url;
    QString phone;
    Edition edition = kNewestEdition;
    // The feed's period (feed_info.txt's dates, the period its calendars are
    // made for): by default from today for a year.
    QDate start;
    QDate end;
};

// The default period: today to the day before today a year later.
void DefaultFeedPeriod(const QDate &today, QDate &start, QDate &end);

// What is wrong with the operator's values, one Japanese line ("×…"); empty
// when they can be written.
QString NewFeedValueProblem(const NewFeedRequest &request);
// What is wrong with folder as the place of a new feed (a file, or a
// folder that is not empty); empty when it is missing or empty.
QString NewFeedFolderProblem(const QString &folder);

// The files of the new feed, by name in the help table's order: UTF-8 with a
// byte order mark and CR LF, as the table saves. The request must have no
// value problem.
std::vector<std::pair<QString, QByteArray>> NewFeedFiles(const NewFeedRequest &request);

// Writes the new feed into folder (made when missing), all or none, and keeps
// its edition as the one chosen for the folder. False with a Japanese message
// when a value or the folder is wrong or a file cannot be written; then
// nothing is written (a folder it made is taken away again).
bool WriteNewFeed(const QString &folder, const NewFeedRequest &request, QString *error);

} // namespace feed
