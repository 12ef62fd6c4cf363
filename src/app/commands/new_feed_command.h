// gtfs-jp-editor --new-feed FOLDER --agency-name NAME --corporate-number N
// --url URL --phone TEL [--edition 1|2|3|4]: the feed the window's
// "新しいフィードを作る" makes, written into an empty or missing folder.
#pragma once

#include "feed/new_feed.h"

#include <QString>

#include <cstdio>

// 0 when written; 2 with a Japanese message, and nothing written, when a
// value is wrong (the corporate number's check digit, the URL, the phone),
// the folder is not empty, or a file cannot be written.
int RunNewFeedCommand(const QString &folder, feed::NewFeedRequest request, std::FILE *out, std::FILE *err);
