// The editor as zorozod-editor runs it, but on the settings file named by its
// first argument, for tests that start the real program as other users, on a
// real display, or against hostile stores:
//   zorozod_editor_probe SETTINGS-FILE [--stay] [--answer] [EDITOR ARGUMENTS...]
// With --answer, each message box is answered with OK (or No) at once, after
// a line "box: TEXT", from the moment the application exists: also a box
// shown while the window is being made, before it is on screen. Once the window is on screen it prints one line,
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

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/resource.h>

namespace {

bool g_answer = false;

// Answers message boxes for as long as the application lives.
void StartAnswering() {
    if (!g_answer) return;
    auto* answering = new QTimer(qApp);
    QObject::connect(answering, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        std::printf("box: %s\n", box->text().toUtf8().constData());
        std::fflush(stdout);
        QAbstractButton* button = box->button(QMessageBox::Ok);
        if (!button) button = box->button(QMessageBox::No);
        if (button) button->click();
    });
    // Started by the first event loop that runs, the window's or a box's own.
    QMetaObject::invokeMethod(
        answering, [answering] { answering->start(20); }, Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartAnswering)

int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SETTINGS-FILE [--stay] [--answer] [EDITOR ARGUMENTS...]\n", argv[0]);
        return 64;
    }
    bool stay = false;
    std::vector<char*> editorArgs = {argv[0]};
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stay") == 0) stay = true;
        else if (std::strcmp(argv[i], "--answer") == 0) g_answer = true;
        else editorArgs.push_back(argv[i]);
    }
    editorArgs.push_back(nullptr);
    zorozod::FileSettingsStore settings(argv[1]);
    const int status = zorozod::RunEditor(
        static_cast<int>(editorArgs.size()) - 1, editorArgs.data(), settings, [&](zorozod::TCVToolBoxEdit& window) {
            std::printf("shown %lld %d %d %d %d|%s\n", static_cast<long long>(started.elapsed()), window.x(),
                        window.y(), window.width(), window.height(), window.windowTitle().toUtf8().constData());
            std::fflush(stdout);
            if (!stay) {
                // after what the start-up still has to do (a file to open) is done
                QTimer::singleShot(g_answer ? 300 : 0, &window, [&window] { window.close(); });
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
