/*
 * Tests operating-system queries: the module path, computer name and temp folder, the answers the
 * POSIX build gives for Windows-only features, environment variables and %NAME% expansion, and how
 * the last OS error becomes an EOSError. Where the host decides the value, the tests check its
 * shape rather than the exact value.
 */
#include "platform/os/SystemInfo.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

#include "platform/os/Environment.h"
#include "platform/os/OSError.h"
#include "platform/rtl/Exception.h"

namespace {

TEST(SystemInfo, ModuleFileNameNamesAnExistingFile) {
    const std::string name = ModuleFileName();
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(name)));
}

TEST(SystemInfo, ComputerNameIsAShortUpperCaseName) {
    const std::string name = ComputerName();
    // At most 15 characters, none of them lowercase.
    EXPECT_LE(name.size(), 15u);
    for (char ch : name)
        EXPECT_FALSE(std::islower(static_cast<unsigned char>(ch))) << name;
}

TEST(SystemInfo, TempFolderEndsWithASeparator) {
    const std::string folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.back() == '/' || folder.back() == '\\');
}

#ifndef _WIN32
// On POSIX the Windows-only queries answer with nullopt or an empty list, and no debugger is
// reported.
TEST(SystemInfo, WhatPosixOffers) {
    EXPECT_FALSE(CurrentUserName().empty());
    EXPECT_EQ(TerminalClientName(), std::nullopt); // no terminal services
    EXPECT_EQ(DisplayColorDepth(), 32);            // headless: a display without palette
    EXPECT_EQ(ReadFileVersionResource(ModuleFileName()), std::nullopt);
    EXPECT_TRUE(TopLevelWindows().empty());
    EXPECT_EQ(ProcessOfWindow(1), std::nullopt);
    EXPECT_FALSE(DebuggerAttached());
}
#endif

TEST(Environment, SetsAndReadsVariables) {
    ASSERT_TRUE(SetEnvironmentValue("CORVANE_TEST_VAR", "value"));
    EXPECT_EQ(EnvironmentValue("CORVANE_TEST_VAR"), "value");
    EXPECT_EQ(EnvironmentValue("CORVANE_TEST_UNDEFINED"), std::nullopt);
}

// Only a %NAME% pair naming a defined variable is replaced. Undefined names, lone percent signs
// and a doubled '%' before a name are left as written.
TEST(Environment, ExpandsDefinedReferencesOnly) {
    ASSERT_TRUE(SetEnvironmentValue("CORVANE_X", "ex"));
    const struct {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"a%CORVANE_X%b", "aexb"},
        {"%CORVANE_UNDEFINED%", "%CORVANE_UNDEFINED%"},
        {"50% of %CORVANE_X%", "50% of %CORVANE_X%"}, // "% of %" is the undefined one
        {"%%CORVANE_X%", "%%CORVANE_X%"},
        {"100%", "100%"},
        {"%CORVANE_X%%CORVANE_X%", "exex"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandEnvironmentText(c.Text), c.Expected) << c.Text;
}

TEST(OSError, RaisesTheLastErrorWithItsText) {
#ifndef _WIN32
    // Setting errno gives a known non-zero code on POSIX. Elsewhere the code may be 0, hence the
    // two message forms checked below.
    errno = ENOENT;
#endif
    const int code = LastOSErrorCode();
    try {
        RaiseLastOSError();
        FAIL() << "nothing raised";
    } catch (const EOSError& e) {
        // The message puts two spaces after "System Error." and CRLF before the system's own text.
        EXPECT_EQ(e.ErrorCode, code);
        if (code == 0)
            EXPECT_EQ(e.Message(), "A call to an OS function failed");
        else
            EXPECT_EQ(e.Message(),
                      "System Error.  Code: " + std::to_string(code) + ".\r\n" + SysErrorMessage(code));
    }
#ifndef _WIN32
    EXPECT_EQ(SysErrorMessage(ENOENT), "No such file or directory");
#endif
}

} // namespace
