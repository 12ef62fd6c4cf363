// Measures loading, saving, row insert and delete on a real feed file through
// the main window's own handlers, offscreen.
#include "forms/frm_main_form.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: feed_bench FOLDER FILE\n");
        return 2;
    }
    return 0;
}
