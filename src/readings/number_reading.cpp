/*
 * Finds digits, kanji numerals and short runs of capitals in a text with one regular expression
 * and builds their katakana readings by rule. A number is first broken into a list of words; the
 * last of them is changed to suit the counter that follows, and the words are then joined with the
 * counter's reading. Each match ends as one piece that holds its span in the text, its readings
 * and, for numbers written in digits, a form that keeps the digits. Nothing is kept between calls
 * but constant tables.
 */
#include "readings/number_reading.h"

#include <QRegularExpression>

#include <map>

namespace readings {

namespace {

const QString kDigitWords[] = {QStringLiteral("ゼロ"), QStringLiteral("イチ"), QStringLiteral("ニ"),
                               QStringLiteral("サン"), QStringLiteral("ヨン"), QStringLiteral("ゴ"),
                               QStringLiteral("ロク"), QStringLiteral("ナナ"), QStringLiteral("ハチ"),
                               QStringLiteral("キュウ")};

// The words of a number (23: ニ ジュウ サン), so that a counter can change
// the last one (イチ before チョウメ is イッ).
QStringList NumberWords(long long v)
{
    // v must not be negative. The list has at least one word for any such v, which CountedReadings
    // relies on when it takes the last one.
    QStringList words;
    // Zero is a word only for the number 0 itself; a zero place inside a number adds nothing, so
    // 105 is ヒャク ゴ.
    if (v == 0)
        return {kDigitWords[0]};
    // What stands above the last four digits is read as a number of its own: 230000 gives the
    // words of 23, then マン. For 10000 the inner call gets 1, so イチ is kept before マン, unlike
    // before セン, ヒャク and ジュウ.
    if (v >= 10000) {
        words += NumberWords(v / 10000);
        words << QStringLiteral("マン");
        v %= 10000;
    }
    const int thousands = int(v / 1000), hundreds = int(v / 100 % 10), tens = int(v / 10 % 10), ones = int(v % 10);
    if (thousands) {
        if (thousands == 3)
            words << QStringLiteral("サン") << QStringLiteral("ゼン");
        else if (thousands == 8)
            words << QStringLiteral("ハッ") << QStringLiteral("セン");
        else {
            // A single thousand has no イチ: 1000 is セン, 2000 ニ セン. Hundreds and tens below follow
            // the same rule.
            if (thousands > 1)
                words << kDigitWords[thousands];
            words << QStringLiteral("セン");
        }
    }
    if (hundreds) {
        if (hundreds == 3)
            words << QStringLiteral("サン") << QStringLiteral("ビャク");
        else if (hundreds == 6)
            words << QStringLiteral("ロッ") << QStringLiteral("ピャク");
        else if (hundreds == 8)
            words << QStringLiteral("ハッ") << QStringLiteral("ピャク");
        else {
            if (hundreds > 1)
                words << kDigitWords[hundreds];
            words << QStringLiteral("ヒャク");
        }
    }
    if (tens) {
        if (tens > 1)
            words << kDigitWords[tens];
        words << QStringLiteral("ジュウ");
    }
    if (ones)
        words << kDigitWords[ones];
    return words;
}

// A row takes effect when its name is also among the counters in the pattern of FindNumberPieces,
// so a new counter has to be added in both places. The pointers refer to string literals, so rows
// own nothing.
struct Counter
{
    const char16_t *name;
    const char16_t *reading;
    bool geminates;   // イチ, ハチ, ジュウ, ロク (区) end in ッ before it
};

// Longer names first: 番線 before 番.
const Counter kCounters[] = {
    {u"丁目", u"チョウメ", true}, {u"地割", u"チワリ", false}, {u"番線", u"バンセン", false},
    {u"番地", u"バンチ", false},  {u"号線", u"ゴウセン", false}, {u"条", u"ジョウ", false},
    {u"線", u"セン", true},       {u"号", u"ゴウ", false},       {u"番", u"バン", false},
    {u"区", u"ク", true},
};

// The readings of a number before a counter: the usual one first.
QStringList CountedReadings(long long value, const Counter &counter, bool kanji)
{
    // Just the last word changes before a counter, so it is kept apart as a list of variants. For
    // 21丁目 the words are ニ ジュウ イチ; イチ becomes イッ, and the result is ニジュウイッチョウメ.
    QStringList words = NumberWords(value);
    const QString reading = QString::fromUtf16(counter.reading);
    QStringList lasts{words.last()};
    // last refers into lasts, so it must not be used once a branch has given lasts a new list. The
    // else-if chains keep to this, and so does 条, whose geminates is false, so that one of the two
    // blocks runs at most.
    QString &last = lasts[0];
    const QString name = QString::fromUtf16(counter.name);
    if (counter.geminates) {
        if (last == u"イチ")
            last = QStringLiteral("イッ");
        else if (last == u"ハチ")
            last = QStringLiteral("ハッ");
        else if (last == u"ヒャク")
            last = QStringLiteral("ヒャッ");
        else if (last == u"ジュウ")
            lasts = QStringList{QStringLiteral("ジッ"), QStringLiteral("ジュッ"), QStringLiteral("ジュウ")};
        else if (last == u"ロク" && name == u"区")
            last = QStringLiteral("ロッ");
    }
    // This is the one place where the script of the number matters: 四条 gives シジョウ before ヨジョウ, 4条
    // gives ヨジョウ before ヨンジョウ.
    if (name == u"条") {
        // Kyoto's 四条 and 七条, Sapporo's 4条 (ヨジョウ).
        if (last == u"ヨン")
            lasts = kanji ? QStringList{QStringLiteral("シ"), QStringLiteral("ヨ")} : QStringList{QStringLiteral("ヨ"), QStringLiteral("ヨン")};
        else if (last == u"ナナ")
            lasts = kanji ? QStringList{QStringLiteral("シチ"), QStringLiteral("ナナ")} : QStringList{QStringLiteral("ナナ"), QStringLiteral("シチ")};
        else if (last == u"キュウ")
            lasts = QStringList{QStringLiteral("ク"), QStringLiteral("キュウ")};
    }
    words.removeLast();
    const QString head = words.join(QString());
    QStringList out;
    for (const QString &l : lasts)
        out << head + l + reading;
    return out;
}

// The place of a character in the string is its value. Other characters give -1, among them 十, 百
// and 千, which KanjiValue uses to tell units from digits.
int KanjiDigit(QChar c)
{
    static const QString digits = QStringLiteral("〇一二三四五六七八九");
    return int(digits.indexOf(c));
}

// 二十三 23, 百五 105, 一〇 10; -1 when it is not a number.
long long KanjiValue(QStringView text)
{
    // digit holds a digit still waiting for its unit, -1 when there is none.
    long long total = 0, section = 0, digit = -1;
    bool positional = true;
    for (QChar c : text)
        if (c == u'十' || c == u'百' || c == u'千')
            positional = false;
    // Without a unit character the digits are read place by place, as in 一〇. The caller passes
    // characters from the pattern's kanji class, so KanjiDigit finds each of them here.
    if (positional) {
        for (QChar c : text)
            total = total * 10 + KanjiDigit(c);
        return total;
    }
    for (QChar c : text) {
        const int d = KanjiDigit(c);
        if (d >= 0) {
            digit = d;
            continue;
        }
        const int unit = c == u'十' ? 10 : c == u'百' ? 100 : 1000;
        // A unit with no digit before it counts once. 百五: 百 adds 1 * 100, 五 is left waiting and is
        // added after the loop, 105. 二十三: 2 * 10, then 3.
        section += (digit < 0 ? 1 : digit) * unit;
        digit = -1;
    }
    total = section + (digit < 0 ? 0 : digit);
    return total;
}

} // namespace

QString LetterReading(QStringView letters)
{
    // Indexed by the distance from A, so the names must stay in alphabetical order with one for
    // each of the 26 letters. NFKC and toUpper bring full-width and small letters to A-Z first;
    // what is then outside that range is dropped.
    static const char16_t *const names[] = {u"エー", u"ビー", u"シー", u"ディー", u"イー", u"エフ", u"ジー",
                                            u"エイチ", u"アイ", u"ジェイ", u"ケー", u"エル", u"エム", u"エヌ",
                                            u"オー", u"ピー", u"キュー", u"アール", u"エス", u"ティー", u"ユー",
                                            u"ブイ", u"ダブリュー", u"エックス", u"ワイ", u"ゼット"};
    QString out;
    for (QChar c : letters.toString().normalized(QString::NormalizationForm_KC).toUpper())
        if (c >= u'A' && c <= u'Z')
            out += QString::fromUtf16(names[c.unicode() - u'A']);
    return out;
}

QString CardinalReading(long long value)
{
    return NumberWords(value).join(QString());
}

std::vector<NumberPiece> FindNumberPieces(QStringView text)
{
    // Group 1 is 第, 2 the number, 3 its counter, 4 a run of capitals. Alternatives are tried from
    // the left, so 番線 has to come before 番 or 1番線 would lose its 線. The lookahead keeps the
    // capital of a word like Bus from being spelled out.
    static const QRegularExpression pattern(QStringLiteral(
            "(第)?([0-9０-９]+|[〇一二三四五六七八九十百千]+)(丁目|地割|番線|番地|号線|条|線|号|番|区)?|([A-ZＡ-Ｚ]{1,4})(?![A-Za-zＡ-Ｚａ-ｚ])"));
    std::vector<NumberPiece> pieces;
    // A plain copy, so that match positions are also positions in text. NFKC can change the length
    // of a text and is therefore applied to the captured pieces only.
    const QString folded = text.toString();
    for (auto it = pattern.globalMatch(folded); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(4) > 0) {
            // Capitals are spelled out (NHK, JR, Ｖ).
            NumberPiece piece;
            piece.begin = m.capturedStart(4);
            piece.end = m.capturedEnd(4);
            piece.readings << LetterReading(m.captured(4));
            pieces.push_back(piece);
            continue;
        }
        const bool ordinal = m.capturedLength(1) > 0;
        const QString number = m.captured(2);
        const QString counterName = m.captured(3);
        // The first character settles it, since group 2 matches either digits or kanji and does
        // not mix them.
        const bool kanji = KanjiDigit(number[0]) >= 0 || number[0] == u'十' || number[0] == u'百' || number[0] == u'千';
        if (kanji && !ordinal && counterName.isEmpty())
            continue;   // 一宮, 八幡, 千代田
        long long value = 0;
        if (kanji) {
            value = KanjiValue(number);
        } else {
            // NFKC turns full-width digits into the ASCII ones toLongLong reads. A run of more
            // than nine digits gives no piece.
            const QString ascii = number.normalized(QString::NormalizationForm_KC);
            if (ascii.size() > 9)
                continue;
            value = ascii.toLongLong();
        }
        NumberPiece piece;
        // The span takes in 第 and the counter, because the readings cover them too.
        piece.begin = m.capturedStart(0);
        piece.end = m.capturedEnd(0);
        const QString prefix = ordinal ? QStringLiteral("ダイ") : QString();
        if (counterName.isEmpty()) {
            piece.readings << prefix + CardinalReading(value);
        } else {
            for (const Counter &c : kCounters) {
                if (counterName == QString::fromUtf16(c.name)) {
                    for (const QString &r : CountedReadings(value, c, kanji))
                        piece.readings << prefix + r;
                    // The digits are kept as written, not rebuilt from value, so a leading zero
                    // stays: 03丁目 gives 03チョウメ here beside the reading サンチョウメ.
                    if (!kanji)
                        piece.withDigits = prefix + number.normalized(QString::NormalizationForm_KC) + QString::fromUtf16(c.reading);
                    break;
                }
            }
        }
        // The same for digits without a counter: 第2 is read ダイニ and kept as ダイ2.
        if (!kanji && counterName.isEmpty())
            piece.withDigits = prefix + number.normalized(QString::NormalizationForm_KC);
        pieces.push_back(piece);
    }
    return pieces;
}

} // namespace readings
