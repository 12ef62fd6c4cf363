// The kinds of value a feed field holds and the test of one value against its
// kind: numbers, times, dates, colours, addresses, codes. Works on the value's
// UTF-8 bytes, already trimmed; answers what is wrong and, for a good value,
// what it means (seconds, a date, a number).
#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace io {

enum class ValueType : uint8_t {
    Text,
    Id,
    Integer,           // whole number, 0 or more
    PositiveInteger,   // whole number, 1 or more
    Number,            // decimal number, 0 or more
    Latitude,
    Longitude,
    Time,              // H:MM:SS or HH:MM:SS, hours past 24 allowed
    Date,              // YYYYMMDD, a real calendar date
    Color,             // six hexadecimal digits
    Url,               // http:// or https://
    Email,
    Timezone,          // an IANA time zone name
    Language,          // ISO 639-1 code with optional subtags (ja-Hrkt)
    Currency,          // ISO 4217 code
    Enum,              // one of a few whole numbers
    ZipNumber,         // Japanese postal code: 7 digits, no hyphen
};

enum class ValueIssue : uint8_t {
    None,
    FullWidth,        // full-width digits, letters or spaces where half-width are wanted
    NotInteger,
    NotNumber,
    OutOfRange,       // a number outside the field's range
    BadTime,
    TimeOutOfRange,   // minutes or seconds of 60 or more
    BadDate,
    BadColor,
    BadUrl,
    BadEmail,
    BadTimezone,
    BadLanguage,
    BadCurrency,
    BadEnum,
    BadZipNumber,
};

// What a good value means.
struct ParsedValue
{
    int64_t integer = 0;   // Integer, PositiveInteger, Enum; seconds for Time; yyyymmdd for Date
    double number = 0;     // Number, Latitude, Longitude
};

// allowed: the values an Enum field takes, as bits (bit n = value n).
ValueIssue CheckValue(ValueType type, QByteArrayView value, uint64_t allowed, ParsedValue &out);

// The Japanese message for an issue of value in field; allowed as above.
QString IssueMessage(ValueIssue issue, const QString &field, QByteArrayView value, uint64_t allowed);

// True when the bytes hold full-width ASCII (U+FF01 to U+FF5E) or the
// ideographic space.
bool HasFullWidthAscii(QByteArrayView value);
// A language tag (already accepted by CheckValue) in the case BCP 47 writes
// it: the language in small letters, a script as Hrkt, a region as US
// (ja-HrKt -> ja-Hrkt). Null for a tag with any other subtag (ja-Harkt, a
// script misspelt, is no matter of case).
QByteArray CanonicalLanguageTag(QByteArrayView tag);
// True when the bytes hold full-width digits or letters, or the ideographic
// space: in an id they are almost always a slip (punctuation such as （ is not).
bool HasFullWidthAlnumOrSpace(QByteArrayView value);
// True when the bytes hold a control character other than tab.
bool HasControlCharacter(QByteArrayView value);

// The value as text for a message: decoded, cut to a readable length.
QString Shown(QByteArrayView value);

// Days since an epoch of a yyyymmdd number, for date arithmetic; and back.
int64_t DayNumber(int64_t yyyymmdd);
int64_t FromDayNumber(int64_t day);
// yyyymmdd as "2026年4月1日".
QString DateText(int64_t yyyymmdd);
// Seconds as H:MM:SS.
QString TimeText(int64_t seconds);

} // namespace io
