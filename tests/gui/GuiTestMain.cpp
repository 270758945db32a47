// Runs the window tests on the real widgets, without a display.
#include "base/SafeFile.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

int main(int argc, char** argv) {
    // A folder of the tests' own: Qt's configuration of a user's (the file
    // dialogs' history) goes there, never to the configuration of the user
    // who runs them; outside a desktop session (a build, CI) it is also the
    // runtime folder a session would give them.
    std::filesystem::path own;
    for (std::random_device seed; own.empty();) {
        const auto candidate = std::filesystem::temp_directory_path() / ("zorozod-gui-tests-" + std::to_string(seed()));
        if (std::filesystem::create_directory(candidate)) own = candidate;
    }
    std::filesystem::permissions(own, std::filesystem::perms::owner_all);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdWString((own / "config").wstring())));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QString::fromStdWString(own.wstring())));
        // Without a display, on one screen of 1280 x 1024 (the size of the desktop
        // tests' display), whatever the environment says; a platform given as an
        // argument (-platform windows: the real window's test) goes before it.
        // (The platform's options are parted by colons: on Windows, where a full
        // path has one after its drive, the file is named from the working folder.)
#ifdef _WIN32
    const std::filesystem::path screens = own.filename().concat(".screens.json");
#else
    const std::filesystem::path screens = own / "screens.json";
#endif
    std::ofstream(screens) << R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1280, "height": 1024}]})";
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(QString::fromStdWString(screens.wstring())));
    // The editors' own state (unsaved work, journals) in the tests' state
    // folder, or else in this folder: never in the user's.
    if (qEnvironmentVariableIsEmpty("XDG_STATE_HOME"))
        qputenv("XDG_STATE_HOME", QFile::encodeName(QString::fromStdWString((own / "state").wstring())));
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    zorozod::LetWritesFailAsWrites();
    int status = 0;
    {
        QApplication app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove(screens, ignored);
    std::filesystem::remove_all(own, ignored);
    return status;
}
