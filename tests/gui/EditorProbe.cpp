// The editor as zorozod-editor runs it, but on the settings file named by its
// first argument, for tests that start the real program as other users, on a
// real display, or against hostile stores. Once the window is on screen it
// prints one line,
//   shown MS X Y W H|TITLE
// (MS: milliseconds since the program started). Without --stay it then
// closes the window through its own close command (which stores the
// placement); with --stay the window stays until it is closed, and then
//   closed ROW LASTCLICKED CHANGED|TITLE
// tells the selected row, LastClickedRow and FileChanged. At the end
//   peak KB
// gives the program's peak resident size.
#include "app/CVToolEdit.h"
#include "app/RunEditor.h"
#include "settings/FileSettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

#include <sys/resource.h>

int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SETTINGS-FILE [--stay]\n", argv[0]);
        return 64;
    }
    const bool stay = argc > 2 && std::strcmp(argv[2], "--stay") == 0;
    zorozod::FileSettingsStore settings(argv[1]);
    const int status = zorozod::RunEditor(argc, argv, settings, [&](zorozod::TCVToolBoxEdit& window) {
        std::printf("shown %lld %d %d %d %d|%s\n", static_cast<long long>(started.elapsed()), window.x(), window.y(),
                    window.width(), window.height(), window.windowTitle().toUtf8().constData());
        std::fflush(stdout);
        if (!stay) {
            window.close();
            return;
        }
        QObject::connect(qApp, &QApplication::lastWindowClosed, &window, [&window] {
            std::printf("closed %d %d %d|%s\n", window.selectedRow(), window.document().LastClickedRow(),
                        window.document().FileChanged() ? 1 : 0, window.windowTitle().toUtf8().constData());
            std::fflush(stdout);
        });
    });
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak %ld\n", usage.ru_maxrss);
    return status;
}
