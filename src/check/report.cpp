// The report page and the command line's lines.
#include "check/report.h"

#include "check/edition_guess.h"
#include "check/rules.h"
#include "io/whole_write.h"


#include <map>

namespace check {

namespace {

// Quotes are escaped as well as angle brackets and ampersands, so the result also fits inside a
// double-quoted attribute, as the id of a group needs.
QString Esc(const QString &s)
{
    return s.toHtmlEscaped();
}

// Lower ranks come first in the report.
int SeverityRank(Severity s)
{
    return s == Severity::Error ? 0 : s == Severity::Warning ? 1 : 2;
}

// The letters are the class names that kStyle colours; change both together.
const char *SeverityClass(Severity s)
{
    return s == Severity::Error ? "e" : s == Severity::Warning ? "w" : "i";
}

// A code outside the rule list serves as its own title, so its group still has a heading.
QString RuleTitle(const QString &code)
{
    const RuleInfo *rule = FindRule(code);
    return rule ? QString::fromUtf8(rule->title) : code;
}

const char *kStyle =
    "body{font-family:'メイリオ',Meiryo,'Noto Sans CJK JP','Hiragino Sans',sans-serif;"
    "margin:24px;color:#222;background:#fafafa;line-height:1.5}"
    "h1{font-size:1.5em;margin:0 0 .3em}"
    ".meta{color:#555;font-size:.9em;margin:0 0 1em}"
    ".sum{display:flex;gap:12px;margin:1em 0;flex-wrap:wrap}"
    ".sum div{padding:.6em 1.2em;border-radius:6px;background:#fff;border:1px solid #ddd;min-width:7em}"
    ".sum b{display:block;font-size:1.6em}"
    ".sum .e b{color:#c62828}.sum .w b{color:#b26a00}.sum .i b{color:#1e73be}"
    ".ok{padding:.8em 1em;background:#e8f5e9;border:1px solid #a5d6a7;border-radius:6px}"
    "details{margin:.4em 0;background:#fff;border:1px solid #ddd;border-left:6px solid #888;border-radius:4px}"
    "details.e{border-left-color:#c62828}details.w{border-left-color:#ef8f00}details.i{border-left-color:#1e73be}"
    "summary{cursor:pointer;padding:.4em .6em;list-style-position:inside}"
    "summary .n{float:right;font-variant-numeric:tabular-nums;color:#444}"
    "details>table,details>p{margin:.3em .8em .8em}"
    "table{border-collapse:collapse;background:#fff;font-size:.92em}"
    "th,td{border:1px solid #ddd;padding:.25em .6em;text-align:left;vertical-align:top}"
    "th{background:#f0f0f0;font-weight:normal;color:#444}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "code{font-family:Consolas,'DejaVu Sans Mono',monospace;font-size:.95em;color:#555}"
    ".sev{display:inline-block;padding:0 .5em;border-radius:3px;color:#fff;font-size:.85em;margin-right:.4em}"
    ".sev.e{background:#c62828}.sev.w{background:#ef8f00}.sev.i{background:#1e73be}"
    ".more{color:#555;font-size:.9em}";

} // namespace

// Draws on two sources: countByCode says which groups exist and how large they are, findings gives
// the rows to list. A count can exceed the rows held for its code, and the page then states the
// difference.
QByteArray ReportHtml(const Result &result)
{
    // One group per rule, in the order of the severity, then of the rule list.
    std::map<QString, std::vector<const Finding *>> byCode;
    // The map holds pointers into result.findings, good for as long as result is unchanged, which
    // covers this call. Within a code the findings keep their order.
    for (const Finding &f : result.findings)
        byCode[f.code].push_back(&f);
    struct Group
    {
        QString code;
        Severity severity;
        int order;
        qint64 count;
    };
    std::vector<Group> groups;
    int order = 0;
    for (const RuleInfo &rule : AllRules()) {
        const QString code = QString::fromLatin1(rule.code);
        const auto it = result.countByCode.find(code);
        if (it != result.countByCode.end() && it->second > 0)
            groups.push_back({code, rule.severity, order, it->second});
        ++order;
    }
    // Codes the rule list doesn't know come after all known ones. Their severity is taken from the
    // first finding held, or is Info when there is a count but no finding.
    for (const auto &[code, count] : result.countByCode) {
        if (!FindRule(code) && count > 0) {
            const auto found = byCode.find(code);
            const Severity s = found != byCode.end() ? found->second.front()->severity : Severity::Info;
            groups.push_back({code, s, order++, count});
        }
    }
    // The sort must be stable: the comparison looks at severity alone, and the order of the rules
    // within one severity is the order in which the groups were added.
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        return SeverityRank(a.severity) < SeverityRank(b.severity);
    });

    QString h;
    h.reserve(64 * 1024);
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
                        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                        "<title>GTFS-JPチェック結果</title>\n<style>");
    h += QString::fromUtf8(kStyle);
    h += QStringLiteral("</style>\n</head>\n<body>\n<h1>GTFS-JPチェック結果</h1>\n<p class=\"meta\">");
    h += QStringLiteral("対象：") + Esc(result.path);
    if (const QString layers = LayerSummary(result); !layers.isEmpty()) {
        h += QStringLiteral("<br>") + Esc(layers) + QStringLiteral("（") + Esc(result.changedFolder) +
             QStringLiteral("：") + Esc(result.changedFiles.join(QStringLiteral("、"))) + QStringLiteral("）");
    }
    if (result.checkedAt.isValid())
        h += QStringLiteral("<br>チェック日時：") + result.checkedAt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    // The window numbers rows as its table does; this report, as a text
    // editor does.
    if (result.status != Result::Status::Unreadable)
        h += QStringLiteral("<br>") + Esc(EditionLine(result.edition, result.editionChosen, result.editionSignals));
    h += QStringLiteral("<br>行はファイルの行番号です（項目名の行が1行目）。");
    h += QStringLiteral("</p>\n");
    // The box borrows the "ok" class for its shape and overrides its colours with red ones. The
    // counts and groups below are still written.
    if (result.status == Result::Status::Unreadable)
        h += QStringLiteral("<p class=\"ok\" style=\"background:#ffebee;border-color:#ef9a9a\">") +
             Esc(result.failure) + QStringLiteral("</p>\n");
    if (result.status == Result::Status::Cancelled)
        h += QStringLiteral("<p class=\"more\">チェックは途中で中止されました。以下は中止までに見つかったものです。</p>\n");

    // The three counts come from result and not from the listed findings, so they include findings
    // the page leaves out.
    h += QStringLiteral("<div class=\"sum\"><div class=\"e\">エラー<b>%1</b></div>"
                        "<div class=\"w\">警告<b>%2</b></div><div class=\"i\">情報<b>%3</b></div></div>\n")
             .arg(QString::number(result.errors), QString::number(result.warnings), QString::number(result.infos));
    // Only a check that ran to its end may claim there are no errors; a cancelled one with none so
    // far gets no such line.
    if (result.status == Result::Status::Done && result.errors == 0)
        h += result.warnings == 0
                 ? QStringLiteral("<p class=\"ok\">◎エラーも警告もありません。</p>\n")
                 : QStringLiteral("<p class=\"ok\">◎エラーはありません。警告は内容を確かめてください。</p>\n");

    // Each rule one line, opened to show its findings; no script needed.
    for (const Group &g : groups) {
        const QString cls = QLatin1String(SeverityClass(g.severity));
        // %1 and %2 are each used more than once. All five values go into one arg() call, which
        // fills the places in a single pass, so a "%1" inside a title is left as text; chained
        // calls would replace it.
        h += QStringLiteral("<details id=\"%1\" class=\"%2\"><summary><span class=\"sev %2\">%3</span>%4"
                            "（<code>%1</code>）<span class=\"n\">%5件</span></summary>\n")
                 .arg(Esc(g.code), cls, SeverityLabel(g.severity), Esc(RuleTitle(g.code)), QString::number(g.count));
        const auto it = byCode.find(g.code);
        // A group can exist by its count alone, with no finding held; it then gets no table, only
        // the line about omitted ones.
        const qint64 listed = it == byCode.end() ? 0 : qint64(it->second.size());
        if (listed > 0) {
            h += QStringLiteral("<table>\n<tr><th>ファイル</th><th>行</th><th>項目</th><th>内容</th></tr>\n");
            for (const Finding *f : it->second) {
                h += QStringLiteral("<tr><td>%1</td><td class=\"n\">%2</td><td>%3</td><td>%4</td></tr>\n")
                         .arg(Esc(f->file), f->line > 0 ? QString::number(f->line) : QString(), Esc(f->field),
                              Esc(f->message));
            }
            h += QStringLiteral("</table>\n");
        }
        // With a count of 1500 and 1000 findings listed, this says that 500 are left out.
        if (g.count > listed)
            h += QStringLiteral("<p class=\"more\">ほか %1 件は省略しました。</p>\n").arg(QString::number(g.count - listed));
        h += QStringLiteral("</details>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    return h.toUtf8();
}

bool WriteReport(const Result &result, const QString &path, QString *error)
{
    // The whole page is built in memory before the write begins. error is touched only on failure,
    // so a caller can't read success from it and must use the return value.
    if (!wholewrite::WriteFile(path, ReportHtml(result))) {
        if (error)
            *error = QStringLiteral("×チェック結果を書き込めません：%1").arg(path);
        return false;
    }
    return true;
}

QString FindingLine(const Finding &f)
{
    // One arg() call for all six values keeps a percent sign in a message from being taken for a
    // place to fill. Empty parts keep their colons: a finding about the whole feed begins ":0::
    // error: ", so the first three colons stay in place for scripts that split the line.
    return QStringLiteral("%1:%2:%3: %4: %5 [%6]")
        .arg(f.file, QString::number(f.line), f.field, QLatin1String(SeverityName(f.severity)), f.message, f.code);
}

QString SummaryLine(const Result &result)
{
    qint64 kept = qint64(result.findings.size());
    // The totals count each finding, held or not. With 1200 errors, 300 warnings, no infos and
    // 1000 findings held, the line adds that 500 were omitted.
    const qint64 total = result.errors + result.warnings + result.infos;
    QString line = QStringLiteral("エラー %1件、警告 %2件、情報 %3件")
                       .arg(QString::number(result.errors), QString::number(result.warnings),
                            QString::number(result.infos));
    if (total > kept)
        line += QStringLiteral("（うち %1件は省略）").arg(QString::number(total - kept));
    if (result.status == Result::Status::Cancelled)
        line += QStringLiteral("（中止）");
    return line;
}

} // namespace check
