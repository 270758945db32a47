// A workstation that several planners share, for tests that act as its
// users: three planners in the group zzplanners, the first two of them also
// a team in the group zzteam, and a user outside both, made by
// tests/planners.sh before these tests run (as root; the tests are skipped
// otherwise). Each test acts as the users in child processes, in folders
// made as planners have them.
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace zorozod::test {

struct User {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
};

std::optional<User> FindUser(const char* name);

inline const User kRoot{"root", 0, 0};

// Takes on the user's identity for good: groups, group, user, umask.
bool BecomeUser(const User& user, mode_t mask);

// A process acting as a user, with `mask` as its umask. What `action`
// returns comes back through a pipe; a child that takes longer than
// `seconds` is ended by an alarm, which its outcome then tells.
class AsUser {
public:
    AsUser(const User& user, mode_t mask, const std::function<std::string()>& action, unsigned seconds = 60);
    ~AsUser();
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;

    // What the action returned, or how the process ended when it did not.
    std::string wait();

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

std::string RunAs(const User& user, mode_t mask, const std::function<std::string()>& action);

// A cue from one process of a test to another: a pipe whose ends every
// process forked after it holds, so that a child waits for its parent, or
// for another child, to reach a point.
class Cue {
public:
    Cue();
    ~Cue();
    Cue(const Cue&) = delete;
    Cue& operator=(const Cue&) = delete;

    void give(char c = '!') const;
    // The next cue given, or 0 when none came within `seconds` (a bound that
    // only a broken run reaches).
    char await(int seconds = 60) const;
    // The descriptor to wait on for it (poll).
    int fd() const { return fds_[0]; }

private:
    int fds_[2] = {-1, -1};
};

// What one operation gave: its result, or the message of its failure.
std::string Try(const std::function<std::string()>& operation);

// The status of the entry itself (a link is not followed); mode 0 when there is none.
struct stat Status(const std::string& path);

// Permission bits in octal and the group's name: "660 zzplanners".
std::string Mode(const std::string& path);

class SharedMachine : public testing::Test {
protected:
    TempDir dir;
    User planner1, planner2, planner3, outsider;
    gid_t planners = 0;
    gid_t team = 0;  // zzteam: planner1 and planner2

    void SetUp() override;

    // A folder as the package makes the settings folder: root, the planners' group, 2770.
    std::string SharedFolder(const std::string& name);
    // A folder of the user's own, mode 0700.
    std::string OwnFolder(const User& user, const std::string& name);
    // A folder of `owner`, with `group` and `mode` (set after the owner, so that the special bits stay).
    std::string Folder(const std::string& name, uid_t owner, gid_t group, mode_t mode);
    // A file of `owner` with `group`, `mode` and `bytes`.
    std::string File(const std::string& path, uid_t owner, gid_t group, mode_t mode, const std::string& bytes);
    // A copy of the built program `built` that every user can run (the build
    // folder may lie where only root can reach it).
    std::string Installed(const std::string& built);
};

// A program run as `user` with `mask` as its umask, as RunProgram runs it.
ProcessResult RunProgramAs(const User& user, mode_t mask, const std::vector<std::string>& argv, int timeLimit = 60,
                           const std::string& workingFolder = {}, long memoryLimit = -1);

}  // namespace zorozod::test
