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

// Code page 932 decoding; every byte sequence decodes (unknown bytes become
// replacement characters).
QString DecodeCp932(QByteArrayView bytes);

// Code page 932 decoding that accepts only well-formed text: every lead byte
// followed by a trail byte, no byte the code page leaves unused and no pair
// it assigns no character. False (out untouched) otherwise.
bool DecodeCp932Strictly(QByteArrayView bytes, QString &out);

// UTF-8 bytes as text, keeping a byte order mark at their start as the
// character U+FEFF. QString::fromUtf8 drops it, which is right for a file's
// first bytes but not for a cell or a line that merely begins with one.
QString FromUtf8Keeping(QByteArrayView utf8);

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
