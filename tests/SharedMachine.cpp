/*
 * Lets one test process running as root act as several Unix users. RunAs and AsUser fork a child,
 * switch it to the user's groups, gid, uid and umask, run a lambda there, and carry its string
 * result back over a pipe; RunProgramAs does the same for an external program through setpriv, env
 * and sh. Cue passes single bytes over a pipe so that processes can take turns.
 * SharedMachine::SetUp finds the test users and groups or skips the test, and Folder, File and
 * Installed create paths under the fixture's temporary folder with exact owner, group and mode.
 */
#include "SharedMachine.h"

#include <cerrno>
#include <cstdio>
#include <sstream>

#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorozod::test {

std::optional<User> FindUser(const char* name) {
    const passwd* entry = ::getpwnam(name);
    if (!entry) return std::nullopt;
    return User{name, entry->pw_uid, entry->pw_gid};
}

bool BecomeUser(const User& user, mode_t mask) {
    // This is decided before switching, because geteuid changes once setresuid succeeds.
    const bool another = user.uid != ::geteuid();
    // The supplementary groups and gid must be set while the process still has root rights. After
    // setresuid to a non-root user, changing them would fail.
    if (::initgroups(user.name.c_str(), user.gid) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
        ::setresuid(user.uid, user.uid, user.uid) != 0)
        return false;
    ::umask(mask);
    // Another user's state folder (journals, unsaved work) is in that user's
    // home; the tests' own user keeps the tests' state folder.
    if (another) ::unsetenv("XDG_STATE_HOME");
    return true;
}

AsUser::AsUser(const User& user, mode_t mask, const std::function<std::string()>& action, unsigned seconds) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    // The child is a copy of the test process. It drops its rights, runs action, writes the result
    // to the pipe and ends with _exit, so nothing inherited from the parent is cleaned up twice.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        // Exit status 125 is what wait reports as "exit 125" when the switch of user fails.
        if (!BecomeUser(user, mask)) ::_exit(125);
        ::alarm(seconds);
        std::string result;
        try {
            result = action();
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
        }
        // Loops because a single write may take only part of the result. A failing write ends the
        // loop, and the parent then sees a shortened result.
        for (std::size_t done = 0; done < result.size();) {
            const ssize_t n = ::write(fds[1], result.data() + done, result.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent keeps only the read end. With the write end closed here, read in wait sees end of
    // file once the child exits.
    fd_ = fds[0];
}

AsUser::~AsUser() {
    // Waits for the child if wait was never called, so no child is left unreaped.
    if (pid_ > 0) wait();
}

std::string AsUser::wait() {
    std::string out;
    char buffer[4096];
    // The pipe is drained before waitpid, so a child with a result larger than the pipe buffer can
    // finish writing instead of blocking.
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    ::close(fd_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child stopped by alarm or by another signal gives "killed by signal N" in place of its
    // output.
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) return "exit " + std::to_string(WEXITSTATUS(status));
    return out;
}

std::string RunAs(const User& user, mode_t mask, const std::function<std::string()>& action) {
    return AsUser(user, mask, action).wait();
}

Cue::Cue() {
    if (::pipe(fds_) != 0) throw std::runtime_error("pipe");
}

Cue::~Cue() {
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void Cue::give(char c) const {
    if (::write(fds_[1], &c, 1) != 1) throw std::runtime_error("cue");
}

// A one-byte handoff between processes sharing the pipe. poll is retried when a signal interrupts
// it, and a timeout or error returns 0, so a cue of byte 0 cannot be told apart from none.
char Cue::await(int seconds) const {
    pollfd wait{fds_[0], POLLIN, 0};
    while (::poll(&wait, 1, seconds * 1000) < 0)
        if (errno != EINTR) return 0;
    char c = 0;
    return (wait.revents & POLLIN) && ::read(fds_[0], &c, 1) == 1 ? c : 0;
}

// Turns a thrown exception into its message, so tests can compare outcomes as strings.
std::string Try(const std::function<std::string()>& operation) {
    try {
        return operation();
    } catch (const std::exception& e) {
        return e.what();
    }
}

struct stat Status(const std::string& path) {
    struct stat st {};
    // Uses lstat, so a symbolic link is described, not its target. On failure the mode is 0, so
    // S_ISREG and similar checks are false.
    if (::lstat(path.c_str(), &st) != 0) st.st_mode = 0;
    return st;
}

std::string Mode(const std::string& path) {
    std::ostringstream out;
    const struct stat st = Status(path);
    // Permission bits in octal with no leading zero: 02770 prints as "2770" and 0660 as "660",
    // followed by the group's name, or "?" if the group is unknown.
    out << std::oct << (st.st_mode & 07777);
    const group* g = ::getgrgid(st.st_gid);
    return out.str() + " " + (g ? g->gr_name : "?");
}

ProcessResult RunProgramAs(const User& user, mode_t mask, const std::vector<std::string>& argv, int timeLimit,
                           const std::string& workingFolder, long memoryLimit) {
    char octal[8];
    // A mask of 022 prints as "022" for the shell's umask command.
    std::snprintf(octal, sizeof octal, "%03o", static_cast<unsigned>(mask));
    std::vector<std::string> all = {"/usr/bin/setpriv", "--reuid=" + std::to_string(user.uid),
                                    "--regid=" + std::to_string(user.gid), "--init-groups", "/usr/bin/env"};
    // another user's own state folder is in that user's home; the tests' own user keeps the tests'
    if (user.uid != ::geteuid()) all.insert(all.end(), {"-u", "XDG_STATE_HOME"});
    // "sh" becomes $0, so the program and its arguments appended next are exactly "$@", and exec
    // replaces the shell with the program under the given umask.
    all.insert(all.end(), {"/bin/sh", "-c", std::string("umask ") + octal + " && exec \"$@\"", "sh"});
    all.insert(all.end(), argv.begin(), argv.end());
    return RunProgram(all, -1, timeLimit, workingFolder, memoryLimit);
}

void SharedMachine::SetUp() {
    const auto p1 = FindUser("zzplanner1"), p2 = FindUser("zzplanner2"), p3 = FindUser("zzplanner3"),
               out = FindUser("zzoutsider");
    const group* g = ::getgrnam("zzplanners");
    const gid_t plannersGid = g ? g->gr_gid : 0;  // before the next look-up reuses its answer
    const group* t = ::getgrnam("zzteam");
    // Without root, or without any of the users and groups, the test is skipped instead of failed.
    if (::geteuid() != 0 || !p1 || !p2 || !p3 || !out || !g || !t)
        GTEST_SKIP() << "needs root and the users that tests/planners.sh makes";
    planner1 = *p1, planner2 = *p2, planner3 = *p3, outsider = *out, planners = plannersGid, team = t->gr_gid;
    // The temporary folder must be searchable by the other test users, or none of their paths
    // under it would resolve.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
}

std::string SharedMachine::Folder(const std::string& name, uid_t owner, gid_t group, mode_t mode) {
    const std::string made = dir.file(name);
    // create_directory does not fail on an existing folder, so a repeated name reuses it with the
    // new owner and mode.
    std::filesystem::create_directory(made);
    EXPECT_EQ(::chown(made.c_str(), owner, group), 0);
    // The mode is applied after chown, so the set-group-ID and sticky bits requested, such as
    // 02770, are the final mode.
    EXPECT_EQ(::chmod(made.c_str(), mode), 0);
    return made;
}

std::string SharedMachine::SharedFolder(const std::string& name) { return Folder(name, 0, planners, 02770); }

std::string SharedMachine::OwnFolder(const User& user, const std::string& name) {
    return Folder(name, user.uid, user.gid, 0700);
}

std::string SharedMachine::File(const std::string& path, uid_t owner, gid_t group, mode_t mode,
                                const std::string& bytes) {
    // WriteFile runs as the test process, so chown and chmod then give the file its intended
    // owner, group and mode.
    WriteFile(path, bytes);
    EXPECT_EQ(::chown(path.c_str(), owner, group), 0);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
}

std::string SharedMachine::Installed(const std::string& built) {
    const std::filesystem::path folder = dir.path() / "bin";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(::chmod(folder.c_str(), 0755), 0);
    const std::filesystem::path copy = folder / std::filesystem::path(built).filename();
    // The copy is made once and reused by later calls in the same fixture.
    if (!std::filesystem::exists(copy)) {
        std::filesystem::copy_file(built, copy);
        EXPECT_EQ(::chmod(copy.c_str(), 0755), 0);
    }
    return copy.string();
}

}  // namespace zorozod::test
