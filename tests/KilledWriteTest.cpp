// A write killed at any moment (SIGKILL, as a session logged out or a power
// cut would end it) leaves the old file or the new one, never a mix, once
// the same user's next writing command has run; and nothing of it stays
// behind: no journal, no temporary file.
#include "SharedMachine.h"
#include "file/CsvFile.h"
#include "file/ToolBoxFile.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorozod::test {
namespace {

namespace fs = std::filesystem;

AbsenceTable Roster(int rows, const std::string& description) {
    AbsenceTable table;
    for (int i = 0; i < rows; ++i) {
        AbsenceCells row = ValidRow("R" + std::to_string(i), "C" + std::to_string(i));
        row[kDescription] = description;
        table.appendRow(row);
    }
    return table;
}

// A toolbox's bytes without its date line (the third line): what one save
// writes whenever it runs.
std::string WithoutDateLine(const std::string& bytes) {
    std::size_t at = 0;
    for (int line = 0; line < 2 && at != std::string::npos; ++line) at = bytes.find('\n', at + (line ? 1 : 0));
    const std::size_t end = at == std::string::npos ? at : bytes.find('\n', at + 1);
    return at == std::string::npos || end == std::string::npos ? bytes : bytes.substr(0, at) + bytes.substr(end);
}

// Starts `argv` as `user` in `folder` with the state folder `state`, its
// output thrown away; gives its id.
pid_t StartAs(const User& user, const std::vector<std::string>& argv, const std::string& folder,
              const std::string& state) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!BecomeUser(user, 022) || ::chdir(folder.c_str()) != 0) ::_exit(125);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(126);
    }
    return pid;
}

// The journals and their writers' leftovers in the state folder `state`.
std::vector<std::string> Journals(const std::string& state) {
    const fs::path folder = fs::path(state) / "zorozod-editor";
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

class KilledWrite : public SharedMachine {
protected:
    // A state folder of the user's own for this test alone, so that no other
    // test's writes as that user finish this test's killed writes, nor the reverse.
    std::string StateOf(const User& user) { return Folder("state-" + user.name, user.uid, user.gid, 0700); }
    std::vector<std::string> As(const std::string& state, std::vector<std::string> argv) {
        argv.insert(argv.begin(), {"/usr/bin/env", "XDG_STATE_HOME=" + state});
        return argv;
    }

    struct Counts {
        int runs = 0, killed = 0, mixedAfterKill = 0, mixedAfterNextCommand = 0, leftAfterNextCommand = 0;
    };

    // Runs `write` (the tool writing `target` as `user`) `runs` times, each
    // killed at a random moment within a few milliseconds of the first sign
    // of the write (`watched` for `mask`); after each, the same user's next
    // writing command.
    Counts killAtRandom(const User& user, const std::string& tool, const std::vector<std::string>& write,
                        const std::string& target, const std::string& watched, std::uint32_t mask,
                        const std::string& oldBytes, const std::string& newBytes, int runs) {
        Counts counts;
        std::mt19937 rng(20261213);
        const std::string state = StateOf(user);
        const std::string folder = fs::path(target).parent_path().string();
        const std::string scratch = "/home/" + user.name + "/scratch.box";
        const std::string csv = "/home/" + user.name + "/one.csv";
        File(csv, user.uid, user.gid, 0644, FormatCsv(Roster(1, "one"), false));
        for (int run = 0; run < runs; ++run) {
            // The old content back, in the same file.
            {
                const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC);
                EXPECT_EQ(::write(fd, oldBytes.data(), oldBytes.size()), static_cast<ssize_t>(oldBytes.size()));
                ::close(fd);
            }
            const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
            ::inotify_add_watch(watch, watched.c_str(), mask);
            const pid_t writer = StartAs(user, write, folder, state);
            pollfd events{watch, POLLIN, 0};
            if (::poll(&events, 1, 10000) == 1) {
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(rng)));
                if (::kill(writer, SIGKILL) == 0) ++counts.killed;
            }
            int status = 0;
            ::waitpid(writer, &status, 0);
            ::close(watch);
            ++counts.runs;
            const std::string afterKill = WithoutDateLine(ReadFile(target));
            if (afterKill != WithoutDateLine(oldBytes) && afterKill != WithoutDateLine(newBytes))
                ++counts.mixedAfterKill;
            // The same user's next writing command finishes what the kill left.
            const ProcessResult next =
                RunProgramAs(user, 022, As(state, {tool, "import", csv, "-o", scratch}), 60, folder);
            EXPECT_EQ(next.exitCode, 0) << next.err;
            const std::string afterNext = WithoutDateLine(ReadFile(target));
            if (afterNext != WithoutDateLine(oldBytes) && afterNext != WithoutDateLine(newBytes)) {
                ++counts.mixedAfterNextCommand;
                ADD_FAILURE() << "run " << run << " left a file that is neither the old nor the new one";
            }
            std::vector<std::string> left = Journals(state);
            for (const auto& e : fs::directory_iterator(folder))
                if (e.path().filename().string().front() == '.') left.push_back(e.path().string());
            if (!left.empty()) {
                ++counts.leftAfterNextCommand;
                ADD_FAILURE() << "left after run " << run << ": " << left.front();
            }
        }
        return counts;
    }
};

// A transaction code report that adds `rows` absences, each of its own
// 2-char code of two bytes.
std::string AddingReport(int rows) {
    std::string report = "#HEADINGBEGIN#\r\nTRANSACTION CODE REPORT\r\n#\r\n";
    for (int i = 0; i < rows; ++i) {
        std::string line(141, ' ');
        const std::string three = "A" + std::to_string(i % 100);
        line.replace(0, three.size(), three);
        line[6] = 'P';
        line.replace(26, 5, "07:30");
        line.replace(59, 20, "Added by the report ");
        line[80] = static_cast<char>('A' + i % 26);
        line[81] = static_cast<char>('!' + i / 26 % 90);
        line.replace(130, 5, "08:00");
        line.replace(136, 5, "17:00");
        report += line + "\r\n";
    }
    return report + "#END OF REPORT\r\n";
}

TEST_F(KilledWrite, AKilledWriteLeavesTheOldFileOrTheNewOneAndNothingElse) {
    const std::string tool = Installed(ZOROZOD_EXE);
    const std::string home = "/home/" + planner2.name;
    // The writing commands, each with the file it writes over (named in
    // the folder), the old content and the command's inputs.
    const std::string before = FormatToolBoxFile(Roster(20000, "the list before"), "09-12-2007 08:00:00");
    const std::string csv = File(home + "/next.csv", planner2.uid, planner2.gid, 0644,
                                 FormatCsv(Roster(20000, "the list after the import, longer than before"), false));
    const std::string box = File(home + "/one.box", planner2.uid, planner2.gid, 0644,
                                 FormatToolBoxFile(Roster(1, "one"), "09-12-2007 08:00:00"));
    const std::string report = File(home + "/codes.LIS", planner2.uid, planner2.gid, 0644, AddingReport(20000));
    const std::string list = File(home + "/list.box", planner2.uid, planner2.gid, 0644,
                                  FormatToolBoxFile(Roster(20000, "the list to export"), "09-12-2007 08:00:00"));
    struct Command {
        std::string name, file, oldBytes;
        std::function<std::vector<std::string>(const std::string& target)> argv;
    };
    const std::vector<Command> commands = {
        {"import", "roster.box", before,
         [&](const std::string& t) {
             return std::vector<std::string>{tool, "import", csv, "-o", t};
         }},
        // a toolbox written as the run's rows are made
        {"sync", "roster.box", before,
         [&](const std::string& t) { return std::vector<std::string>{tool, "sync", box, report, "-o", t}; }},
        // a CSV written as the toolbox is read
        {"export", "list.csv", FormatCsv(Roster(20000, "the list before"), false),
         [&](const std::string& t) {
             return std::vector<std::string>{tool, "export", list, "-o", t};
         }},
    };
    struct Case {
        std::string name;
        std::function<std::string(const std::string& command)> prepare;  // gives the folder of the file to write
        std::uint32_t mask;                                              // what first shows the write
    };
    const std::vector<Case> cases = {
        // the planner's own file: a new file renamed over it
        {"renamed into place",
         [&](const std::string& c) { return Folder("own-" + c, planner2.uid, planner2.gid, 0755); }, IN_CREATE},
        // a colleague's file in a folder the planner cannot write: written in place
        {"written in place",
         [&](const std::string& c) { return Folder("colleague-" + c, planner1.uid, planners, 02755); }, IN_MODIFY},
    };
    for (const Command& command : commands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(command.name + ", " + c.name);
            const std::string folder = c.prepare(command.name);
            const std::string target = folder + "/" + command.file;
            File(target, c.mask == IN_CREATE ? planner2.uid : planner1.uid, planners, 0664, command.oldBytes);
            // the new content, as the command writes it (its date line aside)
            const ProcessResult once = RunProgramAs(planner2, 022, command.argv(target), 60, folder);
            ASSERT_EQ(once.exitCode, 0) << once.err;
            const std::string newBytes = ReadFile(target);
            ASSERT_NE(WithoutDateLine(newBytes), WithoutDateLine(command.oldBytes));
            const std::string watched = c.mask == IN_CREATE ? folder : target;
            const Counts counts = killAtRandom(planner2, tool, command.argv(target), target, watched, c.mask,
                                               command.oldBytes, newBytes, 200);
            EXPECT_EQ(counts.mixedAfterNextCommand, 0);
            EXPECT_EQ(counts.leftAfterNextCommand, 0);
            // the writes were really cut off: most kills came inside the write
            EXPECT_GT(counts.killed, 100) << counts.killed << " of " << counts.runs << " runs killed";
            std::printf(
                "[ counts   ] %s, %s: %d runs, %d killed, %d mixed files after the kill, %d after the next command\n",
                command.name.c_str(), c.name.c_str(), counts.runs, counts.killed, counts.mixedAfterKill,
                counts.mixedAfterNextCommand);
        }
    }
}

}  // namespace
}  // namespace zorozod::test

namespace zorozod::test {
namespace {

TEST_F(KilledWrite, AJournalPlantedAsALinkOrByAnotherUserIsNeverActedOn) {
    const std::string tool = Installed(ZOROZOD_EXE);
    const std::string folder = Folder("own", planner2.uid, planner2.gid, 0755);
    const std::string target = File(folder + "/roster.box", planner2.uid, planner2.gid, 0644, "CVToolBox\r\nmine\r\n");
    const struct stat st = Status(target);
    // what a journal of a killed write in place would say: the old bytes, another user's lines
    const std::string journal = "zorozod write journal 1\nkind in-place\nwriter 999999 1\npath " + target + "\nfile " +
                                std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) +
                                "\nold 23 1\nnew 1 1\n--\n#!/bin/sh\necho planted\n";
    const std::string csv = File("/home/" + planner2.name + "/one.csv", planner2.uid, planner2.gid, 0644,
                                 FormatCsv(Roster(1, "one"), false));
    const std::string base = StateOf(planner2);
    const fs::path state = fs::path(base) / "zorozod-editor";
    // the state folder as the planner's first write made it
    ASSERT_EQ(
        RunProgramAs(planner2, 022, As(base, {tool, "import", csv, "-o", folder + "/first.box"}), 60, folder).exitCode,
        0);
    ASSERT_TRUE(fs::is_directory(state));
    EXPECT_EQ(Status(state.string()).st_mode & 07777, 0700u);
    struct Plant {
        std::string name;
        std::function<void(const std::string& path)> plant;
    };
    const std::string elsewhere = File(dir.file("planted.journal"), planner1.uid, planner1.gid, 0644, journal);
    const std::vector<Plant> plants = {
        {"a journal of another user's",
         [&](const std::string& p) { File(p, planner1.uid, planner1.gid, 0644, journal); }},
        {"a link to a journal", [&](const std::string& p) { fs::create_symlink(elsewhere, p); }},
        {"a journal with a second name",
         [&](const std::string& p) {
             File(p, planner2.uid, planner2.gid, 0600, journal);
             fs::create_hard_link(p, state / "second name");
         }},
    };
    for (const Plant& p : plants) {
        SCOPED_TRACE(p.name);
        const std::string planted = (state / "write-999999-1-1.journal").string();
        p.plant(planted);
        const ProcessResult next =
            RunProgramAs(planner2, 022, {tool, "import", csv, "-o", folder + "/x.box"}, 60, folder);
        EXPECT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(next.err, "");  // nothing was put back
        EXPECT_EQ(ReadFile(target), "CVToolBox\r\nmine\r\n");
        EXPECT_TRUE(fs::exists(fs::symlink_status(planted)));  // left alone
        fs::remove(planted);
        fs::remove(state / "second name");
    }
}

}  // namespace
}  // namespace zorozod::test
