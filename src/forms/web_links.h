// The web pages behind the two link buttons under the help pane.
#pragma once

#include <QStringView>

// The ministry's page on the standard bus information format and route search.
inline constexpr QStringView kStandardFormatPageUrl = u"https://www.mlit.go.jp/sogoseisaku/transport/sosei_transport_tk_000067.html";
// The maker's page on its bus timetable planning system, free of charge. The
// address is not confirmed: correct it here when the maker's page is known.
inline constexpr QStringView kMakerTimetablePlannerUrl = u"http://www.sinjidai.com/sujiya/";
