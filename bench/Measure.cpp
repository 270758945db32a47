// zorozod_bench_measure: runs one command and tells what it cost, from the
// kernel's own accounting of the child (wait4): CPU seconds in user and
// system mode to the microsecond, wall seconds, and the peak resident set.
//   zorozod_bench_measure COMMAND [ARGUMENTS...]
// prints "USER SYSTEM WALL PEAK_KIB" (seconds, seconds, seconds, KiB) on
// standard output; the command's own output goes to /dev/null. Its exit status
// is not judged (check and diff exit 1 when they find something).
#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARGUMENTS...]\n", argv[0]);
        return 64;
    }
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) return 70;
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) return 70;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        std::fprintf(stderr, "%s: cannot run %s\n", argv[0], argv[1]);
        return 1;
    }
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    std::printf("%.6f %.6f %.6f %ld\n", seconds(usage.ru_utime), seconds(usage.ru_stime), wall, usage.ru_maxrss);
    return 0;
}
