// Code page 932 and the text measure of column widths. Properties: the UTF-8
// check agrees with Qt's decoder; decoding code page 932 never fails or
// loses a byte, agrees with the strict decoding wherever that accepts the
// bytes, and where every byte is mapped each character took exactly
// as many bytes as the measure gives it; the measure of UTF-8 bytes
// equals the measure of their text; the measure lies between the number of
// code units measured and twice that, never above 255, and never shrinks
// when text is appended; text without a mark reads as UTF-8 where valid,
// else as code page 932.
//
// fuzz-options: -max_len=4096
#include "fuzz_support.h"

#include "io/code_page.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

bool QtSaysUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // decode() only promises a result: the conversion runs when it is taken.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

void CheckMeasure(const QString &text)
{
    const int measure = codepage::Cp932Measure(text);
    const int units = int(std::min<qsizetype>(text.size(), 255));
    FUZZ_CHECK(measure >= units && measure <= std::min(2 * units, 255), fuzz::Show(text));
    const int longer = codepage::Cp932Measure(text + QStringLiteral("中"));
    FUZZ_CHECK(longer >= measure, fuzz::Show(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool valid = codepage::IsValidUtf8(bytes);
    FUZZ_CHECK(valid == QtSaysUtf8(bytes), fuzz::Show(bytes));

    // Code page 932: no byte lost (a character comes of one or two bytes);
    // where every byte is mapped, each character took exactly as many bytes
    // as the measure gives it.
    const QString sjis = codepage::DecodeCp932(bytes);
    FUZZ_CHECK(2 * sjis.size() >= bytes.size(), fuzz::Show(bytes) + " decodes to " + fuzz::Show(sjis));
    QString mapped;
    if (codepage::DecodeCp932Strictly(bytes, mapped)) {
        FUZZ_CHECK(mapped == sjis);
        qsizetype width = 0;
        for (qsizetype i = 0; i < sjis.size(); ++i) {
            const QChar c = sjis[i];
            if (c.isHighSurrogate() && i + 1 < sjis.size() && sjis[i + 1].isLowSurrogate()) {
                width += codepage::Cp932Width(QChar::surrogateToUcs4(c, sjis[i + 1]));
                ++i;
            } else {
                width += codepage::Cp932Width(c.unicode());
            }
        }
        FUZZ_CHECK(width == bytes.size(), fuzz::Show(bytes) + " decodes to " + fuzz::Show(sjis));
    }
    CheckMeasure(sjis);

    // The measure of a field held as UTF-8 is the measure of its text; any
    // bytes at all are measured without reading past them.
    const int utf8Measure = codepage::Cp932MeasureUtf8(bytes);
    FUZZ_CHECK(utf8Measure >= 0 && utf8Measure <= 255);
    if (valid) {
        const QString text = fuzz::Text(bytes);
        FUZZ_CHECK(utf8Measure == codepage::Cp932Measure(text), fuzz::Show(bytes));
        CheckMeasure(text);
    }
    const QString units = fuzz::Utf16Of(bytes);
    CheckMeasure(units);
    FUZZ_CHECK(codepage::Cp932MeasureUtf8(units.toUtf8()) == codepage::Cp932Measure(fuzz::Text(units.toUtf8())));

#ifndef Q_OS_WIN
    // Text without a mark: UTF-8 where valid (where a leading U+FEFF can only
    // be a mark), else code page 932; what the ANSI code page writes reads
    // back, but for a U+FEFF at the start.
    FUZZ_CHECK(codepage::DecodeAnsi(bytes) == (valid ? QString::fromUtf8(bytes) : sjis), fuzz::Show(bytes));
    QString clean = fuzz::Text(units.toUtf8());
    if (clean.startsWith(QChar(0xFEFF)))
        clean.remove(0, 1);
    FUZZ_CHECK(codepage::DecodeAnsi(codepage::EncodeAnsi(units)) == clean, fuzz::Show(units));
#endif
    return 0;
}
