// zorozod_bench_bare_window [--text]: the least a Qt Widgets program shows,
// an empty main window of the editor's first size, or with --text the same
// with one line of text (the least that needs the fonts); what the editor's
// first painted window is measured against (scripts/bench.sh).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        window.setCentralWidget(new QLabel(QStringLiteral("ZoroZod Editor")));
    window.resize(600, 400);
    window.show();
    return QApplication::exec();
}
