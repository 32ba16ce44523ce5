/*
 * Tests the file-name helpers, which take both backslash and slash as delimiters and a drive colon
 * as the end of a path. ExtractFilePath keeps the trailing delimiter. ExtractFileExt uses the last
 * dot only when it lies in the final name part. IsRootFolder accepts drive roots, a lone delimiter
 * and server or share roots. ExpandFileName resolves relative names against GetCurrentDir and
 * folds . and .. parts.
 */
#include "platform/os/FileNames.h"

#include <gtest/gtest.h>

#include "platform/os/Process.h"

namespace {

TEST(FileNames, PartsOfAName) {
    struct Case {
        const char* Name;
        const char* Path;
        const char* File;
        const char* Ext;
    };
    const Case cases[] = {
        {"C:\\a\\b.txt", "C:\\a\\", "b.txt", ".txt"},
        {"C:b.tar.gz", "C:", "b.tar.gz", ".gz"},
        {"a/b/c", "a/b/", "c", ""},
        {"dir.d\\file", "dir.d\\", "file", ""},
        {"plain", "", "plain", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.Name), c.Path) << c.Name;
        EXPECT_EQ(ExtractFileName(c.Name), c.File) << c.Name;
        EXPECT_EQ(ExtractFileExt(c.Name), c.Ext) << c.Name;
    }
    // dir.d\file has no extension because its only dot is in the folder part, so ChangeFileExt
    // appends .xml rather than replacing anything.
    EXPECT_EQ(ChangeFileExt("x\\uis12.tmp", ".xml"), "x\\uis12.xml");
    EXPECT_EQ(ChangeFileExt("dir.d\\file", ".xml"), "dir.d\\file.xml");
}

TEST(FileNames, TrailingDelimiters) {
    EXPECT_EQ(IncludeTrailingPathDelimiter("a"), "a\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a\\"), "a\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a/"), "a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a\\b\\"), "a\\b");
    // Only a delimiter after a non-root part is removed; roots come back unchanged.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\"), "C:\\");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("\\"), "\\");
}

TEST(FileNames, RootFolders) {
    const std::pair<const char*, bool> cases[] = {
        {"\\", true},
        {"/", true},
        {"C:\\", true},
        {"C:", true},
        {"\\\\srv\\share\\", true},
        {"\\\\srv\\share", true},
        {"\\\\srv", true},
        {"\\\\srv\\share\\x", false},
        {"C:\\x", false},
        {"\\tmp", false},
        {"\\tmp\\", false},
        {"", false},
    };
    for (const auto& [name, root] : cases)
        EXPECT_EQ(IsRootFolder(name), root) << name;
}

TEST(FileNames, ExpandedNamesStartAtTheCurrentFolder) {
    const std::string current = IncludeTrailingPathDelimiter(GetCurrentDir());
    EXPECT_EQ(ExpandFileName("x.txt"), current + "x.txt");
    EXPECT_EQ(ExpandFileName("a\\.\\b\\..\\x.txt"), current + "a\\x.txt");
    EXPECT_EQ(ExpandFileName(current + "a\\..\\"), current);
    EXPECT_EQ(ExpandFileName(""), "");
}

} // namespace
