// Text encodings the program meets: UTF-8 checks, code page 932 (Shift_JIS as
// Windows writes it) and the system's "ANSI" code page for files that name no
// encoding.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace codepage {

// True when bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(QByteArrayView bytes);

// The text of UTF-8 held for a line or a cell. QString::fromUtf8 takes a
// U+FEFF at the start for a byte order mark and drops it; inside a file it is
// part of the line or field, so it stays.
QString FromUtf8(QByteArrayView utf8);

// Code page 932 decoding; every byte sequence decodes and no byte is lost.
// Every byte below 0x80 outside a two-byte character is the character of its
// value, control characters included; a byte the code page does not use, or
// a lead byte without its second byte (also at the very end), becomes U+001A,
// and a pair of bytes it does not map becomes U+FFFD (the substitutes of the
// ICU converter behind Qt).
QString DecodeCp932(QByteArrayView bytes);

// Code page 932 decoding that accepts only well-formed text: every lead byte
// followed by a trail byte, no byte the code page leaves unused and no pair
// it assigns no character. False (out untouched) otherwise.
bool DecodeCp932Strictly(QByteArrayView bytes, QString &out);

// How many bytes code page 932 gives a character: 1 for ASCII and half-width
// katakana, 2 for the other characters it encodes, 1 for characters it cannot.
int Cp932Width(char32_t ch);

// Column width measure of a field: the code page 932 byte count of its first
// 255 UTF-16 code units, capped at 255.
int Cp932Measure(QStringView text);
// The same measure for a field held as UTF-8.
int Cp932MeasureUtf8(QByteArrayView utf8);

// Files written without a named encoding: the system's ANSI code page. On
// Windows that is the active code page; elsewhere UTF-8 without a mark.
QByteArray EncodeAnsi(QStringView text);
// Text that names no encoding and has no byte order mark: UTF-8 where valid,
// else code page 932 (Windows: the active code page).
QString DecodeAnsi(QByteArrayView bytes);

} // namespace codepage
