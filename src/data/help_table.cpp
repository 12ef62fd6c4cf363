// The field help table: the built-in one from the Qt resource
// :/data/builtin_help.txt, the lookup, and the template's files.
#include "data/help_table.h"

#include "platform/line_buffer.h"

#include <QFile>
#include <QString>

namespace {

constexpr QChar kSectionMark(0x25C6);   // ◆

bool IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

// A line counts as a field line of the template only when it holds more than
// blanks and control characters.
bool HasVisibleText(const QString &line)
{
    for (const QChar ch : line) {
        if (ch.unicode() > 0x20)
            return true;
    }
    return false;
}

} // namespace

// The resource lives in a static library, so its registration is pulled in
// explicitly; the initializer name follows the qrc file name (data.qrc).
static void EnsureHelpResource()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(data);
        return true;
    }();
    (void)registered;
}

QStringList BuiltinHelpLines()
{
    EnsureHelpResource();
    QFile file(QStringLiteral(":/data/builtin_help.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

QString FindFieldHelpIn(const LineBuffer &table, const QString &fieldName, const QString &file)
{
    if (file.isEmpty())
        return {};
    const QString key = fieldName + QLatin1Char(':');
    QString section;
    for (int i = 0; i < table.Count(); ++i) {
        const QString line = table[i];
        if (line.startsWith(kSectionMark))
            section = line;
        // The file test is a plain substring test on the whole section line, so
        // a chosen "times.txt" finds the section of stop_times.txt; the names of
        // the standard never occur in a wrong section line.
        if (line.startsWith(key) && !section.isEmpty() && section.contains(file))
            return section + QStringLiteral("\r\n") + line;
    }
    return {};
}

std::vector<TemplateFile> TemplateFiles(const LineBuffer &table)
{
    std::vector<TemplateFile> files;
    QString fields;
    QString name;
    const auto flush = [&] {
        if (!fields.isEmpty() && IsPlainFileName(name))
            files.push_back({name, fields.chopped(1)});
    };
    for (int i = 0; i < table.Count(); ++i) {
        const QString line = table[i];
        if (line.contains(kSectionMark)) {
            flush();
            const qsizetype colon = line.indexOf(u':');
            name = colon < 1 ? QString() : line.mid(1, colon - 1);
            fields.clear();
        } else if (HasVisibleText(line)) {
            const qsizetype colon = line.indexOf(u':');
            if (colon >= 0)
                fields += line.left(colon) + QLatin1Char(',');
        }
    }
    flush();
    return files;
}
