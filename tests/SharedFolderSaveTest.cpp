// Saving toolboxes where planners keep them: their own folders, folders they
// cannot write, team folders shared by a group, files of colleagues, files
// with several names, access control lists and extended attributes. A save
// keeps the file it replaces; the daily backup copy is always a file of the
// saver's own that grants no more access than the saved file.
#include "SharedMachine.h"
#include "base/SafeFile.h"
#include "file/CsvFile.h"

#include <algorithm>
#include <csignal>

#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace zorozod::test {
namespace {

namespace fs = std::filesystem;

// Each test builds folders and files with chosen owners, groups and modes through the
// SharedMachine fixture, then saves as a given user in a forked child and compares what lstat,
// ReadFile, extended attributes and folder listings show before and after. Whether a save put a
// new file in place or wrote into the old one is read from the inode number. Outcomes come back as
// text: "saved" or "written" on success, otherwise the exception message that Try catches, or the
// exit or signal text from AsUser::wait. Folder reuses an existing folder of the same name, so a
// case that needs a fresh folder needs a fresh name.
const std::string kOld = "CVToolBox\r\nthe old content\r\n";
const std::string kNew = "CVToolBox\r\nthe new content, longer than the old one\r\n";

// Runs ReplaceFileSafely as user with umask 022 in a child process, so ownership and permission
// checks are the user's own. The result is "saved", the caught exception's message, or "exit N" or
// "killed by signal N" if the child itself failed.
std::string Saving(const User& user, const std::string& path, const std::string& bytes) {
    return RunAs(user, 022, [&] {
        return Try([&] {
            ReplaceFileSafely(path, bytes);
            return std::string("saved");
        });
    });
}

// Reads at most 4096 bytes of the named attribute. Any error, including a missing attribute, gives
// an empty string, so two results also compare equal when both are absent.
std::string Attribute(const std::string& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return value;
}

// Sorted so that two listings compare equal whatever order the directory returns them in.
// Comparing listings before and after a save catches any temporary or backup file left beside the
// target.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SharedFolderSave : public SharedMachine {};

TEST_F(SharedFolderSave, ASaveKeepsTheFileItReplaces) {
    struct Case {
        std::string name;
        const User* saver;
        std::function<std::string()> make;  // the file to save
        bool renamed;                       // replaced by a new file (else written in place)
    };
    // The cases with renamed false are those where a new file could not keep what the old one had:
    // a folder the saver cannot write, a colleague's file (a new file would belong to the saver),
    // a second hard link, and a group the owner is not a member of and so could not give to a new
    // file.
    const std::vector<Case> cases = {
        {"the owner, in a folder of their own", &planner1,
         [&] {
             const std::string f = Folder("own", planner1.uid, planner1.gid, 0755);
             return File(f + "/Pilots.box", planner1.uid, planner1.gid, 0640, kOld);
         },
         true},
        {"the owner, in a folder they cannot write", &planner1,
         [&] {
             const std::string f = Folder("readonly", planner1.uid, planner1.gid, 0755);
             File(f + "/Pilots.box", planner1.uid, planner1.gid, 0644, kOld);
             // The folder is made read-only only after the file exists, because the file could not
             // be created in it afterwards.
             EXPECT_EQ(::chmod(f.c_str(), 0555), 0);
             return f + "/Pilots.box";
         },
         false},
        {"a colleague, in a sticky team folder", &planner2,
         [&] {
             // 03770 is set-group-ID plus sticky, owned by root. planner2 can write planner1's
             // file through the group, but the sticky bit keeps planner2 from removing or renaming
             // it.
             const std::string f = Folder("sticky", 0, planners, 03770);
             return File(f + "/Pilots.box", planner1.uid, planners, 0660, kOld);
         },
         false},
        {"a colleague, in a team folder", &planner2,
         [&] {
             const std::string f = Folder("team", 0, planners, 02770);
             return File(f + "/Pilots.box", planner1.uid, planners, 0664, kOld);
         },
         false},
        {"the owner, of a file with two names", &planner1,
         [&] {
             const std::string f = Folder("linked", planner1.uid, planner1.gid, 0755);
             File(f + "/Pilots.box", planner1.uid, planner1.gid, 0644, kOld);
             // A second hard link makes st_nlink 2. Keeping that count and updating both names
             // needs the save to write into the existing inode.
             EXPECT_EQ(::link((f + "/Pilots.box").c_str(), (f + "/Pilots copy.box").c_str()), 0);
             return f + "/Pilots.box";
         },
         false},
        {"root, of a planner's file", &kRoot,
         [&] {
             const std::string f = Folder("planner", planner1.uid, planner1.gid, 0755);
             // The folder is planner1's own, but the file's group is planners. Root can give a new
             // file any owner and group, so this case expects the file to be replaced.
             return File(f + "/Pilots.box", planner1.uid, planners, 0640, kOld);
         },
         true},
        {"the owner, of a file whose group is not theirs", &outsider,
         [&] {
             const std::string f = Folder("outsider", outsider.uid, outsider.gid, 0755);
             // The outsider owns the file, but the file's group is planners, which the outsider
             // does not belong to, so a new file could not be given that group.
             return File(f + "/Pilots.box", outsider.uid, planners, 0640, kOld);
         },
         false},
        {"the owner, of a file with an access control list and an attribute", &planner1,
         [&] {
             const std::string f = Folder("acl", planner1.uid, planner1.gid, 0755);
             const std::string file = File(f + "/Pilots.box", planner1.uid, planner1.gid, 0640, kOld);
             EXPECT_EQ(RunProgram({"/usr/bin/setfacl", "-m", "u:zzplanner2:rw", file}).exitCode, 0);
             EXPECT_EQ(::setxattr(file.c_str(), "user.crew", "cabin", 5, 0), 0);
             return file;
         },
         true},
        {"the owner, of a file with a name of 250 bytes", &planner1,
         [&] {
             const std::string f = Folder("long", planner1.uid, planner1.gid, 0755);
             // 246 bytes plus ".box" make a 250-byte name, and this case still expects the file to
             // be replaced by a new one.
             return File(f + "/" + std::string(246, 'P') + ".box", planner1.uid, planner1.gid, 0644, kOld);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make();
        const std::string folder = fs::path(path).parent_path().string();
        // Status uses lstat, so this snapshot describes the name itself and does not follow a
        // link.
        const struct stat before = Status(path);
        const std::string acl = Attribute(path, "system.posix_acl_access");
        const std::vector<std::string> entries = Entries(folder);
        EXPECT_EQ(Saving(*c.saver, path, kNew), "saved");
        const struct stat after = Status(path);
        EXPECT_EQ(ReadFile(path), kNew);
        // A changed inode number means a new file took the name; the same number means the bytes
        // were written into the old file.
        EXPECT_EQ(after.st_ino != before.st_ino, c.renamed);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        // st_mode includes the file type as well as the permission and set-ID bits, so all of them
        // must survive.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
        EXPECT_EQ(Entries(folder), entries);  // no temporary file left beside it
        if (c.name.find("access control") != std::string::npos) {
            EXPECT_FALSE(acl.empty());
            EXPECT_EQ(Attribute(path, "user.crew"), "cabin");
        }
        if (c.name.find("two names") != std::string::npos) {
            EXPECT_EQ(ReadFile(folder + "/Pilots copy.box"), kNew);
        }
        // the owner can still save what another user saved
        const User& owner = after.st_uid == planner1.uid ? planner1 : after.st_uid == outsider.uid ? outsider : kRoot;
        // The file's owner, taken from its uid after the first save, saves kOld back. kRoot is the
        // fallback when neither planner1 nor outsider owns the file.
        EXPECT_EQ(Saving(owner, path, kOld), "saved");
        EXPECT_EQ(ReadFile(path), kOld);
    }
}

TEST_F(SharedFolderSave, ANewFileWithALongNameIsMadeInPlace) {
    const std::string folder = Folder("new", planner1.uid, planner1.gid, 0755);
    const std::string path = folder + "/" + std::string(251, 'N') + ".box";  // 255 bytes, the longest name there is
    EXPECT_EQ(Saving(planner1, path, kNew), "saved");
    EXPECT_EQ(ReadFile(path), kNew);
    EXPECT_EQ(Status(path).st_uid, planner1.uid);
    EXPECT_EQ(Entries(folder).size(), 1u);
}

TEST_F(SharedFolderSave, AWriteThatFailsPartWayKeepsTheOldBytesEitherWay) {
    const std::string own = Folder("own", planner1.uid, planner1.gid, 0755);
    const std::string readonly = Folder("readonly", planner1.uid, planner1.gid, 0755);
    const std::string renamed = File(own + "/Pilots.box", planner1.uid, planner1.gid, 0644, kOld);
    const std::string inPlace = File(readonly + "/Pilots.box", planner1.uid, planner1.gid, 0644, kOld);
    ASSERT_EQ(::chmod(readonly.c_str(), 0555), 0);
    for (const std::string& path : {renamed, inPlace}) {
        SCOPED_TRACE(path);
        // files may grow to 4 KiB only, so writing 1 MiB fails part-way
        EXPECT_EQ(RunAs(planner1, 022,
                        [&] {
                            // Ignoring SIGXFSZ makes a write past the size limit fail with an
                            // error instead of killing the child, so the save can report "Stream
                            // write error".
                            std::signal(SIGXFSZ, SIG_IGN);
                            // The soft and hard limits are both 4096 bytes. These limits hold only
                            // in the forked child, and the 1 MiB write below crosses them.
                            const rlimit limit{4096, 4096};
                            ::setrlimit(RLIMIT_FSIZE, &limit);
                            return Try([&] {
                                ReplaceFileSafely(path, std::string(1 << 20, 'n'));
                                return std::string("saved");
                            });
                        }),
                  "Stream write error");
        // Both paths, the own folder where the file can be replaced and the read-only folder where
        // it is written in place, must still hold kOld and nothing besides Pilots.box.
        EXPECT_EQ(ReadFile(path), kOld);
        EXPECT_EQ(Entries(fs::path(path).parent_path().string()), std::vector<std::string>{"Pilots.box"});
    }
}

TEST_F(SharedFolderSave, TheBackupIsAFileOfTheSaversOwnThatGrantsNoMoreThanTheSavedFile) {
    const std::string team = Folder("team", 0, planners, 02770);
    // The backups folder is planner1's own, but with group planners and mode 02770, so any member
    // of planners, such as planner2, may create names in it.
    const std::string backups = Folder("team/ZoroZod Editor Backup", planner1.uid, planners, 02770);
    const std::string home = Folder("home", planner1.uid, planner1.gid, 0755);
    const std::string bashrc = File(home + "/.bashrc", planner1.uid, planner1.gid, 0644, "# planner1's own\n");
    const std::string backup = backups + "/Backup of ZoroZod File on 13-12-2026.box";
    auto backUp = [&](const User& saver, const std::string& original) {
        return RunAs(saver, 022, [&] {
            return Try([&] {
                const struct stat st = Status(original);
                // The original's permission bits and group are passed as the most the copy may
                // grant. The checks below expect the copy to carry the folder's group, and group
                // bits only when the original's group is one the saver can give.
                WriteCopySafely(backup, kNew, {st.st_mode & 07777, static_cast<long>(st.st_gid)});
                return std::string("written");
            });
        });
    };
    // remove_all clears whatever is at the backup name, whether a file, link, FIFO or folder.
    auto reset = [&] { fs::remove_all(backup); };

    // a colleague plants tomorrow's backup name as a link to the saver's .bashrc
    const std::string pilots = File(team + "/Pilots.box", planner1.uid, planners, 0660, kOld);
    // planner2 creates the link as a member of planners. symlink's return value comes back as
    // text, so "0" means success.
    ASSERT_EQ(RunAs(planner2, 022, [&] { return std::to_string(::symlink(bashrc.c_str(), backup.c_str())); }), "0");
    EXPECT_EQ(backUp(planner1, pilots), "written");
    EXPECT_EQ(ReadFile(bashrc), "# planner1's own\n");
    EXPECT_TRUE(S_ISREG(Status(backup).st_mode));
    EXPECT_EQ(ReadFile(backup), kNew);
    // The backup belongs to the saver, not to planner2, who made the link.
    EXPECT_EQ(Status(backup).st_uid, planner1.uid);
    // The original's 0660 and the folder's group planners give "660 zzplanners".
    EXPECT_EQ(Mode(backup), "660 zzplanners");

    // a private toolbox gives a private backup, which nobody else can read
    reset();
    const std::string secret = File(team + "/Secret.box", planner1.uid, planners, 0600, kOld);
    EXPECT_EQ(backUp(planner1, secret), "written");
    // The original's 0600 gives a backup with no group or other access, even though the folder's
    // group is planners.
    EXPECT_EQ(Mode(backup), "600 zzplanners");
    // planner2's read fails, so the result is an error message that does not contain the new text.
    EXPECT_EQ(RunAs(planner2, 022, [&] { return Try([&] { return ReadFile(backup); }); }).find("the new"),
              std::string::npos);

    // a group the saver cannot give: no group access at all
    reset();
    const std::string foreign = File(home + "/Foreign.box", planner1.uid, outsider.gid, 0640, kOld);
    EXPECT_EQ(backUp(planner1, foreign), "written");
    // The original's group is outsider's, which planner1 cannot give, so its group read bit is
    // dropped: 0640 becomes 600, and the folder's group planners stays.
    EXPECT_EQ(Mode(backup), "600 zzplanners");

    // a FIFO at the name is replaced as a name; a folder there fails
    reset();
    ASSERT_EQ(::mkfifo(backup.c_str(), 0666), 0);
    EXPECT_EQ(backUp(planner1, pilots), "written");
    EXPECT_EQ(ReadFile(backup), kNew);
    reset();
    fs::create_directory(backup);
    EXPECT_EQ(backUp(planner1, pilots), "Cannot create file " + backup);
    // After the failure, the folder made at the backup name is still the only entry.
    EXPECT_EQ(Entries(backups), std::vector<std::string>{fs::path(backup).filename().string()});
}

}  // namespace
}  // namespace zorozod::test

namespace zorozod::test {
namespace {

// A toolbox its owner made read-only stays as it is: its folder would let a
// new file take its name, but the file itself says no; for root a file
// without any write bit is read-only too.
TEST_F(SharedFolderSave, AReadOnlyToolboxIsNeverReplaced) {
    // Copies the built tool under the fixture's folder with mode 0755, so test users other than
    // root can run it.
    const std::string tool = Installed(ZOROZOD_EXE);
    struct Case {
        std::string name;
        const User* saver;
        mode_t mode;
        std::string outcome;
    };
    const std::vector<Case> cases = {
        {"its owner, mode 0444", &planner1, 0444, "Cannot create file"},
        {"its owner, mode 0400", &planner1, 0400, "Cannot create file"},
        {"root, mode 0444", &kRoot, 0444, "Cannot create file"},
        {"root, mode 0644", &kRoot, 0644, "saved"},
        {"its owner, mode 0644", &planner1, 0644, "saved"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, because Folder would reuse a folder that already exists.
        const std::string folder = Folder("own" + std::to_string(++n), planner1.uid, planner1.gid, 0755);
        const std::string path = File(folder + "/Pilots.box", planner1.uid, planner1.gid, c.mode, kOld);
        const std::string saved = Saving(*c.saver, path, kNew);
        // Only the start of the message is compared, since a failure may add detail after it. The
        // full text is printed if they differ.
        EXPECT_EQ(saved.substr(0, c.outcome.size()), c.outcome) << saved;
        EXPECT_EQ(ReadFile(path), c.outcome == "saved" ? kNew : kOld);
        // A refused save must leave the permission bits as they were, and a successful save must
        // keep them too.
        EXPECT_EQ(Status(path).st_mode & 07777, c.mode);
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"Pilots.box"});
        if (c.outcome == "saved") continue;
        // and through the tool, which says so and writes nothing
        File(folder + "/x.csv", planner1.uid, planner1.gid, 0644, FormatCsv(Table({ValidRow("ANL", "AL")}), false));
        // The import runs as the same user with a 60-second limit, using -o to name the read-only
        // toolbox as the output.
        const ProcessResult imported = RunProgramAs(*c.saver, 022, {tool, "import", folder + "/x.csv", "-o", path}, 60);
        EXPECT_EQ(imported.exitCode, 1);
        // rfind with position 0 tests whether stderr starts with the message and its newline.
        EXPECT_EQ(imported.err.rfind("Cannot create file " + path + "\n", 0), 0u) << imported.err;
        EXPECT_EQ(ReadFile(path), kOld);
    }
}

}  // namespace
}  // namespace zorozod::test
