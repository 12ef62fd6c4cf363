// gtfs-jp-editor --suggest-readings PATH [--all]: the readings the program
// proposes for the stop names, one line a stop, so that anyone can measure
// them against readings a feed already has.
#pragma once

#include <QString>

#include <cstdio>

// For every stop without a reading (with all, every stop, each as if it
// had none): "stop_id<TAB>name<TAB>candidate1<TAB>candidate2<TAB>candidate3"
// in katakana. 0 when printed, 2 when the feed or the dictionary cannot be read.
int RunSuggestReadingsCommand(const QString &path, bool all, std::FILE *out, std::FILE *err);
