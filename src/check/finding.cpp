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
    return QString();
}

QString MessageByRow(const Finding &f)
{
    QString out;
    qsizetype from = 0;
    for (const Finding::Mention &m : f.mentions) {
        const QString said = QString::number(m.line) + QStringLiteral("行目");
        // A number that only ends in the line's digits is not the line.
        qsizetype at = f.message.indexOf(said, from);
        while (at > 0 && f.message[at - 1].isDigit())
            at = f.message.indexOf(said, at + 1);
        if (at < 0)
            break;
        out += f.message.mid(from, at - from);
        out += m.record > 0 ? QString::number(m.record) + QStringLiteral("行目") : QStringLiteral("項目名の行");
        from = at + said.size();
    }
    return out + f.message.mid(from);
}

} // namespace check
