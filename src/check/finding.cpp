// Names of the severities.
#include "check/finding.h"

namespace check {

const char *SeverityName(Severity s)
{
    switch (s) {
    case Severity::Error:
        return "error";
    case Severity::Warning:
        return "warning";
    case Severity::Info:
        return "info";
    }
    // Reached only by a value outside the enum, which reads as an error here.
    return "error";
}

QString SeverityLabel(Severity s)
{
    switch (s) {
    case Severity::Error:
        return QStringLiteral("エラー");
    case Severity::Warning:
        return QStringLiteral("警告");
    case Severity::Info:
        return QStringLiteral("情報");
    }
    // For such a value the label is empty, where SeverityName answers "error".
    return QString();
}

} // namespace check
