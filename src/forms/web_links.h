// The web pages behind the two link buttons under the help pane.
#pragma once

#include <QStringView>

// The ministry's page on the standard bus information format and route search.
inline constexpr QStringView kStandardFormatPageUrl = u"https://www.mlit.go.jp/sogoseisaku/transport/sosei_transport_tk_000067.html";
// The maker's page on its bus timetable planning system, free of charge. The
// maker has no such page yet; while this is empty the button is shown disabled
// and opens nothing. Put only a confirmed https address here.
inline constexpr QStringView kMakerTimetablePlannerUrl = u"";
