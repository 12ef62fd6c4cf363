// Collects findings while the checker runs: counts every one, keeps the first
// few of each rule, and only builds a message for a finding it keeps, so a
// fault repeated on a million lines costs a counter, not a million strings.
#pragma once

#include "check/checker.h"
#include "check/rule_ids.h"

#include <QString>

#include <array>
#include <vector>

namespace check {

class Sink
{
public:
    explicit Sink(int keptPerCode) : m_kept(keptPerCode) { m_counts.fill(0); }

    // Counts a finding of rule; true when it is to be kept (then call Keep).
    bool Take(Rule rule)
    {
        return ++m_counts[size_t(rule)] <= m_kept;
    }
    void Keep(Rule rule, const QString &file, int line, int record, const QString &field, int column,
              const QString &message);

    // Counts and, when kept, records a finding; message is called only then.
    template <class F>
    void Add(Rule rule, const QString &file, int line, int record, const QString &field, int column, F &&message)
    {
        if (Take(rule))
            Keep(rule, file, line, record, field, column, message());
    }

    qint64 Count(Rule rule) const { return m_counts[size_t(rule)]; }

    // Another row a message being made names, by its file line: the line as
    // text for the message, and the row noted in the finding kept next, so
    // that the window can name it by its record (see Finding::mentions).
    QString Mention(int line, int record)
    {
        m_mentions.push_back({line, record});
        return QString::number(line);
    }

    // Moves the findings into result, ordered by fileOrder (smaller first;
    // feed-wide findings have an empty file), line and column, and fills in
    // the counts.
    void Finish(Result &result, int (*fileOrder)(const QString &file));

private:
    int m_kept;
    std::array<qint64, size_t(Rule::Count)> m_counts;
    std::vector<Finding> m_findings;
    std::vector<Finding::Mention> m_mentions;
};

} // namespace check
