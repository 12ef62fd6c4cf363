#include "readings/missing_readings.h"

#include "feed/feed_reading.h"
#include "readings/feed_readings.h"

#include <QHash>

namespace readings {

namespace {

// The stop names' translations of one language, by name, in either layout.
QHash<QString, QString> NameTranslations(const feed::TextTable &t, const feed::Reading &reading, const QString &language)
{
    QHash<QString, QString> byName;
    const int table = t.Column(QStringLiteral("table_name")), field = t.Column(QStringLiteral("field_name")),
              lang = t.Column(QStringLiteral("language")), text = t.Column(QStringLiteral("translation")),
              recordId = t.Column(QStringLiteral("record_id")), value = t.Column(QStringLiteral("field_value")),
              transId = t.Column(QStringLiteral("trans_id")), oldLang = t.Column(QStringLiteral("lang"));
    const auto at = [](const QStringList &row, int c) { return c >= 0 && c < row.size() ? row[c] : QString(); };
    for (const QStringList &row : t.rows) {
        if (table >= 0) {
            if (at(row, table) != QLatin1String("stops") || at(row, field) != QLatin1String("stop_name")
                || at(row, lang) != language)
                continue;
            QString name = at(row, value);
            if (const QString id = at(row, recordId); !id.isEmpty()) {
                if (const int s = reading.StopIndex(id.toUtf8()); s >= 0)
                    name = reading.stops[size_t(s)].name;
            }
            if (!name.isEmpty())
                byName.insert(name, at(row, text));
        } else if (transId >= 0 && at(row, oldLang) == language) {
            byName.insert(at(row, transId), at(row, text));
        }
    }
    return byName;
}

} // namespace

bool ProposeMissingReadings(const io::FeedSource &source, MissingReadings &out, QString &error)
{
    out = MissingReadings();
    feed::Reading reading;
    feed::TextTable translations;
    if (!feed::Read(source, reading, error, feed::kStops | feed::kTranslations)
        || !feed::ReadTextTable(source, QStringLiteral("translations.txt"), translations, error))
        return false;
    const Dictionary *dictionary = Dictionary::Shared(&error);
    if (!dictionary)
        return false;
    const Suggester suggester = LearnFeedReadings(reading, *dictionary);
    out.script = suggester.Script();
    out.header = translations.header;

    const QHash<QString, QString> english = NameTranslations(translations, reading, QStringLiteral("en"));
    const QHash<QString, QString> ja = NameTranslations(translations, reading, QStringLiteral("ja"));
    out.writesEnglish = !english.isEmpty();
    out.writesJa = !ja.isEmpty() || translations.header.isEmpty();
    for (auto it = ja.begin(); it != ja.end(); ++it)
        out.jaNamed.insert(it.key());

    QHash<QString, size_t> listed;
    QSet<QString> styled;
    for (const feed::Stop &stop : reading.stops) {
        if (stop.name.isEmpty())
            continue;
        if (!stop.reading.isEmpty()) {
            const QString en = english.value(stop.name);
            if (!en.isEmpty() && !styled.contains(stop.name)) {
                styled.insert(stop.name);
                out.english.Learn(stop.name, ToKatakana(stop.reading), en);
            }
            continue;
        }
        if (const auto it = listed.constFind(stop.name); it != listed.cend()) {
            ++out.names[*it].stops;
            continue;
        }
        listed.insert(stop.name, out.names.size());
        MissingReading m;
        m.name = stop.name;
        m.stops = 1;
        m.english = english.value(stop.name);
        out.names.push_back(std::move(m));
    }
    for (MissingReading &m : out.names)
        m.candidates = suggester.Suggest(m.name, 3);
    return true;
}

std::vector<std::vector<QByteArray>> MissingReadings::Rows(const QStringList &into, const std::vector<ReadingChoice> &choices) const
{
    std::vector<std::vector<QByteArray>> rows;
    for (const ReadingChoice &c : choices) {
        for (std::vector<QByteArray> &r : TranslationRows(into, {c}, writesJa && !jaNamed.contains(c.name)))
            rows.push_back(std::move(r));
    }
    return rows;
}

QByteArray TranslationsWithRows(const QByteArray *existing, const QStringList &header,
                                const std::vector<std::vector<QByteArray>> &rows)
{
    if (!existing || existing->trimmed().isEmpty()) {
        std::vector<std::vector<QByteArray>> all;
        std::vector<QByteArray> names;
        for (const QString &h : header)
            names.push_back(h.toUtf8());
        all.push_back(std::move(names));
        all.insert(all.end(), rows.begin(), rows.end());
        return CsvLines(all);
    }
    QByteArray out = *existing;
    const bool crlf = out.contains("\r\n") || !out.contains('\n');
    if (!out.endsWith('\n'))
        out += crlf ? "\r\n" : "\n";
    QByteArray lines = CsvLines(rows);
    if (!crlf)
        lines.replace("\r\n", "\n");
    return out + lines;
}

} // namespace readings
