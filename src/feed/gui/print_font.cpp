/*
 * Builds a new font on each call from families tried in order, so the first one installed draws
 * the text.
 */
#include "feed/gui/print_font.h"

#include <QStringList>

namespace feed {

QFont PrintFont(double points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAexGothic"),
                      QStringLiteral("メイリオ"), QStringLiteral("Meiryo")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace feed
