/*
 * Gives a mark its symbol by kind, counting through words over an alphabet, and a platform its
 * circled number or brackets. Kinds that are not numbered here get an empty string.
 */
#include "feed/mark_symbols.h"

#include <iterator>

namespace feed {

namespace {

// The index-th word over an alphabet of count letters: one letter, then
// two, then three, ...
QString Word(int index, const char16_t *letters, int count)
{
    QString text;
    for (int width = 1;; ++width) {
        int words = 1;
        for (int i = 0; i < width; ++i)
            words *= count;
        // Of 26 letters, index 27 passes the 26 one-letter words, leaves 1 and gives "ab". The
        // last letter comes out first, hence the prepend.
        if (index < words) {
            for (int i = 0; i < width; ++i) {
                text.prepend(QChar(letters[index % count]));
                index /= count;
            }
            return text;
        }
        index -= words;
    }
}

constexpr char16_t kLetters[] = u"abcdefghijklmnopqrstuvwxyz";
// The katakana of the gojūon table.
constexpr char16_t kKana[] = u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン";

} // namespace

QString MarkSymbol(MarkKind kind, int index)
{
    switch (kind) {
    case MarkKind::Destination:
        // Index 1 is "a", as 0 has no symbol. The array's size counts its closing null, which is
        // no letter.
        return index <= 0 ? QString() : Word(index - 1, kLetters, int(std::size(kLetters)) - 1);
    case MarkKind::Days:
        return index < 0 ? QString() : Word(index, kKana, int(std::size(kKana)) - 1);
    case MarkKind::Symbol:
    case MarkKind::Pole:
    case MarkKind::Note:
        break;
    }
    return QString();
}

QString PoleSymbol(const QString &platform)
{
    bool number = false;
    const int n = platform.toInt(&number);
    // The circled numbers stand in one run, so "3" gives ③, while "21" and "A" go in brackets.
    if (number && n >= 1 && n <= 20)
        return QString(QChar(0x2460 + n - 1));
    return QStringLiteral("[%1]").arg(platform);
}

} // namespace feed
