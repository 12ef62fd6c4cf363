#include "check/edition_guess.h"

#include "check/file_columns.h"
#include "io/values.h"

#include <algorithm>
#include <set>

namespace check {

namespace {

// The editions a signal admits: from one edition to another.
struct Signal
{
    Edition from, to;
};

// Files of the feed that only the 4th edition takes in: Fares v2, GTFS-Flex,
// pathways and levels.
const char *const kFourthEditionFiles[] = {
    "areas.txt",          "stop_areas.txt",   "networks.txt",        "route_networks.txt",  "timeframes.txt",
    "rider_categories.txt", "fare_media.txt", "fare_products.txt",   "fare_leg_rules.txt",  "fare_leg_join_rules.txt",
    "fare_transfer_rules.txt", "levels.txt",  "pathways.txt",        "booking_rules.txt",   "location_groups.txt",
    "location_group_stops.txt", "locations.geojson",
};

int DateOf(QByteArrayView value)
{
    io::ParsedValue parsed;
    return io::CheckValue(io::ValueType::Date, value, 0, parsed) == io::ValueIssue::None ? int(parsed.integer) : 0;
}

// The whole-number values of one column for which keep holds, smallest first,
// as "2・4"; empty when none.
QString NumbersWhere(const io::FeedSource &source, const QString &file, QByteArrayView column, bool (*keep)(int64_t))
{
    std::set<int64_t> found;
    ForEachValue(source, file, {column}, [&](int, QByteArrayView value) {
        io::ParsedValue parsed;
        if (!value.isEmpty() && io::CheckValue(io::ValueType::Integer, value, 0, parsed) == io::ValueIssue::None && keep(parsed.integer))
            found.insert(parsed.integer);
    });
    QStringList shown;
    for (const int64_t n : found)
        shown << QString::number(n);
    return shown.join(QStringLiteral("・"));
}

// The newest edition published on or before date.
Edition NewestPublishedBy(int date)
{
    Edition newest = Edition::First;
    for (const Edition e : {Edition::Second, Edition::Third, Edition::Fourth}) {
        if (EditionPublished(e) <= date)
            newest = e;
    }
    return newest;
}

} // namespace

int LastDateOfFeed(const io::FeedSource &source)
{
    int last = 0;
    const auto take = [&](int, QByteArrayView value) { last = std::max(last, DateOf(value)); };
    ForEachValue(source, QStringLiteral("feed_info.txt"), {"feed_start_date", "feed_end_date"}, take);
    ForEachValue(source, QStringLiteral("calendar.txt"), {"start_date", "end_date"}, take);
    ForEachValue(source, QStringLiteral("calendar_dates.txt"), {"date"}, take);
    return last;
}

EditionGuess GuessEdition(const io::FeedSource &source)
{
    EditionGuess guess;
    std::vector<Signal> found;
    const auto signal = [&](Edition from, Edition to, const QString &what) {
        found.push_back({from, to});
        guess.signalsFound << what;
    };
    const QStringList names = source.Names();
    guess.lastDate = LastDateOfFeed(source);

    // The translations layouts and the files of the Japanese extension.
    const QList<QByteArray> translations = HeaderOf(source, QStringLiteral("translations.txt"));
    if (translations.contains("table_name") && !translations.contains("trans_id"))
        signal(Edition::Third, Edition::Fourth, QStringLiteral("translations.txt の形式"));
    else if (translations.contains("trans_id"))
        signal(Edition::First, Edition::Second, QStringLiteral("translations.txt の形式"));
    if (names.contains(QStringLiteral("routes_jp.txt")))
        signal(Edition::First, Edition::Second, QStringLiteral("routes_jp.txt"));
    const bool patterns = names.contains(QStringLiteral("pattern_jp.txt"));
    if (patterns)
        signal(Edition::Third, Edition::Fourth, QStringLiteral("pattern_jp.txt"));
    // Without its file a pattern id is the 4th edition's way, or a 3rd
    // edition feed's slip: the feed's dates tell.
    if (!patterns && HeaderOf(source, QStringLiteral("trips.txt")).contains("jp_pattern_id")) {
        const bool fourth = guess.lastDate >= EditionPublished(Edition::Fourth);
        signal(fourth ? Edition::Fourth : Edition::Third, Edition::Fourth, QStringLiteral("pattern_jp.txt のない jp_pattern_id"));
    }

    // What only the 4th edition admits: values the earlier ones forbid and
    // files they do not know. GTFS's own fields that every edition takes
    // (agency_lang, the feed's dates, fare_attributes.agency_id) say nothing.
    if (const QString types = NumbersWhere(source, QStringLiteral("stops.txt"), "location_type",
                                           [](int64_t t) { return t >= 2 && t <= 4; });
        !types.isEmpty())
        signal(Edition::Fourth, Edition::Fourth, QStringLiteral("location_type ") + types);
    if (const QString types = NumbersWhere(source, QStringLiteral("routes.txt"), "route_type", [](int64_t t) { return t != 3; });
        !types.isEmpty())
        signal(Edition::Fourth, Edition::Fourth, QStringLiteral("route_type ") + types);
    QStringList files;
    for (const char *file : kFourthEditionFiles) {
        if (names.contains(QString::fromLatin1(file)))
            files << QString::fromLatin1(file);
    }
    if (!files.isEmpty())
        signal(Edition::Fourth, Edition::Fourth, files.join(QStringLiteral("・")));

    // The editions every signal admits; the 3rd among them, else the
    // nearest. Signals that cannot all hold: the newest signalled.
    Edition from = Edition::First, to = Edition::Fourth;
    for (const Signal &s : found) {
        from = std::max(from, s.from);
        to = std::min(to, s.to);
    }
    guess.disagree = from > to;
    guess.edition = guess.disagree ? from : std::clamp(Edition::Third, from, to);
    // Nothing published after the feed's last day is what it follows.
    if (guess.lastDate > 0) {
        const Edition newest = NewestPublishedBy(guess.lastDate);
        if (guess.edition > newest) {
            if (from > newest) {
                guess.beforePublication = from;
                guess.disagree = true;
            }
            guess.edition = newest;
            guess.signalsFound << QStringLiteral("日付が%1まで").arg(io::DateText(guess.lastDate));
        }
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

QString DisagreementText(const EditionGuess &guess)
{
    const QString signalsFound = guess.signalsFound.join(QStringLiteral("、"));
    if (guess.beforePublication) {
        return QStringLiteral("規格の版の手がかりが食い違います（%1）。フィードの日付がすべて%2の公表（%3）より前のため、%4として確かめました。版は選べます。")
            .arg(signalsFound, EditionName(*guess.beforePublication), io::DateText(EditionPublished(*guess.beforePublication)),
                 EditionName(guess.edition));
    }
    return QStringLiteral("規格の版の手がかりが食い違います（%1）。新しい方の%2として確かめました。版は選べます。")
        .arg(signalsFound, EditionName(guess.edition));
}

} // namespace check
