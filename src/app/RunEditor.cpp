#include "app/RunEditor.h"

#include "app/CVToolEdit.h"
#include "base/SafeFile.h"
#include "base/Version.h"
#include "platform/CellText.h"
#include "platform/Console.h"
#include "platform/QtDesktop.h"
#include "widgets/Look.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace zorozod {

namespace {

// While the application starts, the platform's messages are held back: when
// no display can be opened, one clear line says so instead.
QString g_startupWarning;
QtMessageHandler g_defaultHandler = nullptr;

// The display the platform tries: DISPLAY for X, WAYLAND_DISPLAY for Wayland;
// empty when neither is set.
QString DisplayName() {
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty()) return QString::fromLocal8Bit(value);
    }
    return {};
}

void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (g_startupWarning.isEmpty()) g_startupWarning = message.section(QLatin1Char('\n'), 0, 0);
        return;
    }
    const QString display = DisplayName();
    if (display.isEmpty()) {
        // The platform's own words would only name an empty display.
        std::fputs("zorozod-editor: cannot open a display (DISPLAY is not set)\n", stderr);
    } else {
        const QString reason =
            (g_startupWarning.isEmpty() ? message.section(QLatin1Char('\n'), 0, 0) : g_startupWarning).trimmed();
        std::fprintf(stderr, "zorozod-editor: cannot open the display \"%s\" (%s)\n", display.toLocal8Bit().constData(),
                     reason.toLocal8Bit().constData());
    }
    std::fflush(stderr);
    std::_Exit(1);
    (void)context;
}

constexpr const char* kUsage =
    "Usage: zorozod-editor [FILE]\n"
    "       zorozod-editor --help | --version\n"
    "\n"
    "Starts the ZoroZod Editor, which reopens the toolbox file it had open last.\n"
    "FILE, a toolbox file (*.box), is then opened as File, Open... opens it.\n"
    "\n"
    "Options:\n"
    "  -h, --help   print this text\n"
    "  --version    print the version\n"
    "\n"
    "Exit status: 0 when the editor was closed, 1 when no display could be\n"
    "opened, 64 for a wrong call.\n";

}  // namespace

EditorCall ParseEditorArguments(const QStringList& arguments) {
    EditorCall call;
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && (a == QLatin1String("-h") || a == QLatin1String("--help"))) {
            call.help = true;
        } else if (options && a == QLatin1String("--version")) {
            call.version = true;
        } else if (options && a.size() > 1 && a.startsWith(QLatin1Char('-'))) {
            // the platform's own options (-platform, -style...) are taken out before; so are their values
            call.wrong = QStringLiteral("unknown option '%1'").arg(a);
        } else if (call.file) {
            call.wrong = QStringLiteral("one FILE at a time");
        } else {
            // as the Open dialog gives it: the full path
            call.file = TextToPath(QFileInfo(a).absoluteFilePath());
        }
    }
    return call;
}

int RunEditor(int argc, char** argv, SettingsStore& settings, const std::function<void(TCVToolBoxEdit&)>& shown) {
    // Help and the version need no display.
    UseCallersConsole();
    QStringList early;
    for (int i = 0; i < argc; ++i) early << QString::fromLocal8Bit(argv[i]);
    EditorCall call = ParseEditorArguments(early);
    // A long option is never the platform's: a wrong one is told before any display is tried.
    if (!call.wrong.isEmpty() && call.wrong.startsWith(QLatin1String("unknown option '--"))) {
        std::fprintf(stderr, "zorozod-editor: %s\n%s", call.wrong.toLocal8Bit().constData(), kUsage);
        return 64;
    }
    if (call.help || call.version) {
        std::fputs(call.help ? kUsage : ("zorozod-editor " + std::string(kVersion) + "\n").c_str(), stdout);
        return 0;
    }

    LetWritesFailAsWrites();
    g_defaultHandler = qInstallMessageHandler(StartupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_defaultHandler);
    // What is left once the platform has taken its own options.
    call = ParseEditorArguments(QApplication::arguments());
    if (!call.wrong.isEmpty()) {
        std::fprintf(stderr, "zorozod-editor: %s\n%s", call.wrong.toLocal8Bit().constData(), kUsage);
        return 64;
    }
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion.data(), static_cast<qsizetype>(kVersion.size())));
    // The windows' font, chosen rather than left to what the machine has.
    QApplication::setFont(WindowFont());
    QApplication::setWindowIcon(LazyIcon([] {
        QIcon icon;
        for (const int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/%1.png").arg(size));
        return icon;
    }));

    QtDesktop desktop;
    try {
        TCVToolBoxEdit window(desktop, settings);
        window.show();
        if (call.file) {
            QTimer::singleShot(0, &window,
                               [&] { RunCommand(desktop, [&] { window.document().openFile(*call.file); }); });
        }
        if (shown) QTimer::singleShot(0, &window, [&] { shown(window); });
        app.exec();
    } catch (const std::exception& e) {
        desktop.showError(QString::fromLocal8Bit(e.what()));
    }
    return 0;
}

}  // namespace zorozod
