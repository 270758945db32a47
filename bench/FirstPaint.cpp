// libzorozod_bench_first_paint: loaded into a Qt Widgets program (LD_PRELOAD)
// by zorozod_bench_measure --first-paint, it tells when the program's first
// window has been painted: the first paint of a window is followed, on the
// next turn of the event loop, by the time since the measure started the
// program (ZOROZOD_FIRST_PAINT_START, steady-clock nanoseconds) and the CPU
// time the process has used by then, in seconds, written to the descriptor
// ZOROZOD_FIRST_PAINT_FD; then the program is asked to quit as its menu
// would (the event loop ends; nothing is closed by force).
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <time.h>
#include <unistd.h>

namespace {

void Report() {
    const char* start = std::getenv("ZOROZOD_FIRST_PAINT_START");
    const char* fd = std::getenv("ZOROZOD_FIRST_PAINT_FD");
    if (!start || !fd) return;
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    timespec cpu{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const std::string line = std::to_string(static_cast<double>(now - std::atoll(start)) / 1e9) + " " +
                             std::to_string(static_cast<double>(cpu.tv_sec) + cpu.tv_nsec / 1e9) + "\n";
    (void)!::write(std::atoi(fd), line.data(), line.size());
}

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && object->isWidgetType() &&
            static_cast<QWidget*>(object)->window()->isVisible()) {
            seen_ = true;
            QTimer::singleShot(0, qApp, [] {
                Report();
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

void Install() {
    if (std::getenv("ZOROZOD_FIRST_PAINT_FD")) qApp->installEventFilter(new FirstPaint);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
