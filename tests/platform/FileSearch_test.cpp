/*
 * Tests the wildcard matcher and the folder listing built on it. MatchesMask follows the system's
 * rules, where *.* and a.* also match a name without a dot. FindEntries returns each entry in a
 * folder that matches the mask, with its name, kind and size.
 */
#include "platform/os/FileSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/os/FileSystem.h"
#include "support/TempDir.h"

namespace {

TEST(FileSearch, WildcardsMatchAsTheSystemMatches) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"a.txt", "*.txt", true},   {"a.txt", "*.*", true},
        {"README", "*.*", true},    {"README", "READ?E", true},
        {"README", "READ?", false}, {"a.txt", "a.*", true},
        {"a", "a.*", true},         {"a.txt.bak", "*.txt", false},
        {"abc", "*b*", true},       {"", "*", true},
        {"x", "", false},
    };
    for (const auto& [name, mask, expected] : cases)
        EXPECT_EQ(MatchesMask(name, mask), expected) << name << " " << mask;
}

TEST(FileSearch, ListsMatchingEntriesWithSizes) {
    TTempDir folder;
    std::ofstream(folder.Path() / "one.txt") << "12345";
    std::ofstream(folder.Path() / "two.log") << "1";
    std::filesystem::create_directory(folder.Path() / "sub.txt");
    const std::string root = SystemPath(folder.Name()) + "\\";

    std::vector<TFoundEntry> found = FindEntries(root + "*.txt");
    // Sorting by name keeps the checks independent of the order FindEntries returns.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Name, "one.txt");
    EXPECT_FALSE(found[0].IsDirectory);
    EXPECT_EQ(found[0].Size, 5u);
    EXPECT_EQ(found[1].Name, "sub.txt");
    EXPECT_TRUE(found[1].IsDirectory);

    // A mask in a folder that does not exist yields an empty list rather than an exception.
    EXPECT_TRUE(FindEntries(root + "missing\\*.*").empty());
}

} // namespace
