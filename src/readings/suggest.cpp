/*
 * Proposes readings for a stop name from three sources: parts learned from names already read,
 * rules for numbers, and the dictionary. Learn feeds the part table, so it has to run before
 * Suggest for the feed's parts to count. Suggest handles a bracketed qualifier apart from the name
 * and leaves the rest to SuggestPlain, which lays the pieces over the name as edges of a graph,
 * takes the cheapest paths across it and mixes them with the dictionary's own n-best. Each
 * candidate keeps its parts, from which Reason explains it.
 */
#include "readings/suggest.h"

#include "check/reading_text.h"
#include "readings/name_words.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <set>

namespace readings {

namespace {

// What a piece of a reading costs: the feed's parts least, rules next,
// the dictionary's words more, pieces of words read alone most. Fewer,
// longer pieces win.
constexpr double kFeedCost = 1.0;
constexpr double kRuleCost = 1.0;
// A learned part that covers two words costs less than 1.4, against 3.0 for the same two words
// from the dictionary.
constexpr double kWordCost = 1.5;
constexpr double kGapCost = 2.2;
// How many paths are kept for each position in the name, not just for the whole.
constexpr int kPathsKept = 6;

// A piece of the name from from up to, but not including, to, with what it would add to a
// candidate.
struct Edge
{
    qsizetype from = 0;
    qsizetype to = 0;
    double cost = 0;
    CandidatePart part;
};

// One way to reach a position. prevRank is the place of the path before it in the list kept for
// the position where edge begins; with both, the whole path can be walked back.
struct Path
{
    double cost = 0;
    int edge = -1;   // the last edge; -1 at the start
    int prevRank = -1;
};

QStringList Examples(const LearnedReading &l, const QString &excluded)
{
    // At most two names, in the order of the map, and not the one being read, which would be no
    // evidence for itself.
    QStringList names;
    for (const auto &[name, count] : l.sources) {
        if (name != excluded)
            names << name;
        if (names.size() == 2)
            break;
    }
    return names;
}

} // namespace

QString Candidate::Reason() const
{
    // The texts go into one arg call, which fills all places at once; with chained calls a %2
    // inside a name would be taken for a place to fill.
    QStringList lines;
    for (const CandidatePart &p : parts) {
        if (p.source == CandidatePart::Feed)
            lines << QStringLiteral("%1：%2（このフィードの「%3」から）").arg(p.surface, p.split, p.examples.join(QStringLiteral("」「")));
        else if (p.source == CandidatePart::Rule)
            lines << QStringLiteral("%1：%2（数の読み）").arg(p.surface, p.reading);
        else if (p.source == CandidatePart::Dictionary)
            lines << QStringLiteral("%1：%2（辞書）").arg(p.surface, p.reading);
        else
            lines << QStringLiteral("%1：読めません").arg(p.surface);
    }
    return lines.join(QLatin1Char('\n'));
}

void Suggester::Learn(const QString &name, const QString &reading)
{
    // The name and its bracketed qualifier each with its part of the
    // reading, when both have one.
    bool had = false, readingHad = false;
    const QString base = check::WithoutQualifier(name, &had).toString();
    const QString baseReading = check::WithoutQualifier(reading, &readingHad).toString();
    m_readings << reading;
    // With a qualifier on one side only, it is unclear which words the rest of the reading belongs
    // to, so no parts are learned. The reading itself has been noted above in either case.
    if (had != readingHad)
        return;
    m_parts.Learn(base, baseReading, m_dictionary);
    if (had) {
        const auto inner = [](const QString &text) {
            const qsizetype open = text.lastIndexOf(QRegularExpression(QStringLiteral("[(（]")));
            // Takes what stands between the last opening bracket and the final character, which
            // has to be the closing one: for "A(B)" open is 1 and mid(2, 1) gives B.
            return text.mid(open + 1, text.size() - open - 2);
        };
        m_parts.Learn(inner(name), inner(reading), m_dictionary);
    }
}

std::vector<Candidate> Suggester::Suggest(const QString &name, int count) const
{
    bool had = false;
    const QString base = check::WithoutQualifier(name, &had).toString();
    if (!had)
        return SuggestPlain(name, count);
    // The qualifier read on its own, in the name's own brackets.
    const qsizetype open = name.lastIndexOf(QRegularExpression(QStringLiteral("[(（]")));
    const QString inner = name.mid(open + 1, name.size() - open - 2);
    std::vector<Candidate> whole = SuggestPlain(name, count);
    std::vector<Candidate> heads = SuggestPlain(base, count);
    const std::vector<Candidate> tails = SuggestPlain(inner, 1);
    // Without a reading for the qualifier no head can be completed, so what was found for the name
    // as a whole has to do.
    if (tails.empty())
        return whole;
    // Only the best reading of the qualifier is used, and the variety comes from the heads. The
    // brackets are copied from the name, so full-width ones stay full-width.
    for (Candidate &c : heads) {
        c.reading += name[open] + tails[0].reading + name.back();
        c.parts.insert(c.parts.end(), tails[0].parts.begin(), tails[0].parts.end());
        c.learned = c.learned || tails[0].learned;
    }
    // The whole name learned from the feed first.
    std::vector<Candidate> out;
    for (const Candidate &c : whole)
        if (c.learned && c.parts.size() == 1)
            out.push_back(c);
    for (const Candidate &c : heads)
        if (std::none_of(out.begin(), out.end(), [&](const Candidate &o) { return o.reading == c.reading; }))
            out.push_back(c);
    if (out.size() > size_t(count))
        out.resize(size_t(count));
    return out;
}

std::vector<Candidate> Suggester::SuggestPlain(const QString &name, int count) const
{
    const std::vector<NameWord> words = SplitName(name, m_dictionary);
    const bool digits = KeepsDigits();
    const qsizetype length = name.size();
    std::vector<Edge> edges;
    // Positions where a piece may begin or end. Both ends of the name are in from the start, so
    // the gaps filled further down reach from one to the other.
    std::set<qsizetype> cuts{0, length};
    for (const NameWord &w : words) {
        cuts.insert(w.begin);
        cuts.insert(w.end);
        Edge e{w.begin, w.end, kWordCost, {}};
        e.part.surface = w.surface;
        if (w.kind == NameWord::Symbol) {
            // A symbol is crossed at no cost and adds nothing to the reading, since its part has
            // none.
            e.cost = 0;
            e.part.source = CandidatePart::Dictionary;
            edges.push_back(e);
        } else if (w.kind == NameWord::Number) {
            QStringList readings = w.readings;
            if (digits && !w.withDigits.isEmpty())
                readings.prepend(w.withDigits);
            // Each further reading costs 0.3 more, so their order survives the sorting. Where the
            // feed keeps digits, 3丁目 gives 3チョウメ at 1.0 and サンチョウメ at 1.3.
            for (int i = 0; i < readings.size(); ++i) {
                e.cost = kRuleCost + 0.3 * i;
                e.part.reading = readings[i];
                e.part.source = CandidatePart::Rule;
                edges.push_back(e);
            }
        } else if (!w.readings.isEmpty()) {
            // Only the likeliest reading becomes an edge; others can still come in through the
            // dictionary's n-best below.
            e.part.reading = w.readings[0];
            e.part.source = CandidatePart::Dictionary;
            edges.push_back(e);
        } else {
            // An unread word still gets an edge, so that a longer learned part can compete with
            // it. Paths that use the edge are dropped at the end.
            e.cost = kGapCost * 2;
            e.part.source = CandidatePart::Unread;
            edges.push_back(e);
        }
    }
    // The feed's parts, wherever they stand in the name.
    if (!m_parts.Empty()) {
        for (qsizetype p = 0; p < length; ++p) {
            for (qsizetype len = std::min(m_parts.LongestPart(), length - p); len > 0; --len) {
                const QStringView part = QStringView(name).mid(p, len);
                const std::vector<LearnedReading> *known = m_parts.Find(part);
                if (!known)
                    continue;
                // What this very name taught is subtracted, so that it is judged by other names.
                // This works because name is the same text PartTable::Learn was given as the key
                // of sources: the base or the qualifier, not both together.
                int total = 0;
                for (const LearnedReading &l : *known) {
                    const auto own = l.sources.find(name);
                    total += l.count - (own == l.sources.end() ? 0 : own->second);
                }
                // A part known from this name alone is skipped, which also keeps the division
                // below from having a zero total.
                if (total <= 0)
                    continue;
                for (const LearnedReading &l : *known) {
                    const auto own = l.sources.find(name);
                    const int c = l.count - (own == l.sources.end() ? 0 : own->second);
                    if (c <= 0)
                        continue;
                    // The commoner reading is cheaper: with 3 and 1 of 4 uses the costs are 1.1
                    // and 1.3.
                    Edge e{p, p + len, kFeedCost + 0.4 * (1.0 - double(c) / total), {}};
                    e.part = CandidatePart{part.toString(), l.reading, l.split, CandidatePart::Feed, Examples(l, name)};
                    edges.push_back(e);
                    // A learned part may begin or end inside a word. The new cuts make the loop
                    // below look for a reading of what is left of that word.
                    cuts.insert(p);
                    cuts.insert(p + len);
                }
            }
        }
    }
    // Between cuts no word or part spans exactly, the dictionary reads the
    // piece alone (the rest of a word a part cut into).
    {
        const std::vector<qsizetype> points(cuts.begin(), cuts.end());
        std::set<std::pair<qsizetype, qsizetype>> spans;
        for (const Edge &e : edges)
            spans.insert({e.from, e.to});
        // After this loop each pair of neighbouring cuts is joined by an edge, so the end of the
        // name can be reached whatever the parts have cut.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const qsizetype a = points[i], b = points[i + 1];
            if (spans.count({a, b}))
                continue;
            Edge e{a, b, kGapCost, {}};
            e.part.surface = name.mid(a, b - a);
            const QStringList r = m_dictionary.Readings(e.part.surface, 1);
            if (r.isEmpty()) {
                e.cost = kGapCost * 2;
                e.part.source = CandidatePart::Unread;
            } else {
                e.part.reading = r[0];
            }
            edges.push_back(e);
        }
    }
    // The few cheapest paths from the start to the end.
    std::sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.from < b.from; });
    std::vector<std::vector<Path>> best(size_t(length + 1));
    best[0].push_back(Path{0, -1, -1});
    std::vector<std::vector<int>> into(size_t(length + 1));
    for (int i = 0; i < int(edges.size()); ++i)
        into[size_t(edges[size_t(i)].to)].push_back(i);
    // Going from left to right, the list at e.from is already sorted and cut short when it is
    // read, so the ranks stored in prevRank stay valid. This needs edges that end after they
    // begin. A position where no edge ends keeps an empty list and leads nowhere.
    for (qsizetype pos = 1; pos <= length; ++pos) {
        std::vector<Path> &here = best[size_t(pos)];
        for (int i : into[size_t(pos)]) {
            const Edge &e = edges[size_t(i)];
            const std::vector<Path> &there = best[size_t(e.from)];
            for (int r = 0; r < int(there.size()); ++r)
                here.push_back(Path{there[size_t(r)].cost + e.cost, i, r});
        }
        std::sort(here.begin(), here.end(), [](const Path &a, const Path &b) { return a.cost < b.cost; });
        if (here.size() > size_t(kPathsKept))
            here.resize(size_t(kPathsKept));
    }
    std::vector<Candidate> paths;
    for (int r = 0; r < int(best[size_t(length)].size()); ++r) {
        Candidate c;
        qsizetype pos = length;
        int rank = r;
        bool unread = false;
        // Walks from the end of the name back to its start, so each part is put in front of those
        // already found.
        while (pos > 0) {
            const Path &p = best[size_t(pos)][size_t(rank)];
            const Edge &e = edges[size_t(p.edge)];
            c.parts.insert(c.parts.begin(), e.part);
            if (e.part.source == CandidatePart::Feed)
                c.learned = true;
            if (e.part.source == CandidatePart::Unread)
                unread = true;
            pos = e.from;
            rank = p.prevRank;
        }
        for (const CandidatePart &p : c.parts)
            c.reading += p.reading;
        // A path with an unread piece would give a reading with a hole in it, and a name of
        // symbols alone gives an empty one; neither is offered.
        if (!unread && !c.reading.isEmpty())
            paths.push_back(std::move(c));
    }
    // The dictionary's own n-best of the name between its numbers.
    std::vector<Candidate> dictionary;
    {
        std::vector<std::pair<QString, QStringList>> chunks;   // surface, readings
        qsizetype at = 0;
        // Adds the stretch from at up to to, read as one text with up to 20 readings. Two numbers
        // side by side have nothing between them and add no chunk.
        const auto text = [&](qsizetype to) {
            if (to > at) {
                const QString s = name.mid(at, to - at);
                chunks.push_back({s, m_dictionary.Readings(s, 20)});
            }
        };
        for (const NameWord &w : words) {
            if (w.kind != NameWord::Number)
                continue;
            text(w.begin);
            QStringList readings = w.readings;
            if (digits && !w.withDigits.isEmpty())
                readings.prepend(w.withDigits);
            chunks.push_back({w.surface, readings});
            at = w.end;
        }
        text(length);
        // One chunk without a reading rules out this whole source, as the name could not be read
        // to its end.
        bool whole = !chunks.empty();
        for (const auto &c : chunks)
            whole = whole && !c.second.isEmpty();
        if (whole) {
            // The first of each, then each chunk's others in turn.
            const auto make = [&](size_t varied, int choice) {
                Candidate c;
                for (size_t i = 0; i < chunks.size(); ++i) {
                    const QString &r = chunks[i].second[i == varied ? choice : 0];
                    c.reading += r;
                    c.parts.push_back(CandidatePart{chunks[i].first, r, QString(), CandidatePart::Dictionary, {}});
                }
                return c;
            };
            dictionary.push_back(make(chunks.size(), 0));
            for (int choice = 1; choice < 20; ++choice)
                for (size_t i = 0; i < chunks.size(); ++i)
                    if (choice < chunks[i].second.size())
                        dictionary.push_back(make(i, choice));
        }
    }
    // The cheapest path first (a part of the feed outranks the
    // dictionary), then the dictionary's and the paths' others in turn.
    std::vector<Candidate> out;
    QSet<QString> seen;
    // A reading already listed is passed over, so the first source to give it supplies the
    // explanation. The callers step on regardless, which lets the loop below come to an end.
    const auto add = [&](const Candidate &c) {
        if (out.size() < size_t(count) && !seen.contains(c.reading)) {
            seen.insert(c.reading);
            out.push_back(c);
        }
    };
    size_t p = 0, d = 0;
    if (p < paths.size())
        add(paths[p++]);
    while (out.size() < size_t(count) && (p < paths.size() || d < dictionary.size())) {
        // The next path goes ahead of the dictionary only if it uses a part from the feed. Paths
        // made of rules and dictionary words alone wait until the n-best is used up.
        if (p < paths.size() && paths[p].learned)
            add(paths[p++]);
        else if (d < dictionary.size())
            add(dictionary[d++]);
        else
            add(paths[p++]);
    }
    return out;
}

} // namespace readings
