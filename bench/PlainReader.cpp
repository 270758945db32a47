// zorozod_bench_floor: the floor of every command that reads a file: a plain
// C++ reader that reads the file once into memory and splits it into lines
// with memchr, and prints the count of lines.
//   zorozod_bench_floor FILE
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 64;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    long lines = 0;
    for (const char* at = bytes.data(); const char* end = bytes.data() + bytes.size();) {
        const void* brk = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (!brk) break;
        ++lines;
        at = static_cast<const char*>(brk) + 1;
    }
    std::printf("%ld\n", lines);
    return 0;
}
