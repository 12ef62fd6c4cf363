/*
 * Both overload pairs forward to shared templates, so byte strings and UTF-16 text go through the
 * same arithmetic; validity recomputes the check digit from the last twelve characters.
 */
#include "data/corporate_number.h"

namespace corporate {

namespace {

// The value of an ASCII digit, or -1.
int DigitOf(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : -1;
}
int DigitOf(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9' ? c.unicode() - u'0' : -1;
}

template <class Text>
int CheckDigitOf(const Text &twelve)
{
    if (twelve.size() != 12)
        return -1;
    int sum = 0;
    for (int n = 1; n <= 12; ++n) {
        const int digit = DigitOf(twelve[12 - n]);   // n counts from the rightmost digit
        if (digit < 0)
            return -1;
        sum += digit * (n % 2 ? 1 : 2);
    }
    // The remainder is 0 to 8, so the result is 1 to 9: "000000000001" sums to 1 and gives 8.
    return 9 - sum % 9;
}

template <class Text>
bool IsValidOf(const Text &number)
{
    // The digit test keeps two -1 results from comparing equal below.
    if (number.size() != 13 || DigitOf(number[0]) < 0)
        return false;
    return CheckDigitOf(number.sliced(1)) == DigitOf(number[0]);
}

} // namespace

int CheckDigit(QByteArrayView twelve)
{
    return CheckDigitOf(twelve);
}

int CheckDigit(QStringView twelve)
{
    return CheckDigitOf(twelve);
}

bool IsValid(QByteArrayView number)
{
    return IsValidOf(number);
}

bool IsValid(QStringView number)
{
    return IsValidOf(number);
}

} // namespace corporate
