// The field help table: the built-in one from the Qt resource
// :/data/builtin_help.txt, the lookup, and the template's files.
#include "data/help_table.h"

#include "io/line_buffer.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <algorithm>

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
        // Q_INIT_RESOURCE cannot be used inside a namespace, so this function has to stay outside
        // the unnamed ones.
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
    // Splitting an empty string would give a list holding one empty line, not an empty list.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

QString EditionName(Edition edition)
{
    switch (edition) {
    case Edition::First: return QStringLiteral("初版");
    case Edition::Second: return QStringLiteral("第2版");
    case Edition::Third: return QStringLiteral("第3版");
    case Edition::Fourth: return QStringLiteral("第4.0版");
    }
    return QString();
}

int EditionPublished(Edition edition)
{
    switch (edition) {
    case Edition::First: return 20170331;
    case Edition::Second: return 20190327;
    case Edition::Third: return 20210730;
    case Edition::Fourth: return 20260319;
    }
    return 0;
}

namespace {

struct HelpSection
{
    QString file;
    QString title;
    QStringList fields;   // "field:description"
};

// The result is empty both without a colon and when the line starts with one; EditionHelpLines
// drops either kind from the first edition's sections.
QString FieldOf(const QString &line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : line.left(colon);
}

// The description with the words of its first bracket replaced.
QString WithStatus(const QString &description, const QString &words)
{
    const qsizetype open = description.indexOf(QRegularExpression(QStringLiteral("[（(]")));
    // The search starts at the opening bracket, so an earlier closing one is ignored. Both
    // brackets are kept: "x（a）y" with the words "b" becomes "x（b）y".
    const qsizetype close = open < 0 ? -1 : description.indexOf(QRegularExpression(QStringLiteral("[）)]")), open);
    if (open < 0 || close < 0)
        return description;
    return description.left(open + 1) + words + description.mid(close);
}

QStringList EditionChanges()
{
    EnsureHelpResource();
    QFile file(QStringLiteral(":/data/edition_help.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

} // namespace

QStringList EditionHelpLines(Edition edition, const QStringList &first)
{
    std::vector<HelpSection> sections;
    for (const QString &line : first) {
        if (line.startsWith(kSectionMark)) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            // A length of -1 makes mid() take the rest, so a section line without a colon is all
            // file name and has an empty title.
            sections.push_back({line.mid(1, colon < 0 ? -1 : colon - 1), colon < 0 ? QString() : line.mid(colon + 1), {}});
        } else if (!sections.empty() && !FieldOf(line).isEmpty()) {
            sections.back().fields << line;
        }
    }
    // The first edition goes back untouched, with its section numbers and the lines that the parse
    // above left out.
    if (edition == Edition::First)
        return first;
    // The later editions number their sections anew.
    static const QRegularExpression firstNumber(QStringLiteral("^4-2-[0-9]+\\.\\s*"));
    for (HelpSection &section : sections)
        section.title.remove(firstNumber);

    const auto find = [&](const QString &file) {
        return std::find_if(sections.begin(), sections.end(), [&](const HelpSection &s) { return s.file == file; });
    };
    int changing = 0;
    // The end iterator means that no section is selected; field changes are skipped while it
    // stands.
    auto current = sections.end();
    size_t after = 0;   // where a section added goes: after the one named before it
    for (QString line : EditionChanges()) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('@'))) {
            // A mark that is not a number reads as 0, and the test below then skips its whole
            // block, as it does the lines before the first mark. A block marked @3 applies to the
            // third and fourth editions.
            changing = line.mid(1).toInt();
            current = sections.end();
            continue;
        }
        if (changing < 2 || changing > int(edition) || line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(kSectionMark)) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            const QString file = line.mid(1, colon < 0 ? -1 : colon - 1);
            const QString title = colon < 0 ? QString() : line.mid(colon + 1);
            current = find(file);
            if (title == QLatin1String("-")) {
                if (current != sections.end())
                    sections.erase(current);
                // Erasing invalidates the iterator, so it is reset; field lines that follow a
                // removed section are then ignored until another section line.
                current = sections.end();
                continue;
            }
            if (current == sections.end()) {
                // Removals can leave this position past the end: with three sections, naming the
                // last sets it to 3, and removing one leaves two, so a new section goes in at 2.
                after = std::min(after, sections.size());
                // Inserting may move the whole vector, so the iterator is taken anew from the
                // result.
                current = sections.insert(sections.begin() + std::ptrdiff_t(after), HelpSection{file, title, {}});
            } else if (colon >= 0) {
                // A section line without a colon only selects the section and keeps its title.
                current->title = title;
            }
            after = size_t(current - sections.begin()) + 1;
            continue;
        }
        if (current == sections.end())
            continue;
        const QString field = FieldOf(line);
        const QString change = line.mid(field.size() + 1);
        const auto at = std::find_if(current->fields.begin(), current->fields.end(),
                                     [&](const QString &f) { return FieldOf(f) == field; });
        // After the colon, "-" removes the field and "=words" changes only the bracketed words of
        // its description. Neither does anything when the field is absent. Other text replaces the
        // field's line in place, or is appended as a new field.
        if (change == QLatin1String("-")) {
            if (at != current->fields.end())
                current->fields.erase(at);
        } else if (change.startsWith(QLatin1Char('='))) {
            if (at != current->fields.end())
                *at = field + QLatin1Char(':') + WithStatus(at->mid(field.size() + 1), change.mid(1));
        } else if (at != current->fields.end()) {
            *at = line;
        } else {
            current->fields << line;
        }
    }
    QStringList out;
    for (const HelpSection &section : sections) {
        // The parse dropped the blank separators, so they are put back between sections, with none
        // before the first.
        if (!out.isEmpty())
            out << QString();
        out << QString(kSectionMark) + section.file + QLatin1Char(':') + section.title;
        out << section.fields;
    }
    return out;
}

QString FindFieldHelpIn(const LineBuffer &table, const QString &fieldName, const QString &file)
{
    // Every string contains the empty one, so without this test an empty file would match the
    // first section that has the field.
    if (file.isEmpty())
        return {};
    // The colon makes the match exact at its end: "stop" does not find a line that begins with
    // "stop_id:".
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

// Field names gather under the current section's name and are filed when the next section line or
// the end of the table is reached.
std::vector<TemplateFile> TemplateFiles(const LineBuffer &table)
{
    std::vector<TemplateFile> files;
    QString fields;
    QString name;
    const auto flush = [&] {
        // Each name was added with a comma after it, so the last character is cut: "a,b," becomes
        // "a,b". The emptiness test comes first, since chopped() needs a character to remove.
        if (!fields.isEmpty() && IsPlainFileName(name))
            files.push_back({name, fields.chopped(1)});
    };
    for (int i = 0; i < table.Count(); ++i) {
        const QString line = table[i];
        if (line.contains(kSectionMark)) {
            // This must come before name and fields change, because it files the finished section
            // under its old name.
            flush();
            const qsizetype colon = line.indexOf(u':');
            // A colon in first place would make the length -1 and take the whole rest of the line
            // as the name; it gives an empty name instead, which flush refuses.
            name = colon < 1 ? QString() : line.mid(1, colon - 1);
            fields.clear();
        } else if (HasVisibleText(line)) {
            const qsizetype colon = line.indexOf(u':');
            if (colon >= 0)
                fields += line.left(colon) + QLatin1Char(',');
        }
    }
    // No section line follows the last section, so it is filed here.
    flush();
    return files;
}
