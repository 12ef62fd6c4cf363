// The field help table of GTFS-JP files: the built-in one read from the
// bundled resource, the lookup of a field's help in a table, and the files of
// the template feed that a table describes. A table may come from the
// gtfs_help.txt beside the program, so these routines take any text.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class LineBuffer;

// Lines of :/data/builtin_help.txt in order: "◆file:title" section lines,
// "field:description" lines and blank separators. The final LF adds no line.
// They describe the first edition of the standard.
QStringList BuiltinHelpLines();

// The editions of the standard, oldest first.
enum class Edition { First = 1, Second = 2, Third = 3, Fourth = 4 };
inline constexpr Edition kNewestEdition = Edition::Fourth;
// "初版", "第2版", "第3版", "第4.0版".
QString EditionName(Edition edition);
// The day the edition was published, as yyyymmdd (初版 20170331 … 第4.0版
// 20260319): a feed whose every date ends before it cannot follow it.
int EditionPublished(Edition edition);

// The help table of an edition, in the layout of BuiltinHelpLines: the first
// edition's lines (first, by default the built-in ones) with the changes of
// every later edition up to this one (:/data/edition_help.txt) applied. A
// section an edition adds stands after the one its changes name before it;
// the first edition's section numbers go where an edition numbers anew.
QStringList EditionHelpLines(Edition edition, const QStringList &first = BuiltinHelpLines());

// The help of a field of a file in table: the line of the first section line
// ("◆" first) whose text contains file, CR LF, and the first line of that
// section that begins with fieldName and ":". Empty when no line qualifies or
// file is empty.
QString FindFieldHelpIn(const LineBuffer &table, const QString &fieldName, const QString &file);

// One file of the template feed: its name and its header line.
struct TemplateFile
{
    QString name;
    QString header;
};

// The template's files as table describes them: for every section (a line
// holding "◆") that has field lines, the text between its first character
// and its first ":" as the file name, and the field names joined by commas.
// Sections whose name is not a plain file name (empty, "." or "..", or
// holding a separator or NUL) are left out, so that no table can send the
// template outside its folder.
std::vector<TemplateFile> TemplateFiles(const LineBuffer &table);
