// Runs the window tests on the real widgets, without a display.
#include <QApplication>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#ifndef _WIN32
#include <unistd.h>
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    std::signal(SIGXFSZ, SIG_IGN);
#ifndef _WIN32
    // Outside a desktop session (a build, CI) the tests have a runtime
    // folder of their own, as a session would give them.
    std::string runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        char folder[] = "/tmp/zorozod-runtime-XXXXXX";
        if (::mkdtemp(folder)) {
            runtime = folder;
            qputenv("XDG_RUNTIME_DIR", folder);
        }
    }
#endif
    int status = 0;
    {
        QApplication app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
#ifndef _WIN32
    if (!runtime.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runtime, ignored);
    }
#endif
    return status;
}
