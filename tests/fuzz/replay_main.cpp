// Runs a fuzz target over saved inputs without libFuzzer: every file named on
// the command line, and every file inside a folder named there. The ordinary
// test suite builds each target with this main and replays its seed corpus,
// so the targets compile with any compiler and every past finding stays
// mended.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

int main(int argc, char **argv)
{
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QStringList inside;
            QDirIterator it(arg, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                inside << it.next();
            std::sort(inside.begin(), inside.end());
            files << inside;
        } else {
            files << arg;
        }
    }
    // A corpus that went missing must not pass as "nothing failed".
    if (files.isEmpty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 2;
    }
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qUtf8Printable(path));
            return 2;
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "replaying %s (%lld bytes)\n", qUtf8Printable(path), static_cast<long long>(bytes.size()));
        // A copy of exactly the input's size, so reading past its end is caught
        // by the address sanitizer as it would be under libFuzzer.
        auto *copy = new std::uint8_t[size_t(bytes.size()) + (bytes.isEmpty() ? 1 : 0)];
        std::copy(bytes.begin(), bytes.end(), copy);
        LLVMFuzzerTestOneInput(copy, size_t(bytes.size()));
        delete[] copy;
    }
    std::printf("replayed %lld inputs\n", static_cast<long long>(files.size()));
    return 0;
}
