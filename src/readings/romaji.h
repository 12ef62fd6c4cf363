// The English name of a stop from its reading, in modified Hepburn as road
// signs in Japan write it (the road sign ordinance's rule): long vowels
// without marks (トウキョウ Tokyo, オオサカ Osaka; エイ stays ei), ん always n
// (シンバシ Shinbashi, not Shimbashi), っ doubles the consonant (ッチ tchi),
// ン before a vowel or ヤ行 n- (ジュンイチ Jun-ichi).
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace readings {

// The reading (either kana, digits kept) in Hepburn, lower case.
QString Hepburn(QStringView reading);

// How a feed writes the English of names that end in 駅前, 前 and 入口,
// learned from its own English names ("-eki-mae", " Station", "-mae").
class EnglishStyle
{
public:
    // Learns from a name, its reading and its English name.
    void Learn(const QString &name, const QString &reading, const QString &english);
    // The English name proposed for name read as reading: "Tenmaya",
    // "Okayama-eki-mae" (or the feed's way of ending it).
    QString English(const QString &name, const QString &reading) const;

private:
    struct Ending
    {
        const char16_t *name;     // 駅前
        const char16_t *reading;  // エキマエ
        const char16_t *english;  // the default: "-eki-mae"
        QStringList seen;         // the feed's own, one per name
    };
    Ending m_endings[3] = {
        {u"駅前", u"エキマエ", u"-eki-mae", {}},
        {u"入口", u"イリグチ", u"-iriguchi", {}},
        {u"前", u"マエ", u"-mae", {}},
    };
};

} // namespace readings
