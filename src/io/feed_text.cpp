// Feed lines as UTF-8 bytes.
#include "io/feed_text.h"

#include <QDir>

#include <algorithm>
#include <cstring>

namespace feedtext {

int RecordFields(const csv::RecordReader &reader, int max, bool &cut)
{
    cut = false;
    const QByteArrayView *fields = reader.FieldArray();
    int n = reader.FieldCount();
    // The empty field after a final comma is the end of the record.
    if (n > 1 && fields[n - 1].isEmpty())
        --n;
    const int take = std::min(n, max);
    // Values are made of the record's bytes, so a record without '<' holds
    // no "<!>": one search instead of a look at every field.
    const QByteArrayView raw = reader.Raw();
    int count = take;
    if (!raw.isEmpty() && std::memchr(raw.data(), '<', size_t(raw.size()))) {
        count = 0;
        while (count < take && !(fields[count].size() == 3 && fields[count] == QByteArrayView("<!>")))
            ++count;
    }
    // Whatever is left is dropped; it matters only when it holds a value.
    for (int j = count; j < n && !cut; ++j)
        cut = !fields[j].isEmpty();
    return count;
}

qsizetype Utf16Length(QByteArrayView utf8)
{
    qsizetype units = 0;
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80)
            ++units;          // a character begins
        if (c >= 0xF0)
            ++units;          // beyond the basic plane: a surrogate pair
    }
    return units;
}

QString JoinPath(const QString &folder, const QString &name)
{
    const QString sep = QDir::separator();
    if (folder.endsWith(sep))
        return folder + name;
    return folder + sep + name;
}

} // namespace feedtext
