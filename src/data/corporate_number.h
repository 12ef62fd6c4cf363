// The corporate number (法人番号) of the National Tax Agency: 13 digits, the
// first of which is the check digit of the other twelve. Qt Core only, for
// the checker and for whatever asks a user for an agency's number.
#pragma once

#include <QByteArrayView>
#include <QStringView>

namespace corporate {

// The check digit of twelve digits (the number without its first digit):
// 9 - (the sum of each digit times 1 or 2, 1 for the odd places counted from
// the right, 2 for the even ones, mod 9). -1 when twelve is not 12 ASCII digits.
int CheckDigit(QByteArrayView twelve);
int CheckDigit(QStringView twelve);

// 13 ASCII digits whose first is the check digit of the rest.
bool IsValid(QByteArrayView number);
bool IsValid(QStringView number);

} // namespace corporate
