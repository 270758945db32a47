// The settings store and the editor on a workstation that several planners
// share: the store shared by the group whatever the umask, a user outside
// it, what a hostile member of the group could plant in the settings folder,
// and the real editor started and closed as each user against each of those.
#include "SharedMachine.h"
#include "base/Error.h"
#include "settings/FileSettingsStore.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorozod::test {
namespace {

// A session of a planner's editor on the store, as one line of outcomes:
// opening the key, reading "X" and "Last Dir", writing "Last Dir".
std::string Session(const std::string& path, const std::string& lastDir) {
    FileSettingsStore store(path);
    // The session's line always has four fields joined by '|': whether openKey succeeded, the
    // integer "X", the text "Last Dir", then the write of "Last Dir". Each step after the first
    // runs through Try, so a thrown failure becomes its message in that field and the later steps
    // still run; expected strings in the tests depend on this order.
    std::string line = store.openKey() ? "open" : "not open";
    line += "|" + Try([&] { return std::to_string(store.readInteger("X")); });
    line += "|" + Try([&] { return store.readText("Last Dir"); });
    line += "|" + Try([&] {
                store.writeText("Last Dir", lastDir);
                return std::string("written");
            });
    return line;
}

class SharedStore : public SharedMachine {
protected:
    std::string folder, path;

    // Each test gets a fresh folder made by SharedFolder and a store path inside it, so no store
    // carries over from another test.
    void SetUp() override {
        SharedMachine::SetUp();
        // The base SetUp may skip the test (it needs root and the prepared users); returning here
        // keeps a skipped test from making folders.
        if (IsSkipped()) return;
        folder = SharedFolder("store");
        path = folder + "/settings.reg";
    }

    // A store holding these values, written by `user` through the store.
    void Prepare(const std::string& store, const User& user, const std::vector<StoredValue>& values) {
        // The values are written in a child acting as `user` with umask 022, each through
        // writeInteger or writeText by its type. The child returns "ok" only after openKey
        // succeeded, so a store that could not be opened fails this expectation with "not open"
        // instead of leaving an empty store behind.
        EXPECT_EQ(RunAs(user, 022,
                        [&] {
                            FileSettingsStore s(store);
                            if (!s.openKey()) return std::string("not open");
                            for (const StoredValue& v : values) {
                                if (v.type == StoredValue::Type::Integer) s.writeInteger(v.name, v.integer);
                                else s.writeText(v.name, v.text);
                            }
                            return std::string("ok");
                        }),
                  "ok");
    }
};

// Builds a StoredValue from its name, type, integer and text in that order; Int leaves the text
// empty, and Text below leaves the integer 0.
StoredValue Int(const std::string& name, std::int32_t v) { return {name, StoredValue::Type::Integer, v, {}}; }
StoredValue Text(const std::string& name, const std::string& v) { return {name, StoredValue::Type::Text, 0, v}; }

TEST_F(SharedStore, EveryPlannerOfTheGroupWritesTheStoreWhateverTheirUmask) {
    // root starts first (the installation's own check, or the start script), then each planner with a umask
    // that would keep everybody else out of a file made the ordinary way
    EXPECT_EQ(RunAs(kRoot, 022, [&] { return Session(path, "/root.box"); }),
              "open|Failed to get data for 'X'||written");
    // Each session reads the "Last Dir" that the previous user wrote: root's, then planner1's
    // under umask 077, then planner2's. This chain shows each planner read the other's write. "X"
    // is not stored until the next step, so reading it fails in these three sessions.
    EXPECT_EQ(RunAs(planner1, 077, [&] { return Session(path, "/home/p1/Pilots.box"); }),
              "open|Failed to get data for 'X'|/root.box|written");
    EXPECT_EQ(RunAs(planner2, 077, [&] { return Session(path, "/home/p2/Cabin.box"); }),
              "open|Failed to get data for 'X'|/home/p1/Pilots.box|written");
    // planner1, under umask 027, stores X = 100 and reads back planner2's "Last Dir". The session
    // that follows therefore sees "100" for X.
    EXPECT_EQ(RunAs(planner1, 027,
                    [&] {
                        FileSettingsStore store(path);
                        store.openKey();
                        store.writeInteger("X", 100);
                        return store.readText("Last Dir");
                    }),
              "/home/p2/Cabin.box");
    EXPECT_EQ(RunAs(planner2, 077, [&] { return Session(path, "/home/p2/Pilots.box"); }),
              "open|100|/home/p2/Cabin.box|written");
    // every file of the store stays the group's, and nothing else is left in the folder
    EXPECT_EQ(Mode(path), "660 zzplanners");
    // The file's owner is planner2, the last to write it, while its mode and group stay "660
    // zzplanners".
    EXPECT_EQ(Status(path).st_uid, planner2.uid);
    EXPECT_EQ(std::filesystem::path(folder), std::filesystem::path(path).parent_path());
    std::vector<std::string> entries;
    // The folder should list only settings.reg after all these writes, with no lock or temporary
    // file left in it.
    for (const auto& e : std::filesystem::directory_iterator(folder)) entries.push_back(e.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, std::vector<std::string>{"settings.reg"});
}

TEST_F(SharedStore, AUserOutsideTheGroupHasAStoreThatCannotBeOpened) {
    // planner1 makes a full store, so the outsider's failures below come from access rights and
    // not from a missing file.
    Prepare(path, planner1, {Int("X", 100), Int("Y", 250), Int("W", 700), Int("H", 450), Text("Last Dir", "/p1.box")});
    const std::string before = ReadFile(path);
    // The outsider cannot open the key, so both reads and the write fail, each with its own
    // message.
    EXPECT_EQ(
        RunAs(outsider, 022, [&] { return Session(path, "/mine.box"); }),
        "not open|Failed to get data for 'X'|Failed to get data for 'Last Dir'|Failed to set data for 'Last Dir'");
    // Reading the startup settings from a store that cannot be opened gives the values 30 30 600
    // 400, a backup date of 0/0/0 and an empty last folder. A write through SettingsKey fails as
    // well.
    EXPECT_EQ(RunAs(outsider, 022,
                    [&] {
                        FileSettingsStore store(path);
                        const StartupSettings s = ReadStartupSettings(store);
                        std::ostringstream out;
                        out << s.x << " " << s.y << " " << s.w << " " << s.h << " " << s.backupDay << "/"
                            << s.backupMonth << "/" << s.backupYear << " '" << s.lastDir << "' " << Try([&] {
                                   SettingsKey key(store);
                                   key->writeInteger("Last Backup D", 12);
                                   return std::string("written");
                               });
                        return out.str();
                    }),
              "30 30 600 400 0/0/0 '' Failed to set data for 'Last Backup D'");
    // Comparing the bytes with those read before shows the outsider's attempts changed nothing.
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(SharedStore, ALinkPlantedInTheFolderIsNeverFollowed) {
    struct Case {
        std::string entry;    // the store's name for it
        std::string outcome;  // the victim's session
    };
    // A link named settings.reg makes the victim refuse the store. Links under the .lock and .tmp
    // names leave the session normal, with planner1's values read and the write made.
    const std::vector<Case> cases = {
        {"settings.reg",
         "not open|Failed to get data for 'X'|Failed to get data for 'Last Dir'|"
         "Failed to set data for 'Last Dir'"},
        {"settings.reg.lock", "open|100|/p1.box|written"},  // a name the store has no use for
        {"settings.reg.tmp", "open|100|/p1.box|written"},
    };
    // The link targets lie in planner2's own 0700 folder. Following a link there would change or
    // create a file that only the victim can reach.
    const std::string victimFolder = OwnFolder(planner2, "victim");
    int n = 0;
    // Every victim (planner2 and root), every entry name, and a target that exists or does not: 2
    // × 3 × 2 = 12 runs. `n` numbers each run's store folder and its target file.
    for (const User& victim : {planner2, kRoot}) {
        for (const Case& c : cases) {
            for (const bool targetExists : {true, false}) {
                SCOPED_TRACE(victim.name + ", " + c.entry + (targetExists ? ", to a file" : ", to no file yet"));
                // A fresh store folder for each run, so a link planted in an earlier run cannot
                // affect a later one.
                const std::string store = SharedFolder("case" + std::to_string(++n)) + "/settings.reg";
                Prepare(store, planner1, {Int("X", 100), Text("Last Dir", "/p1.box")});
                const std::string target = victimFolder + "/.profile" + std::to_string(n);
                if (targetExists) {
                    WriteFile(target, "the victim's own\n");
                    // The existing target belongs to planner2, so any write through the link would
                    // land in the victim's own file.
                    ASSERT_EQ(::chown(target.c_str(), planner2.uid, planner2.gid), 0);
                }
                // The planted entry sits beside the store in its folder, under the name the case
                // gives.
                const std::string planted = std::filesystem::path(store).parent_path() / c.entry;
                EXPECT_EQ(
                    RunAs(planner1, 022,
                          [&] {
                              ::unlink(planted.c_str());
                              // planner1, a member of the group, first removes whatever has that
                              // name; for settings.reg this is the prepared store itself. She then
                              // makes the symbolic link in the group's folder. "planted" confirms
                              // the link exists before the victim runs.
                              return std::string(::symlink(target.c_str(), planted.c_str()) == 0 ? "planted" : "no");
                          }),
                    "planted");
                // The victim runs with umask 077, the strictest case for the group's access to
                // anything the session creates.
                EXPECT_EQ(RunAs(victim, 077, [&] { return Session(store, "/victim.box"); }), c.outcome);
                // The target keeps its bytes, or is not created when it did not exist; either
                // change would mean the store followed the link.
                if (targetExists) {
                    EXPECT_EQ(ReadFile(target), "the victim's own\n");
                } else {
                    EXPECT_FALSE(std::filesystem::exists(target));
                }
                // For the .tmp name, the planted link is gone (mode 0 means no entry) and the
                // victim's value is in the store's own text.
                if (c.entry == "settings.reg.tmp") {
                    // the stale name was cleared and the value went into the store itself
                    EXPECT_EQ(Status(planted).st_mode, 0u);
                    EXPECT_NE(ReadFile(store).find("\"Last Dir\"=\"/victim.box\""), std::string::npos);
                }
            }
        }
    }
}

TEST_F(SharedStore, AHardLinkPlantedInTheFolderLeavesItsFileAsItWas) {
    // A member of the group who is also the victim's teammate links a team
    // file of the victim's (which the team may read and write) into the
    // settings folder under each name the store uses.
    const std::string teamFolder = Folder("team", 0, team, 03770);
    const std::string bytes = "CVToolBox\r\nthe team's roster\r\n";
    int n = 0;
    // Each run plants the link under one of the names the store uses: the lock, the temporary
    // file, then the store itself.
    for (const std::string entry : {"settings.reg.lock", "settings.reg.tmp", "settings.reg"}) {
        SCOPED_TRACE(entry);
        const std::string store = SharedFolder("links" + std::to_string(++n)) + "/settings.reg";
        // planner3 makes the store. She is not in zzteam, so the store holds nothing of the
        // team's.
        Prepare(store, planner3, {Int("X", 100), Text("Last Dir", "/p3.box")});
        // The victim's file belongs to planner1 with group zzteam and mode 0660, so planner2 can
        // reach it as her teammate.
        const std::string victims =
            File(teamFolder + "/Roster" + std::to_string(n) + ".box", planner1.uid, team, 0660, bytes);
        const struct stat before = Status(victims);
        const std::string planted = std::filesystem::path(store).parent_path() / entry;
        // planner2, in both groups, hard-links the team file into the settings folder. On failure
        // the child returns strerror's text, so the expectation shows why.
        EXPECT_EQ(RunAs(planner2, 022,
                        [&] {
                            ::unlink(planted.c_str());
                            return std::string(::link(victims.c_str(), planted.c_str()) == 0 ? "planted"
                                                                                             : std::strerror(errno));
                        }),
                  "planted");
        // planner1 owns the linked file, so her session has every right over it. Only the store's
        // own checks can keep it unchanged.
        const std::string session = RunAs(planner1, 077, [&] { return Session(store, "/victim.box"); });
        // The field after the last '|' is the write's outcome; with the team file as settings.reg,
        // the write must fail.
        if (entry == "settings.reg") {
            // a store file with another name is not the store's own
            EXPECT_EQ(session.substr(session.rfind('|') + 1), "Failed to set data for 'Last Dir'") << session;
        }
        // Owner, group, mode and bytes of the team file must all be as before. A group change
        // would hand the file to zzplanners.
        const struct stat after = Status(victims);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid) << "the victim's file went to another group: " << Mode(victims);
        EXPECT_EQ(after.st_mode, before.st_mode) << Mode(victims);
        EXPECT_EQ(ReadFile(victims), bytes);
    }
}

TEST_F(SharedStore, AHostileStoreFileIsRefusedAtOnceAndLeftAsItIs) {
    const std::string refused =
        "not open|Failed to get data for 'X'|Failed to get data for 'Last Dir'|Failed to set data for 'Last Dir'";
    // A short valid store text, used as the start of the oversized files so that they are refused
    // for their size and not for their content.
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostrelle\\ZoroZod Edit]\n\"X\"=dword:00000064\n";
    struct Case {
        std::string name;
        std::function<void(const std::string&)> plant;
    };
    const std::vector<Case> cases = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0660), 0); }},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a 1 GiB file",
         [&](const std::string& p) {
             WriteFile(p, key);
             // The file is extended to 1 << 30 bytes (1 GiB), so reading it whole would be costly;
             // the store must refuse it without doing so.
             std::filesystem::resize_file(p, std::uintmax_t{1} << 30);
         }},
        {"a key padded past 1 MiB", [&](const std::string& p) { WriteFile(p, key + std::string(1 << 20, '\n')); }},
        {"somebody's binary file",
         [](const std::string& p) {
             // The literal is split after "\x7f" so that the following "E" is not read as part of
             // the hex escape. The explicit length of 7 keeps the embedded NUL.
             WriteFile(p, std::string("\x7f"
                                      "ELF\0\x01\x02",
                                      7));
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string store = SharedFolder("hostile" + std::to_string(++n)) + "/settings.reg";
        // The test process plants the entry before the planner's session runs.
        c.plant(store);
        const struct stat before = Status(store);
        EXPECT_EQ(RunAs(planner2, 022, [&] { return Session(store, "/p2.box"); }), refused);
        const struct stat after = Status(store);
        // Same mode, size and inode: the hostile entry was neither rewritten, truncated nor
        // replaced.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

// A lock on the store's folder that another planner's process holds until it is ended.
class HeldLock {
public:
    // The child takes the planner's identity and opens the store's folder. It holds an exclusive
    // flock on the folder, signals the parent with one byte through the pipe, and then waits until
    // it is killed.
    HeldLock(const User& holder, const std::string& storePath) {
        const std::string folder = std::filesystem::path(storePath).parent_path().string();
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            // 125 marks a child that could not take the holder's identity, before it tries to lock
            // anything.
            if (!BecomeUser(holder, 022)) ::_exit(125);
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            if (::write(fds[1], "L", 1) != 1) ::_exit(1);
            // The lock belongs to the open descriptor, so the child keeps it until the
            // destructor's SIGKILL ends the process.
            for (;;) ::pause();
        }
        ::close(fds[1]);
        char c = 0;
        // The parent closes its write end before reading. A child that exits without writing then
        // makes read return 0 and locked() false, instead of blocking.
        locked_ = ::read(fds[0], &c, 1) == 1;
        ::close(fds[0]);
    }
    // The holder is killed and reaped, which releases the lock and leaves no zombie behind.
    ~HeldLock() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

TEST_F(SharedStore, ALockHeldForEverMakesWritesFailAfterABoundedWait) {
    Prepare(path, planner1, {Int("X", 100), Text("Last Dir", "/p1.box")});
    const std::string before = ReadFile(path);
    // planner1 holds the lock on the store's folder for the whole rest of the test.
    HeldLock lock(planner1, path);
    ASSERT_TRUE(lock.locked());
    // reads take no lock; the write gives up
    EXPECT_EQ(RunAs(planner2, 022, [&] { return Session(path, "/p2.box"); }),
              "open|100|/p1.box|Failed to set data for 'Last Dir'");
    EXPECT_EQ(ReadFile(path), before);
    // a store still to be made cannot be made while the lock is held
    const std::string other = SharedFolder("unmade") + "/settings.reg";
    HeldLock otherLock(planner1, other);
    ASSERT_TRUE(otherLock.locked());
    EXPECT_EQ(
        RunAs(planner2, 022, [&] { return Session(other, "/p2.box"); }),
        "not open|Failed to get data for 'X'|Failed to get data for 'Last Dir'|Failed to set data for 'Last Dir'");
    // No store file was made while another process held the lock.
    EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(SharedStore, TwoPlannersWritingAtOnceLoseNothing) {
    Prepare(path, planner1, {});
    // Each writer makes 100 integer writes, each followed by a write of "Last Dir", so the two
    // children rewrite the store many times over.
    constexpr int kWrites = 100;
    auto writer = [&](const std::string& prefix) {
        // `prefix` is captured by value because writer's parameter is gone by the time the child
        // runs the action.
        return [&, prefix] {
            FileSettingsStore store(path);
            if (!store.openKey()) return std::string("not open");
            for (int i = 0; i < kWrites; ++i) {
                store.writeInteger(prefix + std::to_string(i), i);
                store.writeText("Last Dir", prefix);
            }
            return std::string("done");
        };
    };
    // Both children are created before either is waited on, so their writes can overlap; the
    // umasks 077 and 022 also differ.
    AsUser first(planner1, 077, writer("P1-"));
    AsUser second(planner2, 022, writer("P2-"));
    EXPECT_EQ(first.wait(), "done");
    EXPECT_EQ(second.wait(), "done");
    FileSettingsStore store(path);
    ASSERT_TRUE(store.openKey());
    // Every "P1-i" and "P2-i" reads back as i, so neither writer lost a value that the other had
    // written.
    for (const std::string prefix : {"P1-", "P2-"})
        for (int i = 0; i < kWrites; ++i) EXPECT_EQ(store.readInteger(prefix + std::to_string(i)), i);
    EXPECT_EQ(Mode(path), "660 zzplanners");
}

TEST_F(SharedStore, AMemberWhoKeepsDeletingTheLockMakesNoWriteGetLost) {
    // Two planners write values of their own while a third member of the
    // group deletes the lock file as fast as she can, and makes it anew:
    // every write that did not fail is in the store at the end.
    Prepare(path, planner1, {});
    constexpr int kWrites = 300;
    auto writer = [&](const std::string& prefix) {
        return [&, prefix] {
            FileSettingsStore store(path);
            if (!store.openKey()) return std::string("not open");
            // Only the names of writes that did not throw are collected. A write may fail while
            // the lock file is being deleted, but a write that succeeded must stay in the store.
            std::string written;
            for (int i = 0; i < kWrites; ++i) {
                const std::string name = prefix + std::to_string(i);
                try {
                    store.writeInteger(name, i);
                    written += name + " ";
                } catch (const ZoroZodError&) {
                }
            }
            return written;
        };
    };
    Cue stop;
    // planner3, with umask 007, keeps deleting the lock file and making it anew with O_EXCL until
    // the cue comes. She counts each deletion that succeeded.
    AsUser deleter(planner3, 007, [&] {
        // each time a new lock file of her own takes the place of the one a writer may hold
        const std::string lock = path + ".lock";
        long deleted = 0;
        pollfd stopped{stop.fd(), POLLIN, 0};
        // poll with a timeout of 0 only checks whether the cue has arrived, so the loop never
        // blocks.
        while (::poll(&stopped, 1, 0) == 0) {
            if (::unlink(lock.c_str()) == 0) ++deleted;
            ::close(::open(lock.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660));
        }
        return std::to_string(deleted);
    });
    AsUser first(planner1, 077, writer("P1-"));
    AsUser second(planner2, 022, writer("P2-"));
    // Both writers finish before the cue is given, so the deletions go on through every write.
    const std::string written = first.wait() + second.wait();
    stop.give();
    const std::string deleted = deleter.wait();
    // The store's text is parsed directly, without the store and its lock, so the check reads
    // exactly what was written.
    const auto values = ParseSettingsText(ReadFile(path));
    ASSERT_TRUE(values.has_value());
    std::map<std::string, std::int32_t> stored;
    for (const StoredValue& v : *values) stored[v.name] = v.integer;
    int count = 0, lost = 0;
    std::string names;
    std::istringstream each(written);
    for (std::string name; each >> name; ++count) {
        const auto found = stored.find(name);
        // The three characters skipped are the "P1-" or "P2-" prefix: "P2-17" must hold 17.
        if (found != stored.end() && found->second == std::stoi(name.substr(3))) continue;
        ++lost;
        names += " " + name;
    }
    // At least one write must have succeeded, or a lost count of 0 would prove nothing.
    EXPECT_GT(count, 0) << written;
    EXPECT_EQ(lost, 0) << lost << " of the " << count << " values written without a failure are not in the store"
                       << " (the lock file was deleted " << deleted << " times):" << names;
}

#ifdef ZOROZOD_EDITOR_PROBE

// The editor (`probe`, a copy the users can reach wherever the build is)
// started as `user` (umask 077) on the store `store`, with a time limit that
// only a hang reaches.
ProcessResult StartEditor(const std::string& probe, const User& user, const std::string& home,
                          const std::string& store) {
    // setpriv sets the user's real and effective ids and groups. sh then sets umask 077 and
    // replaces itself with env, where "sh" becomes $0 and the rest becomes "$@". env -i starts the
    // editor with only the offscreen platform and the user's own folder for HOME and the XDG
    // folders.
    std::vector<std::string> argv = {"/usr/bin/setpriv",
                                     "--reuid=" + std::to_string(user.uid),
                                     "--regid=" + std::to_string(user.gid),
                                     "--init-groups",
                                     "/bin/sh",
                                     "-c",
                                     "umask 077 && exec \"$@\"",
                                     "sh",
                                     "/usr/bin/env",
                                     "-i",
                                     "QT_QPA_PLATFORM=offscreen",
                                     "HOME=" + home,
                                     "XDG_RUNTIME_DIR=" + home,
                                     "XDG_CACHE_HOME=" + home};
    // env -i drops the whole environment, so sanitizer options set for the test are passed through
    // by name.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) argv.push_back(std::string(name) + "=" + value);
    argv.push_back(probe);
    argv.push_back(store);
    return RunProgram(argv, -1, 60);
}

TEST_F(SharedStore, TheEditorStartsAndClosesForEveryUserAndEveryHostileStore) {
    const std::string probe = Installed(ZOROZOD_EDITOR_PROBE);
    // a placement wholly on the offscreen platform's one screen (800 x 800), frame included
    const std::vector<StoredValue> full = {Int("X", 90),
                                           Int("Y", 250),
                                           Int("W", 700),
                                           Int("H", 450),
                                           Int("Last Backup D", 11),
                                           Int("Last Backup M", 12),
                                           Int("Last Backup Y", 2026)};
    auto withLastDir = [&](const std::string& lastDir) {
        auto values = full;
        values.push_back(Text("Last Dir", lastDir));
        return values;
    };
    // The editor's output line holds the placement and then the title after '|'. "defaults" is the
    // placement used when the store gives nothing.
    const std::string untitled = "|ZoroZod Editor - Untitled";
    const std::string defaults = "30 30 600 400" + untitled;
    const std::string stored = "90 250 700 450" + untitled;
    // The FIFO lies in the test's own folder and is open to all (0666). A "Last Dir" that names it
    // must not make the editor block.
    const std::string lastDirFifo = dir.file("fifo.box");
    ASSERT_EQ(::mkfifo(lastDirFifo.c_str(), 0666), 0);
    struct Case {
        std::string name;
        const User* user;
        std::function<void(const std::string& store)> prepare;
        std::string shown;  // placement and title
        bool storeKept;     // the store file is as it was before the editor ran
    };
    // The case "a lock held for ever" fills this from its prepare step, and the loop releases it
    // right after the editor run.
    std::unique_ptr<HeldLock> held;
    const std::vector<Case> cases = {
        {"the first planner", &planner1, [](const std::string&) {}, defaults, false},
        {"the second planner", &planner2, [&](const std::string& s) { Prepare(s, planner1, full); }, stored, false},
        {"a user outside the group", &outsider, [&](const std::string& s) { Prepare(s, planner1, full); }, defaults,
         true},
        {"a FIFO as the store", &planner2, [](const std::string& s) { ASSERT_EQ(::mkfifo(s.c_str(), 0660), 0); },
         defaults, true},
        {"a folder as the store", &planner2, [](const std::string& s) { std::filesystem::create_directory(s); },
         defaults, true},
        {"a 1 GiB store", &planner2,
         [&](const std::string& s) {
             WriteFile(s, FormatSettingsText(full));
             std::filesystem::resize_file(s, std::uintmax_t{1} << 30);
         },
         defaults, true},
        {"a lock held for ever", &planner2,
         [&](const std::string& s) { held = std::make_unique<HeldLock>(planner1, s); }, defaults, true},
        {"Last Dir naming /dev/zero", &planner2,
         [&](const std::string& s) { Prepare(s, planner1, withLastDir("/dev/zero")); }, stored, false},
        {"Last Dir naming a FIFO", &planner2,
         [&](const std::string& s) { Prepare(s, planner1, withLastDir(lastDirFifo)); }, stored, false},
        {"Last Dir naming a folder", &planner2,
         [&](const std::string& s) { Prepare(s, planner1, withLastDir("/tmp")); }, stored, false},
        {"a placement off every screen and larger than them", &planner2,
         [&](const std::string& s) {
             Prepare(s, planner1, {Int("X", INT32_MIN), Int("Y", INT32_MIN), Int("W", INT32_MAX), Int("H", INT32_MAX)});
         },
         "0 0 796 796" + untitled, false},  // the offscreen platform's one screen, less the frame
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string store = SharedFolder("editor" + std::to_string(++n)) + "/settings.reg";
        // Each case gets a home folder of its user's own, numbered like its store folder.
        const std::string home = OwnFolder(*c.user, "home" + std::to_string(n));
        c.prepare(store);
        const struct stat before = Status(store);
        // The text is captured only for regular files under 4096 bytes. Opening the FIFO would
        // block, and the 1 GiB store is too large to read.
        const std::string beforeText = S_ISREG(before.st_mode) && before.st_size < 4096 ? ReadFile(store) : "";
        const ProcessResult run = StartEditor(probe, *c.user, home, store);
        // The lock is released as soon as the editor has closed, so later cases run without it.
        held.reset();
        ASSERT_FALSE(run.timedOut) << run.out << run.err;
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::istringstream out(run.out);
        std::string word, placement;
        long long shownAfter = -1, peakKb = -1;
        // The output begins "shown <milliseconds> <placement|title>" and then gives "peak <KiB>";
        // each part is read in that order.
        out >> word >> shownAfter;
        std::getline(out >> std::ws, placement);
        EXPECT_EQ(word, "shown") << run.out << run.err;
        EXPECT_EQ(placement, c.shown);
        // a bound only a hang or a wait without end reaches (the lock wait is 2 s)
        EXPECT_LT(shownAfter, 10000);
        out >> word >> peakKb;
        EXPECT_EQ(word, "peak");
        EXPECT_LT(peakKb, 1 << 20) << "no store is read whole";  // KiB: less than the 1 GiB store
        const struct stat after = Status(store);
        // A refused store keeps its inode and size, and its bytes when they were captured.
        if (c.storeKept) {
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_size, before.st_size);
            if (!beforeText.empty()) {
                EXPECT_EQ(ReadFile(store), beforeText);
            }
        } else {
            // the placement was stored at close, by this user, for the group
            EXPECT_EQ(after.st_uid, c.user->uid);
            // At close the editor stored the placement: the file belongs to the user who ran it,
            // with "660 zzplanners", and holds a "W" value.
            EXPECT_EQ(Mode(store), "660 zzplanners");
            const auto values = ParseSettingsText(ReadFile(store));
            ASSERT_TRUE(values.has_value());
            EXPECT_TRUE(
                std::any_of(values->begin(), values->end(), [](const StoredValue& v) { return v.name == "W"; }));
        }
    }
}

#endif

}  // namespace
}  // namespace zorozod::test
