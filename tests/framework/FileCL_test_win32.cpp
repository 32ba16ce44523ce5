/*
 * Covers the Windows side of TFileCL: exit codes, console output, files held open, rooted
 * settings, the first fixed drive, special folders and module names. The command shell named by
 * COMSPEC serves as the program to start.
 */
#include "framework/util/FileCL.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "framework/FileCLFixture.h"
#include "platform/os/Environment.h"

namespace fs = std::filesystem;

namespace {

// Empty when COMSPEC is unset.
std::string CommandShell() {
    return EnvironmentValue("COMSPEC").value_or("");
}

TEST_F(TFileCLTest, ExecuteAndWaitSucceedsOnExitCodeOne) {
    // Exit code 1 is success and 0 or 2 are failures. Without waiting, the call succeeds even for
    // exit 0.
    const std::pair<const char*, bool> cases[] = {
        {"/c exit 0", false}, {"/c exit 1", true}, {"/c exit 2", false}};
    for (const auto& [parameters, expected] : cases)
        EXPECT_EQ(TFileCL::ExecuteAndWait(CommandShell(), parameters, SW_HIDE, true), expected) << parameters;
    EXPECT_TRUE(TFileCL::ExecuteAndWait(CommandShell(), "/c exit 0", SW_HIDE, false));
}

TEST(TFileCL, OutputOfAConsoleCommand) {
    std::string output;
    // The shell's name is quoted so that spaces in it stay within one argument, and only the first
    // five characters are compared because echo also ends the line.
    EXPECT_TRUE(TFileCL::ExecuteWithDOSOutput("\"" + CommandShell() + "\" /c echo hello", output));
    EXPECT_EQ(output.substr(0, 5), "hello");
}

TEST(TFileCL, DosCommandRunsThroughComspec) {
    uint32_t code = 0;
    EXPECT_TRUE(TFileCL::ExecuteDosCommandAndWait("exit 4", true, code, 0));
    EXPECT_EQ(code, 4u);
    EXPECT_TRUE(TFileCL::WinExecAndWait32("\"" + CommandShell() + "\" /c exit 3", SW_HIDE, code, 0));
    EXPECT_EQ(code, 3u);
}

TEST_F(TFileCLTest, AnOpenFileIsInUse) {
    Write("open.txt", "x");
    // FILE_SHARE_READ lets others only read, so the open handle keeps the file in use until
    // CloseHandle.
    HANDLE file = CreateFileW(Native("open.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(TFileCL::FileInUse(Name("open.txt")));
    CloseHandle(file);
    EXPECT_FALSE(TFileCL::FileInUse(Name("open.txt")));
}

TEST(TFileCL, RootedSettingIsTakenFromTheExecutablesFolder) {
    const std::string relative = "corvane-rooted-" + std::to_string(GetCurrentProcessId());
    const std::string expected = TFileCL::AppPath() + "\\" + relative + "\\";
    // A setting that starts with "\" is taken from the executable's folder. The process id keeps
    // the name unique, and the folder is removed afterwards.
    EXPECT_EQ(TFileCL::BuildFullPath("", "\\" + relative, false), expected);
    fs::remove(expected);
}

TEST(TFileCL, FirstFixedDriveIsADriveRoot) {
    const std::string drive = TFileCL::GetFirstFixedDrive();
    ASSERT_EQ(drive.size(), 3u);
    // Expects a lower-case drive letter followed by ":\".
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(drive[0])));
    EXPECT_EQ(drive.substr(1), ":\\");
}

TEST(TFileCL, ProgramFilesIsASpecialFolder) {
    const std::string folder = TFileCL::SHSpecialFolder(38);
    EXPECT_FALSE(folder.empty());
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
}

TEST(TFileCL, ModuleFileNameOfALoadedLibrary) {
    const auto kernel = reinterpret_cast<uintptr_t>(GetModuleHandleW(L"kernel32.dll"));
    ASSERT_NE(kernel, 0u);
    // The name is lowered before the search so that the case of the returned name does not matter.
    std::string name = TFileCL::ModuleFileName(kernel);
    for (char& ch : name)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(name.find("kernel32.dll"), std::string::npos) << name;
}

} // namespace
