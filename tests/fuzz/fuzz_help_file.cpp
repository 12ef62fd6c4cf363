// A gtfs_help.txt of any content, read the way start-up reads it (by its
// byte order mark, else in the ANSI code page), then used for field help and
// for the template feed. Properties: a lookup answers nothing or a section
// line that contains the file, CR LF and the first line after it (in that
// section) that begins with the field name and ":", and nothing when no such
// line exists; every template file has a plain name that stays inside the
// template folder and a header line of field names without line breaks.
//
// fuzz-options: -max_len=20000
#include "fuzz_support.h"

#include "data/help_table.h"
#include "io/line_buffer.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

const QChar kMark(0x25C6);   // ◆

// The help for field in file, found the slow and obvious way: every line with
// the section it stands in, the first one that qualifies.
QString Expected(const QStringList &lines, const QString &field, const QString &file)
{
    if (file.isEmpty())
        return {};
    QString section;
    for (const QString &line : lines) {
        if (!line.isEmpty() && line[0] == kMark)
            section = line;
        if (!section.isEmpty() && section.contains(file) && line.startsWith(field + u':'))
            return section + QStringLiteral("\r\n") + line;
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gtfs_help.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    LineBuffer table;
    if (!table.LoadFromFile(path, LineBuffer::Encoding::ByMark))
        return 0;   // a broken UTF-8 file: the built-in table stays
    QStringList lines;
    for (int i = 0; i < table.Count(); ++i)
        lines << table[i];

    // Questions taken from the table itself (every field name and every file
    // name it holds, and some parts of them), plus a few that match nothing.
    QSet<QString> fields{QString(), QStringLiteral("stop_id"), QStringLiteral(":")};
    QSet<QString> files{QString(), QStringLiteral("stops.txt"), QStringLiteral("times.txt")};
    for (const QString &line : lines) {
        const qsizetype colon = line.indexOf(u':');
        const QString head = colon < 0 ? line : line.left(colon);
        if (!line.isEmpty() && line[0] == kMark) {
            files << head.mid(1) << head.mid(2) << head.mid(1).left(3);
        } else {
            fields << head << head.left(head.size() / 2);
        }
        // Each lookup reads the whole table: a few questions per input.
        if (fields.size() > 5 || files.size() > 4)
            break;
    }
    for (const QString &field : fields) {
        for (const QString &file : files) {
            const QString got = FindFieldHelpIn(table, field, file);
            const QString want = Expected(lines, field, file);
            FUZZ_CHECK(got == want, "help of " + fuzz::Show(field) + " in " + fuzz::Show(file) + ": " + fuzz::Show(got));
        }
    }

    // The template stays inside its folder, one header line per file.
    const QString folder = QStringLiteral("/desktop/新規GTFS");
    int sections = 0;
    for (const QString &line : lines)
        sections += line.contains(kMark) ? 1 : 0;
    const std::vector<TemplateFile> files2 = TemplateFiles(table);
    FUZZ_CHECK(int(files2.size()) <= sections);
    for (const TemplateFile &f : files2) {
        FUZZ_CHECK(!f.name.isEmpty() && f.name != u"." && f.name != u".." && !f.name.contains(u'/')
                       && !f.name.contains(u'\\') && !f.name.contains(QChar(0)),
                   fuzz::Show(f.name));
        FUZZ_CHECK(QDir::cleanPath(folder + u'/' + f.name) == folder + u'/' + f.name, fuzz::Show(f.name));
        FUZZ_CHECK(!f.header.contains(u'\r') && !f.header.contains(u'\n') && !f.header.contains(u':'),
                   fuzz::Show(f.header));
    }
    return 0;
}
