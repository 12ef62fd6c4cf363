#include "readings/kana.h"

#include <QRegularExpression>

namespace readings {

namespace {

bool IsHiragana(char16_t c) { return c >= 0x3041 && c <= 0x3096; }
bool IsKatakana(char16_t c) { return c >= 0x30A1 && c <= 0x30FA; }

} // namespace

QString ToKatakana(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (IsHiragana(c))
            out += QChar(char16_t(c + 0x60));
        else if (c >= 0xFF61 && c <= 0xFF9F)
            out += QString(ch).normalized(QString::NormalizationForm_KC);
        else
            out += ch;
    }
    // Half-width kana compose with their sound marks only as a whole.
    if (out.size() != text.size())
        out = out.normalized(QString::NormalizationForm_C);
    return out;
}

QString ToHiragana(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        out += IsKatakana(c) && c <= 0x30F6 && c != 0x30F4 ? QChar(char16_t(c - 0x60)) : ch;
    }
    return out;
}

bool IsKanaText(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!IsHiragana(c) && !IsKatakana(c) && c != u'ー' && c != u'・' && c != u'ゝ' && c != u'ヽ' && c != u'ゞ'
            && c != u'ヾ' && !(c >= 0xFF66 && c <= 0xFF9F))
            return false;
    }
    return true;
}

KanaScript ScriptOfReadings(const QStringList &readings)
{
    qsizetype hiragana = 0, katakana = 0;
    for (const QString &r : readings) {
        for (QChar ch : r) {
            if (IsHiragana(ch.unicode()))
                ++hiragana;
            else if (IsKatakana(ch.unicode()))
                ++katakana;
        }
    }
    return hiragana > katakana ? KanaScript::Hiragana : KanaScript::Katakana;
}

QString InScript(QStringView katakana, KanaScript script)
{
    return script == KanaScript::Hiragana ? ToHiragana(katakana) : katakana.toString();
}

QString ComparableReading(QStringView reading)
{
    static const QRegularExpression brackets(QStringLiteral("[(（\\[［【〔「][^)）\\]］】〕」]*[)）\\]］】〕」]?"));
    static const QRegularExpression platform(QStringLiteral(
            "([0-9]+|(イチ|ニ|サン|ヨン|ゴ|ロク|ナナ|ハチ|キュウ|ジュウ)+)?(バンセン|バン)?ノリ[バハ][0-9]*$"));
    QString r = ToKatakana(reading.toString().normalized(QString::NormalizationForm_KC));
    r.remove(brackets);
    r.remove(platform);
    r.remove(QRegularExpression(QStringLiteral("[\\s・･\\-－]")));
    // A long vowel mark written with another dash.
    r.replace(QRegularExpression(QStringLiteral("[‐―−〜~]")), QStringLiteral("ー"));
    return r;
}

} // namespace readings
