// Testing one value against the kind of its field.
#include "io/values.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace io {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsHex(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whole number in ASCII digits with an optional minus sign; false when the
// text is anything else.
bool ParseInteger(QByteArrayView v, int64_t &out)
{
    const char *b = v.data();
    const char *e = b + v.size();
    if (b == e)
        return false;
    // from_chars takes no leading space or plus sign, and p == e refuses text left over after the
    // digits, so " 12", "+12" and "12a" all fail. A number too large for int64_t fails through ec.
    const auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && !(*b == '-' && e - b == 1);
}

bool ParseNumber(QByteArrayView v, double &out)
{
    const char *b = v.data();
    const char *e = b + v.size();
    if (b == e || *b == '+')
        return false;
    // from_chars reads "inf" and "nan" too: a feed number has a digit.
    bool digit = false;
    for (const char *p = b; p < e; ++p) {
        if (IsDigit(*p)) {
            digit = true;
            break;
        }
    }
    if (!digit)
        return false;
    const auto [p, ec] = std::from_chars(b, e, out);
    // The exponent form is accepted, so "1e3" gives 1000. isfinite is still needed after the digit
    // test, since from_chars may also read a form such as "nan(1)", which has a digit.
    return ec == std::errc() && p == e && std::isfinite(out);
}

// Does no checking of its own: both characters must already be known to be digits.
int TwoDigits(const char *p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// Gives the time as seconds from the start of the service day. Hours may pass 24, as trips after
// midnight need: "25:10:00" gives 90600.
ValueIssue CheckTime(QByteArrayView v, ParsedValue &out)
{
    // H:MM:SS or HH:MM:SS (and HHH:MM:SS, which some tools write for trips
    // running past a day).
    const qsizetype n = v.size();
    if (n < 7 || n > 9)
        return ValueIssue::BadTime;
    const char *s = v.data();
    const qsizetype h = n - 6;   // digits of the hours
    for (qsizetype i = 0; i < h; ++i) {
        if (!IsDigit(s[i]))
            return ValueIssue::BadTime;
    }
    // The last six characters are always ":MM:SS", whatever the number of hour digits, so the rest
    // is tested at fixed places from here.
    const char *m = s + h;
    if (m[0] != ':' || !IsDigit(m[1]) || !IsDigit(m[2]) || m[3] != ':' || !IsDigit(m[4]) || !IsDigit(m[5]))
        return ValueIssue::BadTime;
    int hours = 0;
    for (qsizetype i = 0; i < h; ++i)
        hours = hours * 10 + (s[i] - '0');
    const int minutes = TwoDigits(m + 1);
    const int seconds = TwoDigits(m + 4);
    // Kept apart from BadTime because the form is right and only the minutes or seconds are too
    // large, which has a message of its own.
    if (minutes >= 60 || seconds >= 60)
        return ValueIssue::TimeOutOfRange;
    out.integer = int64_t(hours) * 3600 + minutes * 60 + seconds;
    return ValueIssue::None;
}

// Leaves the date in out as the number yyyymmdd. Such numbers compare in date order, but their
// difference is not a count of days; DayNumber is for that.
ValueIssue CheckDate(QByteArrayView v, ParsedValue &out)
{
    if (v.size() != 8)
        return ValueIssue::BadDate;
    for (const char c : v) {
        if (!IsDigit(c))
            return ValueIssue::BadDate;
    }
    const char *s = v.data();
    const int y = TwoDigits(s) * 100 + TwoDigits(s + 2);
    const int m = TwoDigits(s + 4);
    const int d = TwoDigits(s + 6);
    // The calendar decides, leap years included: 20240229 passes and 20230229 does not.
    if (y < 1900 || !QDate::isValid(y, m, d))
        return ValueIssue::BadDate;
    out.integer = int64_t(y) * 10000 + m * 100 + d;
    return ValueIssue::None;
}

ValueIssue CheckUrl(QByteArrayView v)
{
    const auto lower = [&](qsizetype n) { return QByteArray(v.data(), std::min(n, v.size())).toLower(); };
    qsizetype rest;
    if (lower(7) == "http://")
        rest = 7;
    else if (lower(8) == "https://")
        rest = 8;
    else
        return ValueIssue::BadUrl;
    // Something has to follow the scheme, and it must not be a slash or colon, which would mean an
    // empty host name.
    if (rest >= v.size() || v[rest] == '/' || v[rest] == ':')
        return ValueIssue::BadUrl;
    for (const char c : v) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 128 up pass, so an address with Japanese characters in it is accepted here,
        // unlike in CheckEmail.
        if (u <= 32 || c == '"' || c == '<' || c == '>' || c == '\\')
            return ValueIssue::BadUrl;
    }
    return ValueIssue::None;
}

ValueIssue CheckEmail(QByteArrayView v)
{
    const qsizetype at = v.indexOf('@');
    // There must be exactly one @, with text on both sides of it.
    if (at <= 0 || at != v.lastIndexOf('@') || at + 1 >= v.size())
        return ValueIssue::BadEmail;
    const QByteArrayView domain = v.sliced(at + 1);
    const qsizetype dot = domain.lastIndexOf('.');
    if (dot <= 0 || dot + 1 >= domain.size())
        return ValueIssue::BadEmail;
    for (const char c : v) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 127 || c == ',' || c == '<' || c == '>')
            return ValueIssue::BadEmail;
    }
    return ValueIssue::None;
}

// Time zone names are few and the lookup is not cheap: each distinct name is
// asked once. The checker may run in several threads.
ValueIssue CheckTimezone(QByteArrayView v)
{
    // The table is shared by all threads and kept until the program ends, with unknown names
    // remembered as well as known ones. The lock is held during the lookup too, so two threads do
    // not ask for the same name.
    static QMutex mutex;
    static QHash<QByteArray, bool> known;
    // The key has to own its bytes: v is only a view, and the table outlives what it points to.
    const QByteArray name = v.toByteArray();
    QMutexLocker lock(&mutex);
    auto it = known.constFind(name);
    if (it == known.constEnd())
        it = known.insert(name, QTimeZone::isTimeZoneIdAvailable(name));
    return it.value() ? ValueIssue::None : ValueIssue::BadTimezone;
}

// ISO 639-1 two-letter language codes.
const char kLanguages[] =
    "aa ab ae af ak am an ar as av ay az ba be bg bh bi bm bn bo br bs ca ce ch co cr cs cu cv cy da de dv dz "
    "ee el en eo es et eu fa ff fi fj fo fr fy ga gd gl gn gu gv ha he hi ho hr ht hu hy hz ia id ie ig ii ik "
    "io is it iu ja jv ka kg ki kj kk kl km kn ko kr ks ku kv kw ky la lb lg li ln lo lt lu lv mg mh mi mk ml "
    "mn mr ms mt my na nb nd ne ng nl nn no nr nv ny oc oj om or os pa pi pl ps pt qu rm rn ro ru rw sa sc sd "
    "se sg si sk sl sm sn so sq sr ss st su sv sw ta te tg th ti tk tl tn to tr ts tt tw ty ug uk ur uz ve vi "
    "vo wa wo xh yi yo za zh zu";

// ISO 4217 currency codes in use.
const char kCurrencies[] =
    "AED AFN ALL AMD ANG AOA ARS AUD AWG AZN BAM BBD BDT BGN BHD BIF BMD BND BOB BRL BSD BTN BWP BYN BZD CAD "
    "CDF CHF CLP CNY COP CRC CUC CUP CVE CZK DJF DKK DOP DZD EGP ERN ETB EUR FJD FKP GBP GEL GHS GIP GMD GNF "
    "GTQ GYD HKD HNL HRK HTG HUF IDR ILS INR IQD IRR ISK JMD JOD JPY KES KGS KHR KMF KPW KRW KWD KYD KZT LAK "
    "LBP LKR LRD LSL LYD MAD MDL MGA MKD MMK MNT MOP MRU MUR MVR MWK MXN MYR MZN NAD NGN NIO NOK NPR NZD OMR "
    "PAB PEN PGK PHP PKR PLN PYG QAR RON RSD RUB RWF SAR SBD SCR SDG SEK SGD SHP SLE SLL SOS SRD SSP STN SVC "
    "SYP SZL THB TJS TMT TND TOP TRY TTD TWD TZS UAH UGX USD UYU UZS VES VND VUV WST XAF XCD XOF XPF YER ZAR "
    "ZMW ZWL";

// Walks a list of codes parted by single spaces. The length is compared before the bytes, so only
// a whole code matches: "JP" is not found through "JPY". Case matters, and callers that allow
// either case must convert first.
bool InList(const char *list, QByteArrayView code)
{
    const size_t n = size_t(code.size());
    for (const char *p = list; *p;) {
        const char *e = std::strchr(p, ' ');
        const size_t len = e ? size_t(e - p) : std::strlen(p);
        if (len == n && std::memcmp(p, code.data(), n) == 0)
            return true;
        if (!e)
            break;
        p = e + 1;
    }
    return false;
}

ValueIssue CheckLanguage(QByteArrayView v)
{
    // A BCP 47 tag in the forms feeds use: a two-letter ISO 639-1 language,
    // then subtags of letters and digits (ja-Hrkt, zh-Hant, en-US).
    const qsizetype dash = v.indexOf('-');
    const QByteArrayView primary = dash < 0 ? v : v.first(dash);
    // Only the language part is looked up, in lower case, so "JA" passes as "ja" does.
    if (primary.size() != 2 || !InList(kLanguages, QByteArray(primary.data(), 2).toLower()))
        return ValueIssue::BadLanguage;
    if (dash < 0)
        return ValueIssue::None;
    qsizetype len = 0;
    // The loop runs one step past the last character so that the end of the text closes the last
    // subtag as a dash would. The size is tested first, which keeps v[i] in range. "ja-" fails
    // because its last subtag has length 0.
    for (qsizetype i = dash + 1; i <= v.size(); ++i) {
        if (i == v.size() || v[i] == '-') {
            if (len < 2 || len > 8)
                return ValueIssue::BadLanguage;
            len = 0;
        } else if (IsAlpha(v[i]) || IsDigit(v[i])) {
            ++len;
        } else {
            return ValueIssue::BadLanguage;
        }
    }
    return ValueIssue::None;
}

QString AllowedText(uint64_t allowed)
{
    QStringList values;
    // Bit i of the mask stands for the value i, so a mask with bits 0, 1 and 3 set gives "0/1/3".
    for (int i = 0; i < 64; ++i) {
        if (allowed & (uint64_t(1) << i))
            values << QString::number(i);
    }
    return values.join(QLatin1Char('/'));
}

} // namespace

// Looks for U+FF01 to U+FF5E, the full-width forms of the ASCII characters, and the ideographic
// space U+3000, directly in the UTF-8 bytes.
bool HasFullWidthAscii(QByteArrayView v)
{
    const auto *s = reinterpret_cast<const unsigned char *>(v.data());
    const qsizetype n = v.size();
    for (qsizetype i = 0; i + 2 < n; ++i) {
        // U+FF01 to U+FF3F are EF BC 81 to EF BC BF, and U+FF40 to U+FF5E are EF BD 80 to EF BD
        // 9E. Stepping by single bytes cannot match in the middle of a character of valid UTF-8,
        // as EF and E3 occur there only as first bytes.
        if (s[i] == 0xEF && ((s[i + 1] == 0xBC && s[i + 2] >= 0x81) || (s[i + 1] == 0xBD && s[i + 2] <= 0x9E)))
            return true;
        if (s[i] == 0xE3 && s[i + 1] == 0x80 && s[i + 2] == 0x80)
            return true;
    }
    return false;
}

// Narrower than HasFullWidthAscii: full-width punctuation, such as brackets, does not count.
bool HasFullWidthAlnumOrSpace(QByteArrayView v)
{
    // U+FF10-FF19 digits, U+FF21-FF3A and U+FF41-FF5A letters, U+3000 space.
    const auto *s = reinterpret_cast<const unsigned char *>(v.data());
    const qsizetype n = v.size();
    for (qsizetype i = 0; i + 2 < n; ++i) {
        // The third byte separates the digits, 90 to 99, from the capital letters, A1 to BA. The
        // small letters follow under EF BD.
        if (s[i] == 0xEF && s[i + 1] == 0xBC &&
            ((s[i + 2] >= 0x90 && s[i + 2] <= 0x99) || (s[i + 2] >= 0xA1 && s[i + 2] <= 0xBA)))
            return true;
        if (s[i] == 0xEF && s[i + 1] == 0xBD && s[i + 2] >= 0x81 && s[i + 2] <= 0x9A)
            return true;
        if (s[i] == 0xE3 && s[i + 1] == 0x80 && s[i + 2] == 0x80)
            return true;
    }
    return false;
}

bool HasControlCharacter(QByteArrayView v)
{
    for (const char c : v) {
        // Without the cast, a signed char would make the bytes of Japanese text negative, and they
        // would count as control characters. A tab is let through below.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 32 && c != '\t') || u == 127)
            return true;
    }
    return false;
}

// Depending on the type, the result goes to out.integer, to out.number or nowhere. A caller should
// use out only when None comes back, since a number out of range has already been stored by then.
ValueIssue CheckValue(ValueType type, QByteArrayView v, uint64_t allowed, ParsedValue &out)
{
    ValueIssue issue = ValueIssue::None;
    switch (type) {
    case ValueType::Text:
    case ValueType::Id:
        // These types return at once, so the full-width test at the end does not apply to them.
        return ValueIssue::None;
    case ValueType::Integer:
    case ValueType::PositiveInteger:
    case ValueType::Enum: {
        if (!ParseInteger(v, out.integer)) {
            issue = type == ValueType::Enum ? ValueIssue::BadEnum : ValueIssue::NotInteger;
            break;
        }
        if (type == ValueType::Enum) {
            // The range is tested before the shift, because shifting a 64-bit value by a negative
            // count or by 64 and more is undefined. With bits 0 and 2 set in allowed, 2 passes and
            // 1 does not.
            if (out.integer < 0 || out.integer > 63 || !(allowed & (uint64_t(1) << out.integer)))
                issue = ValueIssue::BadEnum;
        } else if (out.integer < (type == ValueType::PositiveInteger ? 1 : 0)) {
            // Integer starts at 0 and PositiveInteger at 1, so a negative number is out of range
            // for both, not malformed.
            issue = ValueIssue::OutOfRange;
        }
        break;
    }
    case ValueType::Number:
    case ValueType::Latitude:
    case ValueType::Longitude:
        // Number accepts 0 and up. Latitude and Longitude take either sign, with the limits 90 and
        // 180 themselves allowed.
        if (!ParseNumber(v, out.number))
            issue = ValueIssue::NotNumber;
        else if (type == ValueType::Number ? out.number < 0
                 : type == ValueType::Latitude ? std::fabs(out.number) > 90
                                               : std::fabs(out.number) > 180)
            issue = ValueIssue::OutOfRange;
        break;
    case ValueType::Time:
        issue = CheckTime(v, out);
        break;
    case ValueType::Date:
        issue = CheckDate(v, out);
        break;
    case ValueType::Color:
        // Six hex digits in either case, without a leading "#".
        if (v.size() != 6)
            issue = ValueIssue::BadColor;
        for (const char c : v) {
            if (!IsHex(c))
                issue = ValueIssue::BadColor;
        }
        break;
    case ValueType::Url:
        issue = CheckUrl(v);
        break;
    case ValueType::Email:
        issue = CheckEmail(v);
        break;
    case ValueType::Timezone:
        issue = CheckTimezone(v);
        break;
    case ValueType::Language:
        issue = CheckLanguage(v);
        break;
    case ValueType::Currency:
        // The code is looked up as typed, so only capitals pass: "JPY" does, "jpy" does not.
        if (v.size() != 3 || !InList(kCurrencies, v))
            issue = ValueIssue::BadCurrency;
        break;
    case ValueType::ZipNumber:
        if (v.size() != 7)
            issue = ValueIssue::BadZipNumber;
        for (const char c : v) {
            if (!IsDigit(c))
                issue = ValueIssue::BadZipNumber;
        }
        break;
    }
    // A value that fails only because it is typed in full-width characters
    // gets the message that says so: the commonest slip in hand-made feeds.
    if (issue != ValueIssue::None && type != ValueType::Url && type != ValueType::Email && HasFullWidthAscii(v))
        return ValueIssue::FullWidth;
    return issue;
}

QString Shown(QByteArrayView value)
{
    QString s = QString::fromUtf8(value);
    // A longer value is cut to 39 UTF-16 units and an ellipsis, so at most 40 units reach the
    // message.
    if (s.size() > 40)
        s = s.left(39) + QChar(0x2026);
    return s;
}

// Builds the sentence shown for an issue from the field's name and the value in brackets. The
// allowed mask is used for BadEnum alone, to list the values that may be entered.
QString IssueMessage(ValueIssue issue, const QString &field, QByteArrayView value, uint64_t allowed)
{
    const QString v = QStringLiteral("「%1」").arg(Shown(value));
    switch (issue) {
    case ValueIssue::None:
        return QString();
    case ValueIssue::FullWidth:
        // Both texts go into one arg call, which replaces the places in a single pass. With
        // chained calls, a "%2" inside the field name would be taken for a place to fill.
        return QStringLiteral("%1%2に全角文字が入っています。半角の数字・英字で入力してください。").arg(field, v);
    case ValueIssue::NotInteger:
        return QStringLiteral("%1%2は整数ではありません。").arg(field, v);
    case ValueIssue::NotNumber:
        return QStringLiteral("%1%2は数値ではありません。").arg(field, v);
    case ValueIssue::OutOfRange:
        return QStringLiteral("%1%2は範囲外の値です。").arg(field, v);
    case ValueIssue::BadTime:
        return QStringLiteral("%1%2は時刻の形式（HH:MM:SS）ではありません。").arg(field, v);
    case ValueIssue::TimeOutOfRange:
        return QStringLiteral("%1%2の分または秒が60以上です。").arg(field, v);
    case ValueIssue::BadDate:
        return QStringLiteral("%1%2は正しい日付（YYYYMMDD）ではありません。").arg(field, v);
    case ValueIssue::BadColor:
        return QStringLiteral("%1%2は色の形式（16進数6桁、例：FF0000）ではありません。").arg(field, v);
    case ValueIssue::BadUrl:
        return QStringLiteral("%1%2は「http://」または「https://」で始まるURLではありません。").arg(field, v);
    case ValueIssue::BadEmail:
        return QStringLiteral("%1%2はメールアドレスの形式ではありません。").arg(field, v);
    case ValueIssue::BadTimezone:
        return QStringLiteral("%1%2はタイムゾーン名ではありません（日本は「Asia/Tokyo」）。").arg(field, v);
    case ValueIssue::BadLanguage:
        return QStringLiteral("%1%2は言語コード（ISO 639-1、例：ja、en、ja-Hrkt）ではありません。").arg(field, v);
    case ValueIssue::BadCurrency:
        return QStringLiteral("%1%2は通貨コード（ISO 4217、日本は「JPY」）ではありません。").arg(field, v);
    case ValueIssue::BadEnum:
        return QStringLiteral("%1%2は決められた値（%3）のどれでもありません。").arg(field, v, AllowedText(allowed));
    case ValueIssue::BadZipNumber:
        return QStringLiteral("%1%2は郵便番号の形式（ハイフンなしの数字7桁）ではありません。").arg(field, v);
    }
    return QString();
}

// Turns yyyymmdd into a running day count, so that days can be added and subtracted across months:
// 20240301 less 20240228 is 2. It expects a real date, such as CheckDate accepts.
int64_t DayNumber(int64_t yyyymmdd)
{
    return QDate(int(yyyymmdd / 10000), int(yyyymmdd / 100 % 100), int(yyyymmdd % 100)).toJulianDay();
}

// The way back from DayNumber: the day after 20241231 comes out as 20250101.
int64_t FromDayNumber(int64_t day)
{
    const QDate d = QDate::fromJulianDay(day);
    return int64_t(d.year()) * 10000 + d.month() * 100 + d.day();
}

// Month and day are shown without leading zeros: 20240405 gives 2024年4月5日.
QString DateText(int64_t yyyymmdd)
{
    return QStringLiteral("%1年%2月%3日").arg(QString::number(yyyymmdd / 10000), QString::number(yyyymmdd / 100 % 100),
                                          QString::number(yyyymmdd % 100));
}

// Hours are neither padded nor wrapped at 24, while minutes and seconds have two digits: 32700
// gives "9:05:00" and 90600 gives "25:10:00". Meant for seconds from 0 up, as CheckTime yields
// them.
QString TimeText(int64_t seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(QString::number(seconds / 3600), QString::number(seconds / 60 % 60).rightJustified(2, u'0'),
             QString::number(seconds % 60).rightJustified(2, u'0'));
}

// Writes a tag in its usual case, so that tags differing only in case become equal: "ZH-HANT-tw"
// gives "zh-Hant-TW". Subtags may be four letters, two letters or three digits; any other gives an
// empty result. This is stricter than CheckLanguage, which accepts "en-oxendict".
QByteArray CanonicalLanguageTag(QByteArrayView tag)
{
    QByteArray out = tag.toByteArray().toLower();
    qsizetype begin = out.indexOf('-');
    // A tag without a dash is only put in lower case, with no test of the language itself.
    if (begin < 0)
        return out;
    ++begin;
    // Running while begin equals the size lets a dash at the end count as an empty subtag, which
    // then matches none of the forms and gives the empty result.
    while (begin <= out.size()) {
        qsizetype end = out.indexOf('-', begin);
        if (end < 0)
            end = out.size();
        const qsizetype len = end - begin;
        // Both tests are true for an empty subtag, so the length has to be compared along with
        // them below.
        const bool letters = std::all_of(out.begin() + begin, out.begin() + end, IsAlpha);
        const bool digits = std::all_of(out.begin() + begin, out.begin() + end, IsDigit);
        if (len == 4 && letters)
            out[begin] = char(out[begin] - 'a' + 'A');
        else if (len == 2 && letters)
            out = out.first(begin) + out.mid(begin, 2).toUpper() + out.mid(end);
        else if (!(len == 3 && digits))
            return QByteArray();
        // The changes above keep the length of out, so end is still the place of the dash.
        begin = end + 1;
    }
    return out;
}

} // namespace io
