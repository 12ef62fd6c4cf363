// Reading and writing command lines by the Windows C runtime's quoting rules,
// so that one command line means the same argument list on every system.
#include "platform/process.h"

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

QStringList SplitCommandLine(QStringView s)
{
    QStringList out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && IsBlank(s[i]))
        ++i;
    if (i == n)
        return out;

    // The program name: quotes only group, backslashes are path separators.
    QString program;
    bool inQuotes = false;
    for (; i < n; ++i) {
        if (s[i] == u'"')
            inQuotes = !inQuotes;
        else if (!inQuotes && IsBlank(s[i]))
            break;
        else
            program += s[i];
    }
    out << program;

    for (;;) {
        while (i < n && IsBlank(s[i]))
            ++i;
        if (i == n)
            break;
        QString arg;
        inQuotes = false;
        while (i < n) {
            qsizetype backslashes = 0;
            while (i < n && s[i] == u'\\') {
                ++backslashes;
                ++i;
            }
            if (i < n && s[i] == u'"') {
                arg += QString(backslashes / 2, u'\\');
                if (backslashes % 2 == 1) {
                    arg += u'"';
                    ++i;
                } else if (inQuotes && i + 1 < n && s[i + 1] == u'"') {
                    arg += u'"';
                    i += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++i;
                }
                continue;
            }
            arg += QString(backslashes, u'\\');
            if (i == n || (!inQuotes && IsBlank(s[i])))
                break;
            arg += s[i++];
        }
        out << arg;
    }
    return out;
}

QString QuoteCommandArgument(const QString &arg, bool always)
{
    bool plain = !always && !arg.isEmpty();
    for (QChar c : arg) {
        if (IsBlank(c) || c == u'"') {
            plain = false;
            break;
        }
    }
    if (plain)
        return arg;

    QString out(1, u'"');
    qsizetype backslashes = 0;
    for (QChar c : arg) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only right before a quote: double them there, and
        // escape the quote itself.
        if (c == u'"') {
            out += QString(backslashes * 2 + 1, u'\\');
        } else {
            out += QString(backslashes, u'\\');
        }
        backslashes = 0;
        out += c;
    }
    // The closing quote follows, so trailing backslashes double as well.
    out += QString(backslashes * 2, u'\\');
    out += u'"';
    return out;
}
