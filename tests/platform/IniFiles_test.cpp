/*
 * Tests how TIniFile finds sections and keys, cleans values and decodes bytes. Each test writes
 * raw bytes to a fresh temporary folder and opens a TIniFile on them. A missing file reads as
 * empty.
 */
#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/IniFiles.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Each test gets its own TTempDir, which TearDown releases.
    void SetUp() override {
        FTemp = std::make_unique<TTempDir>("corvane-ini-");
        FPath = FTemp->Path() / "test.ini";
    }
    void TearDown() override { FTemp.reset(); }

    // The bytes are written in binary mode, so CR LF pairs and encodings reach the parser exactly
    // as given. A second call replaces the file.
    TIniFile Write(const std::string& bytes) {
        std::ofstream(FPath, std::ios::binary) << bytes;
        return TIniFile(FPath.string());
    }

    std::unique_ptr<TTempDir> FTemp;
    std::filesystem::path FPath;
};

TEST_F(IniFileTest, ReadsAsTheProfileFunctionsDo) {
    // LF and CR LF line ends are mixed, and [ Online ] has blanks inside its brackets yet answers
    // to Online.
    const TIniFile ini = Write("; a comment\r\n"
                               "[Database]\r\n"
                               "  ServerName =  (local)  \r\n"
                               "DatabaseName=\"Hotel Main\"\r\n"
                               "Quoted='x'\r\n"
                               "Empty=\r\n"
                               "Half=\"open\r\n"
                               "servername=second\r\n"
                               "[ Online ]\n"
                               "ServerName=web\n"
                               "[DATABASE]\n"
                               "UserName=ignored\n");
    struct Case {
        const char* Section;
        const char* Ident;
        const char* Expected;
    };
    const Case cases[] = {
        {"Database", "ServerName", "(local)"},      // blanks around names and values dropped
        {"database", "SERVERNAME", "(local)"},      // names are case-insensitive, the first key wins
        {"Database", "DatabaseName", "Hotel Main"}, // one pair of quotes removed
        {"Database", "Quoted", "x"},
        {"Database", "Empty", ""},      // present but empty: not the default
        {"Database", "Half", "\"open"}, // an unmatched quote stays
        {"Online", "ServerName", "web"},
        {"Database", "UserName", "default"}, // a later section of the same name is not read
        {"Database", "; a comment", "default"},
        {"Missing", "ServerName", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.Section, c.Ident, "default"), c.Expected) << c.Section << "/" << c.Ident;
    EXPECT_TRUE(ini.SectionExists("online"));
    EXPECT_TRUE(ini.ValueExists("DATABASE", "empty"));
    // UserName exists only in the second [DATABASE], which is not read, so the value is absent.
    EXPECT_FALSE(ini.ValueExists("Database", "UserName"));
}

TEST_F(IniFileTest, TextIsInTheCodePageUnlessMarkedUtf8) {
    // Without a UTF-8 mark the single byte is taken from the code page and becomes two UTF-8
    // bytes. With the mark the bytes are kept, and the mark does not become part of the first
    // section name.
    EXPECT_EQ(Write("[S]\nName=Caf\xE9\n").ReadString("S", "Name", ""), "Caf\xC3\xA9");
    EXPECT_EQ(Write("\xEF\xBB\xBF[S]\nName=Caf\xC3\xA9\n").ReadString("S", "Name", ""), "Caf\xC3\xA9");
}

TEST(IniFile, AMissingFileReadsAsEmpty) {
    const TIniFile ini("/nonexistent-folder/UserId.Sys");
    EXPECT_FALSE(ini.SectionExists("Database"));
    EXPECT_EQ(ini.ReadString("Database", "ServerName", "none"), "none");
}

} // namespace
