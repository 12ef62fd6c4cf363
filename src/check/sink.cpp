// Keeping and ordering findings.
#include "check/sink.h"

#include "check/rules.h"

#include <algorithm>

namespace check {

// Turns findings chosen for keeping into full records, then hands them over sorted. Keep takes
// severity and code from the rule and attaches the rows that Mention gathered while the message
// was made; clearing that list stops them from reaching the next finding. Finish moves the kept
// findings into the result and adds up its totals from the counters, so these include findings
// that were not kept.
void Sink::Keep(Rule rule, const QString &file, int line, int record, const QString &field, int column,
                const QString &message)
{
    const RuleInfo &info = AllRules()[size_t(rule)];
    Finding f;
    f.severity = info.severity;
    f.file = file;
    f.line = line;
    f.record = record;
    f.field = field;
    f.column = column;
    f.message = message;
    f.mentions = std::move(m_mentions);
    m_mentions.clear();
    f.code = QString::fromLatin1(info.code);
    f.fix = FixOfRule(f.code, field);
    m_findings.push_back(std::move(f));
}

void Sink::Finish(Result &result, int (*fileOrder)(const QString &file))
{
    std::vector<std::pair<int, size_t>> order;
    order.reserve(m_findings.size());
    // Findings without a file get -1 and so come before files numbered from 0.
    for (size_t i = 0; i < m_findings.size(); ++i)
        order.push_back({m_findings[i].file.isEmpty() ? -1 : fileOrder(m_findings[i].file), i});
    std::stable_sort(order.begin(), order.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        const Finding &x = m_findings[a.second];
        const Finding &y = m_findings[b.second];
        if (x.file != y.file)
            return x.file < y.file;
        if (x.line != y.line)
            return x.line < y.line;
        return x.column < y.column;
    });
    result.findings.clear();
    result.findings.reserve(m_findings.size());
    for (const auto &o : order)
        result.findings.push_back(std::move(m_findings[o.second]));
    m_findings.clear();

    result.countByCode.clear();
    result.errors = result.warnings = result.infos = 0;
    const std::vector<RuleInfo> &rules = AllRules();
    // Counter i belongs to rules[i], so AllRules must list the rules in the order of the Rule
    // enumeration.
    for (size_t i = 0; i < rules.size(); ++i) {
        const qint64 n = m_counts[i];
        if (n == 0)
            continue;
        result.countByCode[QString::fromLatin1(rules[i].code)] = n;
        switch (rules[i].severity) {
        case Severity::Error:
            result.errors += n;
            break;
        case Severity::Warning:
            result.warnings += n;
            break;
        case Severity::Info:
            result.infos += n;
            break;
        }
    }
}

} // namespace check
