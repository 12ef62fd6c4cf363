/*
 * Checks the operator's values and the folder, builds the new feed's files in memory and writes
 * them together. The value check has to pass before the files are built, since building them only
 * trims the values and puts them in. The edition decides both the header lines and which files are
 * made. WriteNewFeed runs the steps in this order and undoes its own folder when the writing
 * fails.
 */
#include "feed/new_feed.h"

#include "check/schema.h"
#include "data/corporate_number.h"
#include "feed/edition_choice.h"
#include "feed/timetable.h"
#include "io/line_buffer.h"
#include "io/values.h"
#include "io/whole_write.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace feed {

namespace {

QString Date8(const QDate &d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// The header's fields with the values known for them, the rest empty.
QByteArray OneRowFile(const QString &header, const QHash<QString, QString> &values)
{
    // The header leads: values are looked up by field name, so they follow the template's column
    // order, and a value whose field this edition's header lacks is dropped.
    const QStringList fields = header.split(QLatin1Char(','));
    QStringList row;
    for (const QString &f : fields)
        row << values.value(f);
    return CsvOf({fields, row});
}

// Half-width digits, with hyphens or brackets between them as a number is
// written in Japan: 10 digits for a fixed line or 0120, 11 for a mobile.
bool IsPhoneNumber(const QString &phone)
{
    // Only the digits are counted, and the place of hyphens and brackets does not matter. A space,
    // a leading plus sign or a full-width digit is refused.
    int digits = 0;
    for (const QChar c : phone) {
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c != u'-' && c != u'(' && c != u')')
            return false;
    }
    return digits == 10 || digits == 11;
}

} // namespace

void DefaultFeedPeriod(const QDate &today, QDate &start, QDate &end)
{
    start = today;
    // The last day counts as part of the period, hence the day taken off: from 1 April it runs to
    // 31 March of the next year.
    end = today.addYears(1).addDays(-1);
}

// Reports the first problem found, in the order of the checks, so the user gets one line at a
// time. Values are trimmed here just as NewFeedFiles trims them, so what passes is what gets
// written.
QString NewFeedValueProblem(const NewFeedRequest &r)
{
    if (r.agencyName.trimmed().isEmpty())
        return QStringLiteral("×事業者名を入力してください。");
    const QString number = r.corporateNumber.trimmed();
    // The length comes first so that number[0] exists. CheckDigit is given only the last 12
    // characters, so the leading one is tested on its own; a negative result means those 12 give
    // no check digit.
    if (number.size() != 13 || number[0] < u'0' || number[0] > u'9' || corporate::CheckDigit(QStringView(number).mid(1)) < 0)
        return QStringLiteral("×法人番号は13桁の半角数字です: %1").arg(number);
    // By now the form is right, so a failure is a mismatch of the leading digit, and the message
    // can name the digit the other 12 call for.
    if (!corporate::IsValid(number))
        return QStringLiteral("×法人番号「%1」の先頭の検査用数字が合いません（残りの12桁からは「%2」）。")
            .arg(number)
            .arg(corporate::CheckDigit(QStringView(number).mid(1)));
    io::ParsedValue parsed;
    const QByteArray url = r.url.trimmed().toUtf8();
    if (url.isEmpty() || io::CheckValue(io::ValueType::Url, url, 0, parsed) != io::ValueIssue::None)
        return QStringLiteral("×URLは http:// か https:// で始まるアドレスを入力してください: %1").arg(r.url.trimmed());
    if (!IsPhoneNumber(r.phone.trimmed()))
        return QStringLiteral("×電話番号は半角の数字とハイフンで入力してください（10桁か11桁）: %1").arg(r.phone.trimmed());
    // A period of a single day, with the end equal to the start, passes.
    if (!r.start.isValid() || !r.end.isValid() || r.end < r.start)
        return QStringLiteral("×有効期間の終わりが始まりより前です。");
    return {};
}

QString NewFeedFolderProblem(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return QStringLiteral("×新しいフィードを作るフォルダを指定してください。");
    const QFileInfo info(folder);
    // A folder that does not exist yet is fine, as the writing makes it.
    if (!info.exists())
        return {};
    if (!info.isDir())
        return QStringLiteral("×「%1」はフォルダではありません。").arg(QDir::toNativeSeparators(folder));
    // Hidden and system entries count as well, so a folder that only looks empty is refused.
    if (!QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return QStringLiteral("×フォルダ「%1」は空ではありません。新しいフィードは空のフォルダか、まだないフォルダに作ります。")
            .arg(QDir::toNativeSeparators(folder));
    return {};
}

std::vector<std::pair<QString, QByteArray>> NewFeedFiles(const NewFeedRequest &r)
{
    // The headers as the template writes them; the files the edition asks for
    // or recommends, as the checker knows them, and the operator's own
    // (agency_jp.txt is optional in every edition).
    LineBuffer table;
    for (const QString &line : EditionHelpLines(r.edition))
        table.Add(line);
    // Looked up by file name below, since the order of the files comes from the checker's rules
    // and not from the template.
    QHash<QString, QString> headers;
    for (const TemplateFile &f : TemplateFiles(table))
        headers.insert(f.name, f.header);

    const QString name = r.agencyName.trimmed();
    const QString number = r.corporateNumber.trimmed();
    const QString url = r.url.trimmed();
    std::vector<std::pair<QString, QByteArray>> files;
    for (const check::FileRule &rule : check::FeedRules(r.edition)) {
        // These three are written even where the edition calls them optional. A file without a
        // header in the template is skipped in either case.
        const bool operatorFile = rule.name == u"agency.txt" || rule.name == u"agency_jp.txt" || rule.name == u"feed_info.txt";
        // attributions.txt (recommended by the 4th edition) names who made
        // the feed: the operator itself, as producer and operator.
        if ((rule.status == check::Status::Optional && !operatorFile) || !headers.contains(rule.name))
            continue;
        const QString &header = headers[rule.name];
        QByteArray bytes;
        if (rule.name == u"agency.txt") {
            bytes = OneRowFile(header, {{QStringLiteral("agency_id"), number},
                                        {QStringLiteral("agency_name"), name},
                                        {QStringLiteral("agency_url"), url},
                                        {QStringLiteral("agency_timezone"), QStringLiteral("Asia/Tokyo")},
                                        {QStringLiteral("agency_lang"), QStringLiteral("ja")},
                                        {QStringLiteral("agency_phone"), r.phone.trimmed()}});
        } else if (rule.name == u"agency_jp.txt") {
            // The same number as in agency.txt, so that the two rows belong to one agency.
            bytes = OneRowFile(header, {{QStringLiteral("agency_id"), number},
                                        {QStringLiteral("agency_official_name"), name}});
        } else if (rule.name == u"feed_info.txt") {
            // The version is the start date, so feed_version and feed_start_date hold the same
            // eight digits.
            bytes = OneRowFile(header, {{QStringLiteral("feed_publisher_name"), name},
                                        {QStringLiteral("feed_publisher_url"), url},
                                        {QStringLiteral("feed_lang"), QStringLiteral("ja")},
                                        {QStringLiteral("feed_start_date"), Date8(r.start)},
                                        {QStringLiteral("feed_end_date"), Date8(r.end)},
                                        {QStringLiteral("feed_version"), Date8(r.start)}});
        } else if (rule.name == u"attributions.txt") {
            bytes = OneRowFile(header, {{QStringLiteral("organization_name"), name},
                                        {QStringLiteral("is_producer"), QStringLiteral("1")},
                                        {QStringLiteral("is_operator"), QStringLiteral("1")},
                                        {QStringLiteral("attribution_url"), url}});
        } else {
            // Only the header line; the rows are left to be filled in later.
            bytes = CsvOf({header.split(QLatin1Char(','))});
        }
        files.emplace_back(rule.name, bytes);
    }
    return files;
}

bool WriteNewFeed(const QString &folder, const NewFeedRequest &request, QString *error)
{
    // Both checks come before anything touches the disk, and the folder is looked at only when the
    // values are right.
    QString problem = NewFeedValueProblem(request);
    if (problem.isEmpty())
        problem = NewFeedFolderProblem(folder);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    // Must be asked before the writing, which makes the folder; afterwards there would be no
    // telling whether it was there already.
    const bool made = !QFileInfo::exists(folder);
    const std::vector<std::pair<QString, QByteArray>> files = NewFeedFiles(request);
    // The views only point at the bytes held in files, so files must stay alive and unchanged
    // until the writing is done.
    std::vector<std::pair<QString, QByteArrayView>> views;
    for (const auto &[name, bytes] : files)
        views.emplace_back(name, bytes);
    QString failed;
    if (!wholewrite::ReplaceFilesIn(folder, views, &failed)) {
        // Takes away only a folder that was missing before; an empty one the user already had
        // stays.
        if (made)
            QDir(folder).removeRecursively();
        if (error)
            *error = QStringLiteral("×ファイル「%1」を書き込めません。何も書き込みませんでした。").arg(QDir::toNativeSeparators(failed));
        return false;
    }
    // Comes after the files are in place, so a failed attempt leaves no edition chosen for the
    // folder.
    SaveEditionChoice(folder, int(request.edition));
    return true;
}

} // namespace feed
