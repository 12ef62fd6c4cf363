/*
 * Turns a weekday bit mask into a Japanese label: fixed names for the common sets, otherwise one
 * character per set bit, Monday first.
 */
#include "data/day_type.h"

namespace daytype {

QString NameOf(uint8_t weekdays)
{
    // Bit 7 is no weekday; unmasked, 0x80 would miss case 0 and give an empty name.
    weekdays &= 0x7f;
    switch (weekdays) {
    case 0: return QStringLiteral("特定日");
    case kMondayToFriday: return QStringLiteral("平日");
    case kSaturday: return QStringLiteral("土曜");
    case kSunday: return QStringLiteral("日曜・祝日");
    case kSaturday | kSunday: return QStringLiteral("土日祝");
    case kMondayToFriday | kSaturday: return QStringLiteral("月〜土");
    case 0x7f: return QStringLiteral("毎日");
    default: break;
    }
    static const char16_t days[] = u"月火水木金土日";
    QString name;
    for (int d = 0; d < 7; ++d) {
        // 0x15 has bits 0, 2 and 4 set and gives 月水金.
        if (weekdays & (1 << d))
            name += QChar(days[d]);
    }
    return name;
}

QString WeekdaySetName(uint8_t weekdays)
{
    switch (weekdays & 0x7f) {
    case kMondayToFriday: return QStringLiteral("月〜金");
    case kMondayToFriday | kSaturday: return QStringLiteral("月〜土");
    default: return NameOf(weekdays);
    }
}

} // namespace daytype
