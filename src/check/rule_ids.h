// The rules as an enum for the checker's own code: a finding is raised by its
// rule id, and the id indexes the rule list of rules.inc.
#pragma once

namespace check {

enum class Rule : int {
#define RULE(code, severity, title) code,
#include "check/rules.inc"
#undef RULE
    Count
};

} // namespace check
