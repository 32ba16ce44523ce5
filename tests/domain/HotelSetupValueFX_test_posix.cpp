// The per-hotel values, the change records, the general log and the stored defaults on a real
// SQLite database, and the SQL Server texts the reads send.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsDbFixture.h"
#include "domain/settings/HotelSetupKL.h"
#include "domain/settings/HotelSetupLogFX.h"
#include "domain/settings/HotelSetupValueFX.h"
#include "domain/settings/HotelSetup_DefaultValuesFX.h"

namespace {

using HotelSetupValueTest = SettingsDbTest;

TEST_F(HotelSetupValueTest, GetValueReadsTheGlobalOrTheHotelsOwnValue) {
    const int rooms = AddSetupRow("Rooms", "40");
    const int empty = AddSetupRow("Empty", "");
    AddHotelValue(rooms, 12, "7");
    struct TCase {
        int Number;
        int Customer;
        bool Found;
        std::string Value;
    };
    // An empty global text still counts as found. A missing setting number, a customer without a
    // link, and an empty setting with no hotel value all return false and leave value as "kept".
    const std::vector<TCase> cases = {{rooms, 0, true, "40"},    {rooms, -1, true, "40"},
                                      {empty, 0, true, ""},      {rooms + 99, 0, false, "kept"},
                                      {rooms, 12, true, "7"},    {rooms, 13, false, "kept"},
                                      {empty, 12, false, "kept"}};
    for (const TCase& c : cases) {
        std::string value = "kept";
        // A null connection reads through the default state. RecordDefaultState captures that
        // state's driver in the next test.
        EXPECT_EQ(THotelSetupValueFX::GetValue(nullptr, c.Number, c.Customer, value), c.Found)
            << c.Number << "/" << c.Customer;
        EXPECT_EQ(value, c.Value) << c.Number << "/" << c.Customer;
    }
}

TEST_F(HotelSetupValueTest, ReadsSendTheServersTextsBuiltFromNumbers) {
    const int rooms = AddSetupRow("Rooms", "40");
    TRecordingDriver& sent = RecordDefaultState();
    std::string value;
    int number = 0;
    THotelSetupValueFX::GetValue(nullptr, rooms, 0, value);
    THotelSetupValueFX::GetValue(nullptr, rooms, 12, value);
    THotelSetupValueFX::GetValueNumber(nullptr, rooms, 12, number);
    const std::string n = std::to_string(rooms);
    // Customer 0 reads HotelSetup, while customer 12 joins HotelSetupValue to its link table. Each
    // text carries a class and method comment, NOLOCK hints, inlined numbers and a trailing CRLF.
    const std::vector<std::string> expected = {
        "/*THotelSetupValueFX.GetValue*/SELECT KeyValue FROM HotelSetup  WITH (NOLOCK) WHERE "
        "HotelSetUpNumber=" +
            n + "\r\n",
        "/*THotelSetupValueFX.GetValue*/SELECT KeyValue FROM HotelSetupValue  WITH (NOLOCK) INNER JOIN "
        "HotelSetupValueXTab  WITH (NOLOCK) ON PK_ValueNumber=FK_ValueNumber AND HotelSetupNumber=" +
            n + " AND CustomerNumber=12\r\n",
        "/*THotelSetupValueFX.GetValueNumber*/SELECT PK_ValueNumber FROM HotelSetupValue  WITH (NOLOCK) "
        "INNER JOIN "
        "HotelSetupValueXTab  WITH (NOLOCK) ON PK_ValueNumber=FK_ValueNumber AND HotelSetupNumber=" +
            n + " AND CustomerNumber=12\r\n"};
    // The whole list is compared, so no other statement may be sent.
    EXPECT_EQ(sent.Texts, expected);
}

TEST_F(HotelSetupValueTest, AppendedValuesAreLinkedFoundAndEdited) {
    const int rooms = AddSetupRow("Rooms", "40");
    const int first = THotelSetupValueFX::AppendValue(Writer(), "5");
    const int second = THotelSetupValueFX::AppendValue(Writer(), "6");
    EXPECT_GT(first, 0);
    // Each appended value row gets the next key.
    EXPECT_EQ(second, first + 1);
    THotelSetupValueXTabFX::AppendValue(Writer(), rooms, 12, second);
    int number = -1;
    EXPECT_FALSE(THotelSetupValueFX::GetValueNumber(Writer(), rooms, 13, number));
    // A failed lookup leaves the out-number untouched.
    EXPECT_EQ(number, -1);
    ASSERT_TRUE(THotelSetupValueFX::GetValueNumber(Writer(), rooms, 12, number));
    EXPECT_EQ(number, second);
    EXPECT_TRUE(THotelSetupValueFX::EditValue(Writer(), second, "8"));
    // Editing a value row that does not exist returns false.
    EXPECT_FALSE(THotelSetupValueFX::EditValue(Writer(), second + 50, "9")) << "no such value row";
    Writer()->Commit();
    EXPECT_EQ(Scalar("SELECT KeyValue FROM HotelSetupValue WHERE PK_ValueNumber = " + std::to_string(second)),
              "8");
    std::string value;
    // The read through the default state happens after the writer's commit and sees the edited
    // text.
    ASSERT_TRUE(THotelSetupValueFX::GetValue(nullptr, rooms, 12, value));
    EXPECT_EQ(value, "8");
}

TEST_F(HotelSetupValueTest, LogLinesAndChangeRecords) {
    const int first = TLogCorvaneFX::Log(Writer(), 3, EncodeDate(2026, 3, 2), "one");
    const int second = TLogCorvaneFX::Log(Writer(), 3, EncodeDate(2026, 3, 2), "two");
    // Log returns the new log number, and numbers follow one another.
    EXPECT_EQ(second, first + 1);
    THotelSetupLogFX::Log(Writer(), 5, 12, second, "old");
    // A change record for setting number -1 is not written, as the count of 1 below shows.
    THotelSetupLogFX::Log(Writer(), -1, 12, first, "not written");
    Writer()->Commit();
    EXPECT_EQ(Scalar("SELECT Text || '/' || UserIdNumber FROM LogCorvane WHERE LogNumber = " +
                     std::to_string(second)),
              "two/3");
    EXPECT_EQ(Scalar("SELECT count(*) FROM HotelSetupLog"), "1");
    EXPECT_EQ(
        Scalar("SELECT HotelSetupNumber || '/' || CustomerNumber || '/' || LogNumber || '/' || OldKeyValue "
               "FROM HotelSetupLog"),
        "5/12/" + std::to_string(second) + "/old");
}

class StoreDefaultValuesTest : public SettingsDbTest {
protected:
    void SetUp() override {
        SettingsDbTest::SetUp();
        // Each rewrite leaves one row in Items.
        RunOnDatabase("CREATE TRIGGER Rewritten AFTER DELETE ON HotelSetup_DefaultValues WHEN OLD.Number = 1 "
                      "BEGIN INSERT INTO Items (Name) VALUES ('rewritten'); END");
    }
    // Returns one stored row as "key=default".
    std::string Row(int ANumber) const {
        return Scalar(
            "SELECT SearchKey || '=' || DefaultValue FROM HotelSetup_DefaultValues WHERE Number = " +
            std::to_string(ANumber));
    }
};

TEST_F(StoreDefaultValuesTest, WritesEverySettingOnceAndThenNothing) {
    THotelSetup_DefaultValuesFX::StoreDefaultValues();
    // One row is stored for every setting but one, numbered from 1, and none has Number 0.
    EXPECT_EQ(Scalar("SELECT count(*) FROM HotelSetup_DefaultValues"), std::to_string(SettingCount - 1));
    EXPECT_EQ(Row(1), "ChargePacketDepartmentEnabled=0");
    // The stored key is the enum name without its first two characters.
    EXPECT_EQ(Row(SettingCount - 1),
              std::string(SettingName(static_cast<TSetting>(SettingCount - 1))).substr(2) + "=" +
                  Setting[SettingCount - 1].Default);
    EXPECT_EQ(Scalar("SELECT count(*) FROM HotelSetup_DefaultValues WHERE Number = 0"), "0");
    // An empty table is filled without deleting anything, so the trigger does not fire.
    EXPECT_EQ(CountItems(), 0) << "an empty table is only filled";
    THotelSetup_DefaultValuesFX::StoreDefaultValues();
    EXPECT_EQ(CountItems(), 0) << "an equal table is not written";
}

TEST_F(StoreDefaultValuesTest, ARowWithTheKeyAndDefaultRunTogetherIsRewritten) {
    THotelSetup_DefaultValuesFX::StoreDefaultValues();
    // The key and the default are run together with an empty default, so row 1 no longer equals
    // the table.
    RunOnDatabase("UPDATE HotelSetup_DefaultValues SET SearchKey = 'ChargePacketDepartmentEnabled0', "
                  "DefaultValue = '' WHERE Number = 1");
    THotelSetup_DefaultValuesFX::StoreDefaultValues();
    // A single mismatch causes one full rewrite, which restores the row.
    EXPECT_EQ(CountItems(), 1);
    EXPECT_EQ(Row(1), "ChargePacketDepartmentEnabled=0");
}

TEST_F(StoreDefaultValuesTest, AFailedRewriteLeavesTheTableAsItWas) {
    RunOnDatabase(
        "INSERT INTO HotelSetup_DefaultValues (Number, SearchKey, DefaultValue) VALUES (1, 'Old', 'x')");
    // Only the insert of row 900 is refused, after the rewrite has already begun.
    RunOnDatabase("CREATE TRIGGER Refuse BEFORE INSERT ON HotelSetup_DefaultValues WHEN NEW.Number = 900 "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_NE(MessageOf([] { THotelSetup_DefaultValuesFX::StoreDefaultValues(); }), "no exception");
    // The delete and the inserts before the failure are undone together, leaving the single old
    // row.
    EXPECT_EQ(Scalar("SELECT count(*) FROM HotelSetup_DefaultValues"), "1");
    EXPECT_EQ(Row(1), "Old=x");
}

} // namespace
