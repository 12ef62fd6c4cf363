// The changes as riders notice them, for the page and the HTML report: one
// line per kind of change ("停留所の名称変更 46か所"), per route (by its
// name) for the trips and the rides ("2系統：運賃改定 132区間（+10〜+60円）"), each opening
// to its lines, lines that read alike one line with their count ("天満屋→牛窓
// 490円 → 550円（2区間）": the pole zones of one stop name; the poles of
// one stop renamed alike). The CSV and the command line keep every change.
#pragma once

#include "feed/compare.h"

namespace feed {

struct AlikeLines
{
    QString ids;       // the distinct ids, at most ten, then "ほか N"
    QString detail;    // with the count when there are several: "（2区間）"
    int count = 0;
    int first = 0;     // the first of them, into Comparison::changes
};

struct SummaryLine
{
    ChangeGroup group;
    QString kind;
    QString text;      // "2系統：運賃改定 132区間（+10〜+60円）"
    int changes = 0;   // the changes it stands for
    std::vector<AlikeLines> lines;
};

// In the order of the groups, then of the first change of each line.
std::vector<SummaryLine> SummaryLines(const Comparison &comparison);

} // namespace feed
