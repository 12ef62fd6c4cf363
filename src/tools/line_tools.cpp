// Small text routines shared by every command.
#include "tools/line_tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Finds the program's folder, pads numbers and takes single fields out of comma-separated lines.
// Both field lookups split at every comma, quoted or not, and differ in how they answer a field
// that is missing or empty at the line's end.
QString ExeDir()
{
    QString path;
    if (QCoreApplication::instance())
        path = QCoreApplication::applicationFilePath();
#ifdef Q_OS_LINUX
    if (path.isEmpty())
        path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
#endif
    path = QDir::toNativeSeparators(path);
    const qsizetype cut = path.lastIndexOf(QDir::separator());
    return cut < 0 ? QString() : path.left(cut + 1);
}

QString PadNumber(int value, int width, int style)
{
    const QChar pad = style == 2 ? QChar(u' ') : style == 3 ? QChar(u'\uFF65') : QChar(u'0');
    QString text = QString::number(value);
    if (text.size() < width)
        text.prepend(QString(width - text.size(), pad));
    return text;
}

QString CsvField(const QString &line, int index)
{
    if (index < 1)
        return {};
    qsizetype start = 0;
    int count = 0;
    const qsizetype n = line.size();
    // i also takes the value n, so the last field ends there as if at a comma.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || line[i] == u',') {
            if (++count == index)
                return line.mid(start, i - start);
            start = i + 1;
        }
    }
    return {};
}

QString CsvFieldOrEnd(const QString &line, int index)
{
    qsizetype begin = 0, end = 0;
    // Field 2 of "a," gives the mark, but field 1 of an empty line is an empty text.
    if (!CsvFieldSpan(line.constData(), line.size(), index, begin, end))
        return kCsvEndMark.toString();
    return line.mid(begin, end - begin);
}
