// The desktop services on the real Qt components.
#include "../TestSupport.h"
#include "platform/QtDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zorozod::test {
namespace {

// What the user does to the question box once it is up: Esc, the window
// manager's close, or a button.
enum class Gesture { Escape, Close, Yes, No };

// Performs one user gesture on the box. Yes and No expect the box to have that button.
void Do(QMessageBox* box, Gesture gesture) {
    switch (gesture) {
        case Gesture::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
        case Gesture::Close: box->close(); break;
        case Gesture::Yes: box->button(QMessageBox::Yes)->click(); break;
        case Gesture::No: box->button(QMessageBox::No)->click(); break;
    }
}

// Each gesture's visibility is recorded: Escape and close must leave the box up, and only the Yes
// or No button ends it, with the matching result.
TEST(QtDesktopQuestions, AYesNoQuestionCannotBeDismissedByEscOrClose) {
    QtDesktop desktop;
    for (const Gesture answer : {Gesture::Yes, Gesture::No}) {
        std::vector<bool> up;
        bool yes = false;
        // askYesNo blocks in the box's modal loop, so this zero-delay timer runs inside that loop,
        // once the box is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->windowFlags() & Qt::WindowCloseButtonHint);
            for (const Gesture g : {Gesture::Escape, Gesture::Close, answer}) {
                Do(box, g);
                // Lets the gesture take effect before visibility is read.
                QApplication::processEvents();
                up.push_back(QApplication::activeModalWidget() == box && box->isVisible());
            }
        });
        yes = desktop.askYesNo(QStringLiteral("Corvane"), QStringLiteral("Do you want to Create a New File."));
        EXPECT_EQ(up, (std::vector<bool>{true, true, false}));
        EXPECT_EQ(yes, answer == Gesture::Yes);
    }
}

// Unlike the yes/no box, here Escape and close both answer Cancel.
TEST(QtDesktopQuestions, AYesNoCancelQuestionTakesEscAndCloseForCancel) {
    QtDesktop desktop;
    const std::vector<std::pair<Gesture, Desktop::Answer>> cases = {{Gesture::Escape, Desktop::Answer::Cancel},
                                                                    {Gesture::Close, Desktop::Answer::Cancel},
                                                                    {Gesture::Yes, Desktop::Answer::Yes},
                                                                    {Gesture::No, Desktop::Answer::No}};
    for (const auto& [gesture, answer] : cases) {
        // The init-capture copies the structured binding, which a C++17 lambda cannot capture by
        // name.
        QTimer::singleShot(0, [gesture = gesture] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) Do(box, gesture);
        });
        EXPECT_EQ(desktop.askYesNoCancel(QStringLiteral("Corvane"), QStringLiteral("Save?")), answer);
    }
}

// Whatever the initial path names, the dialog must start in its folder: a regular file, a FIFO, a
// folder named like a box file, and a missing file. Only the regular file is preselected, for both
// Open and Save.
TEST(QtDesktopFileDialogs, StartInTheFolderOfAnInitialPathThatIsNoRegularFile) {
    TempDir dir;
    WriteFile(dir.file("Pilots.box"), "CVToolBox\r\n");
#ifndef _WIN32
    // The FIFO is made only where mkfifo exists, hence the non-Windows guard here and in the
    // cases.
    ASSERT_EQ(::mkfifo(dir.file("report.LIS").c_str(), 0600), 0);
#endif
    std::filesystem::create_directory(dir.file("folder.box"));
    const QString folder = QString::fromStdString(dir.path().string());
    struct Case {
        std::string initial;
        QString selected;  // the file the dialog starts on, if any
    };
    const std::vector<Case> cases = {
        {dir.file("Pilots.box"), folder + "/Pilots.box"},  // a file is selected in its folder
#ifndef _WIN32
        {dir.file("report.LIS"), ""},  // a FIFO is never opened or read
#endif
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
            // Records the dialog's folder and selection, then rejects it, so the choose call must
            // come back with no value.
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog) return;
                seenFolder = dialog->directory().absolutePath();
                seenFiles = dialog->selectedFiles();
                dialog->reject();
            });
            const auto chosen = save ? desktop.chooseFileToSave(setup) : desktop.chooseFileToOpen(setup);
            EXPECT_FALSE(chosen.has_value());
            // Native separators on both sides let the paths match on Windows too.
            EXPECT_EQ(QDir::toNativeSeparators(seenFolder).toStdString(),
                      QDir::toNativeSeparators(folder).toStdString());
            if (!c.selected.isEmpty()) {
                EXPECT_EQ(QDir::toNativeSeparators(seenFiles.join('|')).toStdString(),
                          QDir::toNativeSeparators(c.selected).toStdString());
            } else {
                // A path that is not a regular file must not be handed to the dialog as its
                // selection.
                EXPECT_FALSE(seenFiles.contains(setup.initialPath)) << seenFiles.join('|').toStdString();
            }
        }
    }
}

// The names the dialog lists in its folder, once it has read the folder.
QStringList Listed(QFileDialog* dialog) {
    // Without a QListView child of that name there is nothing to read, and the list is empty.
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!view) return {};
    QStringList names, before;
    // Polls every 10 ms for at most 300 rounds. It stops once a non-empty listing has stayed the
    // same for 10 rounds in a row, about 100 ms, which is taken as the folder having been read.
    for (int wait = 0, still = 0; wait < 300 && still < 10; ++wait) {
        QTest::qWait(10);
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root); ++r)
            names << view->model()->index(r, 0, root).data().toString();
        still = !names.isEmpty() && names == before ? still + 1 : 0;  // read once it stays the same a while
        before = names;
    }
    // Sorting makes the result independent of the view's order.
    names.sort();
    return names;
}

// README has no dot, so the "*.*" filter must still show it, while the box filter shows only
// Pilots.box.
TEST(QtDesktopFileDialogs, AllFilesListsEveryFileAlsoWithoutAnExtension) {
    TempDir dir;
    WriteFile(dir.file("Pilots.box"), "CVToolBox\r\n");
    WriteFile(dir.file("README"), "notes");
    FileDialogSetup setup;
    setup.filters = {QStringLiteral("Corvane Tool Box Absences (*.box)"), QStringLiteral("All Files (*.*)")};
    setup.initialPath = QString::fromStdString(dir.file("Pilots.box"));
    QStringList boxes, all;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        boxes = Listed(dialog);
        // The last name filter is "All Files (*.*)".
        dialog->selectNameFilter(dialog->nameFilters().constLast());
        all = Listed(dialog);
        dialog->reject();
    });
    QtDesktop desktop;
    EXPECT_FALSE(desktop.chooseFileToOpen(setup).has_value());
    EXPECT_EQ(boxes.join('|').toStdString(), "Pilots.box");
    EXPECT_EQ(all.join('|').toStdString(), "Pilots.box|README");
}

}  // namespace
}  // namespace zorozod::test
