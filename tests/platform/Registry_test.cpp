/*
 * Tests TRegistry against a store that each RegistryTest points at a fresh temporary folder with
 * SetRegistryFolder, restoring the previous folder afterwards. On POSIX the store is one text file
 * per root in that folder. Every test works below Base, a key named after the running test, and
 * TearDown deletes that key before restoring the folder. The tests cover typed values,
 * case-insensitive names, read-only opening, listing and deletion, and on POSIX the file format
 * and the handling of a missing or damaged store.
 */
#include "platform/os/Registry.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"

namespace {

// Each test works in its own store folder (POSIX) and below its own key: on Windows the tests
// share the system registry, also when they run at the same time.
class RegistryTest : public ::testing::Test {
protected:
    // Saves the current store folder before redirecting it, so TearDown can hand it back to
    // whatever runs next.
    void SetUp() override {
        FPrevious = RegistryFolder();
        SetRegistryFolder(Folder.Name());
    }
    // Deletes Base through a fresh instance at the default root, where every test that passes no
    // root writes. The catch is for the damaged-file test, whose store throws on any access.
    void TearDown() override {
        try {
            TRegistry cleanup;
            cleanup.DeleteKey(Base);
        } catch (const ERegistryException&) {
            // a store damaged on purpose
        }
        // Restored only after the delete, so the delete still runs against this test's folder.
        SetRegistryFolder(FPrevious);
    }

    TTempDir Folder;
    // Built when the fixture is constructed, while current_test_info already names the running
    // test, so Base ends in, for example, WritesAndReadsValuesAcrossInstances.
    const std::string Base = "\\Software\\CorvaneTests\\" +
                             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());

private:
    std::string FPrevious;
};

TEST_F(RegistryTest, WritesAndReadsValuesAcrossInstances) {
    {
        // This instance is destroyed before the reads below, so they show what was stored, not
        // what one object holds.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Base + "\\Login\\Hotel", true));
        // Quotes, a backslash and a CR/LF pair must come back byte for byte from the store.
        registry.WriteString("User", "Anne \"A\\B\"\r\nline two");
        registry.WriteInteger("Department", -7);
        registry.WriteString("Empty", "");
    }
    TRegistry registry;
    // Key names ignore case: LOGIN finds the key created as Login, and an intermediate key counts
    // as existing.
    EXPECT_TRUE(registry.KeyExists(Base + "\\LOGIN"));
    ASSERT_TRUE(registry.OpenKeyReadOnly(Base + "\\login\\HOTEL"));
    EXPECT_EQ(registry.ReadString("user"), "Anne \"A\\B\"\r\nline two");
    EXPECT_EQ(registry.ReadInteger("Department"), -7);
    EXPECT_TRUE(registry.ValueExists("Empty"));
    EXPECT_EQ(registry.ReadString("Missing"), "");
    EXPECT_FALSE(registry.ValueExists("Missing"));
    // Reads are typed: a missing integer, or a value of the other type, throws instead of
    // converting, while a missing string reads as empty.
    EXPECT_THROW(registry.ReadInteger("Missing"), ERegistryException);
    EXPECT_THROW(registry.ReadInteger("User"), ERegistryException);
    EXPECT_THROW(registry.ReadString("Department"), ERegistryException);
    // Read-only: no writes.
    EXPECT_THROW(registry.WriteString("User", "x"), ERegistryException);
}

TEST_F(RegistryTest, ListsAndDeletesKeysAndValues) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Base + "\\A\\Deep", true));
    ASSERT_TRUE(registry.OpenKey(Base + "\\B", true));
    registry.WriteString("One", "1");
    registry.WriteString("Two", "2");
    // Value names ignore case too; a second delete of the same name returns false rather than
    // throwing.
    EXPECT_TRUE(registry.DeleteValue("one"));
    EXPECT_FALSE(registry.DeleteValue("one"));
    TStringList names;
    registry.GetValueNames(names);
    EXPECT_EQ(names.CommaText(), "Two");

    // The fixture folder holds nothing else, so Base has exactly the two children A and B.
    ASSERT_TRUE(registry.OpenKey(Base, false));
    registry.GetKeyNames(names);
    // Sorted because the test does not rely on the order of GetKeyNames; the expected text also
    // shows that GetKeyNames replaced the value name Two left in names.
    names.SetSorted(true);
    EXPECT_EQ(names.CommaText(), "A,B");

    EXPECT_TRUE(registry.DeleteKey("A")); // relative to the open key
    // Deleting A takes its subkey Deep with it, while the sibling B stays.
    EXPECT_FALSE(registry.KeyExists(Base + "\\A\\Deep"));
    EXPECT_TRUE(registry.KeyExists(Base + "\\B"));
    // Without create, OpenKey on a missing key returns false instead of throwing.
    EXPECT_FALSE(registry.OpenKey(Base + "\\A", false));
}

#ifndef _WIN32
// With no folder there is no store: nothing exists, creating a key returns false, and the write
// after that failed open throws.
TEST_F(RegistryTest, StoreIsEmptyAndRefusesWritesWithoutAFolder) {
    SetRegistryFolder("");
    TRegistry registry(rkLocalMachine);
    EXPECT_FALSE(registry.KeyExists("SOFTWARE\\Microsoft"));
    EXPECT_FALSE(registry.OpenKey("Software\\X", true));
    EXPECT_THROW(registry.WriteString("Name", "value"), ERegistryException);
}

TEST_F(RegistryTest, KeepsOneReadableFilePerRoot) {
    TRegistry registry(rkLocalMachine);
    ASSERT_TRUE(registry.OpenKey("SOFTWARE\\Vendor", true));
    registry.WriteInteger("Count", 42);
    // The file is named after the root's full name; 42 is written as dword:0000002a, that is 0x2a
    // in eight hex digits.
    std::ifstream file(Folder.Path() / "HKEY_LOCAL_MACHINE.reg");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[SOFTWARE\\Vendor]\n\"Count\"=dword:0000002a\n"), std::string::npos) << text;
    // A root that was never written gets no file.
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "HKEY_CURRENT_USER.reg"));
}

TEST_F(RegistryTest, DamagedFileIsReportedNotDropped) {
    // The second line is neither a key header nor a value line, so opening must throw rather than
    // skip it.
    std::ofstream(Folder.Path() / "HKEY_CURRENT_USER.reg") << "[Key]\nnot a value line\n";
    TRegistry registry;
    EXPECT_THROW(registry.OpenKey("Key", true), ERegistryException);
}
#endif

} // namespace
