// zorozod_bench_measure: runs one command and tells what it cost, from the
// kernel's own accounting of the child (wait4): CPU seconds in user and
// system mode to the microsecond, wall seconds, and the peak resident set.
//   zorozod_bench_measure COMMAND [ARGUMENTS...]
// prints "USER SYSTEM WALL PEAK_KIB" (seconds, seconds, seconds, KiB) on
// standard output; the command's own output goes to /dev/null. Its exit status
// is not judged (check and diff exit 1 when they find something).
//   zorozod_bench_measure --first-paint LIBRARY COMMAND [ARGUMENTS...]
// starts a Qt Widgets program with LIBRARY (libzorozod_bench_first_paint)
// loaded, which ends it once its first window is painted, and prints two
// more figures: the seconds from the start to that paint, and the CPU
// seconds the program had used by then.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const bool firstPaint = argc > 1 && std::strcmp(argv[1], "--first-paint") == 0;
    const int command = firstPaint ? 3 : 1;
    if (argc <= command) {
        std::fprintf(stderr, "usage: %s [--first-paint LIBRARY] COMMAND [ARGUMENTS...]\n", argv[0]);
        return 64;
    }
    int painted[2] = {-1, -1};
    if (firstPaint && ::pipe(painted) != 0) return 70;
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) return 70;
    if (child == 0) {
        if (firstPaint) {
            const auto start = std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch());
            ::setenv("LD_PRELOAD", argv[2], 1);
            ::setenv("ZOROZOD_FIRST_PAINT_START", std::to_string(start.count()).c_str(), 1);
            ::setenv("ZOROZOD_FIRST_PAINT_FD", std::to_string(painted[1]).c_str(), 1);
            ::close(painted[0]);
        }
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(argv[command], argv + command);
        ::_exit(127);
    }
    std::string paint;
    if (firstPaint) {
        ::close(painted[1]);
        char buffer[64];
        for (ssize_t n; (n = ::read(painted[0], buffer, sizeof buffer)) > 0;)
            paint.append(buffer, static_cast<std::size_t>(n));
        ::close(painted[0]);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) return 70;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        std::fprintf(stderr, "%s: cannot run %s\n", argv[0], argv[command]);
        return 1;
    }
    if (firstPaint && paint.empty()) {
        std::fprintf(stderr, "%s: %s painted no window\n", argv[0], argv[command]);
        return 1;
    }
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    std::printf("%.6f %.6f %.6f %ld", seconds(usage.ru_utime), seconds(usage.ru_stime), wall, usage.ru_maxrss);
    if (firstPaint) std::printf(" %s", paint.c_str());  // with its line break
    else std::printf("\n");
    return 0;
}
