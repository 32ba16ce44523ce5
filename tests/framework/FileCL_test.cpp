/*
 * Exercises the TFileCL file utilities on both systems. Most tests run inside the fresh folder
 * that TFileCLTest gives each test and use names in the "\" form its helpers build. Fixtures lay
 * out a small tree, or a source and a target folder, in SetUp. Each test then checks a method's
 * result against files it reads back with std::filesystem. Tests that touch the executable's
 * folder, the temporary folder or the current folder undo their changes, either by removing what
 * they made or through the two scope classes below.
 */
#include "framework/util/FileCL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <vector>

#include "framework/FileCLFixture.h"
#include "framework/util/UnitController.h"
#include "platform/os/Environment.h"
#include "platform/os/Process.h"
#include "platform/os/SystemInfo.h"
#include "platform/rtl/Exception.h"
#include "support/TestUnits.h"

namespace fs = std::filesystem;

namespace {

// Copies the list into a vector and sorts it, so results can be compared without depending on the
// order in which a walk finds files.
std::vector<std::string> Sorted(const TStrings& AList) {
    std::vector<std::string> items;
    for (int i = 0; i < AList.Count(); ++i)
        items.push_back(AList[i]);
    std::sort(items.begin(), items.end());
    return items;
}

// Lays out five files: two at the top, one each in "one" and "two", and one two levels down. Each
// file holds its own relative name as its content.
class TFileCLTreeTest : public TFileCLTest {
protected:
    void SetUp() override {
        for (const char* file : {"a.txt", "b.log", "one\\c.txt", "one\\deep\\d.txt", "two\\e.txt"})
            Write(file, file);
    }
};

// The last argument false lets the search run past the first hit. Tests expect true when something
// matched, and false with an empty list when nothing did.
TEST_F(TFileCLTreeTest, FileSearchFindsFilesHereAndBelow) {
    TStringList all;
    // With recursion on, all four ".txt" files are found, including the one in "one\deep", while
    // the mask leaves "b.log" out.
    EXPECT_TRUE(TFileCL::FileSearch(Root(), "*.txt", true, all, false));
    EXPECT_EQ(Sorted(all), (std::vector<std::string>{Name("a.txt"), Name("one\\c.txt"),
                                                     Name("one\\deep\\d.txt"), Name("two\\e.txt")}));

    TStringList here;
    EXPECT_TRUE(TFileCL::FileSearch(Root(), "*.txt", false, here, false));
    EXPECT_EQ(Sorted(here), std::vector<std::string>{Name("a.txt")});

    TStringList none;
    EXPECT_FALSE(TFileCL::FileSearch(Root(), "*.doc", true, none, false));
    EXPECT_EQ(none.Count(), 0);
}

// The last argument true stops after the first match. "d.txt" is found two levels down, and
// "*.txt" over four candidates yields exactly one name, whichever the walk reaches first.
TEST_F(TFileCLTreeTest, FileSearchStopsAtTheFirstFindWhenAsked) {
    TStringList first;
    EXPECT_TRUE(TFileCL::FileSearch(Root(), "d.txt", true, first, true));
    EXPECT_EQ(Sorted(first), std::vector<std::string>{Name("one\\deep\\d.txt")});

    TStringList one;
    EXPECT_TRUE(TFileCL::FileSearch(Root(), "*.txt", true, one, true));
    EXPECT_EQ(one.Count(), 1);
}

TEST_F(TFileCLTreeTest, FilesOfAFolderComeBeforeThoseOfItsSubfolders) {
    std::vector<std::string> seen;
    // Each of the five files reaches the callback as a full name.
    TFileCL::ProcessFilesRecursively(Root(), [&seen](const std::string& file) { seen.push_back(file); });
    ASSERT_EQ(seen.size(), 5u);
    const auto at = [&seen](const std::string& file) {
        return std::find(seen.begin(), seen.end(), file) - seen.begin();
    };
    // The two top-level files must take positions 0 and 1, ahead of the three in subfolders.
    // Inside "one", c.txt must come before the file in "one\deep".
    EXPECT_LT(std::max(at(Name("a.txt")), at(Name("b.log"))), 2);
    EXPECT_LT(at(Name("one\\c.txt")), at(Name("one\\deep\\d.txt")));
}

// Matches are appended as full names, folder included. A folder given with a trailing "\" must
// give the same names as one without it, and the flag false keeps the scan to the top folder.
TEST_F(TFileCLTreeTest, ScanFolderAddsMatchingFilesWithTheirFolder) {
    TStringList hits;
    EXPECT_TRUE(TFileCL::ScanFolder(Root(), "*.txt", hits, true));
    EXPECT_EQ(Sorted(hits), (std::vector<std::string>{Name("a.txt"), Name("one\\c.txt"),
                                                      Name("one\\deep\\d.txt"), Name("two\\e.txt")}));

    TStringList top;
    EXPECT_TRUE(TFileCL::ScanFolder(Root() + "\\", "*.log", top, false));
    EXPECT_EQ(Sorted(top), std::vector<std::string>{Name("b.log")});

    TStringList none;
    EXPECT_FALSE(TFileCL::ScanFolder(Root(), "*.doc", none, true));
}

// An empty setting and an empty first argument give "". A missing folder named by the setting is
// created and returned with a trailing "\". An empty setting takes the first argument instead.
TEST_F(TFileCLTest, BuildFullPathTurnsASettingIntoAnExistingFolder) {
    EXPECT_EQ(TFileCL::BuildFullPath("", "", false), "");

    const std::string created = Name("new\\folder");
    EXPECT_EQ(TFileCL::BuildFullPath("", created, false), created + "\\");
    EXPECT_TRUE(fs::is_directory(Native("new\\folder")));
    EXPECT_EQ(TFileCL::BuildFullPath(created, "", false), created + "\\");
}

TEST_F(TFileCLTest, BuildFullPathTakesARelativeSettingFromTheExecutablesFolder) {
    // The clock makes the name unique, so leftovers from earlier runs cannot make the folder
    // already exist. The folder is created beside the executable and removed afterwards.
    const std::string relative = "corvane-buildfullpath-" + std::to_string(std::time(nullptr));
    const std::string expected = TFileCL::AppPath() + "\\" + relative + "\\";
    EXPECT_EQ(TFileCL::BuildFullPath(relative, "", false), expected);
    fs::remove(NativePath(expected));
}

TEST_F(TFileCLTest, BuildFullPathFallsBackToTheDefaultOnce) {
    Write("file", "x");
    // "file" is a plain file, so no folder can be created below it.
    const std::string impossible = Name("file\\x");
    const std::string fallback = Name("def");
    // With the flag false, a setting that cannot be made falls back to the first argument. With
    // true, there is no fallback and the result is "". When the fallback also fails, the result is
    // "" and nothing more is tried.
    EXPECT_EQ(TFileCL::BuildFullPath(fallback, impossible, false), fallback + "\\");
    EXPECT_EQ(TFileCL::BuildFullPath(fallback, impossible, true), "");
    EXPECT_EQ(TFileCL::BuildFullPath(impossible, impossible, false), "");
}

TEST_F(TFileCLTest, BuildFullPathAddsASubfolderWhenItCan) {
    const std::string base = Name("base");
    // This form adds the subfolder to the setting and creates it. An empty subfolder, or one
    // blocked by a file of that name, leaves the base folder as the result.
    EXPECT_EQ(TFileCL::BuildFullPath("", base, "sub"), base + "\\sub\\");
    EXPECT_TRUE(fs::is_directory(Native("base\\sub")));
    EXPECT_EQ(TFileCL::BuildFullPath("", base, ""), base + "\\");
    Write("base\\blocked", "a file");
    EXPECT_EQ(TFileCL::BuildFullPath("", base, "blocked"), base + "\\");
}

// Each case pairs a name with the folder part expected once "." and ".." are resolved. Slashes
// come back as "\", and a ".." just after a root is dropped. In a relative name, a ".." with
// nothing left to cancel is kept: in "a\..\..\x\f" the first ".." cancels "a" and the second
// stays, giving "..\x\". A bare file name gives "".
TEST(TFileCL, ExtractFilePathStripDotsResolvesDotFolders) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:/a/./b/../c/file.txt", "C:\\a\\c\\"},
        {"C:\\a\\b\\..\\..\\x\\f", "C:\\x\\"},
        {"\\a\\.\\.\\b\\f", "\\a\\b\\"},
        {"\\\\server\\share\\a\\..\\f", "\\\\server\\share\\"},
        {"C:\\..\\x\\f", "C:\\x\\"},
        {"..\\..\\x\\f", "..\\..\\x\\"},
        {"a\\..\\..\\x\\f", "..\\x\\"},
        {"\\..\\x\\f", "\\x\\"},
        {"file.txt", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(TFileCL::ExtractFilePathStripDots(path), expected) << path;
}

// For a name that does not exist, size and age are -1 and the other queries give false. An empty
// name is not a file either.
TEST_F(TFileCLTest, MissingFilesHaveNoSizeAgeOrUse) {
    const std::string missing = Name("missing.txt");
    EXPECT_FALSE(TFileCL::FileExists(missing));
    EXPECT_FALSE(TFileCL::FileExists(""));
    EXPECT_EQ(TFileCL::FileSize(missing), -1);
    EXPECT_EQ(TFileCL::FileAge(missing), -1);
    EXPECT_FALSE(TFileCL::FileInUse(missing));
    EXPECT_FALSE(TFileCL::DeleteFileToRecycleBin(missing));
}

// A folder, created here by writing a file into it, must not count as a file.
TEST_F(TFileCLTest, FoldersAreNoFiles) {
    Write("dir\\x", "");
    EXPECT_FALSE(TFileCL::FileExists(Name("dir")));
}

TEST_F(TFileCLTest, FileSizeTakesTheFirstMatch) {
    Write("five.bin", "12345");
    EXPECT_TRUE(TFileCL::FileExists(Name("five.bin")));
    EXPECT_EQ(TFileCL::FileSize(Name("five.bin")), 5);
    // A mask as the name reports the size of a matching file, and the only ".bin" here holds five
    // bytes.
    EXPECT_EQ(TFileCL::FileSize(Name("*.bin")), 5);
}

TEST_F(TFileCLTest, FileAgeIsTheLastWriteInPackedForm) {
    Write("now.txt", "x");
    const int32_t age = TFileCL::FileAge(Name("now.txt"));
    ASSERT_NE(age, -1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // The date sits in the upper 16 bits of the packed value: years since 1980 from bit 9 up, the
    // month in bits 5 to 8 and the day in bits 0 to 4. For example, an age of 0x12345678 gives the
    // date 0x1234.
    const auto date = static_cast<uint32_t>(age) >> 16;
    EXPECT_EQ((date >> 9) + 1980, static_cast<uint32_t>(local.tm_year + 1900));
    EXPECT_EQ((date >> 5) & 15u, static_cast<uint32_t>(local.tm_mon + 1));
    EXPECT_EQ(date & 31u, static_cast<uint32_t>(local.tm_mday));
}

TEST_F(TFileCLTest, AFileNobodyHoldsIsNotInUse) {
    Write("free.txt", "x");
    EXPECT_FALSE(TFileCL::FileInUse(Name("free.txt")));
}

// Gives "src" two ".txt" files and one ".log", and gives "dst" its own "b.txt", so copies and
// moves of "*.txt" meet exactly one existing target.
class TFileCLCopyTest : public TFileCLTest {
protected:
    void SetUp() override {
        Write("src\\a.txt", "new a");
        Write("src\\b.txt", "new b");
        Write("src\\c.log", "new c");
        Write("dst\\b.txt", "old b");
    }
};

// Without overwrite, the copy of b.txt fails but a.txt is still copied. The overall result is
// false, the old b.txt stays, and the mask leaves c.log alone.
TEST_F(TFileCLCopyTest, CopyTriesEveryFileAndFailsOnAnExistingTarget) {
    EXPECT_FALSE(TFileCL::CopyFiles(Name("src\\*.txt"), Name("dst\\"), false));
    EXPECT_EQ(Read("dst\\a.txt"), "new a");
    EXPECT_EQ(Read("dst\\b.txt"), "old b");
    EXPECT_FALSE(fs::exists(Native("dst\\c.log")));
}

TEST_F(TFileCLCopyTest, CopyWithOverwriteReplacesEvenAReadOnlyTarget) {
    // The target is made read-only for its owner, so the overwrite has to get past that as well.
    fs::permissions(Native("dst\\b.txt"), fs::perms::owner_read, fs::perm_options::replace);
    EXPECT_TRUE(TFileCL::CopyFiles(Name("src\\*.txt"), Name("dst\\"), true));
    EXPECT_EQ(Read("dst\\a.txt"), "new a");
    EXPECT_EQ(Read("dst\\b.txt"), "new b");
}

TEST_F(TFileCLCopyTest, CopyOntoItselfFailsAndKeepsTheFile) {
    // Copying a file into its own folder names the same file as both source and target. The call
    // fails and the content is unchanged.
    EXPECT_FALSE(TFileCL::CopyFiles(Name("src\\a.txt"), Name("src\\"), true));
    EXPECT_EQ(Read("src\\a.txt"), "new a");
}

TEST_F(TFileCLCopyTest, CopyToAFileName) {
    // A target without a trailing "\" is taken as the new file name. FileCopy handles a single
    // file and refuses an existing target unless its flag is true.
    EXPECT_TRUE(TFileCL::CopyFiles(Name("src\\a.txt"), Name("dst\\renamed.txt"), false));
    EXPECT_EQ(Read("dst\\renamed.txt"), "new a");
    EXPECT_FALSE(TFileCL::FileCopy(Name("src\\b.txt"), Name("dst\\b.txt"), false));
    EXPECT_TRUE(TFileCL::FileCopy(Name("src\\b.txt"), Name("dst\\b.txt"), true));
    EXPECT_EQ(Read("dst\\b.txt"), "new b");
}

TEST_F(TFileCLCopyTest, MoveLeavesWhatCannotMove) {
    // a.txt moves, but b.txt stays in "src" because "dst" already holds one, so the result is
    // false.
    EXPECT_FALSE(TFileCL::MoveFiles(Name("src\\*.txt"), Name("dst\\")));
    EXPECT_FALSE(fs::exists(Native("src\\a.txt")));
    EXPECT_EQ(Read("dst\\a.txt"), "new a");
    EXPECT_EQ(Read("src\\b.txt"), "new b");
    EXPECT_EQ(Read("dst\\b.txt"), "old b");
}

TEST_F(TFileCLTest, RenameStaysInTheFolder) {
    Write("old.txt", "content");
    // The second argument is a bare name, and the renamed file stays in the folder of the first.
    EXPECT_TRUE(TFileCL::RenameFiles(Name("old.txt"), "new.txt"));
    EXPECT_FALSE(fs::exists(Native("old.txt")));
    EXPECT_EQ(Read("new.txt"), "content");
}

TEST_F(TFileCLTest, DeleteFolderRemovesItWithItsContent) {
    Write("gone\\inner\\x.txt", "x");
    EXPECT_TRUE(TFileCL::DeleteFolder(Name("gone"), false));
    EXPECT_FALSE(fs::exists(Native("gone")));
    // A folder that is already gone cannot be deleted again.
    EXPECT_FALSE(TFileCL::DeleteFolder(Name("gone"), false));
}

// Restores the current folder however the test ends.
class TCurrentFolderGuard {
public:
    // Takes the current folder at construction, and the destructor sets it back. Copying is
    // deleted so that only one object restores it.
    TCurrentFolderGuard() : FPrevious(GetCurrentDir()) {}
    ~TCurrentFolderGuard() { SetCurrentDir(FPrevious); }
    TCurrentFolderGuard(const TCurrentFolderGuard&) = delete;
    TCurrentFolderGuard& operator=(const TCurrentFolderGuard&) = delete;

private:
    std::string FPrevious;
};

// Roots are left to FileNames' test: a wrong answer here would delete one. For the same reason
// the first name wrongly accepted ends the test, before a deleted current folder makes the next
// name resolve from the root.
TEST_F(TFileCLTest, DeleteFolderRefusesTheCurrentFolderAndItsParent) {
    Write("work\\sub\\x.txt", "x");
    const TCurrentFolderGuard guard;
    ASSERT_TRUE(SetCurrentDir(Name("work\\sub")));
    // Every name resolves to "work\sub" or its parent "work". The empty name and the "." forms
    // name the current folder, ".." and "..\sub\.." name the parent, and the last name is the
    // current folder written out in full.
    for (const std::string& name : {std::string(), std::string("."), std::string(".\\"), std::string(".."),
                                    std::string("..\\sub\\.."), Name("work\\sub\\.")}) {
        ASSERT_FALSE(TFileCL::DeleteFolder(name, false)) << name;
        ASSERT_EQ(Read("work\\sub\\x.txt"), "x") << name;
    }
}

TEST_F(TFileCLTest, TemporaryFileNameKeepsItsTmpFile) {
    // The name must start with "uis" in the given folder and end in ".xml". A ".tmp" file with the
    // same stem stays on disk, and a second call made while that file exists must give a different
    // name.
    const std::string name = TFileCL::GetTmpFileName(".xml", Root());
    EXPECT_EQ(name.rfind(Name("uis"), 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".xml");
    EXPECT_TRUE(fs::exists(NativePath(name.substr(0, name.size() - 4) + ".tmp")));
    EXPECT_FALSE(fs::exists(NativePath(name)));
    EXPECT_NE(TFileCL::GetTmpFileName(".xml", Root()), name);
}

TEST_F(TFileCLTest, TemporaryFileNameDefaultsToTheTemporaryFolder) {
    // An empty folder means TempPath(), and the ".tmp" left there is removed because it lies
    // outside the test folder.
    const std::string name = TFileCL::GetTmpFileName(".xml", "");
    EXPECT_EQ(name.rfind(TFileCL::TempPath() + "uis", 0), 0u) << name;
    fs::remove(NativePath(name.substr(0, name.size() - 4) + ".tmp"));
}

TEST_F(TFileCLTest, TemporaryFileNameInAMissingFolderRaises) {
    // A folder that does not exist raises Exception instead of giving a name.
    EXPECT_THROW(TFileCL::GetTmpFileName(".xml", Name("missing")), Exception);
}

TEST(TFileCL, ExecutableNamesAndFolders) {
    // Initialization sets up the unit before AppPath is read. Module 0 is the running executable,
    // and its folder with a trailing "\" plus its file name gives the full name back.
    TFileCLUnit::Initialization();
    const std::string exe = TFileCL::ModuleFileName(0);
    EXPECT_EQ(exe, ExeFileName());
    EXPECT_EQ(fs::path(NativePath(exe)).stem().string(), "framework_tests");
    EXPECT_EQ(TFileCL::ModuleFilePath(0), TFileCL::AppPath() + "\\");
    EXPECT_EQ(TFileCL::ModuleFilePath(0) + fs::path(NativePath(exe)).filename().string(), exe);
}

// Points the temporary folder at another place for the length of a test.
class TTempFolderScope {
public:
    // Keeps the variable's value, or TempFolder() when it is unset, then points the variable at
    // the given folder in native form.
    explicit TTempFolderScope(const std::string& AFolder)
        : FOld(EnvironmentValue(kName).value_or(TempFolder())) {
        SetEnvironmentValue(kName, NativePath(AFolder));
    }
    // Restores the old value and runs Initialization again, so the unit's cached temporary path
    // follows that value.
    ~TTempFolderScope() {
        SetEnvironmentValue(kName, FOld);
        TFileCLUnit::Initialization();
    }
    TTempFolderScope(const TTempFolderScope&) = delete;
    TTempFolderScope& operator=(const TTempFolderScope&) = delete;

private:
#ifdef _WIN32
    // The environment variable that names the temporary folder on each system.
    static constexpr const char* kName = "TMP";
#else
    static constexpr const char* kName = "TMPDIR";
#endif
    std::string FOld;
};

// Initialization reads the folder once and TempPath keeps returning it. Changing the variable
// again has no effect until Finalization, after which "second" is read. The two scopes unwind in
// reverse order and end with the original value.
TEST_F(TFileCLTest, TempPathIsCachedUntilTheUnitRestarts) {
    TTempFolderScope scope(Name("first"));
    TFileCLUnit::Initialization();
    EXPECT_EQ(TFileCL::TempPath(), Name("first\\"));
    TTempFolderScope later(Name("second"));
    EXPECT_EQ(TFileCL::TempPath(), Name("first\\"));
    TFileCLUnit::Finalization();
    EXPECT_EQ(TFileCL::TempPath(), Name("second\\"));
}

TEST(TFileCL, RegistersWithTheUtilityUnits) {
    // The unit must be registered under the name "FileCL".
    const std::vector<std::string> names = TestUnits().Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "FileCL"), names.end());
}

TEST(TFileCL, UnknownSpecialFolderIsEmpty) {
    // A number with no known folder yields an empty name.
    EXPECT_EQ(TFileCL::SHSpecialFolder(9999), "");
}

TEST(TFileCL, CommandThatCannotStartRaises) {
    // The output starts out non-empty to show that a failed start clears it.
    std::string output = "stale";
    try {
        TFileCL::ExecuteWithDOSOutput("corvane-no-such-program", output);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // The exception text names the method and the command line it was given.
        EXPECT_EQ(e.Message(),
                  "TFileCL.ExecuteWithDOSOutput: Could not execute command line (corvane-no-such-program)!");
    }
    EXPECT_EQ(output, "");
}

TEST(TFileCL, ProgramThatCannotStartGivesTheSystemsError) {
    uint32_t code = 0;
    // The call returns false, and the code holds the system's error for the failed start.
    EXPECT_FALSE(TFileCL::WinExecAndWait32("corvane-no-such-program", 0, code, 0));
    EXPECT_EQ(code, 2u); // file not found on both systems
}

// None of these documents exist, so no program can open them, and each call must return false
// whatever the extension.
TEST_F(TFileCLTest, ADocumentNoProgramOpensIsNeverASuccess) {
    for (const char* document : {"x.rtf", "x.docx", "x.eml", "x.msg", "x.zzq"})
        EXPECT_FALSE(TFileCL::ExecuteAndWait(Name(document), "", 1, true)) << document;
}

} // namespace
