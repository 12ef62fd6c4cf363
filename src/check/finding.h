// One finding of the feed checker: what is wrong, where, and how badly.
//
// A finding names a place the editor can open: the file (as it is named in the
// feed folder or inside the zip), the file's line number (the header is line
// 1; 0 for a finding about a whole file or the whole feed), the record's index
// (the header record is 0, data record r is r, as the table's data rows count)
// and the field (empty when the finding is about no single field) with the
// field's position in the header (-1 when none). Line and record differ only
// where quoted values hold line breaks.
#pragma once

#include <QString>

#include <vector>

namespace check {

enum class Severity {
    Error,     // the standard's "must": consumers may reject the feed
    Warning,   // the standard's "should", or data that is very likely wrong
    Info,      // worth a look: unknown files or fields, notes
};

// A mend that is certain, so the program may make it for the user: what
// it changes follows from the file alone, never from a judgement.
enum class FixKind {
    None,
    RepeatedRows,         // a row repeating an earlier one: the first is kept
    Whitespace,           // spaces around a value: trimmed
    LanguageTagCase,      // a language tag in another case: ja-HrKt -> ja-Hrkt
    DerivedValue,         // agency_lang "ja", the feed's dates from its calendars
    LineEnds,             // line ends of one file made its majority's
    StrayByteOrderMark,   // a byte order mark inside a file: removed
};

struct Finding
{
    Severity severity = Severity::Error;
    QString file;      // "stops.txt"; empty for a finding about the whole feed
    int line = 0;      // file line number, header = 1; 0 for the whole file
    int record = -1;   // record index, header = 0; -1 for the whole file
    QString field;     // field name; empty when none
    int column = -1;   // the field's index in the file's header; -1 when none
    QString message;   // short Japanese text naming the value; other rows by file line
    QString code;      // stable rule code in English: "unknown_stop_id"
    // The other rows the message names ("（38行目にもあります）"), in its
    // order: their file lines as the message gives them, and their records.
    struct Mention
    {
        int line = 0;
        int record = -1;
    };
    std::vector<Mention> mentions;
    FixKind fix = FixKind::None;   // the mend this finding offers
};

// The message with the other rows it names given as the table's rows (by
// record: the header is 項目名, data record r is r), as the window shows
// every row; the message itself (for the command line and the report)
// names file lines.
QString MessageByRow(const Finding &f);

// What a fix of kind does, in Japanese, for a line of its count
// ("繰り返しの行を削除"); empty for None.
QString FixKindLabel(FixKind kind);
// The fix a finding of rule code on field offers (FixKind::None when it
// offers none).
FixKind FixOfRule(const QString &code, const QString &field);

// "error", "warning", "info": the words of the command line's output.
const char *SeverityName(Severity s);
// "エラー", "警告", "情報": the words shown to the user.
QString SeverityLabel(Severity s);

} // namespace check
