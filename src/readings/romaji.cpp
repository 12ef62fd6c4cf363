/*
 * Turns a kana reading into Hepburn in two passes, first kana to syllables by table, then the
 * signs that depend on their neighbours. On top of that, English names are formed by putting
 * capitals and number spacing on the romaji and closing with the ending a feed uses for 駅前, 入口 or
 * 前. EnglishStyle::Learn collects those endings from the feed's own names, and English picks the
 * commonest, so Learn has to run first for the feed's style to show.
 */
#include "readings/romaji.h"

#include "readings/kana.h"

#include <QHash>

namespace readings {

namespace {

// Built on the first call and shared afterwards. ッ, ン, ー and small ャ, ュ, ョ have no entry of their
// own, so they pass through the first step of Hepburn unchanged.
const QHash<QString, QString> &Syllables()
{
    static const QHash<QString, QString> table = [] {
        const char *pairs[] = {
            "ア", "a", "イ", "i", "ウ", "u", "エ", "e", "オ", "o", "カ", "ka", "キ", "ki", "ク", "ku", "ケ", "ke", "コ", "ko",
            "サ", "sa", "シ", "shi", "ス", "su", "セ", "se", "ソ", "so", "タ", "ta", "チ", "chi", "ツ", "tsu", "テ", "te",
            "ト", "to", "ナ", "na", "ニ", "ni", "ヌ", "nu", "ネ", "ne", "ノ", "no", "ハ", "ha", "ヒ", "hi", "フ", "fu",
            "ヘ", "he", "ホ", "ho", "マ", "ma", "ミ", "mi", "ム", "mu", "メ", "me", "モ", "mo", "ヤ", "ya", "ユ", "yu",
            "ヨ", "yo", "ラ", "ra", "リ", "ri", "ル", "ru", "レ", "re", "ロ", "ro", "ワ", "wa", "ヰ", "i", "ヱ", "e",
            "ヲ", "o", "ガ", "ga", "ギ", "gi", "グ", "gu", "ゲ", "ge", "ゴ", "go", "ザ", "za", "ジ", "ji", "ズ", "zu",
            "ゼ", "ze", "ゾ", "zo", "ダ", "da", "ヂ", "ji", "ヅ", "zu", "デ", "de", "ド", "do", "バ", "ba", "ビ", "bi",
            "ブ", "bu", "ベ", "be", "ボ", "bo", "パ", "pa", "ピ", "pi", "プ", "pu", "ペ", "pe", "ポ", "po", "ヴ", "vu",
            "ァ", "a", "ィ", "i", "ゥ", "u", "ェ", "e", "ォ", "o", "ヵ", "ka", "ヶ", "ke",
            "キャ", "kya", "キュ", "kyu", "キョ", "kyo", "シャ", "sha", "シュ", "shu", "ショ", "sho", "シェ", "she",
            "チャ", "cha", "チュ", "chu", "チョ", "cho", "チェ", "che", "ニャ", "nya", "ニュ", "nyu", "ニョ", "nyo",
            "ヒャ", "hya", "ヒュ", "hyu", "ヒョ", "hyo", "ミャ", "mya", "ミュ", "myu", "ミョ", "myo", "リャ", "rya",
            "リュ", "ryu", "リョ", "ryo", "ギャ", "gya", "ギュ", "gyu", "ギョ", "gyo", "ジャ", "ja", "ジュ", "ju",
            "ジョ", "jo", "ジェ", "je", "ヂャ", "ja", "ヂュ", "ju", "ヂョ", "jo", "ビャ", "bya", "ビュ", "byu", "ビョ", "byo",
            "ピャ", "pya", "ピュ", "pyu", "ピョ", "pyo", "ファ", "fa", "フィ", "fi", "フェ", "fe", "フォ", "fo",
            "ティ", "ti", "ディ", "di", "トゥ", "tu", "ドゥ", "du", "ウィ", "wi", "ウェ", "we", "ウォ", "wo",
            "ヴァ", "va", "ヴィ", "vi", "ヴェ", "ve", "ヴォ", "vo", "ツァ", "tsa",
        };
        QHash<QString, QString> t;
        // The list alternates kana and romaji; one string too many or too few would shift each
        // pair after it.
        for (size_t i = 0; i + 1 < std::size(pairs); i += 2)
            t.insert(QString::fromUtf8(pairs[i]), QString::fromLatin1(pairs[i + 1]));
        return t;
    }();
    return table;
}

bool IsVowel(QChar c) { return c == u'a' || c == u'i' || c == u'u' || c == u'e' || c == u'o'; }

} // namespace

QString Hepburn(QStringView readingText)
{
    const QString kana = ToKatakana(readingText.toString().normalized(QString::NormalizationForm_KC));
    // Syllables first, then ッ, ン and the long vowels.
    QStringList syllables;
    for (qsizetype i = 0; i < kana.size();) {
        // Two kana are tried before one, otherwise キャ would be split into ki and a stray ャ.
        const QString two = kana.mid(i, 2);
        if (two.size() == 2 && Syllables().contains(two)) {
            syllables << Syllables().value(two);
            i += 2;
        } else {
            const QString one = kana.mid(i, 1);
            // What the table lacks is kept as it is: digits and punctuation for the output, ッ, ン
            // and ー for the second pass.
            syllables << (Syllables().contains(one) ? Syllables().value(one) : one);
            ++i;
        }
    }
    QString out;
    for (qsizetype i = 0; i < syllables.size(); ++i) {
        const QString &s = syllables[i];
        const QString next = i + 1 < syllables.size() ? syllables[i + 1] : QString();
        // Doubles the first consonant of the next syllable: ザッシ zasshi, but マッチ matchi with t
        // before ch. At the end, or before a vowel or something other than an ASCII letter, ッ adds
        // nothing.
        if (s == u"ッ") {
            if (next.startsWith(QLatin1String("ch")))
                out += QLatin1Char('t');
            else if (!next.isEmpty() && !IsVowel(next[0]) && next[0].isLetter() && next[0].unicode() < 128)
                out += next[0];
            continue;
        }
        if (s == u"ン") {
            out += QLatin1Char('n');
            // ン before a vowel or y: a hyphen keeps it apart (Jun-ichi).
            if (!next.isEmpty() && (IsVowel(next[0]) || next[0] == u'y'))
                out += QLatin1Char('-');
            continue;
        }
        if (s == u"ー")
            continue;   // the long vowel is not marked
        // Only a vowel that is a syllable by itself can be dropped. トウキョウ is to, u, kyo, u; both u
        // follow an o and go, leaving tokyo. After ン the output ends in a hyphen, so the vowel
        // stays.
        if (s.size() == 1 && IsVowel(s[0]) && !out.isEmpty()) {
            const QChar last = out.back();
            // おう, おお, うう: one vowel (Tokyo, Osaka, Yuki of ユウキ).
            if ((last == u'o' && (s[0] == u'u' || s[0] == u'o')) || (last == u'u' && s[0] == u'u'))
                continue;
        }
        out += s;
    }
    return out;
}

namespace {

QString Capitalized(QString text)
{
    // Only the first character of the text, or one right after a space or an opening bracket, is
    // raised. A hyphen does not count, so Jun-ichi and 3-chome keep their small letters.
    bool start = true;
    for (QChar &c : text) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c.isSpace() || c == u'(' || c == u'（';
    }
    return text;
}

// A counter after digits set apart as signs write them: "Honmachi 3-chome".
QString SpacedNumbers(const QString &romaji)
{
    QString out;
    for (qsizetype i = 0; i < romaji.size(); ++i) {
        const QChar c = romaji[i];
        // honmachi3chome gets a space between i and 3 and a hyphen between 3 and c: honmachi
        // 3-chome. Between the digits of 12 neither test holds, so a number stays whole.
        if (c.isDigit() && i > 0 && romaji[i - 1].isLetter())
            out += QLatin1Char(' ');
        out += c;
        if (c.isDigit() && i + 1 < romaji.size() && romaji[i + 1].isLetter())
            out += QLatin1Char('-');
    }
    return out;
}

} // namespace

void EnglishStyle::Learn(const QString &name, const QString &reading, const QString &english)
{
    const QString kana = ToKatakana(reading);
    // The first ending that fits both name and reading is used, and the loop stops there. 駅前 must
    // therefore stand before 前 in m_endings, since a name in 駅前 ends in 前 too.
    for (Ending &e : m_endings) {
        const QString ending = QString::fromUtf16(e.name);
        const QString endingReading = QString::fromUtf16(e.reading);
        if (!name.endsWith(ending) || !kana.endsWith(endingReading))
            continue;
        // What the English adds after the romaji of the rest of the name.
        const QString stem = Hepburn(kana.left(kana.size() - endingReading.size()));
        QString plain;
        qsizetype at = 0;
        // Collects letters and digits of the English, in lower case, until there are as many as in
        // the stem; at is then just past them. For 岡山駅前 and "Okayama Station" the stem is okayama,
        // at is 7, and " Station" is what gets stored.
        for (; at < english.size() && plain.size() < stem.size(); ++at)
            if (english[at].isLetterOrNumber())
                plain += english[at].toLower();
        // An English name that differs from the stem teaches nothing, nor does one that ends with
        // it. The rest is stored with its own case and spacing.
        if (plain == stem && at < english.size())
            e.seen << english.mid(at);
        break;
    }
}

QString EnglishStyle::English(const QString &name, const QString &reading) const
{
    const QString kana = ToKatakana(reading);
    for (const Ending &e : m_endings) {
        const QString ending = QString::fromUtf16(e.name);
        const QString endingReading = QString::fromUtf16(e.reading);
        // A reading that is nothing but the ending goes to the plain case below, so a stop called
        // 入口 becomes Iriguchi and not a bare -iriguchi.
        if (!name.endsWith(ending) || !kana.endsWith(endingReading) || kana.size() == endingReading.size())
            continue;
        // The feed's commonest way, else the default.
        QString tail = QString::fromUtf16(e.english);
        qsizetype best = 0;
        // Only a higher count replaces the choice, so of two equally common endings the one
        // learned earlier stays. With none learned the default is left in place.
        for (const QString &s : e.seen)
            if (const qsizetype n = e.seen.count(s); n > best) {
                best = n;
                tail = s;
            }
        // The tail is added after capitals and number spacing are done, so it appears just as the
        // feed writes it.
        return Capitalized(SpacedNumbers(Hepburn(kana.left(kana.size() - endingReading.size())))) + tail;
    }
    return Capitalized(SpacedNumbers(Hepburn(kana)));
}

} // namespace readings
