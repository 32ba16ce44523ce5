/*
 * Tests file and folder operations that take backslash names, run inside a temporary folder from
 * TTempFolderTest so that relative names land there. Boolean results report success and TOSFile
 * returns error codes. On POSIX the process names still come back with backslashes, and NativePath
 * and SystemPath convert between that form and the system's.
 */
#include "platform/os/FileSystem.h"
#include "platform/os/Messages.h"
#include "platform/os/Process.h"

#include "support/TempFolder.h"

namespace {

class FileSystem : public TTempFolderTest {};

TEST_F(FileSystem, ForceDirectoriesCreatesEveryMissingParent) {
    EXPECT_TRUE(ForceDirectories("a\\b\\c\\"));
    EXPECT_TRUE(std::filesystem::is_directory("a/b/c"));
    EXPECT_TRUE(DirectoryExists("a\\b"));
    EXPECT_TRUE(ForceDirectories("a\\b"));
    std::ofstream("file") << "x";
    // A path through an existing file cannot be created, and an empty name is refused.
    EXPECT_FALSE(ForceDirectories("file\\sub"));
    EXPECT_FALSE(ForceDirectories(""));
}

#ifndef _WIN32
TEST_F(FileSystem, TellsFilesFromFoldersAndFollowsLinks) {
    std::filesystem::create_directory("dir");
    std::ofstream("file") << "x";
    std::filesystem::create_directory_symlink("dir", "link");
    EXPECT_TRUE(FileExists("file"));
    EXPECT_FALSE(FileExists("dir"));
    EXPECT_FALSE(DirectoryExists("file"));
    EXPECT_TRUE(DirectoryExists("link"));
    EXPECT_FALSE(FileExists("missing"));
}
#endif

TEST_F(FileSystem, DeletesAndRenamesFiles) {
    std::ofstream("one") << "1";
    std::ofstream("two") << "2";
    // Renaming onto an existing name fails; one stays in place, as the next rename shows.
    EXPECT_FALSE(RenameFile("one", "two"));
    EXPECT_TRUE(RenameFile("one", "three"));
    EXPECT_EQ(ReadFile("three"), "1");
    EXPECT_TRUE(DeleteFile("three"));
    EXPECT_FALSE(DeleteFile("three"));
    std::filesystem::create_directory("dir");
    EXPECT_FALSE(DeleteFile("dir"));
}

TEST_F(FileSystem, AppendsAtTheEndAndReportsWindowsErrorCodes) {
    TOSFile file;
    // The code follows the failing case: 2 for a missing file, 3 for a missing folder, 6 for a
    // write with no file open, and 0 for success.
    EXPECT_EQ(file.OpenAppend("missing"), 2);
    EXPECT_EQ(file.Create("no\\folder\\x"), 3);
    EXPECT_EQ(file.Write("x"), 6);
    ASSERT_EQ(file.Create("out"), 0);
    EXPECT_EQ(file.Write("ab"), 0);
    EXPECT_EQ(file.Close(), 0);
    ASSERT_EQ(file.OpenAppend("out"), 0);
    EXPECT_EQ(file.Write("c"), 0);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(ReadFile("out"), "abc");
}

TEST_F(FileSystem, NamesOfTheProcessAreInTheSystemsForm) {
    EXPECT_EQ(NativePath(GetCurrentDir()), std::filesystem::current_path().string());
    EXPECT_EQ(GetCurrentDir().find('/'), std::string::npos);
    ASSERT_TRUE(ForceDirectories("sub"));
    ASSERT_TRUE(SetCurrentDir(GetCurrentDir() + "\\sub"));
    EXPECT_EQ(std::filesystem::current_path().filename(), "sub");
    const std::string exe = ExeFileName();
    // Only the 14 characters after the last backslash are compared, so a suffix on the test
    // binary's name is allowed.
    EXPECT_EQ(exe.substr(exe.find_last_of('\\') + 1, 14), "platform_tests");
    ProcessMessages();
}

#ifndef _WIN32
TEST(SystemPaths, ConvertBetweenBackslashesAndTheOperatingSystemsSeparator) {
    EXPECT_EQ(NativePath("\\tmp\\x y\\f.TXT"), "/tmp/x y/f.TXT");
    EXPECT_EQ(SystemPath("/tmp/x/f"), "\\tmp\\x\\f");
}
#endif

} // namespace
