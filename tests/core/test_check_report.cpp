// The report page: one self-contained Japanese HTML file with the summary
// and every finding grouped by rule, values escaped.
#include "check/report.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QFile>

namespace {

// Builds by hand the result a check would pass to the report, so the page can be tested without a
// feed on disk. It keeps two findings but counts 1 and 1500, as when a rule fires more often than
// its findings are stored. The fixed time makes repeated calls give equal results, which the
// comparison of the written file depends on.
check::Result SampleResult()
{
    check::Result r;
    // The angle brackets are there for the escaping test: a plain folder name would pass even if
    // the path went into the page as it is.
    r.path = QStringLiteral("/feeds/みなと<交通>");
    r.checkedAt = QDateTime(QDate(2026, 6, 1), QTime(9, 30));
    const auto add = [&](check::Severity s, const char *code, const char *file, int line, const char *field,
                         const QString &message) {
        check::Finding f;
        f.severity = s;
        f.code = QString::fromLatin1(code);
        f.file = QString::fromLatin1(file);
        f.line = line;
        f.field = QString::fromLatin1(field);
        f.message = message;
        r.findings.push_back(f);
    };
    add(check::Severity::Error, "unknown_stop_id", "stop_times.txt", 3, "stop_id",
        QStringLiteral("stop_id「<script>alert(1)</script>」はstops.txtにありません。"));
    add(check::Severity::Warning, "unused_stop", "stops.txt", 5, "stop_id", QStringLiteral("標柱「S4」に停車する便がありません。"));
    // The counts stand apart from the stored findings, and the number left out is their
    // difference: 1500 counted less 1 kept gives the 1499 that the page has to show for
    // unused_stop.
    r.countByCode[QStringLiteral("unknown_stop_id")] = 1;
    r.countByCode[QStringLiteral("unused_stop")] = 1500;   // most of them not kept
    r.errors = 1;
    r.warnings = 1500;
    return r;
}

TEST(CheckReport, SummaryGroupsAndEscaping)
{
    const QString html = QString::fromUtf8(check::ReportHtml(SampleResult()));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"ja\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("エラー<b>1</b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("警告<b>1500</b>")));
    // Rows are the file's lines, unlike the window's table rows.
    EXPECT_TRUE(html.contains(QStringLiteral("行はファイルの行番号です（項目名の行が1行目）。")));
    // One line per rule, errors first, with its severity, title and count,
    // opened to show its findings and what was left out.
    const qsizetype errors = html.indexOf(QStringLiteral("<details id=\"unknown_stop_id\" class=\"e\"><summary>"
                                                         "<span class=\"sev e\">エラー</span>存在しない停留所・標柱IDの参照"
                                                         "（<code>unknown_stop_id</code>）<span class=\"n\">1件</span></summary>"));
    const qsizetype warnings = html.indexOf(QStringLiteral("<details id=\"unused_stop\" class=\"w\"><summary>"
                                                           "<span class=\"sev w\">警告</span>使われていない停留所・標柱"
                                                           "（<code>unused_stop</code>）<span class=\"n\">1500件</span></summary>"));
    // indexOf gives -1 for text it does not find, so both positions must be proved before the
    // order tests below mean anything.
    ASSERT_GE(errors, 0) << html.toStdString();
    ASSERT_GT(warnings, errors);
    const qsizetype finding = html.indexOf(QStringLiteral("<td>stop_times.txt</td><td class=\"n\">3</td>"));
    EXPECT_GT(finding, errors);
    EXPECT_LT(finding, warnings);
    // Searches for the first closing tag after the error block opens, which ties the row to that
    // block and not just to the space before the warnings.
    EXPECT_LT(finding, html.indexOf(QStringLiteral("</details>"), errors));
    EXPECT_TRUE(html.contains(QStringLiteral("ほか 1499 件は省略しました。</p>\n</details>")));
    EXPECT_EQ(html.count(QStringLiteral("<details")), 2);
    EXPECT_EQ(html.count(QStringLiteral("</details>")), 2);
    EXPECT_FALSE(html.contains(QStringLiteral("<script")));
    // Values from the feed are text, never markup.
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("みなと&lt;交通&gt;")));
    // Self-contained: nothing is fetched from elsewhere.
    EXPECT_FALSE(html.contains(QStringLiteral("<link")));
    EXPECT_FALSE(html.contains(QStringLiteral("src=")));
    EXPECT_FALSE(html.contains(QStringLiteral("http")));
}

TEST(CheckReport, CleanResultSaysSo)
{
    check::Result r;
    r.path = QStringLiteral("/feeds/a");
    const QString html = QString::fromUtf8(check::ReportHtml(r));
    EXPECT_TRUE(html.contains(QStringLiteral("◎エラーも警告もありません。")));
    EXPECT_FALSE(html.contains(QStringLiteral("<details")));
    EXPECT_EQ(check::SummaryLine(r), QStringLiteral("エラー 0件、警告 0件、情報 0件"));
    // Here 1501 findings are counted and 2 kept, so the line ends with the 1499 left out. The
    // empty result above leaves nothing out and gets no such note.
    EXPECT_EQ(check::SummaryLine(SampleResult()), QStringLiteral("エラー 1件、警告 1500件、情報 0件（うち 1499件は省略）"));
}

TEST(CheckReport, WritesWholeFileOrReportsWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chk.html"));
    QString error;
    ASSERT_TRUE(check::WriteReport(SampleResult(), path, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares bytes, so the report has to come out the same each time it is made from equal
    // results.
    EXPECT_EQ(file.readAll(), check::ReportHtml(SampleResult()));
    // The parent folders do not exist, so the write has to fail and put its reason into error.
    EXPECT_FALSE(check::WriteReport(SampleResult(), dir.filePath(QStringLiteral("no/such/folder/chk.html")), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("×")));
}

} // namespace
