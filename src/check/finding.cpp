// Names of the severities.
#include "check/finding.h"

namespace check {

const char *SeverityName(Severity s)
{
    // No default case, so a compiler can point out a severity added later; the return below serves
    // only values outside the enum.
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

QString FixKindLabel(FixKind kind)
{
    switch (kind) {
    case FixKind::None:
        break;
    case FixKind::RepeatedRows:
        return QStringLiteral("繰り返しの行を削除");
    case FixKind::Whitespace:
        return QStringLiteral("値の前後の空白を削除");
    case FixKind::LanguageTagCase:
        return QStringLiteral("言語コードの大文字・小文字を修正");
    case FixKind::DerivedValue:
        return QStringLiteral("決まる値を設定");
    case FixKind::LineEnds:
        return QStringLiteral("改行をそろえる");
    case FixKind::StrayByteOrderMark:
        return QStringLiteral("途中のBOMを削除");
    }
    return QString();
}

// The code alone decides, except for unconfirmed_required_column: that rule offers a fix for three
// fields and none for others.
FixKind FixOfRule(const QString &code, const QString &field)
{
    if (code == QLatin1String("repeated_row"))
        return FixKind::RepeatedRows;
    if (code == QLatin1String("leading_or_trailing_whitespace"))
        return FixKind::Whitespace;
    if (code == QLatin1String("language_code_case"))
        return FixKind::LanguageTagCase;
    if (code == QLatin1String("mixed_line_ends"))
        return FixKind::LineEnds;
    if (code == QLatin1String("byte_order_mark_inside"))
        return FixKind::StrayByteOrderMark;
    // What the 4th edition asks and the feed itself settles.
    if (code == QLatin1String("unconfirmed_required_column")
        && (field == QLatin1String("agency_lang") || field == QLatin1String("feed_start_date")
            || field == QLatin1String("feed_end_date")))
        return FixKind::DerivedValue;
    return FixKind::None;
}

QString MessageByRow(const Finding &f)
{
    QString out;
    qsizetype from = 0;
    for (const Finding::Mention &m : f.mentions) {
        const QString said = QString::number(m.line) + QStringLiteral("行目");
        // A number that only ends in the line's digits is not the line.
        qsizetype at = f.message.indexOf(said, from);
        // Looking for "8行目" in "38行目と8行目" first hits index 1, behind the digit 3, and so goes on
        // to the real one. A hit at index 0 has no character before it, and -1 ends the loop too.
        while (at > 0 && f.message[at - 1].isDigit())
            at = f.message.indexOf(said, at + 1);
        // A mention that isn't found ends the replacing: the rest of the message, later mentions
        // included, is copied unchanged.
        if (at < 0)
            break;
        out += f.message.mid(from, at - from);
        out += m.record > 0 ? QString::number(m.record) + QStringLiteral("行目") : QStringLiteral("項目名の行");
        // Continuing behind the replaced words lets two mentions of the same line match two places
        // in the message.
        from = at + said.size();
    }
    return out + f.message.mid(from);
}

} // namespace check
