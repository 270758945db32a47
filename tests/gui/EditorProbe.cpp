// The editor as zorozod-editor runs it, but on the settings file named by its
// first argument, for tests that start the real program as other users and
// against hostile stores. Once the window is on screen it prints one line,
//   shown MS X Y W H|TITLE
// (MS: milliseconds since the program started), closes the window through
// its own close command (which stores the placement), and at the end prints
//   peak KB
// with the program's peak resident size.
#include "app/CVToolEdit.h"
#include "app/RunEditor.h"
#include "settings/FileSettingsStore.h"

#include <QElapsedTimer>

#include <cstdio>

#include <sys/resource.h>

int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SETTINGS-FILE\n", argv[0]);
        return 64;
    }
    zorozod::FileSettingsStore settings(argv[1]);
    const int status = zorozod::RunEditor(argc, argv, settings, [&](zorozod::TCVToolBoxEdit& window) {
        std::printf("shown %lld %d %d %d %d|%s\n", static_cast<long long>(started.elapsed()), window.x(), window.y(),
                    window.width(), window.height(), window.windowTitle().toUtf8().constData());
        std::fflush(stdout);
        window.close();
    });
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak %ld\n", usage.ru_maxrss);
    return status;
}
