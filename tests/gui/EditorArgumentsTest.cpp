// The editor's command line: help and the version without a window, a FILE
// opened as Open opens it, and wrong calls.
#include "../TestSupport.h"
#include "app/RunEditor.h"

#include <QDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace zorozod::test {
namespace {

TEST(EditorArguments, AreReadAsTheUsageSays) {
    // Names as the system writes them: on Windows with its own separators.
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path).toStdString(); };
    // Relative FILE names are expected to be resolved against the working folder, so "Pilots.box"
    // must come back as here + "/Pilots.box" in native form.
    const QString here = QDir::currentPath();
#ifdef _WIN32
    // Each platform gets a path that is absolute on that platform, which must come back unchanged
    // except for its separators.
    const QString absolute = QStringLiteral("C:/crew/Cabin.box");
#else
    const QString absolute = QStringLiteral("/crew/Cabin.box");
#endif
    // Each case holds the arguments after the program name and the EditorCall fields they should
    // produce; an empty file means no FILE was given and an empty wrong means no error.
    struct Case {
        QStringList arguments;
        bool help, version;
        std::string file, wrong;
    };
    // Two FILEs still report the first one as the file, along with the error; after "--" a leading
    // dash is read as part of a name, not as an option.
    const std::vector<Case> cases = {
        {{}, false, false, "", ""},
        {{"--help"}, true, false, "", ""},
        {{"-h"}, true, false, "", ""},
        {{"--version"}, false, true, "", ""},
        {{"Pilots.box"}, false, false, native(here + "/Pilots.box"), ""},
        {{absolute}, false, false, native(absolute), ""},
        {{"--", "-dash.box"}, false, false, native(here + "/-dash.box"), ""},
        {{"a.box", "b.box"}, false, false, native(here + "/a.box"), "one FILE at a time"},
        {{"--frobnicate"}, false, false, "", "unknown option '--frobnicate'"},
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments;
        // The parser takes the whole list as argv gives it, so the program name has to sit at
        // index 0.
        arguments.prepend(QStringLiteral("zorozod-editor"));
        const EditorCall call = ParseEditorArguments(arguments);
        // Every failure below then names the command line that caused it.
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(call.help, c.help);
        EXPECT_EQ(call.version, c.version);
        // value_or("") lets an absent file compare equal to the empty string in the table.
        EXPECT_EQ(call.file.value_or(""), c.file);
        EXPECT_EQ(call.wrong.toStdString(), c.wrong);
    }
}

// The editor started with `option` where no display could be opened.
ProcessResult EditorWithoutDisplay(const std::string& option) {
#ifdef _WIN32
    // On Windows nothing is cleared; the program is simply started with the option.
    return RunProgram({ZOROZOD_EDITOR_EXE, option});
#else
    // env removes both display variables and asks for the xcb platform, so any attempt to open a
    // window would fail; help and the version must answer before that point.
    return RunProgram(
        {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb", ZOROZOD_EDITOR_EXE, option});
#endif
}

TEST(EditorArguments, HelpAndTheVersionNeedNoDisplay) {
    for (const std::string option : {"--help", "--version"}) {
        auto result = EditorWithoutDisplay(option);
        // The expected text uses bare "\n".
        std::erase(result.out, '\r');  // a Windows console's line ends
        EXPECT_EQ(result.exitCode, 0) << option << result.err;
        EXPECT_EQ(result.err, "");
        // rfind(text, 0) == 0 checks that the output starts with this line, leaving the rest free.
        EXPECT_EQ(
            result.out.rfind(option == "--help" ? "Usage: zorozod-editor [FILE]\n" : "zorozod-editor 2007.05.01\n", 0),
            0u)
            << result.out;
    }
    auto wrong = EditorWithoutDisplay("--frobnicate");
    std::erase(wrong.err, '\r');
    // A wrong option must fail with code 64 and print the error first, then the usage, on stderr.
    EXPECT_EQ(wrong.exitCode, 64);
    EXPECT_EQ(wrong.err.rfind("zorozod-editor: unknown option '--frobnicate'\nUsage: zorozod-editor", 0), 0u);
}

#ifdef ZOROZOD_EDITOR_PROBE
TEST(EditorArguments, AFileIsOpenedAsOpenOpensItWithItsMessages) {
    TempDir dir;
    MakeFolderFor(dir.file("store/settings.reg"));
    // The content is not a toolbox, so opening it must be refused.
    WriteFile(dir.file("refused.box"), "not a toolbox\r\n");
    const std::string sample = std::string(ZOROZOD_EXAMPLES) + "/sample.box";
    struct Case {
        std::string file;
        std::string shown;  // what the editor said and showed, line by line
    };
    const std::vector<Case> cases = {
        {sample, "shown ZoroZod Editor - " + sample},
        {dir.file("refused.box"),
         "shown ZoroZod Editor - Untitled\nbox: This is not a Valid Corvane ZoroZod File. Suggest that you Open a "
         "Backup Copy in the ZoroZod Editor Backup Folder"},
        {dir.file("missing.box"),
         "shown ZoroZod Editor - Untitled\nbox: Error Opening File. Suggest that you Open a Backup Copy in the "
         "ZoroZod Editor Backup Folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The offscreen platform lets the real window be made without a display; --answer makes
        // the probe print each box as "box: TEXT" and click it away.
        const auto result = RunProgram({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", ZOROZOD_EDITOR_PROBE,
                                        dir.file("store/settings.reg"), "--answer", c.file},
                                       -1, 60);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::istringstream out(result.out);
        std::string said;
        for (std::string line; std::getline(out, line);) {
            // Milliseconds and geometry vary from run to run, so only the title after '|' is kept:
            // "shown 412 0 0 800 600|ZoroZod Editor - Untitled" becomes "shown ZoroZod Editor -
            // Untitled".
            if (line.rfind("shown ", 0) == 0) line = "shown " + line.substr(line.find('|') + 1);
            // Peak memory varies, so those lines are dropped; the rest are joined with newlines.
            if (line.rfind("peak ", 0) != 0) said += (said.empty() ? "" : "\n") + line;
        }
        EXPECT_EQ(said, c.shown);
        // "Last Dir" is written as Open writes it, whatever the load gave
        EXPECT_NE(ReadFile(dir.file("store/settings.reg")).find("\"Last Dir\"=\"" + c.file + "\""), std::string::npos);
    }
}

#endif

#if defined(ZOROZOD_EDITOR_PROBE) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(EditorArguments, AFileLargerThanMemoryIsSaidToBeSoAndTheWindowGoesOn) {
    TempDir dir;
    MakeFolderFor(dir.file("store/settings.reg"));
    // 3 GB that take no room on the disk, under a limit of 1 GB of memory; the
    // first line is a toolbox's, so only the whole file could tell what it is.
    const std::string huge = dir.file("huge.box");
    WriteFile(huge, "CVToolBox\r\n");
    // 3LL keeps the shift in 64 bits; with an int, 3 << 30 would overflow.
    std::filesystem::resize_file(huge, 3LL << 30);
    const auto result = RunProgram({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", ZOROZOD_EDITOR_PROBE,
                                    dir.file("store/settings.reg"), "--answer", huge},
                                   -1, 60, {}, 1L << 30);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The title stays Untitled, the box text follows, and a peak line after it shows that the
    // probe ran to its end.
    EXPECT_NE(result.out.find("|ZoroZod Editor - Untitled\nbox: There is not enough memory to finish this.\npeak "),
              std::string::npos)
        << result.out;
}
#endif

}  // namespace
}  // namespace zorozod::test
