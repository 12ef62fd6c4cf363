// The readings proposed for stop names: numbers by rule, the feed's own
// parts before the dictionary, the feed's kana, the English in Hepburn, the
// rows of either translations layout, and the command's lines. The tests
// that read need the IPA dictionary (mecab-ipadic-utf8) and skip without it.
#include "check_fixture.h"
#include "command_capture.h"

#include "app/commands/suggest_readings_command.h"
#include "readings/dictionary.h"
#include "readings/kana.h"
#include "readings/number_reading.h"
#include "readings/romaji.h"
#include "readings/suggest.h"
#include "readings/translation_rows.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace readings;

namespace {

// Follows stop names from the number rules through a Suggester to kana, romaji, translations rows
// and the command's printed lines. A Suggester starts from the shared dictionary and changes with
// Learn, so Learn comes before the Suggest it should affect, and candidates are checked from the
// best one down. NEED_DICTIONARY declares a local named dictionary and returns from the test
// through GTEST_SKIP when there is none, so it has to stand in the test body itself, before the
// first use of that name.
#define NEED_DICTIONARY()                                                         \
    const Dictionary *dictionary = Dictionary::Shared();                           \
    if (!dictionary)                                                              \
        GTEST_SKIP() << "no IPA dictionary for MeCab (mecab-ipadic-utf8)"

QStringList Readings(const std::vector<Candidate> &candidates)
{
    QStringList out;
    for (const Candidate &c : candidates)
        out << c.reading;
    return out;
}

TEST(NumberReadings, NumbersBeforeCountersAreReadWithTheirSoundChanges)
{
    // The same number can read differently in digits and in kanji: 4条 is ヨジョウ, 四条 is シジョウ, so a
    // change to one rule has to be checked against both.
    const struct
    {
        const char *text;
        const char *reading;   // the first reading of its one piece
        // The reading with the digits kept: full-width ３ comes back as 3, and the string is empty
        // when the text has no digits, as in 一丁目 or ＮＨＫ.
        const char *withDigits;
    } cases[] = {
        {"1丁目", "イッチョウメ", "1チョウメ"},
        {"３丁目", "サンチョウメ", "3チョウメ"},
        {"一丁目", "イッチョウメ", ""},
        {"8丁目", "ハッチョウメ", "8チョウメ"},
        {"10丁目", "ジッチョウメ", "10チョウメ"},
        {"8条", "ハチジョウ", "8ジョウ"},
        {"4条", "ヨジョウ", "4ジョウ"},
        {"四条", "シジョウ", ""},
        {"七条", "シチジョウ", ""},
        {"1線", "イッセン", "1セン"},
        {"8線", "ハッセン", "8セン"},
        {"16号", "ジュウロクゴウ", "16ゴウ"},
        {"3番", "サンバン", "3バン"},
        {"6区", "ロック", "6ク"},
        {"第2", "ダイニ", "ダイ2"},
        {"第二", "ダイニ", ""},
        {"第1地割", "ダイイチチワリ", "ダイ1チワリ"},
        {"二十三号", "ニジュウサンゴウ", ""},
        {"300", "サンビャク", "300"},
        {"ＮＨＫ", "エヌエイチケー", ""},
    };
    for (const auto &c : cases) {
        const std::vector<NumberPiece> pieces = FindNumberPieces(QString::fromUtf8(c.text));
        // 第 in front and the counter behind belong to the number's piece, so 第1地割 is one piece and
        // not three.
        ASSERT_EQ(pieces.size(), 1u) << c.text;
        EXPECT_EQ(pieces[0].readings.value(0), QString::fromUtf8(c.reading)) << c.text;
        EXPECT_EQ(pieces[0].withDigits, QString::fromUtf8(c.withDigits)) << c.text;
    }
    // Kanji numerals without 第 or a counter are names.
    EXPECT_TRUE(FindNumberPieces(u"一宮").empty());
    EXPECT_TRUE(FindNumberPieces(u"八幡").empty());
    const std::vector<NumberPiece> two = FindNumberPieces(u"3線16号");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].readings[0] + two[1].readings[0], QStringLiteral("サンセンジュウロクゴウ"));
}

TEST(Readings, NamesReadWithNumbersAndCounters)
{
    NEED_DICTIONARY();
    // Nothing is learned here, so numbers are read out in full. In the second name 北, 8条, 西 and
    // 3丁目 give キタ, ハチジョウ, ニシ and サンチョウメ.
    const Suggester s(*dictionary);
    const struct
    {
        const char *name;
        const char *reading;
    } cases[] = {
        {"本町3丁目", "ホンマチサンチョウメ"},
        {"北8条西3丁目", "キタハチジョウニシサンチョウメ"},
        {"1番のりば", "イチバンノリバ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Readings(s.Suggest(QString::fromUtf8(c.name))).value(0), QString::fromUtf8(c.reading)) << c.name;
}

TEST(Readings, DigitsKeptAsTheFeedKeepsThem)
{
    NEED_DICTIONARY();
    Suggester s(*dictionary);
    // Both readings keep their digit, which switches the Suggester to 3チョウメ in place of サンチョウメ.
    // Both also read 町 as まち, yet 緑町 comes out as ミドリチョウ: the ending of a learned part is not
    // carried over to another name.
    s.Learn(QStringLiteral("本町2丁目"), QStringLiteral("ほんまち2ちょうめ"));
    s.Learn(QStringLiteral("栄町1丁目"), QStringLiteral("さかえまち1ちょうめ"));
    EXPECT_TRUE(s.KeepsDigits());
    EXPECT_EQ(Readings(s.Suggest(QStringLiteral("緑町3丁目"))).value(0), QStringLiteral("ミドリチョウ3チョウメ"));
}

TEST(Readings, APartLearnedFromTheFeedOutranksTheDictionary)
{
    NEED_DICTIONARY();
    Suggester fresh(*dictionary);
    // The dictionary reads 大和 as ヤマト.
    EXPECT_EQ(Readings(fresh.Suggest(QStringLiteral("大和駅"))).value(0), QStringLiteral("ヤマトエキ"));
    Suggester s(*dictionary);
    // What is learned reaches other names by their shared part: 大和小学校 without 小学校 leaves 大和, and
    // だいわしょうがっこう without しょうがっこう leaves だいわ, offered in katakana as ダイワ.
    s.Learn(QStringLiteral("大和小学校"), QStringLiteral("だいわしょうがっこう"));
    const std::vector<Candidate> c = s.Suggest(QStringLiteral("大和駅"));
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c[0].reading, QStringLiteral("ダイワエキ"));
    EXPECT_TRUE(c[0].learned);
    EXPECT_TRUE(c[0].Reason().contains(QStringLiteral("大和：ダイワ（このフィードの「大和小学校」から）"))) << qPrintable(c[0].Reason());
    // The dictionary's reading is still among the others.
    EXPECT_TRUE(Readings(c).contains(QStringLiteral("ヤマトエキ")));
}

TEST(Readings, TheReasonNamesTheWordsOfAPart)
{
    NEED_DICTIONARY();
    Suggester s(*dictionary);
    s.Learn(QStringLiteral("天満屋前"), QStringLiteral("てんまやまえ"));
    const std::vector<Candidate> c = s.Suggest(QStringLiteral("天満屋"));
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c[0].reading, QStringLiteral("テンマヤ"));
    EXPECT_TRUE(c[0].Reason().contains(QStringLiteral("（このフィードの「天満屋前」から）"))) << qPrintable(c[0].Reason());
}

TEST(Readings, ANameIsNotReadFromItself)
{
    NEED_DICTIONARY();
    Suggester s(*dictionary);
    // さんや is learned for the very name that is asked for first. It must not answer for itself, but
    // has to serve for 三野駅 as サンヤエキ. EXPECT_NE rules out サンヤ and leaves open which reading the
    // dictionary gives.
    s.Learn(QStringLiteral("三野"), QStringLiteral("さんや"));
    // The name suggested as if it had no reading: the dictionary's.
    EXPECT_NE(Readings(s.Suggest(QStringLiteral("三野"))).value(0), QStringLiteral("サンヤ"));
    EXPECT_EQ(Readings(s.Suggest(QStringLiteral("三野駅"))).value(0), QStringLiteral("サンヤエキ"));
}

TEST(Readings, TheDictionarysNBestInItsOrder)
{
    NEED_DICTIONARY();
    const QStringList all = dictionary->Readings(u"中町", 20);
    ASSERT_GE(all.size(), 2);
    const std::vector<Candidate> c = Suggester(*dictionary).Suggest(QStringLiteral("中町"), 3);
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c[0].reading, all[0]);
    EXPECT_EQ(c[1].reading, all[1]);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
}

TEST(Readings, ANameTheDictionaryDoesNotKnow)
{
    NEED_DICTIONARY();
    const Suggester s(*dictionary);
    // Kana are read as written, capitals spelled out; nothing is made up
    // for a character the dictionary cannot read.
    EXPECT_EQ(Readings(s.Suggest(QStringLiteral("ぽぽろん"))).value(0), QStringLiteral("ポポロン"));
    EXPECT_EQ(Readings(s.Suggest(QStringLiteral("JRアパート前"))).value(0), QStringLiteral("ジェイアールアパートマエ"));
    // The character lies outside the basic plane and takes two UTF-16 units, so code that walks
    // unit by unit could split it. An empty list of candidates passes as well.
    for (const Candidate &c : s.Suggest(QStringLiteral("𠮷")))
        EXPECT_FALSE(c.reading.contains(QStringLiteral("𠮷")));
}

TEST(Readings, KanaAsTheFeedWritesIt)
{
    EXPECT_EQ(ScriptOfReadings({QStringLiteral("てんまや"), QStringLiteral("おかやまえき")}), KanaScript::Hiragana);
    EXPECT_EQ(ScriptOfReadings({QStringLiteral("テンマヤ"), QStringLiteral("てんま")}), KanaScript::Katakana);
    EXPECT_EQ(ScriptOfReadings({}), KanaScript::Katakana);
    EXPECT_EQ(InScript(u"テンマヤマエ", KanaScript::Hiragana), QStringLiteral("てんまやまえ"));
    // ヴ is left in katakana while the small ィ and ラ are converted, so a result can mix both
    // scripts.
    EXPECT_EQ(InScript(u"ヴィラ", KanaScript::Hiragana), QStringLiteral("ヴぃら"));
    EXPECT_EQ(ToKatakana(u"ﾃﾝﾏﾔ"), QStringLiteral("テンマヤ"));
    // For comparing, hiragana becomes katakana, a part in brackets is dropped, and so is a number
    // with what follows it: テンマヤ1バンノリバ leaves テンマヤ.
    EXPECT_EQ(ComparableReading(u"ほんまち（ひがし）"), QStringLiteral("ホンマチ"));
    EXPECT_EQ(ComparableReading(u"テンマヤ1バンノリバ"), QStringLiteral("テンマヤ"));
}

TEST(Romaji, HepburnAsRoadSignsWriteIt)
{
    // The hyphen in jun-ichi keeps ん apart from the vowel after it, which would otherwise read as
    // に. っ doubles the next consonant except before ch, and the long mark ー is dropped like a long
    // vowel.
    const struct
    {
        const char *kana;
        const char *romaji;
    } cases[] = {
        {"とうきょう", "tokyo"},     // long vowels unmarked
        {"おおさか", "osaka"},
        {"ちゅうおう", "chuo"},
        {"めいじ", "meiji"},         // えい stays
        {"しんばし", "shinbashi"},   // ん stays n before b, m, p
        {"なんば", "nanba"},
        {"しんまち", "shinmachi"},
        {"はっちょうぼり", "hatchobori"},   // っ before ch is t
        {"さっぽろ", "sapporo"},
        {"じゅんいち", "jun-ichi"},
        {"コミュニティー", "komyuniti"},
        {"ふじ", "fuji"},
        {"ぢ", "ji"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Hepburn(QString::fromUtf8(c.kana)), QString::fromUtf8(c.romaji)) << c.kana;
}

TEST(Romaji, TheEnglishNameTakesTheFeedsEndings)
{
    EnglishStyle plain;
    EXPECT_EQ(plain.English(QStringLiteral("天満屋"), QStringLiteral("てんまや")), QStringLiteral("Tenmaya"));
    EXPECT_EQ(plain.English(QStringLiteral("岡山駅前"), QStringLiteral("おかやまえきまえ")), QStringLiteral("Okayama-eki-mae"));
    EXPECT_EQ(plain.English(QStringLiteral("本町3丁目"), QStringLiteral("ほんまち3ちょうめ")), QStringLiteral("Honmachi 3-chome"));
    EnglishStyle learned;
    learned.Learn(QStringLiteral("倉敷駅前"), QStringLiteral("くらしきえきまえ"), QStringLiteral("Kurashiki Station"));
    // With both endings learned, 駅前 must win over the shorter 前: 岡山駅前 gives Okayama Station, while
    // 市役所前 ends in 前 alone and gives Shiyakusho Mae. 入口 was not learned and keeps the plain
    // -iriguchi.
    learned.Learn(QStringLiteral("病院前"), QStringLiteral("びょういんまえ"), QStringLiteral("Byoin Mae"));
    EXPECT_EQ(learned.English(QStringLiteral("岡山駅前"), QStringLiteral("おかやまえきまえ")), QStringLiteral("Okayama Station"));
    EXPECT_EQ(learned.English(QStringLiteral("市役所前"), QStringLiteral("しやくしょまえ")), QStringLiteral("Shiyakusho Mae"));
    EXPECT_EQ(learned.English(QStringLiteral("公園入口"), QStringLiteral("こうえんいりぐち")), QStringLiteral("Koen-iriguchi"));
}

TEST(TranslationRows, BothLayoutsAndOnlyWhatIsConfirmed)
{
    const std::vector<ReadingChoice> choices{
        {QStringLiteral("天満屋"), QStringLiteral("てんまや"), QStringLiteral("Tenmaya"), true},
        {QStringLiteral("岡山駅前"), QStringLiteral("おかやまえきまえ"), QString(), false},   // not confirmed
        {QStringLiteral("表町,一丁目"), QStringLiteral("おもてちょう"), QString(), true},
    };
    // The first confirmed stop gives three rows, the other confirmed one two because it has no
    // English, and the unconfirmed one none. A name with a comma is quoted, and each row ends in
    // CRLF.
    const QStringList old = HeaderOf(LayoutOf({}, 1));
    EXPECT_EQ(CsvLines(TranslationRows(old, choices, true)),
              QByteArray("天満屋,ja,天満屋\r\n天満屋,ja-Hrkt,てんまや\r\n天満屋,en,Tenmaya\r\n"
                         "\"表町,一丁目\",ja,\"表町,一丁目\"\r\n\"表町,一丁目\",ja-Hrkt,おもてちょう\r\n"));
    // This layout gets no ja row; the stop is found by the field_value in the last column, and the
    // two record id columns before it stay empty.
    const QStringList third = HeaderOf(LayoutOf({}, 3));
    EXPECT_EQ(CsvLines(TranslationRows(third, {choices[0]}, true)),
              QByteArray("stops,stop_name,ja-Hrkt,てんまや,,,天満屋\r\nstops,stop_name,en,Tenmaya,,,天満屋\r\n"));
    // A header of the feed's own order and columns.
    const QStringList own{QStringLiteral("table_name"), QStringLiteral("field_name"), QStringLiteral("field_value"),
                          QStringLiteral("language"), QStringLiteral("translation")};
    // The columns present decide: passing 1 does not turn this header into the old layout. They
    // also set the order of each row, so field_value comes third.
    EXPECT_EQ(LayoutOf(own, 1), TranslationsLayout::ByValue);
    EXPECT_TRUE(CsvLines(TranslationRows(own, {choices[0]}, false)).startsWith(QByteArray("stops,stop_name,天満屋,ja-Hrkt,てんまや\r\n")));
    EXPECT_TRUE(TranslationRows(old, {choices[1]}, true).empty());
}

TEST(SuggestReadingsCommand, OneLineAStopInKatakana)
{
    NEED_DICTIONARY();
    QTemporaryDir dir;
    // 天満屋前 already has a reading, so it is learned from and left out of the plain run. 天満屋 takes
    // its reading from it; 本町3丁目 is read out with サンチョウメ, as no reading in this feed keeps digits.
    checktest::WriteFeed(dir.path(), {
        {"stops.txt", {"stop_id,stop_name,stop_lat,stop_lon",
                       "S1,天満屋前,34.66,133.93",
                       "S2,天満屋,34.66,133.93",
                       "S3,本町3丁目,34.66,133.93"}},
        {"translations.txt", {"trans_id,lang,translation", "天満屋前,ja-Hrkt,てんまやまえ"}},
    });
    using commandtest::Capture;
    const commandtest::CommandRun run = Capture([&](std::FILE *o, std::FILE *e) {
        return RunSuggestReadingsCommand(dir.path(), false, o, e);
    });
    EXPECT_EQ(run.status, 0) << qPrintable(run.err);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << qPrintable(run.out);
    for (const QString &l : lines)
        EXPECT_EQ(l.count(QLatin1Char('\t')), 4) << qPrintable(l);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("S2\t天満屋\tテンマヤ\t"))) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("S3\t本町3丁目\tホンマチサンチョウメ\t"))) << qPrintable(lines[1]);
    // --all: the read name too, from the others.
    const commandtest::CommandRun all = Capture([&](std::FILE *o, std::FILE *e) {
        return RunSuggestReadingsCommand(dir.path(), true, o, e);
    });
    EXPECT_TRUE(all.out.startsWith(QStringLiteral("S1\t天満屋前\tテンマヤマエ\t"))) << qPrintable(all.out);
    // A folder that does not exist ends with status 2, apart from the 0 of a run that worked.
    EXPECT_EQ(Capture([&](std::FILE *o, std::FILE *e) {
                  return RunSuggestReadingsCommand(dir.filePath("none"), false, o, e);
              }).status,
              2);
}

} // namespace
