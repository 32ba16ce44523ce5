/*
 * Covers the POSIX side of TFileCL. It checks started programs and their arguments, output
 * capture, locks, links, sizes past 4 GiB, and shell services that have no desktop to use.
 * Programs are small shell scripts that TFileCLProgramTest writes into the test folder and starts
 * by their "\" form names. Tests that change the environment or hold a lock or a library release
 * it before they end.
 */
#include "framework/util/FileCL.h"

#include <gtest/gtest.h>

#include "support/ScopeGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <dlfcn.h>
#include <filesystem>

#include "framework/FileCLFixture.h"
#include "platform/os/Environment.h"

namespace fs = std::filesystem;

namespace {

class TFileCLProgramTest : public TFileCLTest {
protected:
    // An executable shell script; its name in the system's form.
    std::string Script(const std::string& AName, const std::string& ABody) const {
        // The "#!/bin/sh" line lets the system run the file directly, and owner_all replaces every
        // other permission bit with full owner rights, execute included.
        Write(AName, "#!/bin/sh\n" + ABody + "\n");
        fs::permissions(Native(AName), fs::perms::owner_all);
        return Name(AName);
    }
};

TEST_F(TFileCLProgramTest, ExecuteAndWaitSucceedsOnExitCodeOne) {
    struct TCase {
        const char* Body;
        const char* Document;
        bool Expected;
    };
    // For an ordinary document, exit code 1 is success and 0 or 2 are failures. For the ".rtf"
    // document, exit 0 counts as success instead. Each case rewrites prog.sh before running it.
    const TCase cases[] = {{"exit 0", "document.txt", false},
                           {"exit 1", "document.txt", true},
                           {"exit 2", "document.txt", false},
                           {"exit 0", "letter.rtf", true}};
    for (const TCase& c : cases) {
        const std::string program = Script("prog.sh", c.Body);
        EXPECT_EQ(TFileCL::ExecuteAndWait(program, c.Document, 0, true), c.Expected) << c.Body << c.Document;
    }
    // Without waiting the exit code counts as 1.
    EXPECT_TRUE(TFileCL::ExecuteAndWait(Script("late.sh", "exit 0"), "document.txt", 0, false));
}

TEST_F(TFileCLProgramTest, ExecuteAndWaitPassesTheDocumentWithItsSwitches) {
    // The script writes each argument followed by "|" into "args" next to itself, which shows how
    // the document and its switches were split.
    const std::string program = Script("echo.sh", "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"");
    // An ".eml" document goes as a single "/eml:" argument, a ".msg" document is preceded by a
    // separate "/f", and others pass unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"mail.eml", "/eml:mail.eml|"},
        {"note.msg", "/f|note.msg|"},
        {"sheet.xls", "sheet.xls|"},
        {"plain.txt", "plain.txt|"},
    };
    for (const auto& [document, expected] : cases) {
        TFileCL::ExecuteAndWait(program, document, 0, true);
        EXPECT_EQ(Read("args"), expected) << document;
    }
}

TEST_F(TFileCLProgramTest, CommandLinesAreNotInterpretedByAShell) {
    const std::string program = Script("args.sh", "printf '%s|' \"$@\"");
    std::string output;
    // The quotes group "a b" into one argument, while "$(id)" and ";x" arrive literally, so no
    // shell expanded or split the line.
    EXPECT_TRUE(TFileCL::ExecuteWithDOSOutput(program + " \"a b\" $(id) ;x", output));
    EXPECT_EQ(output, "a b|$(id)|;x|");
}

TEST_F(TFileCLProgramTest, OutputCollectsBothStreamsInTheAnsiCodePage) {
    // The script prints a byte outside ASCII to standard output and a line to standard error. The
    // expected text holds both streams in that order, with the byte converted to its two-byte
    // form.
    const std::string program = Script("out.sh", "printf 'caf\\351\\n'; echo err >&2");
    std::string output;
    EXPECT_TRUE(TFileCL::ExecuteWithDOSOutput(program, output));
    EXPECT_EQ(output, "caf\xc3\xa9\nerr\n");
}

TEST_F(TFileCLProgramTest, WinExecAndWaitGivesTheExitCode) {
    uint32_t code = 0;
    // The script's own exit code comes back through the third argument.
    EXPECT_TRUE(TFileCL::WinExecAndWait32(Script("three.sh", "exit 3"), 0, code, 1));
    EXPECT_EQ(code, 3u);
}

TEST_F(TFileCLProgramTest, DosCommandRunsThroughComspec) {
    // The script used as COMSPEC drops its first argument and runs the rest with /bin/sh -c. The
    // guard restores the old value however the test ends.
    const std::string shell = Script("comspec.sh", "shift\nexec /bin/sh -c \"$*\"");
    const TScopeGuard restore(
        [old = EnvironmentValue("COMSPEC").value_or("")] { SetEnvironmentValue("COMSPEC", old); });
    ASSERT_TRUE(SetEnvironmentValue("COMSPEC", shell));
    uint32_t code = 0;
    EXPECT_TRUE(TFileCL::ExecuteDosCommandAndWait("exit 4", true, code, 0));
    EXPECT_EQ(code, 4u);
}

TEST_F(TFileCLTest, FileSizeCountsPast4GiB) {
    Write("big.bin", "");
    // 5 << 30 plus 3 is 5368709123 bytes, more than a 32-bit count can hold.
    fs::resize_file(Native("big.bin"), (int64_t{5} << 30) + 3);
    EXPECT_EQ(TFileCL::FileSize(Name("big.bin")), (int64_t{5} << 30) + 3);
}

TEST_F(TFileCLTest, WalksDoNotFollowALinkBackToTheirStart) {
    Write("sub\\x.txt", "x");
    // "sub\loop" links back to the root, so a walk that followed links would find x.txt over and
    // over. Each of the three walks must find it exactly once.
    fs::create_directory_symlink(Native(""), Native("sub\\loop"));
    TStringList found;
    EXPECT_TRUE(TFileCL::FileSearch(Root(), "*.txt", true, found, false));
    EXPECT_EQ(found.Count(), 1);
    TStringList hits;
    EXPECT_TRUE(TFileCL::ScanFolder(Root(), "*.txt", hits, true));
    EXPECT_EQ(hits.Count(), 1);
    int files = 0;
    TFileCL::ProcessFilesRecursively(Root(), [&files](const std::string&) { ++files; });
    EXPECT_EQ(files, 1);
}

TEST_F(TFileCLTest, AFileLockedElsewhereIsInUse) {
    Write("locked.txt", "x");
    // flock takes an exclusive lock on the open file. FileInUse must see the lock while it is held
    // and not after close releases it.
    const int fd = open(Native("locked.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(TFileCL::FileInUse(Name("locked.txt")));
    close(fd);
    EXPECT_FALSE(TFileCL::FileInUse(Name("locked.txt")));
}

TEST_F(TFileCLTest, WithoutRecycleBinAnUndoableDeleteKeepsTheFile) {
    Write("keep.txt", "x");
    // Without a recycle bin, both calls return false and the file is left in place.
    EXPECT_FALSE(TFileCL::DeleteFileToRecycleBin(Name("keep.txt")));
    EXPECT_FALSE(TFileCL::DeleteFolderToRecycleBin(Root()));
    EXPECT_EQ(Read("keep.txt"), "x");
}

TEST(TFileCL, HeadlessShellServices) {
    std::string folder = "\\start";
    // With no desktop for a dialog, browsing fails and leaves the folder as given. Printing
    // reports success, and the first fixed drive is the root "\".
    EXPECT_FALSE(TFileCL::FolderBrowseFor("Pick", folder));
    EXPECT_EQ(folder, "\\start");
    EXPECT_TRUE(TFileCL::PrintDocument("\\nowhere\\x.pdf", "Printer"));
    EXPECT_EQ(TFileCL::GetFirstFixedDrive(), "\\");
}

TEST(TFileCL, SpecialFoldersFollowTheUsersFolders) {
    const std::string home = EnvironmentValue("HOME").value_or("");
    ASSERT_FALSE(home.empty());
    // Number 5 must give HOME in the system's form, and 38 must give "\opt".
    EXPECT_EQ(TFileCL::SHSpecialFolder(5), SystemPath(home));
    EXPECT_EQ(TFileCL::SHSpecialFolder(38), "\\opt");
}

TEST(TFileCL, ModuleFileNameOfALoadedLibrary) {
    // RTLD_NOLOAD returns a handle only for a library that is already loaded, and dlclose drops
    // the reference dlopen added. The handle is passed as the module, and the name comes back in
    // "\" form.
    void* library = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(TFileCL::ModuleFileName(reinterpret_cast<uintptr_t>(library)).find("\\libc"),
              std::string::npos);
    dlclose(library);
}

} // namespace
