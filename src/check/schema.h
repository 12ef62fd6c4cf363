// The checker's table of the standard's files and fields: for each field its
// kind of value, the entity it names, its allowed values and fixed value, and
// for each file its key. Whether a file or field is required comes from the
// built-in help table's status words (必須, 推奨, 任意, 不要, 固定), which is the
// program's one statement of them: the two are joined here, once.
#pragma once

#include "io/values.h"
#include "data/help_table.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace check {

// Entities that fields refer to by id.
enum class Kind : uint8_t { None, Agency, Stop, Route, Trip, Service, Shape, Office, Fare, Zone, Pattern, Count };

enum class Status : uint8_t {
    Required,      // 必須
    Recommended,   // 推奨
    Optional,      // 任意
    NotNeeded,     // 不要
    Either,        // required unless the named other field has a value (どちらか必須)
    Conditional,   // required in some cases the checker tests by its own rule (の場合は必須)
};

constexpr uint64_t Bits(std::initializer_list<int> values)
{
    uint64_t b = 0;
    for (const int v : values)
        b |= uint64_t(1) << v;
    return b;
}

struct FieldSpec
{
    const char *name;
    io::ValueType type = io::ValueType::Text;
    Kind ref = Kind::None;          // the value is the id of an entity of this kind
    uint64_t allowed = 0;           // Enum values
    const char *fixed = nullptr;    // the value the standard fixes for Japan
    bool emptyAllowed = false;      // a required field whose empty value has a meaning
};

struct FileSpec
{
    const char *name;
    std::vector<FieldSpec> fields;
    std::vector<const char *> key;  // fields that together identify a row
    Kind defines = Kind::None;      // entity the (single-field) key names
    bool singleRow = false;
};

struct FieldRule
{
    FieldSpec spec;
    Status status = Status::Optional;
    bool fixed = false;             // the help marks it 固定
    QString either;                 // Status::Either: the other field
    // Said after a finding of its status: the edition that asks more of it
    // than is confirmed (a 必須 known only from third parties' readings is
    // held as 推奨 and said so); empty otherwise.
    QString note;
};

struct FileRule
{
    QString name;
    Status status = Status::Required;   // Required, Recommended or Optional
    const FileSpec *spec = nullptr;     // null for a file only the help table knows
    std::vector<FieldRule> fields;
    int order = 0;                      // position in the help table
    int Field(const char *name) const;  // index into fields, or -1
};

// The standard's files as the checker knows them in an edition, in its help
// table's order: the statuses of EditionHelpLines(edition).
const std::vector<FileRule> &FeedRules(Edition edition = Edition::First);
const FileRule *FindFileRule(const QString &name, Edition edition = Edition::First);

// translations.txt in the layout of the standard's later editions and of
// GTFS (table_name, field_name, language, translation, record_id,
// record_sub_id, field_value): the help table describes the first edition's
// layout only, so this one's statuses are stated here.
const FileRule &TranslationsByTableRule();
// True when a translations.txt header is in that layout.
bool IsTranslationsByTable(const QByteArrayView header);
// The files that layout's table_name may name (without ".txt"): GTFS's
// translatable ones. The Japanese files (agency_jp, office_jp, pattern_jp)
// are not among them.
bool IsTranslatableTable(QByteArrayView table);

// Fields of the GTFS reference that the standard's tables of file leave out:
// known and checked by their kind, optional.
const std::vector<FieldSpec> &ReferenceOnlyFields(const QString &file);

// The file and field specifications alone (for tests that hold them against
// the help table).
const std::vector<FileSpec> &FileSpecs();

// The status a help description states: the words in its first bracket.
// A 必須 marked 未確認 is held as 推奨 (unconfirmed is set); a 条件付必須 stays
// Conditional, marked or not: its condition is its own rule's to test.
Status StatusOfDescription(const QString &description, bool *fixed, QString *either, bool *unconfirmed = nullptr);
// The status a section title states: ※任意 / ※推奨, or an addition
// (追加情報) to another file, which is optional; otherwise required.
Status StatusOfSectionTitle(const QString &title);

} // namespace check
