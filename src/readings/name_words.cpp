#include "readings/name_words.h"

#include "readings/kana.h"
#include "readings/number_reading.h"

namespace readings {

namespace {

void AddDictionaryWords(QStringView name, qsizetype from, qsizetype to, const Dictionary &dictionary,
                        std::vector<NameWord> &words)
{
    if (from >= to)
        return;
    const QStringView text = name.mid(from, to - from);
    qsizetype cursor = 0;
    for (Word &w : dictionary.Words(text)) {
        const qsizetype at = text.indexOf(w.surface, cursor);
        if (at < 0)
            continue;
        NameWord n;
        n.surface = w.surface;
        n.begin = from + at;
        n.end = n.begin + w.surface.size();
        cursor = at + w.surface.size();
        if (!w.reading.isEmpty()) {
            n.kind = w.known ? NameWord::Known : NameWord::Unknown;
            n.readings << w.reading;
        } else {
            n.kind = w.known ? NameWord::Symbol : NameWord::Unknown;
        }
        words.push_back(std::move(n));
    }
}

} // namespace

std::vector<NameWord> SplitName(QStringView name, const Dictionary &dictionary)
{
    std::vector<NameWord> words;
    qsizetype at = 0;
    for (const NumberPiece &p : FindNumberPieces(name)) {
        AddDictionaryWords(name, at, p.begin, dictionary, words);
        NameWord n;
        n.kind = NameWord::Number;
        n.surface = name.mid(p.begin, p.end - p.begin).toString();
        n.begin = p.begin;
        n.end = p.end;
        n.readings = p.readings;
        n.withDigits = p.withDigits;
        words.push_back(std::move(n));
        at = p.end;
    }
    AddDictionaryWords(name, at, name.size(), dictionary, words);
    return words;
}

} // namespace readings
