// The checker's table of files and fields against the built-in help table
// (the two must never disagree), and the tests of single values.
#include "check/schema.h"
#include "io/values.h"
#include "data/help_table.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

using check::Status;
using io::ValueIssue;
using io::ValueType;

namespace {

// Every file and field of the help table is in the checker's table and the
// other way round, and each field's status is the one its help line states.
TEST(CheckSchema, FollowsTheHelpTable)
{
    // The comparison runs both ways. This first loop takes each help line to the checker's table,
    // the second takes the checker's specs back to their rules, and the totals compared at the end
    // tie the two together.
    const QStringList help = BuiltinHelpLines();
    QString section;
    int fields = 0;
    for (const QString &line : help) {
        // A line opening with U+25C6 starts a file's section, and the name lies between that mark
        // and the first colon. In "◆stops.txt:" the colon is at index 10, so mid(1, 9) gives
        // "stops.txt". The name stays in force for the field lines that follow.
        if (line.startsWith(QChar(0x25C6))) {
            section = line.mid(1, line.indexOf(QLatin1Char(':')) - 1);
            // This has to be an ASSERT, since the field lines below dereference the rule for this
            // section without testing it again.
            ASSERT_NE(check::FindFileRule(section), nullptr) << section.toStdString();
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // Without a colon (-1), or with one in first place (0), there is no field name in front of
        // it, so the line describes no field.
        if (colon <= 0)
            continue;
        const check::FileRule *file = check::FindFileRule(section);
        // The temporary Latin-1 array lives until the end of this statement, long enough for the
        // lookup. A negative result means the field is absent, and the next line must stop on it
        // before it is cast to an unsigned index.
        const int i = file->Field(line.left(colon).toLatin1().constData());
        ASSERT_GE(i, 0) << line.toStdString();
        const check::FieldRule &field = file->fields[size_t(i)];
        bool fixed = false;
        QString either;
        EXPECT_EQ(field.status, check::StatusOfDescription(line.mid(colon + 1), &fixed, &either)) << line.toStdString();
        EXPECT_EQ(field.fixed, fixed) << line.toStdString();
        // A fixed field names its value, and the help line holds it.
        if (field.fixed) {
            // A null pointer would turn into an empty QString, which every line contains, so
            // without this assertion the check below would pass while proving nothing.
            ASSERT_NE(field.spec.fixed, nullptr) << line.toStdString();
            EXPECT_TRUE(line.contains(QString::fromUtf8(field.spec.fixed))) << line.toStdString();
        }
        ++fields;
    }
    int specFields = 0;
    for (const check::FileSpec &spec : check::FileSpecs()) {
        const check::FileRule *file = check::FindFileRule(QString::fromLatin1(spec.name));
        // Files and fields the later editions added are not the first's.
        if (!file) {
            // A spec that the default lookup does not find must at least turn up under the newest
            // edition. The loop then moves on, because there is no rule here to compare and the
            // pointer is null.
            EXPECT_NE(check::FindFileRule(QString::fromLatin1(spec.name), kNewestEdition), nullptr) << spec.name;
            continue;
        }
        // The addresses are compared, not the contents: the rule must refer to this very entry of
        // the spec table, not to an equal copy.
        EXPECT_EQ(file->spec, &spec);
        // Counts the spec's fields that this rule really has; each comparison adds 0 or 1. Fields
        // the rule lacks are left out of the count.
        size_t listed = 0;
        for (const check::FieldSpec &f : spec.fields)
            listed += file->Field(f.name) >= 0;
        // Then the fields of the GTFS reference that the help table leaves out.
        const std::vector<check::FieldSpec> &reference = check::ReferenceOnlyFields(file->name);
        // The rule holds the listed fields first and the reference-only ones after them. With 5
        // listed and 2 from the reference, the size is 7 and the tail sits at indexes 5 and 6. A
        // wrong size must stop the test, as the loop below indexes by this sum.
        ASSERT_EQ(file->fields.size(), listed + reference.size()) << spec.name;
        for (size_t i = 0; i < reference.size(); ++i) {
            const check::FieldRule &field = file->fields[listed + i];
            EXPECT_STREQ(field.spec.name, reference[i].name);
            EXPECT_EQ(field.status, Status::Optional) << reference[i].name;
            // Looking the name up must lead to the same place in the tail, so it cannot resolve to
            // one of the listed fields instead.
            EXPECT_EQ(file->Field(reference[i].name), int(listed + i)) << reference[i].name;
        }
        // Reference-only fields stay out of the total because no help line was counted for them.
        specFields += int(listed);
    }
    // The first loop showed that the help table's fields exist in the rules; equal totals then
    // show that the specs add no field the help table lacks.
    EXPECT_EQ(fields, specFields);
}

// Where a help line lists a field's codes ("　0：標柱　1：停留所"), the checker
// allows exactly those.
TEST(CheckSchema, AllowedValuesAreTheHelpTablesCodes)
{
    const QRegularExpression code(QStringLiteral("\u3000(\\d+)\uFF1A"));
    QString section;
    int lists = 0;
    for (const QString &line : BuiltinHelpLines()) {
        if (line.startsWith(QChar(0x25C6))) {
            section = line.mid(1, line.indexOf(QLatin1Char(':')) - 1);
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        uint64_t listed = 0;
        for (auto it = code.globalMatch(line); it.hasNext();)
            listed |= uint64_t(1) << it.next().captured(1).toInt();
        // Code 0 sets bit 0, so even a list holding only that code is nonzero; zero means the line
        // lists no codes.
        if (!listed)
            continue;
        const check::FileRule *file = check::FindFileRule(section);
        const check::FieldRule &field = file->fields[size_t(file->Field(line.left(colon).toLatin1().constData()))];
        EXPECT_EQ(field.spec.type, ValueType::Enum) << line.toStdString();
        // Equality fails in both directions, on a code the checker misses and on one it allows
        // beyond the help line.
        EXPECT_EQ(field.spec.allowed, listed) << line.toStdString();
        ++lists;
    }
    // Keeps the test from passing emptily: if the pattern stopped matching, each line would be
    // skipped and no expectation would run.
    EXPECT_GT(lists, 10);
}

TEST(CheckSchema, StatusWords)
{
    struct Row
    {
        const char *description;
        Status status;
        bool fixed;
        // The partner field named in an either-or description, or "" where there is none.
        const char *either;
    };
    // The wording varies on purpose of coverage: a full-width bracket may be closed by an ASCII
    // one, and "固定" may follow a colon or an ideographic space. The either-or and conditional rows
    // also contain "必須", so finding that word alone does not make a field Required.
    const Row rows[] = {
        {"事業者ID（必須）。", Status::Required, false, ""},
        {"緯度（必須)。", Status::Required, false, ""},
        {"タイムゾーン（必須：固定）。日本の場合、「Asia/Tokyo」を設定。", Status::Required, true, ""},
        {"経路タイプ（必須　固定)。 バス事業者は 3 を設定。", Status::Required, true, ""},
        {"言語（任意　固定）。", Status::Optional, true, ""},
        {"停留所・標柱区分（推奨)。", Status::Recommended, false, ""},
        {"車椅子情報（不要）。", Status::NotNeeded, false, ""},
        {"経路略称（route_long_nameとどちらか必須）。", Status::Either, false, "route_long_name"},
        {"運賃エリアID（標柱の場合は必須）。", Status::Conditional, false, ""},
        {"月曜日（必須）", Status::Required, false, ""},
    };
    for (const Row &r : rows) {
        bool fixed = false;
        QString either;
        EXPECT_EQ(check::StatusOfDescription(QString::fromUtf8(r.description), &fixed, &either), r.status) << r.description;
        EXPECT_EQ(fixed, r.fixed) << r.description;
        // A null and an empty QString compare equal, so "" holds whether or not the call wrote to
        // the string.
        EXPECT_EQ(either, QString::fromUtf8(r.either)) << r.description;
    }
    EXPECT_EQ(check::StatusOfSectionTitle(QStringLiteral("4-2-5. 営業所情報\u3000※任意")), Status::Optional);
    EXPECT_EQ(check::StatusOfSectionTitle(QStringLiteral("4-2-8. 運賃属性情報\u3000※推奨")), Status::Recommended);
    // These last two titles carry no "※" mark yet expect different results, so a missing mark does
    // not stand for one fixed status.
    EXPECT_EQ(check::StatusOfSectionTitle(QStringLiteral("4-2-1.事業者追加情報")), Status::Optional);
    EXPECT_EQ(check::StatusOfSectionTitle(QStringLiteral("4-2-2. 停留所・標柱情報")), Status::Required);
}

struct ValueCase
{
    ValueType type;
    const char *value;
    ValueIssue issue;
    // Expected parsed integer; 0 means that it is not compared.
    int64_t integer = 0;
};

// An empty fixture that only binds the parameter type for TEST_P. Its name hides the function of
// the same name inside the test, hence the io:: qualification there.
class CheckValue : public testing::TestWithParam<ValueCase>
{
};

TEST_P(CheckValue, Judges)
{
    const ValueCase &c = GetParam();
    io::ParsedValue parsed;
    // Bits 0 to 2 are set, a mask of 7, and it is passed for every type. Integer "12" must still
    // be accepted, so the mask may restrict Enum values but not plain integers.
    const uint64_t allowed = check::Bits({0, 1, 2});
    EXPECT_EQ(io::CheckValue(c.type, QByteArrayView(c.value), allowed, parsed), c.issue) << c.value;
    if (c.issue == ValueIssue::None && c.integer) {
        EXPECT_EQ(parsed.integer, c.integer) << c.value;
    }
}

// Times parse to seconds: "08:05:09" is 28800 + 300 + 9 = 29109, and hours may pass 24, so
// "25:01:00" is 90060. Dates parse to the number they spell and must exist in the calendar, which
// 29 February does in 2024 but not in 2023. Full-width characters are reported as FullWidth ahead
// of the type's own issue, even where only the separators or a trailing space are affected.
INSTANTIATE_TEST_SUITE_P(
    Values, CheckValue,
    testing::Values(ValueCase{ValueType::Time, "08:05:09", ValueIssue::None, 8 * 3600 + 5 * 60 + 9},
                    ValueCase{ValueType::Time, "8:05:00", ValueIssue::None, 8 * 3600 + 5 * 60},
                    ValueCase{ValueType::Time, "25:01:00", ValueIssue::None, 25 * 3600 + 60},
                    ValueCase{ValueType::Time, "08:60:00", ValueIssue::TimeOutOfRange},
                    ValueCase{ValueType::Time, "08:00:60", ValueIssue::TimeOutOfRange},
                    ValueCase{ValueType::Time, "08:00", ValueIssue::BadTime},
                    ValueCase{ValueType::Time, "8時", ValueIssue::BadTime},
                    ValueCase{ValueType::Time, "０８:00:00", ValueIssue::FullWidth},
                    ValueCase{ValueType::Time, "08：00：00", ValueIssue::FullWidth},
                    ValueCase{ValueType::Date, "20240229", ValueIssue::None, 20240229},
                    ValueCase{ValueType::Date, "20230229", ValueIssue::BadDate},
                    ValueCase{ValueType::Date, "2023-02-01", ValueIssue::BadDate},
                    ValueCase{ValueType::Date, "２０２３０２０１", ValueIssue::FullWidth},
                    ValueCase{ValueType::Color, "1e73BE", ValueIssue::None},
                    ValueCase{ValueType::Color, "1E73B", ValueIssue::BadColor},
                    ValueCase{ValueType::Integer, "0", ValueIssue::None},
                    ValueCase{ValueType::Integer, "12", ValueIssue::None, 12},
                    ValueCase{ValueType::Integer, "-3", ValueIssue::OutOfRange},
                    ValueCase{ValueType::Integer, "1.5", ValueIssue::NotInteger},
                    ValueCase{ValueType::Integer, "+1", ValueIssue::NotInteger},
                    ValueCase{ValueType::Integer, "１２", ValueIssue::FullWidth},
                    ValueCase{ValueType::PositiveInteger, "0", ValueIssue::OutOfRange},
                    ValueCase{ValueType::Number, "12.5", ValueIssue::None},
                    ValueCase{ValueType::Number, "nan", ValueIssue::NotNumber},
                    ValueCase{ValueType::Latitude, "-33.9", ValueIssue::None},
                    ValueCase{ValueType::Latitude, "91", ValueIssue::OutOfRange},
                    ValueCase{ValueType::Longitude, "139.7\u3000", ValueIssue::FullWidth},
                    ValueCase{ValueType::Url, "https://example.jp/a?b=c", ValueIssue::None},
                    ValueCase{ValueType::Url, "HTTP://EXAMPLE.JP", ValueIssue::None},
                    ValueCase{ValueType::Url, "ftp://example.jp", ValueIssue::BadUrl},
                    ValueCase{ValueType::Url, "https://", ValueIssue::BadUrl},
                    ValueCase{ValueType::Url, "https://exa mple.jp", ValueIssue::BadUrl},
                    ValueCase{ValueType::Email, "a.b@example.jp", ValueIssue::None},
                    ValueCase{ValueType::Email, "a@b", ValueIssue::BadEmail},
                    ValueCase{ValueType::Timezone, "Asia/Tokyo", ValueIssue::None},
                    ValueCase{ValueType::Timezone, "JST", ValueIssue::BadTimezone},
                    ValueCase{ValueType::Language, "ja", ValueIssue::None},
                    ValueCase{ValueType::Language, "ja-Hrkt", ValueIssue::None},
                    ValueCase{ValueType::Language, "zh-Hant", ValueIssue::None},
                    ValueCase{ValueType::Language, "EN", ValueIssue::None},
                    ValueCase{ValueType::Language, "jp", ValueIssue::BadLanguage},
                    ValueCase{ValueType::Language, "ja-", ValueIssue::BadLanguage},
                    ValueCase{ValueType::Currency, "JPY", ValueIssue::None},
                    ValueCase{ValueType::Currency, "jpy", ValueIssue::BadCurrency},
                    ValueCase{ValueType::Currency, "ＪＰＹ", ValueIssue::FullWidth},
                    ValueCase{ValueType::Enum, "2", ValueIssue::None, 2},
                    ValueCase{ValueType::Enum, "3", ValueIssue::BadEnum},
                    ValueCase{ValueType::Enum, "a", ValueIssue::BadEnum},
                    ValueCase{ValueType::Enum, "１", ValueIssue::FullWidth},
                    ValueCase{ValueType::ZipNumber, "1000013", ValueIssue::None},
                    ValueCase{ValueType::ZipNumber, "100-0013", ValueIssue::BadZipNumber},
                    ValueCase{ValueType::ZipNumber, "１００００１３", ValueIssue::FullWidth}));

TEST(CheckValueText, FullWidthDetection)
{
    EXPECT_TRUE(io::HasFullWidthAlnumOrSpace(QByteArrayView("Ｓ１")));
    EXPECT_TRUE(io::HasFullWidthAlnumOrSpace(QByteArrayView("S\u30001")));
    // Full-width brackets are normal in Japanese names and must not count; only letters, digits
    // and the ideographic space do.
    EXPECT_FALSE(io::HasFullWidthAlnumOrSpace(QByteArrayView("市内線（上り）")));
    EXPECT_FALSE(io::HasFullWidthAlnumOrSpace(QByteArrayView("平日")));
    // The wider check also catches punctuation, here the full-width colon in a time.
    EXPECT_TRUE(io::HasFullWidthAscii(QByteArrayView("08：00")));
}

} // namespace
