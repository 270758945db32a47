// Runs the window tests on the real widgets, without a display.
#include "base/SafeFile.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#ifndef _WIN32
#include <unistd.h>
#endif

int main(int argc, char** argv) {
    // Without a display, unless a platform is asked for (a real window's smoke test).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    zorozod::LetWritesFailAsWrites();
#ifndef _WIN32
    // Outside a desktop session (a build, CI) the tests have a runtime
    // folder of their own, as a session would give them; and what Qt keeps
    // of a user's (the file dialogs' history) goes to a folder of the tests',
    // never to the configuration of the user who runs them.
    std::string own;
    char folder[] = "/tmp/zorozod-gui-tests-XXXXXX";
    if (::mkdtemp(folder)) {
        own = folder;
        qputenv("XDG_CONFIG_HOME", (own + "/config").c_str());
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", folder);
    }
#endif
    int status = 0;
    {
        QApplication app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
#ifndef _WIN32
    if (!own.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(own, ignored);
    }
#endif
    return status;
}
