// The list of the checker's rules: each finding's code belongs to one rule,
// which fixes its severity and gives it a Japanese title for the report and
// the findings page.
#pragma once

#include "check/finding.h"

#include <QString>

#include <vector>

namespace check {

struct RuleInfo
{
    const char *code;       // "unknown_stop_id"
    Severity severity;
    const char *title;      // Japanese, UTF-8: "存在しない停留所・標柱IDの参照"
};

// Every rule, in the order of the report: file structure, values, identity and
// references, trips and times, places, GTFS-JP.
const std::vector<RuleInfo> &AllRules();
// The rule of code, or null.
const RuleInfo *FindRule(const QString &code);

} // namespace check
