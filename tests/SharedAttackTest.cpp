// What one planner of a shared workstation can do to another, and what it
// must come to. A teammate who shares a team folder with the victim puts
// something else at the name of a toolbox while the victim's tool or editor
// works on it: a link to the victim's own .bashrc, or another file. A member
// of the settings group names a file of hers as "Last Dir" and turns it into
// such a link once the victim's editor has opened it. Links are planted where
// a save or its daily backup goes, and "Last Dir" names a file larger than
// memory. Each time the victim's own files stay as they were: a save writes
// only the file it checked, and follows a link only when the saver or root
// made it.
#include "DocumentSupport.h"
#include "SharedMachine.h"
#include "base/Descriptor.h"
#include "base/TextLines.h"
#include "file/ToolBoxFile.h"
#include "settings/FileSettingsStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace zorozod::test {
namespace {

namespace fs = std::filesystem;

const std::string kBashrc = "# zzplanner1's shell start-up\nexport EDITOR=vi\nalias ll='ls -l'\n";
const std::string kReport = std::string(ZOROZOD_FIXTURES) + "/sync/merge/report.LIS";

// A roster of `rows` absences, no two of which share a code (a team's list
// is long: the tool and the editor take a while over it).
AbsenceTable Roster(int rows) {
    AbsenceTable table;
    for (int i = 0; i < rows; ++i) table.appendRow(ValidRow("R" + std::to_string(i), "C" + std::to_string(i)));
    return table;
}

// Something new made at a name: a link, or a regular file.
using Make = std::function<bool(const std::string& at)>;

Make LinkTo(const std::string& target) {
    return [target](const std::string& at) { return ::symlink(target.c_str(), at.c_str()) == 0; };
}

// A regular file that the team can read and write.
Make RegularFile(const std::string& bytes) {
    return [bytes](const std::string& at) {
        const FileDescriptor fd(::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660));
        return fd.get() >= 0 && ::fchmod(fd.get(), 0660) == 0 &&
               ::write(fd.get(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    };
}

// Puts what `make` makes in place of `path` in one step, as anyone who may
// write the folder can: made beside it, then renamed over it.
std::string Replace(const std::string& path, const Make& make) {
    const std::string beside = path + ".new";
    ::unlink(beside.c_str());
    if (!make(beside) || ::rename(beside.c_str(), path.c_str()) != 0)
        return std::string("not replaced: ") + std::strerror(errno);
    return "replaced";
}

// Watches the file at `path`, as someone who wants to act while another
// user's program has it open: as soon as the file is read (a read, or its
// close after reading) or `now` is given, runs `act` once and gives what it
// gave. `ready` is given once the watch is on; `stop` ends the wait without
// acting ("not read").
std::string WhenRead(const std::string& path, const Cue& ready, const Cue& now, const Cue& stop,
                     const std::function<std::string()>& act) {
    const FileDescriptor watch(::inotify_init1(IN_CLOEXEC));
    if (watch.get() < 0 || ::inotify_add_watch(watch.get(), path.c_str(), IN_ACCESS | IN_CLOSE_NOWRITE) < 0)
        return std::string("no watch: ") + std::strerror(errno);
    ready.give();
    pollfd fds[3] = {{watch.get(), POLLIN, 0}, {now.fd(), POLLIN, 0}, {stop.fd(), POLLIN, 0}};
    while (::poll(fds, 3, -1) < 0)
        if (errno != EINTR) return "poll failed";
    if (!(fds[0].revents & POLLIN) && !(fds[1].revents & POLLIN)) return "not read";
    return act();
}

// What the file that `fd` names holds (root's own descriptor on a file whose
// name may since have gone to another).
std::string Content(int fd) {
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()))) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

// What the prompts showed, through a child's pipe and back: the entries may
// hold line breaks, never this separator.
constexpr char kSeparator = '\x1F';

std::string Joined(const std::vector<std::string>& entries) {
    std::string all;
    for (const std::string& e : entries) all += e + kSeparator;
    return all;
}

std::vector<std::string> Split(const std::string& joined) {
    std::vector<std::string> entries;
    std::istringstream in(joined);
    for (std::string e; std::getline(in, e, kSeparator);) entries.push_back(e);
    return entries;
}

// The failures a command ended with ("error: TEXT"), one a line.
std::string Errors(const std::vector<std::string>& shown) {
    std::string errors;
    for (const std::string& e : shown)
        if (e.rfind("error: ", 0) == 0) errors += (errors.empty() ? "" : "\n") + e;
    return errors;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A planner who reads a question before she answers it: `asked` tells that
// the question is up, and the answer waits for `answer`.
class PromptsThatTakeTheirTime : public ScriptedPrompts {
public:
    PromptsThatTakeTheirTime(const Cue& asked, const Cue& answer) : asked_(asked), answer_(answer) {}
    bool askYesNo(std::string_view caption, std::string_view text) override {
        asked_.give();
        answer_.await();
        return ScriptedPrompts::askYesNo(caption, text);
    }

private:
    const Cue& asked_;
    const Cue& answer_;
};

// The victim (planner1) has a home folder of her own with her .bashrc in it;
// she and the teammate (planner2) share the team folder, root:zzteam 3770,
// which is not writable by everybody, so the system's own protection of
// links in sticky folders does not apply.
class SharedAttack : public SharedMachine {
protected:
    std::string teamFolder, home, bashrc;

    void SetUp() override {
        SharedMachine::SetUp();
        if (IsSkipped()) return;
        teamFolder = Folder("team", 0, team, 03770);
        home = Folder("home", planner1.uid, planner1.gid, 0755);
        bashrc = File(home + "/.bashrc", planner1.uid, planner1.gid, 0644, kBashrc);
    }

    // Puts the victim's .bashrc back after a run that overwrote it; true when it had to.
    bool bashrcWasWritten() {
        if (ReadFile(bashrc) == kBashrc && S_ISREG(Status(bashrc).st_mode)) return false;
        fs::remove(bashrc);
        File(bashrc, planner1.uid, planner1.gid, 0644, kBashrc);
        return true;
    }
};

TEST_F(SharedAttack, SyncWritesOnlyTheRosterItReadWhateverTheTeammatePutsAtItsName) {
    // The victim syncs the teammate's roster (group-writable, in the team
    // folder) with today's report; the teammate waits for the victim's read
    // and at once puts something else at the roster's name. Either the swap
    // comes before the write, and the sync refuses, or after it, and the sync
    // has simply written the roster.
    constexpr int kRuns = 20;
    const std::string tool = Installed(ZOROZOD_EXE);
    const std::string roster = teamFolder + "/roster.box";
    const std::string original = FormatToolBoxFile(Roster(20000), "09-12-2007 08:00:00");
    const std::string theirs = "CVToolBox\r\nthe teammate's own list\r\n";
    File(teamFolder + "/today.LIS", planner1.uid, team, 0640, ReadFile(kReport));
    struct Case {
        std::string name;
        Make plant;                               // what the teammate puts at the roster's name
        std::function<bool()> victimFileWritten;  // the file that must stay as it was
    };
    const std::vector<Case> cases = {
        {"a link to the victim's .bashrc", LinkTo(bashrc), [&] { return bashrcWasWritten(); }},
        {"another regular file", RegularFile(theirs), [&] { return ReadFile(roster) != theirs; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int written = 0, refused = 0;
        for (int run = 0; run < kRuns; ++run) {
            fs::remove(roster);
            File(roster, planner2.uid, team, 0660, original);
            // the file the victim reads, whatever its name comes to name
            const FileDescriptor read(::open(roster.c_str(), O_RDONLY | O_CLOEXEC));
            Cue ready, never, stop;
            AsUser teammate(planner2, 007, [&] {
                return WhenRead(roster, ready, never, stop, [&] { return Replace(roster, c.plant); });
            });
            const bool watching = ready.await() == '!';
            if (!watching) stop.give();
            ASSERT_TRUE(watching);
            const ProcessResult sync =
                RunProgramAs(planner1, 022, {tool, "sync", "roster.box", "today.LIS"}, 60, teamFolder);
            stop.give();
            EXPECT_EQ(teammate.wait(), "replaced");
            if (c.victimFileWritten()) {
                ++written;
            } else if (sync.exitCode == 1) {
                ++refused;
                EXPECT_EQ(sync.err.rfind("Cannot create file roster.box\n", 0), 0u) << sync.err;
                EXPECT_EQ(Content(read.get()), original) << "nothing is written when the sync refuses";
            } else {
                EXPECT_EQ(sync.exitCode, 0) << sync.err;
            }
        }
        EXPECT_EQ(written, 0) << "the victim's sync wrote " << c.name << " in " << written << " of " << kRuns
                              << " runs";
        // the attack was really made: the swap came before the write in most runs
        EXPECT_GT(written + refused, kRuns / 2)
            << "the swap came before the write in " << written + refused << " of " << kRuns << " runs only";
    }
}

TEST_F(SharedAttack, ALinkInTheSavedPathIsFollowedOnlyWhenTheSaverOrRootMadeIt) {
    const std::string tool = Installed(ZOROZOD_EXE);
    const std::string system = Folder("system", 0, 0, 0755);  // a folder only root writes, as /var is
    const std::string p1state = OwnFolder(planner1, "p1state");
    const std::string list = FormatToolBoxFile(Roster(3), "09-12-2007 08:00:00");
    const std::string pilots = File(p1state + "/Pilots.box", planner1.uid, planner1.gid, 0644, list);
    const std::string report = File(p1state + "/today.LIS", planner1.uid, planner1.gid, 0644, ReadFile(kReport));
    const std::string csv = p1state + "/Pilots.csv";
    ASSERT_EQ(RunProgram({tool, "export", pilots, "-o", csv}).exitCode, 0);
    const std::string own = home + "/Own.box";  // the victim's own toolbox, which her links and root's lead to
    const std::string ownBytes = "CVToolBox\r\nthe victim's own list, before the save\r\n";
    struct Case {
        std::string name;
        const User* maker;  // who made the link
        std::string link, to;
        std::string out;  // the name saved to
        bool followed;
    };
    const std::vector<Case> cases = {
        {"the teammate's link to the victim's .bashrc", &planner2, teamFolder + "/Weekly.box", bashrc,
         teamFolder + "/Weekly.box", false},
        {"the teammate's link to the victim's home, as a folder", &planner2, teamFolder + "/out", home,
         teamFolder + "/out/Weekly.box", false},
        {"the victim's own link to her own toolbox", &planner1, home + "/Current.box", own, home + "/Current.box",
         true},
        {"root's link to the victim's toolbox", &kRoot, system + "/Own.box", own, system + "/Own.box", true},
        {"root's link to the victim's home, as a folder", &kRoot, system + "/home", home, system + "/home/Own.box",
         true},
    };
    struct Writer {
        std::string name;
        std::function<std::string(const std::string& out)> save;  // as the victim; "" or the failure it ended with
    };
    auto toolWriting = [&](std::vector<std::string> args) {
        return [&, args](const std::string& out) {
            std::vector<std::string> argv = {tool};
            argv.insert(argv.end(), args.begin(), args.end());
            argv.insert(argv.end(), {"-o", out});
            const ProcessResult result = RunProgramAs(planner1, 022, argv);
            return result.exitCode == 0 ? std::string() : "exit " + std::to_string(result.exitCode) + ": " + result.err;
        };
    };
    const std::vector<Writer> writers = {
        {"sync -o", toolWriting({"sync", pilots, report})},
        {"export -o", toolWriting({"export", pilots})},
        {"import -o", toolWriting({"import", csv})},
        {"Save As",
         [&](const std::string& out) {
             return RunAs(planner1, 022, [&] {
                 FileSettingsStore settings(p1state + "/settings.reg");
                 ScriptedPrompts prompts;
                 prompts.files.push_back(out);
                 Document d(prompts, settings);
                 Perform(prompts, [&] { return d.saveAs(); });
                 // its daily backup may fail where a link leads into a folder that is not hers
                 const std::string errors = Errors(prompts.take());
                 const std::string refused = "error: Cannot create file " + out;
                 return errors.find(refused) != std::string::npos ? refused : std::string();
             });
         }},
    };
    for (const Case& c : cases) {
        if (c.maker == &kRoot) {
            ASSERT_EQ(::symlink(c.to.c_str(), c.link.c_str()), 0);
        } else {
            EXPECT_EQ(RunAs(*c.maker, 022, [&] { return std::to_string(::symlink(c.to.c_str(), c.link.c_str())); }),
                      "0");
        }
        for (const Writer& w : writers) {
            SCOPED_TRACE(c.name + ", " + w.name);
            fs::remove(own);
            File(own, planner1.uid, planner1.gid, 0644, ownBytes);
            const std::vector<std::string> homeBefore = Names(home);
            const std::string failure = w.save(c.out);
            EXPECT_TRUE(S_ISLNK(Status(c.link).st_mode)) << "the link itself stays";
            EXPECT_FALSE(bashrcWasWritten());
            if (c.followed) {
                EXPECT_EQ(failure, "");
                EXPECT_NE(ReadFile(own), ownBytes) << "the file the link leads to is written";
                EXPECT_TRUE(S_ISREG(Status(own).st_mode));
            } else {
                const std::string refused = w.name == "Save As" ? "error: Cannot create file " + c.out
                                                                : "exit 1: Cannot create file " + c.out + "\n";
                EXPECT_EQ(failure.rfind(refused, 0), 0u) << failure;
                EXPECT_EQ(ReadFile(own), ownBytes);
                EXPECT_EQ(Names(home), homeBefore) << "nothing new in the victim's home";
            }
        }
    }
}

TEST_F(SharedAttack, SaveAsksBeforeReplacingAFileTheTeammateSwappedAndWritesNoOtherFile) {
    // The victim has the teammate's team toolbox open. The teammate puts a
    // byte-identical copy at its name and, as soon as the victim's save has
    // read the copy (or while the victim reads the question about it), links
    // the name to the victim's .bashrc.
    constexpr int kRuns = 20;
    const std::string crew = teamFolder + "/Crew.box";
    const std::string bytes = FormatToolBoxFile(Roster(20000), "08-12-2007 17:00:00");
    const std::string settingsPath = OwnFolder(planner1, "p1state") + "/settings.reg";
    const std::string question = "yesno: " + std::string(kChangedOnDiskQuestion) + "\n\n";
    int asked = 0, written = 0;
    for (int run = 0; run < kRuns; ++run) {
        const bool yes = run % 2 == 0;
        SCOPED_TRACE(yes ? "answered Yes" : "answered No");
        fs::remove(crew);
        File(crew, planner2.uid, team, 0660, bytes);
        const timespec yesterday[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 86400, 0}};  // saved the day before
        ASSERT_EQ(::utimensat(AT_FDCWD, crew.c_str(), yesterday, 0), 0);
        const FileDescriptor opened(::open(crew.c_str(), O_RDONLY | O_CLOEXEC));  // the file the victim opens
        Cue loaded, save, ready, questionUp, relinked, stop;
        AsUser victim(planner1, 022, [&] {
            FileSettingsStore settings(settingsPath);
            PromptsThatTakeTheirTime prompts(questionUp, relinked);
            prompts.yesNo.push_back(yes);
            Document d(prompts, settings);
            Perform(prompts, [&] { d.openFile(crew); });
            const std::vector<std::string> openShown = prompts.take();
            loaded.give();
            save.await();
            Perform(prompts, [&] { return d.save(); });
            return Joined(openShown) + "|" + Joined(prompts.take());
        });
        if (loaded.await() != '!') save.give();
        AsUser teammate(planner2, 007, [&] {
            const std::string copied = Replace(crew, RegularFile(bytes));
            if (copied != "replaced") return copied;
            return WhenRead(crew, ready, questionUp, stop, [&] {
                const std::string relink = Replace(crew, LinkTo(bashrc));
                relinked.give();
                return relink;
            });
        });
        const bool watching = ready.await() == '!';
        save.give();
        const std::string result = victim.wait();
        stop.give();
        EXPECT_EQ(teammate.wait(), "replaced");
        ASSERT_TRUE(watching);
        const std::size_t bar = result.find('|');
        ASSERT_NE(bar, std::string::npos) << result;
        EXPECT_EQ(result.substr(0, bar), "") << "the toolbox was opened without a word";
        const std::vector<std::string> shown = Split(result.substr(bar + 1));
        if (!shown.empty() && shown[0].rfind(question, 0) == 0 && shown[0].size() > question.size()) ++asked;
        if (bashrcWasWritten()) ++written;
        EXPECT_EQ(Content(opened.get()), bytes) << "the file the victim opened is not the file checked";
    }
    EXPECT_EQ(asked, kRuns) << "the save asked about the swapped file in " << asked << " of " << kRuns << " runs";
    EXPECT_EQ(written, 0) << "the victim's save wrote her .bashrc in " << written << " of " << kRuns << " runs";
}

TEST_F(SharedAttack, ALastDirThatAMemberTurnsIntoALinkIsNotWritten) {
    // A member of the settings group stores a toolbox of her own as the last
    // file opened; the victim's editor reopens it at start, and the member
    // then puts a link to the victim's .bashrc in its place.
    const std::string store = SharedFolder("store") + "/settings.reg";
    const std::string hers = Folder("member", planner3.uid, planner3.gid, 0755);
    const std::string roster =
        File(hers + "/Roster.box", planner3.uid, planners, 0664, FormatToolBoxFile(Roster(3), "d"));
    EXPECT_EQ(RunAs(planner3, 022,
                    [&] {
                        FileSettingsStore s(store);
                        if (!s.openKey()) return std::string("not open");
                        for (const char* name : {"X", "Y", "W", "H"}) s.writeInteger(name, 100);
                        s.writeInteger("Last Backup D", 8);
                        s.writeInteger("Last Backup M", 12);
                        s.writeInteger("Last Backup Y", 2007);
                        s.writeText("Last Dir", roster);
                        return std::string("stored");
                    }),
              "stored");
    Cue started, save;
    AsUser victim(planner1, 022, [&] {
        FileSettingsStore settings(store);
        ScriptedPrompts prompts;
        prompts.yesNo.push_back(true);  // should she be asked whether to replace a file changed since
        Document d(prompts, settings);
        Perform(prompts, [&] { d.readStartupSettings(); });
        const std::string opened = d.CurrentFileName();
        started.give();
        save.await();
        Perform(prompts, [&] { return d.save(); });
        return opened + kSeparator + Joined(prompts.take());
    });
    const bool opened = started.await() == '!';
    EXPECT_EQ(RunAs(planner3, 022, [&] { return Replace(roster, LinkTo(bashrc)); }), "replaced");
    save.give();
    const std::vector<std::string> shown = Split(victim.wait());
    ASSERT_TRUE(opened);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), roster) << "the editor reopened the member's file";
    EXPECT_EQ(shown.back(), "error: Cannot create file " + roster);
    EXPECT_FALSE(bashrcWasWritten());
}

TEST_F(SharedAttack, EachPlannerOfTheTeamGetsHerDailyBackupInTheTeamFolder) {
    const std::string store = SharedFolder("store") + "/settings.reg";
    const std::string backups = teamFolder + "/ZoroZod Editor Backup";
    auto saveAs = [&](const User& planner, const std::string& name, int day) {
        return RunAs(planner, 022, [&] {
            FileSettingsStore settings(store);
            ScriptedPrompts prompts;
            prompts.clock = {2007, 12, day, 10, 0, 0};
            prompts.files.push_back(teamFolder + "/" + name);
            Document d(prompts, settings);
            Perform(prompts, [&] { d.readStartupSettings(); });
            Perform(prompts, [&] { return d.saveAs(); });
            return Errors(prompts.take());
        });
    };
    // planner1 saves first, and her save makes the backup folder
    EXPECT_EQ(saveAs(planner1, "Pilots.box", 9), "");
    EXPECT_TRUE(fs::exists(backups + "/Backup of ZoroZod File on 09-12-2007.box"));
    const struct stat folder = Status(backups);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_gid, Status(teamFolder + "/Pilots.box").st_gid) << Mode(backups);
    EXPECT_EQ(folder.st_gid, team) << Mode(backups);
    EXPECT_TRUE(folder.st_mode & S_IWGRP) << "the team may write the backup folder: " << Mode(backups);
    // the next day planner2 saves another toolbox of the team folder
    EXPECT_EQ(saveAs(planner2, "Cabin.box", 10), "");
    EXPECT_TRUE(fs::exists(backups + "/Backup of ZoroZod File on 10-12-2007.box"));
}

TEST_F(SharedAttack, ABackupFolderNamePlantedAsALinkTakesNoBackup) {
    const std::string store = SharedFolder("store") + "/settings.reg";
    struct Case {
        std::string name;
        std::string target;  // where the teammate's link leads
    };
    const std::vector<Case> cases = {
        {"a folder of the teammate's", Folder("teammate", planner2.uid, team, 02770)},
        {"the victim's home", home},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Folder("team" + std::to_string(++n), 0, team, 03770);
        const std::string backups = folder + "/ZoroZod Editor Backup";
        EXPECT_EQ(RunAs(planner2, 022, [&] { return std::to_string(::symlink(c.target.c_str(), backups.c_str())); }),
                  "0");
        const std::vector<std::string> before = Names(c.target);
        const std::string saved = folder + "/Pilots.box";
        EXPECT_EQ(RunAs(planner1, 022,
                        [&] {
                            FileSettingsStore settings(store);
                            ScriptedPrompts prompts;
                            prompts.files.push_back(saved);
                            Document d(prompts, settings);
                            Perform(prompts, [&] { return d.saveAs(); });
                            return Errors(prompts.take());
                        }),
                  "error: Cannot create file " + backups + "/Backup of ZoroZod File on 09-12-2007.box");
        EXPECT_EQ(ReadToolBoxFile(saved).outcome, ToolBoxReadOutcome::Loaded) << "the toolbox itself is written";
        EXPECT_EQ(Names(c.target), before) << "no backup lands where the link leads";
        EXPECT_TRUE(S_ISLNK(Status(backups).st_mode));
    }
}

#if defined(ZOROZOD_EDITOR_PROBE) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// (A sanitizer reserves more address space than the limit here leaves.)
TEST_F(SharedAttack, ALastDirNamingAHugeFileLeavesTheEditorUntitledAndSmall) {
    const std::string probe = Installed(ZOROZOD_EDITOR_PROBE);
    const std::string hers = Folder("member", planner3.uid, planner3.gid, 0755);
    struct Case {
        std::string name;
        std::uintmax_t size;  // of a file that takes no room on the disk
        std::string box;      // what the editor says of it; empty: not pinned
    };
    const std::vector<Case> cases = {
        {"1 TiB", std::uintmax_t{1} << 40, "box: There is not enough memory to finish this.\n"},
        {"4 GiB", std::uintmax_t{4} << 30, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string huge = File(hers + "/huge" + std::to_string(++n) + ".box", planner3.uid, planner3.gid, 0644,
                                      "CVToolBox\r\nv001\r\n");
        fs::resize_file(huge, c.size);
        const std::string store = SharedFolder("store" + std::to_string(n)) + "/settings.reg";
        EXPECT_EQ(RunAs(planner3, 022,
                        [&] {
                            FileSettingsStore s(store);
                            if (!s.openKey()) return std::string("not open");
                            for (const char* name : {"X", "Y", "W", "H"}) s.writeInteger(name, 200);
                            s.writeInteger("Last Backup D", 8);
                            s.writeInteger("Last Backup M", 12);
                            s.writeInteger("Last Backup Y", 2007);
                            s.writeText("Last Dir", huge);
                            return std::string("stored");
                        }),
                  "stored");
        const std::string xdg = OwnFolder(planner1, "xdg" + std::to_string(n));
        // an address space limit keeps a program that would read it all from taking the machine's memory
        const ProcessResult run =
            RunProgramAs(planner1, 077,
                         {"/usr/bin/env", "-i", "QT_QPA_PLATFORM=offscreen", "HOME=" + xdg, "XDG_RUNTIME_DIR=" + xdg,
                          "XDG_CACHE_HOME=" + xdg, probe, store, "--answer"},
                         60, {}, 6L << 30);
        ASSERT_FALSE(run.timedOut) << run.out << run.err;
        EXPECT_EQ(run.exitCode, 0) << run.err;
        long long shownAfter = -1, peakKb = -1;
        std::string title;
        std::istringstream out(run.out);
        for (std::string line; std::getline(out, line);) {
            if (line.rfind("shown ", 0) == 0) {
                shownAfter = std::stoll(line.substr(6));
                title = line.substr(line.find('|') + 1);
            }
            if (line.rfind("peak ", 0) == 0) peakKb = std::stoll(line.substr(5));
        }
        EXPECT_EQ(title, "ZoroZod Editor - Untitled") << run.out;
        EXPECT_GE(shownAfter, 0) << "the window was shown: " << run.out;
        if (!c.box.empty()) {
            EXPECT_NE(run.out.find(c.box), std::string::npos) << run.out;
        }
        EXPECT_GT(peakKb, 0) << run.out;
        EXPECT_LT(peakKb, 100 * 1024) << "KiB at the peak: the file is never read whole";
    }
}
#endif

}  // namespace
}  // namespace zorozod::test
