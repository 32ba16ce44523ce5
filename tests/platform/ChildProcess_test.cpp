/*
 * Checks that SplitCommandLine follows the Windows quoting rules: runs of spaces separate
 * arguments, double quotes group, backslashes act only before a quote, and a doubled quote inside
 * quotes gives one quote.
 */
#include "platform/os/ChildProcess.h"

#include <gtest/gtest.h>

namespace {

TEST(ChildProcess, CommandLinesSplitByTheWindowsRules) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"prog a  b", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" \"a b\"", {"C:\\Program Files\\x.exe", "a b"}},
        {"p a\\\\b \\\"q\\\"", {"p", "a\\\\b", "\"q\""}},
        {"p \"a\\\\\" b", {"p", "a\\", "b"}},
        {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
        {"p a\"b c\"d", {"p", "ab cd"}},
        {"  ", {}},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(SplitCommandLine(line), expected) << line;
}

} // namespace
