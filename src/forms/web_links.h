// The web pages behind the two link buttons under the help pane.
#pragma once

#include <QStringView>

// The ministry's press release on the standard bus information format.
inline constexpr QStringView kStandardPressReleaseUrl = u"http://www.mlit.go.jp/report/press/sogo12_hh_000082.html";
// The maker's page on its bus timetable planning system, free of charge.
inline constexpr QStringView kMakerTimetablePlannerUrl = u"http://www.sinjidai.com/sujiya/";
