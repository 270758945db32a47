// The desktop services on the real Qt components.
#include "../TestSupport.h"
#include "platform/QtDesktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zorozod::test {
namespace {

TEST(QtDesktopFileDialogs, StartInTheFolderOfAnInitialPathThatIsNoRegularFile) {
    TempDir dir;
    WriteFile(dir.file("Pilots.box"), "CVToolBox\r\n");
    ASSERT_EQ(::mkfifo(dir.file("report.LIS").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.box"));
    const QString folder = QString::fromStdString(dir.path().string());
    struct Case {
        std::string initial;
        QString selected;  // the file the dialog starts on, if any
    };
    const std::vector<Case> cases = {
        {dir.file("Pilots.box"), folder + "/Pilots.box"},  // a file is selected in its folder
        {dir.file("report.LIS"), ""},                      // a FIFO is never opened or read
        {dir.file("folder.box"), ""},
        {dir.file("gone.box"), ""},
    };
    QtDesktop desktop;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        FileDialogSetup setup;
        setup.initialPath = QString::fromStdString(c.initial);
        for (const bool save : {false, true}) {
            QString seenFolder;
            QStringList seenFiles;
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog) return;
                seenFolder = dialog->directory().absolutePath();
                seenFiles = dialog->selectedFiles();
                dialog->reject();
            });
            const auto chosen = save ? desktop.chooseFileToSave(setup) : desktop.chooseFileToOpen(setup);
            EXPECT_FALSE(chosen.has_value());
            EXPECT_EQ(seenFolder.toStdString(), folder.toStdString());
            if (!c.selected.isEmpty()) {
                EXPECT_EQ(seenFiles.join('|').toStdString(), c.selected.toStdString());
            } else {
                EXPECT_FALSE(seenFiles.contains(setup.initialPath)) << seenFiles.join('|').toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace zorozod::test
