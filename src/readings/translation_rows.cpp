/*
 * Turns confirmed reading choices into translations.txt rows and then into CSV bytes. The header
 * drives the work: it selects the layout, sets each row's width and decides which cell a value
 * lands in. TranslationRows leaves values as raw UTF-8, and quoting happens only in CsvLines, so
 * rows must not be quoted before they get there.
 */
#include "readings/translation_rows.h"

namespace readings {

TranslationsLayout LayoutOf(const QStringList &header, int edition)
{
    // Tested first, so a header holding both marker columns counts as ByValue; edition matters
    // only when neither is present.
    if (header.contains(QStringLiteral("table_name")))
        return TranslationsLayout::ByValue;
    if (header.contains(QStringLiteral("trans_id")))
        return TranslationsLayout::Old;
    return edition >= 3 ? TranslationsLayout::ByValue : TranslationsLayout::Old;
}

QStringList HeaderOf(TranslationsLayout layout)
{
    if (layout == TranslationsLayout::Old)
        return {QStringLiteral("trans_id"), QStringLiteral("lang"), QStringLiteral("translation")};
    return {QStringLiteral("table_name"), QStringLiteral("field_name"), QStringLiteral("language"),
            QStringLiteral("translation"), QStringLiteral("record_id"), QStringLiteral("record_sub_id"),
            QStringLiteral("field_value")};
}

std::vector<std::vector<QByteArray>> TranslationRows(const QStringList &header, const std::vector<ReadingChoice> &choices,
                                                     bool addJaRows)
{
    // Edition 0 makes a header with neither marker column fall back to the old layout.
    const TranslationsLayout layout = LayoutOf(header, 0);
    std::vector<std::vector<QByteArray>> rows;
    const auto row = [&](const QString &name, const char *language, const QString &text) {
        std::vector<QByteArray> r(size_t(header.size()));
        const auto set = [&](const char *column, const QString &value) {
            const qsizetype at = header.indexOf(QLatin1String(column));
            // indexOf gives -1 for a column the header lacks; the value is then dropped and the
            // row keeps its width.
            if (at >= 0)
                r[size_t(at)] = value.toUtf8();
        };
        if (layout == TranslationsLayout::Old) {
            set("trans_id", name);
            set("lang", QLatin1String(language));
        } else {
            set("table_name", QStringLiteral("stops"));
            set("field_name", QStringLiteral("stop_name"));
            set("language", QLatin1String(language));
            set("field_value", name);
        }
        set("translation", text);
        rows.push_back(std::move(r));
    };
    for (const ReadingChoice &c : choices) {
        // An unconfirmed choice or an empty reading also suppresses the English row. Repeated
        // names are not merged.
        if (!c.confirmed || c.reading.isEmpty())
            continue;
        if (layout == TranslationsLayout::Old && addJaRows)
            row(c.name, "ja", c.name);
        row(c.name, "ja-Hrkt", c.reading);
        if (!c.english.isEmpty())
            row(c.name, "en", c.english);
    }
    return rows;
}

QByteArray CsvLines(const std::vector<std::vector<QByteArray>> &rows)
{
    QByteArray out;
    for (const std::vector<QByteArray> &r : rows) {
        for (size_t i = 0; i < r.size(); ++i) {
            if (i)
                out += ',';
            const QByteArray &v = r[i];
            // Quotes are doubled before the outer pair is added: 5" x,y becomes "5"" x,y".
            if (v.contains(',') || v.contains('"') || v.contains('\n') || v.contains('\r')) {
                QByteArray q = v;
                q.replace("\"", "\"\"");
                out += '"' + q + '"';
            } else {
                out += v;
            }
        }
        out += "\r\n";
    }
    return out;
}

} // namespace readings
