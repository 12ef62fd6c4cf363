// A command of the program run in the test's process with its two output
// streams caught, for the commands that print what a view shows.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <functional>

namespace commandtest {

struct CommandRun
{
    int status = -1;
    QString out;
    QString err;
};

inline QString ReadBack(std::FILE *f)
{
    std::rewind(f);
    QByteArray bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, qsizetype(n));
    std::fclose(f);
    return QString::fromUtf8(bytes);
}

inline CommandRun Capture(const std::function<int(std::FILE *out, std::FILE *err)> &command)
{
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    CommandRun run;
    run.status = command(out, err);
    run.out = ReadBack(out);
    run.err = ReadBack(err);
    return run;
}

} // namespace commandtest
