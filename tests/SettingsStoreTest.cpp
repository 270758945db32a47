/*
 * Tests a settings store kept as a registry-export-style text file holding one key, and two
 * helpers built on it: FitOnScreen and ReadStartupSettings. Each store test gets a fresh temporary
 * folder and a store on etc/zorozod/settings.reg. openKey must succeed before any read or write. A
 * failed access raises an error whose message test::FailureMessage returns, such as "Failed to get
 * data for 'X'". Startup cases write their stored values with FormatSettingsText before a store
 * reads them.
 */
#include "settings/FileSettingsStore.h"

#include "TestSupport.h"
#include "base/Error.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace zorozod {
namespace {

using namespace std::string_literals;

class FileSettings : public testing::Test {
protected:
    test::TempDir dir;
    // Members are initialised in declaration order, so dir exists before path is built from it,
    // and path is set before store is constructed from it.
    std::string path = test::MakeFolderFor(dir.file("etc/zorozod/settings.reg"));
    FileSettingsStore store{path};
};

TEST_F(FileSettings, OpeningCreatesTheKeyAndMissingValuesFailOrReadEmpty) {
    ASSERT_TRUE(store.openKey());
    EXPECT_EQ(test::ReadFile(path),
              "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostrelle\\ZoroZod Edit]\n");
    EXPECT_EQ(test::FailureMessage([&] { store.readInteger("X"); }), "Failed to get data for 'X'");
    EXPECT_EQ(store.readText("Last Dir"), "");
}

TEST_F(FileSettings, ValuesKeepTheirTypesAndBytesInTheExportStyle) {
    ASSERT_TRUE(store.openKey());
    // The value holds backslashes, double quotes and the byte 0xE9. In the file, each backslash
    // and quote gets a backslash in front, and the high byte is written unchanged.
    const std::string awkward = "C:\\Crew \"A\"\\Pilots\xe9.box";
    store.writeInteger("X", 30);
    store.writeInteger("Y", -1200);
    store.writeText("Last Dir", awkward);
    // This replaces "X" in place: the file lists it first, under the spelling of the latest write.
    store.writeInteger("x", 100);  // names are compared without regard to case
    EXPECT_EQ(store.readInteger("X"), 100);
    EXPECT_EQ(store.readInteger("y"), -1200);
    EXPECT_EQ(store.readText("LAST DIR"), awkward);
    // Integers are written as eight-digit hex dwords. 100 becomes 00000064, and -1200 becomes its
    // two's complement, fffffb50.
    EXPECT_EQ(test::ReadFile(path),
              "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostrelle\\ZoroZod Edit]\n"
              "\"x\"=dword:00000064\n\"Y\"=dword:fffffb50\n"
              "\"Last Dir\"=\"C:\\\\Crew \\\"A\\\"\\\\Pilots\xe9.box\"\n");
}

TEST_F(FileSettings, AValueOfTheWrongTypeIsAnInvalidDataType) {
    // The file uses CRLF endings, has no header and spells the key "Software". It also holds a
    // junk line, a hex value, a dword of only two digits and a second key. openKey still accepts
    // it.
    test::WriteFile(
        path,
        "[HKEY_LOCAL_MACHINE\\Software\\Ostrelle\\ZoroZod Edit]\r\n\"X\"=\"30\"\r\n\"Last Dir\"=dword:00000001\r\n"
        "\"H\"=hex:01,02\r\njunk "
        "line\r\n\"W\"=dword:1e\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"Y\"=dword:00000005\r\n");
    ASSERT_TRUE(store.openKey());
    EXPECT_EQ(test::FailureMessage([&] { store.readInteger("X"); }), "Invalid data type for 'X'");
    EXPECT_EQ(test::FailureMessage([&] { store.readText("Last Dir"); }), "Invalid data type for 'Last Dir'");
    EXPECT_EQ(test::FailureMessage([&] { store.readInteger("H"); }), "Invalid data type for 'H'");
    // "1e" is not eight hex digits, so this dword counts as the wrong type rather than as 30.
    EXPECT_EQ(test::FailureMessage([&] { store.readInteger("W"); }), "Invalid data type for 'W'");
    // values of other keys are not this key's
    EXPECT_EQ(test::FailureMessage([&] { store.readInteger("Y"); }), "Failed to get data for 'Y'");
    // a write keeps the other values as they were
    store.writeInteger("W", 600);
    // After W is rewritten, H still reads as the wrong type, so the write kept the lines it could
    // not use.
    EXPECT_EQ(store.readInteger("W"), 600);
    EXPECT_EQ(test::FailureMessage([&] { store.readInteger("H"); }), "Invalid data type for 'H'");
}

// The path's parent is a regular file, so the store can never be created. Every read and write
// then fails with the get or set message.
TEST(FileSettingsFailures, AStoreThatCannotBeCreatedFailsEveryAccess) {
    test::TempDir dir;
    test::WriteFile(dir.file("plain"), "not a folder");
    FileSettingsStore store(dir.file("plain/settings.reg"));
    EXPECT_FALSE(store.openKey());
    EXPECT_EQ(test::FailureMessage([&] { store.readInteger("X"); }), "Failed to get data for 'X'");
    EXPECT_EQ(test::FailureMessage([&] { store.readText("Last Dir"); }), "Failed to get data for 'Last Dir'");
    EXPECT_EQ(test::FailureMessage([&] { store.writeText("Last Dir", "a"); }), "Failed to set data for 'Last Dir'");
    EXPECT_EQ(test::FailureMessage([&] { store.writeInteger("Last Backup D", 1); }),
              "Failed to set data for 'Last Backup D'");
}

// After closeKey, accesses fail. A file without the export header makes openKey fail and is left
// byte for byte as it was.
TEST_F(FileSettings, AClosedKeyFailsAndAForeignFileIsNeverOverwritten) {
    ASSERT_TRUE(store.openKey());
    store.closeKey();
    EXPECT_EQ(test::FailureMessage([&] { store.writeInteger("X", 1); }), "Failed to set data for 'X'");
    EXPECT_EQ(test::FailureMessage([&] { store.readInteger("X"); }), "Failed to get data for 'X'");
    test::WriteFile(path, "somebody's notes\n");
    EXPECT_FALSE(store.openKey());
    EXPECT_EQ(test::ReadFile(path), "somebody's notes\n");
}

// Both stores write the same file. Each store reads the values the other wrote, and for a value
// both wrote, the later write is the one read.
TEST_F(FileSettings, TwoStoresOnOneFileKeepEachOthersValues) {
    FileSettingsStore other(path);
    ASSERT_TRUE(store.openKey());
    ASSERT_TRUE(other.openKey());
    store.writeInteger("X", 1);
    other.writeInteger("Y", 2);
    store.writeText("Last Dir", "mine");
    other.writeText("Last Dir", "theirs");  // the last writer of a value wins
    EXPECT_EQ(store.readInteger("Y"), 2);
    EXPECT_EQ(other.readInteger("X"), 1);
    EXPECT_EQ(store.readText("Last Dir"), "theirs");
}

// Two forked processes each write 150 distinct names at the same time. All 300 must read back
// afterwards, and the top of the temporary folder must still hold only "etc".
TEST_F(FileSettings, WritersInTwoProcessesAtOnceLoseNothing) {
    ASSERT_TRUE(store.openKey());
    constexpr int kWrites = 150;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        // Child branch. _exit skips atexit handlers and static destructors, so the child does not
        // run the parent's test teardown. It exits 1 if opening fails or any write raises.
        if (children[c] == 0) {
            FileSettingsStore mine(path);
            bool ok = mine.openKey();
            for (int i = 0; i < kWrites && ok; ++i) {
                try {
                    mine.writeInteger("P" + std::to_string(c) + "-" + std::to_string(i), i);
                } catch (...) {
                    ok = false;
                }
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that crashed, or that exited with status 1, fails the test here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(store.readInteger("P" + std::to_string(c) + "-" + std::to_string(i)), i);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"etc"});
}

struct FitCase {
    std::string name;
    ScreenRect outer, fit;
};

class FitOnScreenTest : public testing::TestWithParam<FitCase> {};

// The screens are a 1920x1040 area at the origin and a 1280x984 area at (1920,100). Rects appear
// to be x, y, width, height.
TEST_P(FitOnScreenTest, BringsTheWindowWhollyOntoTheScreenThatHoldsMostOfIt) {
    // two screens side by side, each less a task bar; the second one smaller and lower
    EXPECT_EQ(FitOnScreen(GetParam().outer, {{0, 0, 1920, 1040}, {1920, 100, 1280, 984}}), GetParam().fit);
}

// Worked cases: in BottomEdgeOffTheScreen the bottom edge is 700+600=1300, past 1040, so y becomes
// 1040-600=440. In MostlyOnTheSecondScreen, 120 px lie on the first screen and 480 on the second,
// so the rect is moved to the second screen's corner (1920,100). A rect larger than its screen is
// shrunk to that screen.
INSTANTIATE_TEST_SUITE_P(
    Placements, FitOnScreenTest,
    testing::Values(FitCase{"OnScreen", {100, 250, 700, 450}, {100, 250, 700, 450}},
                    FitCase{"OnTheSecondScreen", {2000, 130, 600, 400}, {2000, 130, 600, 400}},
                    FitCase{"MaximisedReportsItsFrame", {-8, -8, 1936, 1056}, {0, 0, 1920, 1040}},
                    FitCase{"BottomEdgeOffTheScreen", {20, 700, 800, 600}, {20, 440, 800, 600}},
                    FitCase{"PartlyOffTheLeft", {-300, 300, 600, 400}, {0, 300, 600, 400}},
                    FitCase{"MostlyOnTheSecondScreen", {1800, 50, 600, 400}, {1920, 100, 600, 400}},
                    FitCase{"LargerThanTheSecondScreen", {2000, 100, 1600, 1200}, {1920, 100, 1280, 984}},
                    FitCase{"WhollyLeftGoesToTheFirst", {-5000, 30, 600, 400}, {0, 30, 600, 400}},
                    FitCase{"WhollyBelow", {100, 5000, 600, 400}, {100, 640, 600, 400}},
                    FitCase{"Extremes", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 1920, 1040}},
                    FitCase{"FarRightAndTall", {INT32_MAX, 0, 600, 5000}, {1320, 0, 600, 1040}}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

struct StartupCase {
    std::string name;
    std::vector<StoredValue> stored;
    StartupSettings expected;
};

class StartupSequence : public testing::TestWithParam<StartupCase> {};

StoredValue Int(std::string name, std::int32_t v) { return {std::move(name), StoredValue::Type::Integer, v, {}}; }
StoredValue Text(std::string name, std::string v) {
    return {std::move(name), StoredValue::Type::Text, 0, std::move(v)};
}

// The file is written only when there are stored values, so the "Empty" case reads from a path
// with no file. The store is passed to ReadStartupSettings without openKey being called.
TEST_P(StartupSequence, GroupsNotReadWholeTakeTheirDefaults) {
    test::TempDir dir;
    const std::string path = dir.file("settings.reg");
    if (!GetParam().stored.empty()) test::WriteFile(path, FormatSettingsText(GetParam().stored));
    FileSettingsStore store(path);
    const StartupSettings got = ReadStartupSettings(store);
    const StartupSettings& want = GetParam().expected;
    // std::tie compares the fields as tuples, so a mismatch reports the whole group at once.
    EXPECT_EQ(std::tie(got.x, got.y, got.w, got.h), std::tie(want.x, want.y, want.w, want.h));
    EXPECT_EQ(std::tie(got.backupDay, got.backupMonth, got.backupYear),
              std::tie(want.backupDay, want.backupMonth, want.backupYear));
    EXPECT_EQ(got.lastDir, want.lastDir);
}

// The groups are read in order: placement, then backup date, then Last Dir. The first group not
// read whole takes its defaults, and so does every later group.
const std::vector<StoredValue> kPlacement = {Int("X", 100), Int("Y", 250), Int("W", 800), Int("H", 500)};
const std::vector<StoredValue> kBackup = {Int("Last Backup D", 9), Int("Last Backup M", 12),
                                          Int("Last Backup Y", 2007)};

std::vector<StoredValue> Join(std::initializer_list<std::vector<StoredValue>> parts) {
    std::vector<StoredValue> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// For example, in OnlyXAndY, W and H are missing, so placement fails and every field defaults
// despite a full backup group. In PlacementOnly, the backup group is absent, so backup stays 0 and
// Last Dir is "" although "/a.box" is stored. In LastDirAsInteger, only Last Dir falls back.
INSTANTIATE_TEST_SUITE_P(
    Stores, StartupSequence,
    testing::Values(
        StartupCase{"Empty", {}, {}},
        StartupCase{"OnlyXAndY", Join({{Int("X", 5), Int("Y", 6)}, kBackup, {Text("Last Dir", "/a.box")}}), {}},
        StartupCase{
            "PlacementOnly", Join({kPlacement, {Text("Last Dir", "/a.box")}}), {100, 250, 800, 500, 0, 0, 0, ""}},
        StartupCase{"Full",
                    Join({kPlacement, kBackup, {Text("Last Dir", "/a.box")}}),
                    {100, 250, 800, 500, 9, 12, 2007, "/a.box"}},
        StartupCase{"NoLastDir", Join({kPlacement, kBackup}), {100, 250, 800, 500, 9, 12, 2007, ""}},
        StartupCase{"XAsText", Join({{Text("X", "100"), Int("Y", 250), Int("W", 800), Int("H", 500)}, kBackup}), {}},
        StartupCase{"LastDirAsInteger",
                    Join({kPlacement, kBackup, {Int("Last Dir", 1)}}),
                    {100, 250, 800, 500, 9, 12, 2007, ""}}),
    [](const testing::TestParamInfo<StartupCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zorozod
