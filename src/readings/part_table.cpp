/*
 * Matches the words of a name to stretches of its known reading and stores the runs of words whose
 * place in the reading is certain enough. Learn splits the name, fills a table of the cheapest
 * ways to share the reading out among the words, walks back through it to find the cuts, and adds
 * each run between two sure cuts to a hash keyed by the run's text. Find looks that hash up, and
 * the longest stored key tells callers how far a lookup needs to reach.
 */
#include "readings/part_table.h"

#include "readings/kana.h"
#include "readings/name_words.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace readings {

namespace {

constexpr int kLongestRun = 6;   // words in one part

// How far seg is from what word is read as: 0 for one of its readings.
double MatchCost(const NameWord &word, QStringView seg)
{
    for (const QString &r : word.readings)
        if (seg == r)
            return 0;
    if (!word.withDigits.isEmpty() && seg == word.withDigits)
        return 0;
    const qsizetype expected = word.readings.isEmpty() ? 2 * word.surface.size() : word.readings[0].size();
    // A segment that is no known reading costs at least 1, plus 0.5 for each character its length
    // is off. An unknown word of two characters is expected to take four kana, so a segment of
    // five costs 1.5.
    double cost = 1 + 0.5 * std::abs(double(seg.size() - expected));
    if (IsKanaText(word.surface) || word.kind == NameWord::Number)
        cost += 4;   // kana and numbers are read as written: another reading is a misplaced cut
    return cost;
}

} // namespace

QString PlainReading(QStringView reading)
{
    // NFKC goes first: it makes half-width kana full-width before ToKatakana sees them, and
    // full-width digits ASCII, which the [0-9] test in Learn needs.
    QString r = ToKatakana(reading.toString().normalized(QString::NormalizationForm_KC));
    r.remove(QRegularExpression(QStringLiteral("[\\s・･]")));
    return r;
}

bool PartTable::Learn(const QString &name, const QString &readingText, const Dictionary &dictionary)
{
    const QString reading = PlainReading(readingText);
    // Only the first character has to be kana, so a reading that keeps digits further on, such as
    // ホンマチ3チョウメ, is accepted.
    if (reading.isEmpty() || !IsKanaText(reading.left(1)) )
        return false;
    std::vector<NameWord> all = SplitName(name, dictionary);
    std::vector<NameWord> words;
    for (NameWord &w : all) {
        if (w.kind == NameWord::Number) {
            // A kanji numeral has no form with digits and says nothing about the feed's habit. The
            // others are counted here, before the match, so they count even when no cut is found
            // below.
            if (w.withDigits.isEmpty())
                ;
            else if (reading.contains(QRegularExpression(QStringLiteral("[0-9]"))))
                ++digitsKept;
            else
                ++digitsRead;
        }
        // Symbols take no share of the reading. They still appear in the stored parts, whose text
        // is taken from the name by position.
        if (w.kind != NameWord::Symbol)
            words.push_back(std::move(w));
    }
    const int k = int(words.size());
    const int n = int(reading.size());
    if (k == 0 || k > 40 || n > 200)
        return false;
    // cost[i][j]: the first i words read as reading[0, j).
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<std::vector<double>> cost(size_t(k + 1), std::vector<double>(size_t(n + 1), inf));
    // from[i][j] is where the i-th word's segment begins on the cheapest way to cost[i][j]; the
    // walk back needs it.
    std::vector<std::vector<int>> from(size_t(k + 1), std::vector<int>(size_t(n + 1), -1));
    cost[0][0] = 0;
    for (int i = 0; i < k; ++i) {
        // Bounds the segments tried for a word: one of a single character may take up to 10
        // characters of the reading.
        const int longest = int(4 * words[size_t(i)].surface.size() + 6);
        for (int j = 0; j <= n; ++j) {
            if (cost[size_t(i)][size_t(j)] == inf)
                continue;
            // Segments have at least one character, so a reading shorter than the number of words
            // leaves the last cell infinite and nothing is learned.
            for (int e = j + 1; e <= n && e - j <= longest; ++e) {
                const double c = cost[size_t(i)][size_t(j)] + MatchCost(words[size_t(i)], QStringView(reading).mid(j, e - j));
                if (c < cost[size_t(i + 1)][size_t(e)]) {
                    cost[size_t(i + 1)][size_t(e)] = c;
                    from[size_t(i + 1)][size_t(e)] = j;
                }
            }
        }
    }
    if (cost[size_t(k)][size_t(n)] == inf)
        return false;
    std::vector<int> cut(size_t(k + 1));
    // Word i is read as reading[cut[i], cut[i + 1]). The last cell is finite, so each step back
    // lands on a cell that was reached, and the walk ends at 0.
    cut[size_t(k)] = n;
    for (int i = k; i > 0; --i)
        cut[size_t(i - 1)] = from[size_t(i)][size_t(cut[size_t(i)])];
    std::vector<bool> exact(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i)
        exact[size_t(i)] = MatchCost(words[size_t(i)], QStringView(reading).mid(cut[size_t(i)], cut[size_t(i + 1)] - cut[size_t(i)])) == 0;
    // A cut between two words is sure when a word beside it is read as the
    // dictionary reads it.
    std::vector<bool> sure(static_cast<size_t>(k + 1));
    sure[0] = sure[size_t(k)] = true;
    // With three words of which only the last is read as expected, the cut before it is sure and
    // the one between the first two is not: those two are stored together, not apart.
    for (int b = 1; b < k; ++b)
        sure[size_t(b)] = exact[size_t(b - 1)] || exact[size_t(b)];
    for (int a = 0; a < k; ++a) {
        if (!sure[size_t(a)])
            continue;
        for (int b = a + 1; b <= k && b - a <= kLongestRun; ++b) {
            if (!sure[size_t(b)])
                continue;
            const QString part = name.mid(words[size_t(a)].begin, words[size_t(b - 1)].end - words[size_t(a)].begin);
            static const QRegularExpression letters(QStringLiteral("[\\p{L}\\p{N}]"));
            if (!part.contains(letters))
                continue;   // punctuation alone is read as nothing
            const QString partReading = reading.mid(cut[size_t(a)], cut[size_t(b)] - cut[size_t(a)]);
            QStringList split;
            for (int i = a; i < b; ++i)
                split << reading.mid(cut[size_t(i)], cut[size_t(i + 1)] - cut[size_t(i)]);
            // One entry for each different reading of the part. count and sources grow together,
            // so count stays the sum of sources, and Suggester can subtract what a name itself
            // contributed.
            std::vector<LearnedReading> &known = m_parts[part];
            auto it = std::find_if(known.begin(), known.end(), [&](const LearnedReading &l) { return l.reading == partReading; });
            if (it == known.end()) {
                known.push_back(LearnedReading{partReading, split.join(QStringLiteral("＋")), {}, 0});
                it = known.end() - 1;
            }
            ++it->count;
            ++it->sources[name];
            m_longest = std::max(m_longest, part.size());
        }
    }
    return true;
}

const std::vector<LearnedReading> *PartTable::Find(QStringView part) const
{
    // The pointer leads into the hash, so it must not be kept across a later Learn, which may move
    // or extend the entries.
    const auto it = m_parts.constFind(part.toString());
    return it == m_parts.constEnd() ? nullptr : &*it;
}

} // namespace readings
