// Confirmed readings (and English names) as rows of translations.txt, in
// the layout the feed writes: the old one (trans_id, lang, translation:
// the name itself is the id) or the 3rd edition's (table_name=stops,
// field_name=stop_name, language, translation, field_value=name). The rows
// follow the file's own header, so that a caller can insert them into the
// open table or write them into a file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace readings {

struct ReadingChoice
{
    QString name;
    QString reading;       // as it will be written (the feed's kana)
    QString english;       // empty for none
    bool confirmed = false;
};

enum class TranslationsLayout { Old, ByValue };

// The layout of a translations.txt with header; without one (no file yet),
// the edition's: the 3rd edition's from edition 3 on, else the old.
TranslationsLayout LayoutOf(const QStringList &header, int edition);
QStringList HeaderOf(TranslationsLayout layout);

// The rows for the confirmed choices only, each value under its header's
// column (other columns empty): per name its ja row (old layout, when
// addJaRows), its ja-Hrkt row and, with an English name, its en row.
std::vector<std::vector<QByteArray>> TranslationRows(const QStringList &header, const std::vector<ReadingChoice> &choices,
                                                     bool addJaRows);

// Rows as CSV lines (CR LF), fields quoted where they must be.
QByteArray CsvLines(const std::vector<std::vector<QByteArray>> &rows);

} // namespace readings
