// The symbol a timetable gives its n-th mark. A mark follows a minute, so it
// is never a digit (a "35" after "30" would read as a time): small letters
// first, then katakana, then two small letters.
#pragma once

#include <QString>

namespace feed {

// index from 0: "a" … "z", "ア" … "ン", "aa", "ab", …
QString MarkSymbol(int index);

} // namespace feed
