/*
 * Tests TWin32CL helpers against the real environment: terminal and module names, environment
 * expansion with a length limit, a write probe that leaves no trace, and version info of files
 * without a resource. It also covers window and process lookup, storing an environment variable
 * through a registry kept in a temporary folder, and the RaiseLastOSError message. Blocks under
 * "#ifndef _WIN32" pin behaviour checked only off Windows.
 */
#include "framework/util/Win32CL.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/os/Environment.h"
#include "platform/os/OSError.h"
#include "platform/os/Registry.h"
#include "support/TempDir.h"

namespace {

TEST(TWin32CL, GivenTerminalNameIsReturnedAsItStands) {
    // A non-empty name comes back unchanged, keeping its spaces and case.
    for (const char* name : {"  Desk 4 ", "reception", "LOCALHOST"})
        EXPECT_EQ(TWin32CL::GetTerminal(name), name);
}

TEST(TWin32CL, TerminalDefaultsToTheComputerName) {
    const std::string computer = TWin32CL::GetCompName();
    // With an empty name the result falls back to the computer name, or to "DEFAULT" when that is
    // empty as well.
    const std::string terminal = TWin32CL::GetTerminal("");
    if (computer.empty()) {
        EXPECT_EQ(terminal, "DEFAULT");
    } else {
#ifndef _WIN32 // no remote-desktop sessions here
        EXPECT_EQ(terminal, computer);
#endif
    }
}

TEST(TWin32CL, ModuleNameIsThisProgram) {
    // Only the stem is compared, so the folder and any extension do not matter, but the test
    // binary must keep this name.
    EXPECT_EQ(std::filesystem::path(TWin32CL::GetModuleName()).stem().string(), "framework_tests");
}

TEST(TWin32CL, ExpansionThatDoesNotFitLeavesTheText) {
    // The variable holds 250 characters, so "%CORVANE_LONG%12345" expands to 255 characters and
    // still fits. One more character makes it not fit, and the input comes back untouched; an
    // unset variable also stays as written.
    ASSERT_TRUE(SetEnvironmentValue("CORVANE_LONG", std::string(250, 'x')));
    EXPECT_EQ(TWin32CL::ExpandEnvironmentVars("%CORVANE_LONG%12345"), std::string(250, 'x') + "12345");
    EXPECT_EQ(TWin32CL::ExpandEnvironmentVars("%CORVANE_LONG%123456"), "%CORVANE_LONG%123456");
    EXPECT_EQ(TWin32CL::ExpandEnvironmentVars("%CORVANE_NOT_SET%"), "%CORVANE_NOT_SET%");
}

TEST(TWin32CL, WriteProbeReallyWritesAndCleansUp) {
    TTempDir folder;
    const std::filesystem::path file = folder.Path() / "target.txt";
    // The file exists before the probes, so the directory count afterwards shows that each probe
    // removed what it wrote.
    std::ofstream(file) << "x";

    EXPECT_TRUE(TWin32CL::HasWriteAccess(file.string()));
    // A folder is probed when given with a trailing slash.
    EXPECT_TRUE(TWin32CL::HasWriteAccess(folder.Name() + "/"));
    // Only the file that was there before remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

    // A path whose folder does not exist fails.
    EXPECT_FALSE(TWin32CL::HasWriteAccess((folder.Path() / "missing" / "x.txt").string()));
    // A "folder" that is a file cannot hold the probe.
    EXPECT_FALSE(TWin32CL::HasWriteAccess((file / "x.txt").string()));
}

TEST(TWin32CL, FileWithoutVersionResourceGivesZeros) {
    TTempDir folder;
    const std::filesystem::path file = folder.Path() / "plain.dll";
    std::ofstream(file) << "no resource here";
    // Both a file without a version resource and a nonexistent file must give zero numbers and
    // empty texts.
    for (const std::string& name : {file.string(), (folder.Path() / "missing.dll").string()}) {
        const TVersionNumber version = TWin32CL::GetFileVersion(name);
        EXPECT_EQ(version.V1 + version.V2 + version.V3 + version.V4, 0);
        EXPECT_EQ(version.Comments, "");
        EXPECT_EQ(version.SubVersionRevision, "");
    }
}

TEST(TWin32CL, NoWindowForAnUnknownProgram) {
    // 0 stands for no window found.
    EXPECT_EQ(TWin32CL::HandleFromExeFileName("no-such-program-4711.exe"), 0u);
#ifndef _WIN32
    EXPECT_EQ(TWin32CL::ProcessEntryFromHandle(1), std::nullopt); // none, not some other process
    EXPECT_TRUE(TWin32CL::ForceForegroundWindow(1)) << "True also without windows to bring forward";
#endif
}

TEST(TWin32CL, SetEnvironmentVariableStoresInRegistryAndProcess) {
    TTempDir folder;
    // The registry store is pointed at a temporary folder, and the previous folder is restored at
    // the end so later tests see their own store.
    const std::string previous = RegistryFolder();
    SetRegistryFolder(folder.Name());

    // The value is expected both in the process environment and under the current user's
    // Environment key; the key is then reopened writable to delete it.
    ASSERT_TRUE(TWin32CL::SetEnvironmentVariable("CORVANE_TEST_ENV", "stored", true));
    EXPECT_EQ(EnvironmentValue("CORVANE_TEST_ENV"), "stored");
    TRegistry registry(rkCurrentUser);
    ASSERT_TRUE(registry.OpenKeyReadOnly("Environment"));
    EXPECT_EQ(registry.ReadString("CORVANE_TEST_ENV"), "stored");
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKey("Environment", false));
    registry.DeleteValue("CORVANE_TEST_ENV");

#ifndef _WIN32
    // Without a store the key does not open: nothing is set.
    SetRegistryFolder("");
    EXPECT_FALSE(TWin32CL::SetEnvironmentVariable("CORVANE_TEST_ENV2", "x", false));
    EXPECT_EQ(EnvironmentValue("CORVANE_TEST_ENV2"), std::nullopt);
#endif
    SetRegistryFolder(previous);
}

TEST(TWin32CL, RaiseLastOSErrorNamesThePlaceAndTheSystemText) {
    const struct {
        const char* Method;
        const char* Lib;
        const char* Tail;
    } cases[] = {
        {"", "", ""},
        {"WTSQuerySessionInformationW", "", "\rmethod WTSQuerySessionInformationW in  library."},
        {"", "wtsapi32.dll", "\rmethod  in wtsapi32.dll library."},
    };
    // Each case first captures the system text of the current error with the plain
    // RaiseLastOSError, then sets the error again because that first call may change it. The
    // expected wrapped message is the place, "Terminal: ", that text, and a tail naming method and
    // library only when either is given, with an empty part left blank.
    for (const auto& c : cases) {
        std::string systemText;
#ifndef _WIN32
        // Off Windows the error comes from errno, so a fixed value makes both raises read the same
        // text.
        errno = EACCES;
#endif
        try {
            ::RaiseLastOSError();
        } catch (const EOSError& e) {
            systemText = e.Message();
        }
#ifndef _WIN32
        errno = EACCES;
#endif
        try {
            TWin32CL::RaiseLastOSError("TLoginSMX", "Create", "Terminal", c.Method, c.Lib);
            FAIL() << "nothing raised";
        } catch (const ECorvaneException& e) {
            EXPECT_EQ(e.Message(), "TLoginSMX.Create: Terminal: " + systemText + c.Tail);
        }
    }
}

} // namespace
