#include "feed/mark_symbol.h"

namespace feed {

namespace {

// The katakana of the gojūon table, as a timetable's marks run on past "z".
constexpr char16_t kKana[] = u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン";
constexpr int kKanaCount = int(sizeof kKana / sizeof kKana[0]) - 1;

} // namespace

QString MarkSymbol(int index)
{
    if (index < 0)
        return QString();
    if (index < 26)
        return QString(QChar(u'a' + index));
    index -= 26;
    if (index < kKanaCount)
        return QString(QChar(kKana[index]));
    index -= kKanaCount;
    // Two letters, then three: enough for any pole.
    QString text;
    for (int width = 2;; ++width) {
        int count = 1;
        for (int i = 0; i < width; ++i)
            count *= 26;
        if (index < count) {
            for (int i = 0; i < width; ++i) {
                text.prepend(QChar(u'a' + index % 26));
                index /= 26;
            }
            return text;
        }
        index -= count;
    }
}

} // namespace feed
