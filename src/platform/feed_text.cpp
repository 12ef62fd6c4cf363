// Feed lines as UTF-8 bytes.
#include "platform/feed_text.h"

#include <QDir>

namespace feedtext {

int SplitLine(QByteArrayView line, QByteArrayView *fields, int max, bool &cut)
{
    cut = false;
    const char *s = line.data();
    const qsizetype n = line.size();
    int count = 0;
    qsizetype start = 0;
    for (;;) {
        // The empty field after a final comma is the end of the line.
        if (count > 0 && start >= n)
            break;
        // Feed fields are a few bytes long: a plain loop beats memchr's setup.
        qsizetype end = start;
        while (end < n && s[end] != ',')
            ++end;
        const QByteArrayView field(s + start, end - start);
        if (count == max || field == QByteArrayView("<!>")) {
            // Whatever is left is dropped; it matters only when it holds more
            // than commas.
            for (qsizetype i = start; i < n; ++i) {
                if (s[i] != ',') {
                    cut = true;
                    break;
                }
            }
            break;
        }
        fields[count++] = field;
        if (end == n)
            break;
        start = end + 1;
    }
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
