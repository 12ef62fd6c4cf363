// The corporate number's check digit, on numbers the National Tax Agency
// gives and on numbers one digit off.
#include "data/corporate_number.h"

#include <gtest/gtest.h>

#include <QString>

TEST(CorporateNumber, CheckDigitOfKnownAndMadeNumbers)
{
    struct Case
    {
        const char *number;
        bool valid;
    };
    const Case cases[] = {
        {"7000012050002", true},    // 国税庁
        {"8000020130001", true},    // 東京都, the standard's example
        {"1180301018771", true},    // トヨタ自動車
        {"9000000000000", true},    // twelve zeros: 9 - 0
        {"9999999999999", true},    // a sum divisible by 9 checks as 9, never 0
        {"2876543210987", true},
        {"9234567890123", true},
        {"1234567890123", false},   // the check digit of these twelve is 9
        {"6000012050002", false},
        {"7000012050003", false},   // the last digit changed
        {"7000021050002", false},   // two digits swapped
        {"0000000000000", false},   // no check digit is 0
        {"700001205000", false},    // twelve digits
        {"70000120500020", false},  // fourteen
        {"7000012050002_1", false}, // a branch suffix is no part of the number
        {"700001205000A", false},
        {"７000012050002", false},  // a full-width digit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const QString text = QString::fromUtf8(c.number);
        EXPECT_EQ(corporate::IsValid(QByteArrayView(c.number)), c.valid);
        EXPECT_EQ(corporate::IsValid(QStringView(text)), c.valid);
    }
    EXPECT_EQ(corporate::CheckDigit(QByteArrayView("000012050002")), 7);
    EXPECT_EQ(corporate::CheckDigit(QStringView(u"234567890123")), 9);
    EXPECT_EQ(corporate::CheckDigit(QByteArrayView("23456789012")), -1);
    EXPECT_EQ(corporate::CheckDigit(QStringView(u"23456789012x")), -1);
}
