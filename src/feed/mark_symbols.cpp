#include "feed/mark_symbols.h"

#include <iterator>

namespace feed {

QString MarkSymbol(MarkKind kind, int index)
{
    switch (kind) {
    case MarkKind::Destination:
        if (index <= 0)
            return QString();
        return index <= 26 ? QString(QChar(u'a' + index - 1)) : QString::number(index);
    case MarkKind::Days: {
        // Katakana, so that they read apart from the destinations' letters.
        static const char16_t kana[] = u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン";
        constexpr int count = int(std::size(kana)) - 1;
        return index < count ? QString(QChar(kana[index])) : QString(QChar(kana[index % count])) + QString::number(index / count + 1);
    }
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
    if (number && n >= 1 && n <= 20)
        return QString(QChar(0x2460 + n - 1));
    return QStringLiteral("[%1]").arg(platform);
}

} // namespace feed
