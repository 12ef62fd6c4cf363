// The checker's rules: code, severity and title of every kind of finding.
// Codes are what scripts and the findings page filter on, so they stay as
// they are once published; a new kind of finding gets a new code.
#include "check/rules.h"

#include <QHash>

namespace check {

namespace {

constexpr Severity E = Severity::Error;
constexpr Severity W = Severity::Warning;
constexpr Severity I = Severity::Info;

} // namespace

const std::vector<RuleInfo> &AllRules()
{
    static const std::vector<RuleInfo> rules = {
#define RULE(code, severity, title) {#code, severity, title},
#include "check/rules.inc"
#undef RULE
    };
    return rules;
}

const RuleInfo *FindRule(const QString &code)
{
    static const QHash<QString, const RuleInfo *> byCode = [] {
        QHash<QString, const RuleInfo *> h;
        for (const RuleInfo &r : AllRules())
            h.insert(QString::fromLatin1(r.code), &r);
        return h;
    }();
    return byCode.value(code, nullptr);
}

} // namespace check
