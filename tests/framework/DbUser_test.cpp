/*
 * Tests how a database user entry finds and reads its UserId.Sys settings file. Each test builds
 * app/bin, lib and home folders under a temporary root and uses them as the search folders. It
 * clears CORVANE_HOME and CORVANE_DB_PASSWORD for the test and puts back their old values
 * afterwards. Entries are created with new and given a collection; when the constructor raises,
 * the collection must stay empty.
 */
#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "framework/data/DbUser.h"
#include "framework/util/SystemTL.h"
#include "support/Messages.h"

namespace {

void SetEnv(const char* AName, const std::string& AValue) {
#ifdef _WIN32
    _putenv_s(AName, AValue.c_str());
#else
    // The final 1 overwrites any existing value.
    setenv(AName, AValue.c_str(), 1);
#endif
}

void UnsetEnv(const char* AName) {
#ifdef _WIN32
    _putenv_s(AName, ""); // an empty value removes the variable
#else
    unsetenv(AName);
#endif
}

class DbUserTest : public ::testing::Test {
protected:
    void SetUp() override {
        FTemp = std::make_unique<TTempDir>("corvane-dbuser-");
        FRoot = FTemp->Path();
        for (const char* folder : {"app/bin", "lib", "home"})
            std::filesystem::create_directories(FRoot / folder);
        // The app folder is not listed itself. Its file is reached as the parent of the first
        // folder, through app/bin/ followed by ..\\UserId.Sys.
        FFolders = {Folder("app/bin"), Folder("lib"), (FRoot / "home").string()};
        FOldHome = Env("CORVANE_HOME");
        FOldPassword = Env("CORVANE_DB_PASSWORD");
        UnsetEnv("CORVANE_HOME");
        UnsetEnv("CORVANE_DB_PASSWORD");
    }
    void TearDown() override {
        Restore("CORVANE_HOME", FOldHome);
        Restore("CORVANE_DB_PASSWORD", FOldPassword);
        FTemp.reset();
    }

    // Ends with a slash, because the expected paths append the file name directly.
    std::string Folder(const std::string& ARelative) const { return (FRoot / ARelative).string() + "/"; }

    std::string Write(const std::string& ARelative, const std::string& AText) const {
        const std::filesystem::path path = FRoot / ARelative;
        std::ofstream(path, std::ios::binary) << AText;
        return path.string();
    }

    static std::string Env(const char* AName) {
        const char* value = std::getenv(AName);
        // Marks an unset variable with \x01, so Restore can tell unset from set to empty.
        return value == nullptr ? "\x01" : value;
    }
    static void Restore(const char* AName, const std::string& AValue) {
        if (AValue == "\x01")
            UnsetEnv(AName);
        else
            SetEnv(AName, AValue);
    }

    std::unique_ptr<TTempDir> FTemp;
    std::filesystem::path FRoot;
    TDbUserFolders FFolders;
    std::string FOldHome;
    std::string FOldPassword;
};

// The search order is the given path, then app/bin, lib, the parent of app/bin, and finally home;
// the first file that exists wins, and none gives an empty string. Each case writes or removes all
// four candidates, so earlier cases leave nothing behind. The parent and home paths are expected
// with a backslash before the file name, exactly as the search builds them.
TEST_F(DbUserTest, SearchOrderFirstExistingFileWins) {
    struct Case {
        std::set<std::string> Present; // folders that hold UserId.Sys
        bool GivePath;
        const char* Expected;
    };
    const Case cases[] = {
        {{"app/bin", "lib", "app", "home"}, true, "given"},
        {{"app/bin", "lib", "app", "home"}, false, "app/bin"},
        {{"lib", "app", "home"}, false, "lib"},
        {{"app", "home"}, false, "app"},
        {{"home"}, false, "home"},
        {{}, false, ""},
    };
    const std::string given = Write("given.sys", "[Database]\n");
    for (const Case& c : cases) {
        for (const char* folder : {"app/bin", "lib", "app", "home"}) {
            const std::filesystem::path file = FRoot / folder / "UserId.Sys";
            if (c.Present.count(folder) != 0)
                std::ofstream(file) << "[Database]\n";
            else
                std::filesystem::remove(file);
        }
        const std::string found = FindDbUserFile(c.GivePath ? given : "", FFolders);
        std::string expected;
        if (std::string(c.Expected) == "given")
            expected = given;
        else if (*c.Expected != 0)
            expected = std::string(c.Expected) == "app"    ? Folder("app/bin") + "..\\UserId.Sys"
                       : std::string(c.Expected) == "home" ? FFolders.HomeFolder + "\\UserId.Sys"
                                                           : Folder(c.Expected) + "UserId.Sys";
        EXPECT_EQ(found, expected) << c.Expected;
    }
    EXPECT_EQ(FindDbUserFile(Folder("lib") + "missing.sys", FFolders), "") << "a given path must exist too";
}

TEST_F(DbUserTest, UnsetHomeIsNotTheRootFolder) {
    // With CORVANE_HOME unset the home folder is empty, not a root folder.
    EXPECT_EQ(DefaultDbUserFolders().HomeFolder, "");
    SetEnv("CORVANE_HOME", FFolders.HomeFolder);
    EXPECT_EQ(DefaultDbUserFolders().HomeFolder, FFolders.HomeFolder);
}

// With an empty path and CORVANE_HOME pointing at home, the file is found there, and its
// DatabaseName becomes the Database param.
TEST_F(DbUserTest, HomeFolderIsSearchedForTheFile) {
    Write("home/UserId.Sys", "[Database]\nServerName=srv\nDatabaseName=Hotel\n");
    SetEnv("CORVANE_HOME", FFolders.HomeFolder);
    TDbUserCollection list;
    new TDbUserSys(&list, "", TPoolType::ptNormal);
    EXPECT_EQ(list.CurrentDbUser()->Params().Values("Database"), "Hotel");
}

TEST_F(DbUserTest, NoFileRaisesAndAddsNothing) {
    TDbUserCollection list;
    EXPECT_EQ(
        MessageOf([&] { new TDbUserSys(&list, Folder("lib") + "missing.sys", TPoolType::ptNormal); }),
        "Exception: TDbUserSys.Create.GetDbUserFilePath: UserID.sys file not found in folder, parent folder "
        "or 'CORVANE_HOME' Env var!");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CurrentDbUser(), nullptr);
}

// The pool type picks the keys that fill HostName and Database. Normal uses ServerName and
// DatabaseName. Interface keeps ServerName but takes IntDatabaseName. Online reads the [Online]
// section. All three take user, password and driver from [Database]. Params keep brackets as
// written, while ServerName() and DatabaseName() return the names without them.
TEST_F(DbUserTest, PoolTypeSelectsTheKeys) {
    const std::string file =
        Write("UserId.Sys", "[Database]\nServerName=[main]\nDatabaseName=[Hotel]\n"
                            "IntDatabaseName=Interface\nUserName=clerk\nPassWord=[pw]\n"
                            "Driver=sqlite\n[Online]\nServerName=web\nDatabaseName=Shop\n");
    struct Case {
        TPoolType Type;
        const char* Host;
        const char* Database;
    };
    const Case cases[] = {
        {TPoolType::ptNormal, "[main]", "[Hotel]"},
        {TPoolType::ptInterface, "[main]", "Interface"},
        {TPoolType::ptCorvaneOnline, "web", "Shop"},
    };
    for (const Case& c : cases) {
        TDbUserCollection list;
        auto* entry = new TDbUserSys(&list, file, c.Type);
        // The new entry becomes the current one.
        EXPECT_EQ(list.CurrentDbUser(), entry);
        EXPECT_EQ(entry->Params().Values("HostName"), c.Host);
        EXPECT_EQ(entry->Params().Values("Database"), c.Database);
        EXPECT_EQ(entry->Params().Values("User_Name"), "clerk");
        EXPECT_EQ(entry->Params().Values("Password"), "[pw]");
        EXPECT_EQ(entry->Params().Values("DriverName"), "sqlite");
        EXPECT_EQ(entry->Sections(), &entry->IniUserID());
    }
    TDbUserCollection list;
    auto* entry = new TDbUserSys(&list, file, TPoolType::ptNormal);
    EXPECT_EQ(entry->ServerName(), "main");
    EXPECT_EQ(entry->DatabaseName(), "Hotel");
}

// When a type's keys are absent, construction raises and names the HostName and Database it found,
// then adds nothing. Interface still has srv from ServerName; the other types have neither value.
TEST_F(DbUserTest, MissingServerOrDatabaseIsNamed) {
    const std::string file = Write("UserId.Sys", "[Database]\nServerName=srv\nDatabaseName=Hotel\n");
    struct Case {
        TPoolType Type;
        const char* Expected;
    };
    const Case cases[] = {
        {TPoolType::ptInterface,
         "ECorvaneException: TDbUserSys.Create: Required UserId.Sys information is missing!\r(HostName=srv; "
         "Database=)"},
        {TPoolType::ptCorvaneOnline,
         "ECorvaneException: TDbUserSys.Create: Required UserId.Sys information is missing!\r(HostName=; "
         "Database=)"},
        {TPoolType::ptCustom,
         "ECorvaneException: TDbUserSys.Create: Required UserId.Sys information is missing!\r(HostName=; "
         "Database=)"},
        {TPoolType::ptNoHistory,
         "ECorvaneException: TDbUserSys.Create: Required UserId.Sys information is missing!\r(HostName=; "
         "Database=)"},
    };
    for (const Case& c : cases) {
        TDbUserCollection list;
        EXPECT_EQ(MessageOf([&] { new TDbUserSys(&list, file, c.Type); }), c.Expected);
        EXPECT_EQ(list.Count(), 0);
    }
}

// With no UserName the user is SYSDBA, with no PassWord no Password param is added, and with no
// Driver the driver is odbc. OdbcDriver is copied only when the file names one.
// CORVANE_DB_PASSWORD supplies the password when the file has none.
TEST_F(DbUserTest, DefaultsForUserAndPassword) {
    const std::string file = Write("UserId.Sys", "[Database]\nServerName=srv\nDatabaseName=Hotel\n");
    {
        TDbUserCollection list;
        auto* entry = new TDbUserSys(&list, file, TPoolType::ptNormal);
        EXPECT_EQ(entry->Params().Values("User_Name"), "SYSDBA");
        EXPECT_EQ(entry->Params().IndexOfName("Password"), -1) << "no password configured";
        EXPECT_EQ(entry->Params().Values("DriverName"), "odbc");
        EXPECT_EQ(entry->Params().IndexOfName("OdbcDriver"), -1) << "the adapter's default driver applies";
    }
    {
        const std::string named = Write("UserId.Sys", "[Database]\nServerName=srv\nDatabaseName=Hotel\n"
                                                      "OdbcDriver=ODBC Driver 18 for SQL Server\n");
        TDbUserCollection list;
        auto* entry = new TDbUserSys(&list, named, TPoolType::ptNormal);
        EXPECT_EQ(entry->Params().Values("OdbcDriver"), "ODBC Driver 18 for SQL Server");
    }
    SetEnv("CORVANE_DB_PASSWORD", "from-setting");
    TDbUserCollection list;
    auto* entry = new TDbUserSys(&list, file, TPoolType::ptNormal);
    EXPECT_EQ(entry->Params().Values("Password"), "from-setting");
}

// Sync selects and returns the index of the first entry that matches every name in the given list,
// or adds a new entry. withUser has HostName other, which entry 0 lacks, and User_Name, which
// entry 1 lacks, so it is added at index 2. Entries made by Sync have no settings sections.
TEST_F(DbUserTest, SyncSelectsOrAdds) {
    TDbUserCollection list;
    TStringList first;
    first.Add("HostName=srv");
    first.Add("Database=Hotel");
    EXPECT_EQ(list.Sync(first), 0);
    list.CurrentDbUser()->Params().Add("User_Name=sa");

    TStringList second;
    second.Add("HostName=other");
    second.Add("Database=Hotel");
    EXPECT_EQ(list.Sync(second), 1);
    EXPECT_EQ(list.Index(), 1);

    EXPECT_EQ(list.Sync(first), 0) << "an entry may hold further names";
    EXPECT_EQ(list.Index(), 0);
    EXPECT_EQ(list.Count(), 2);

    TStringList withUser;
    withUser.Add("HostName=other");
    withUser.Add("User_Name=sa");
    EXPECT_EQ(list.Sync(withUser), 2) << "a name the entry lacks is a mismatch";
    EXPECT_EQ(list.CurrentDbUser()->Sections(), nullptr);
}

} // namespace
