#include "check/edition_guess.h"
#include "io/feed_file.h"

#include "io/csv_reader.h"

#include <algorithm>

namespace check {

namespace {

// The trimmed names of a file's header line; empty when the file is absent.
QList<QByteArray> Header(const io::FeedSource &source, const QString &name)
{
    if (!source.Names().contains(name))
        return {};
    // A header line is short: the file's first bytes hold it.
    const QByteArray head = source.ReadHead(name, 64 * 1024);
    const QByteArrayView text = feedfile::WithoutUtf8Mark(head);
    const qsizetype end = text.indexOf('\n');
    QList<QByteArray> names;
    for (const QByteArray &n : csv::SplitRecord(end < 0 ? text : text.first(end)))
        names << n.trimmed();
    return names;
}

} // namespace

EditionGuess GuessEdition(const io::FeedSource &source)
{
    EditionGuess guess;
    std::vector<Edition> found;
    const auto signal = [&](Edition e, const QString &what) {
        found.push_back(e);
        guess.signalsFound << what;
    };
    const QStringList names = source.Names();
    const QList<QByteArray> translations = Header(source, QStringLiteral("translations.txt"));
    if (translations.contains("table_name") && !translations.contains("trans_id"))
        signal(Edition::Third, QStringLiteral("translations.txt の形式"));
    else if (translations.contains("trans_id"))
        signal(Edition::Second, QStringLiteral("translations.txt の形式"));
    if (names.contains(QStringLiteral("routes_jp.txt")))
        signal(Edition::Second, QStringLiteral("routes_jp.txt"));
    const bool patterns = names.contains(QStringLiteral("pattern_jp.txt"));
    if (patterns)
        signal(Edition::Third, QStringLiteral("pattern_jp.txt"));
    if (Header(source, QStringLiteral("trips.txt")).contains("jp_pattern_id") && !patterns)
        signal(Edition::Fourth, QStringLiteral("pattern_jp.txt のない jp_pattern_id"));
    const QList<QByteArray> agency = Header(source, QStringLiteral("agency.txt"));
    const QList<QByteArray> info = Header(source, QStringLiteral("feed_info.txt"));
    const QList<QByteArray> stops = Header(source, QStringLiteral("stops.txt"));
    if (agency.contains("agency_lang") && info.contains("feed_start_date") && info.contains("feed_end_date")
        && info.contains("feed_version") && stops.contains("location_type") && found.empty())
        signal(Edition::Fourth, QStringLiteral("第4.0版で必須とされる項目"));
    if (!found.empty()) {
        guess.edition = *std::max_element(found.begin(), found.end());
        guess.disagree = std::any_of(found.begin(), found.end(), [&](Edition e) { return e != found.front(); });
    }
    return guess;
}

QString EditionLine(Edition edition, bool chosen, const QStringList &signalsFound)
{
    const QString basis = chosen                  ? QStringLiteral("指定")
                          : signalsFound.isEmpty() ? QStringLiteral("推定：手がかりなし")
                                                   : QStringLiteral("推定：") + signalsFound.join(QStringLiteral("、"));
    return QStringLiteral("規格：%1（%2）").arg(EditionName(edition), basis);
}

} // namespace check
