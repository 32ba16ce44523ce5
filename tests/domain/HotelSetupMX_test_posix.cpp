// The settings store on a real SQLite database: global and per-hotel values through the shared
// copy of the table and its cache, writes with their change records, rows another workstation
// added, secrets kept out of the log, and the setup screen's list and search.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsDbFixture.h"
#include "domain/entities/CustomerFX.h"
#include "domain/session/LoggedInUser.h"
#include "domain/settings/HotelSetupFX.h"
#include "domain/settings/HotelSetupKL.h"
#include "domain/settings/HotelSetupMX.h"
#include "domain/settings/HotelSetup_DefaultValuesFX.h"
#include "platform/rtl/FormatSettings.h"

namespace {

class HotelSetupMXTest : public SettingsDbTest {
protected:
    void SetUp() override {
        SettingsDbTest::SetUp();
        // The source reads FUser on every call, so a test can change FUser after SetUp. A value of
        // 0 means nobody is logged in.
        FPrevious = TLoggedInUser::SetSource([this] { return FUser; });
        SetTime(10, 0, 0);
        RunOnDatabase("INSERT INTO System (Number, SYSTEMDATE) VALUES (1, '20260305')");
        // The reload makes the store use the inserted system date. The log's DateStamp later
        // combines that date with the clock set above.
        THotelSetupMX::SystemDateReload();
    }
    void TearDown() override {
        TLoggedInUser::SetSource(FPrevious);
        SettingsDbTest::TearDown();
    }

    // A write on its own committed transaction of the test's writer.
    void Write(TSetting ASetting, const std::string& AValue, int ACustomer) {
        // Each write gets its own transaction. If the ASSERT fails, only this helper returns and
        // the Commit is skipped.
        Writer()->BeginTrans();
        ASSERT_TRUE(THotelSetupMX::SetSetting(Writer(), ASetting, AValue, ACustomer, "", ""));
        Writer()->Commit();
    }

    // Joins every general-log text with ';' in the order SQLite returns the rows.
    std::string LogTexts() const { return Scalar("SELECT group_concat(Text, ';') FROM LogCorvane"); }

    int FUser = 7;

private:
    TLoggedInUserSource FPrevious;
};

TEST_F(HotelSetupMXTest, ReadsByCustomerNumber) {
    const int beds = AddSetupRow("NoOfBeds", "40");
    AddSetupRow("HotelName", "Strand");
    AddHotelValue(beds, 12, "7");
    // Customer 12 has its own value. Customer 13 has none and falls back to the global row, and
    // customers 0 and -1 read the global row directly.
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 12, {}), "7");
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 13, {}), "40") << "the global value";
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 0, {}), "40");
    EXPECT_EQ(THotelSetupMX::GetSetting(hsHotelName, -1, {}), "Strand");
    // With no stored row, the read gives the table's default.
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfStars, 12, {}), Setting[hsNoOfStars].Default) << "no row";
    // Asking for a customer's value on a setting not marked per-hotel throws, naming the key.
    EXPECT_EQ(
        MessageOf([] { THotelSetupMX::GetSetting(hsHotelName, 12, {}); }),
        "Exception: THotelSetupMX.GetSetting: Setting is called per hotel, but is not marked as a per hotel "
        "setting in HotelSetupKL.Setting.SearchKey: HotelName");
}

TEST_F(HotelSetupMXTest, AHotelsReadIsCachedUntilAnotherCustomerNumberOrAClear) {
    const int beds = AddSetupRow("NoOfBeds", "40");
    AddHotelValue(beds, 12, "7");
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 0, {}), "40");
    // Recording starts after the global read, so only the hotel read's query is counted.
    TRecordingDriver& sent = RecordDefaultState();
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 12, {}), "7");
    // The update bypasses the store, so only a fresh query could see '8'.
    RunOnDatabase("UPDATE HotelSetupValue SET KeyValue = '8'");
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 12, {}), "7") << "cached";
    // The pattern matches the method comment that prefixes each query text. One match means the
    // second read for customer 12 sent no query.
    EXPECT_EQ(sent.CountContaining("GetValue*/"), 1);
    THotelSetupMX::CacheClear();
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 12, {}), "8");
}

TEST_F(HotelSetupMXTest, TheFirstHotelValueOffTheDefaultIsNotCached) {
    CreateTables({"Customer"});
    const TSettingOptionSet breakOnFirst{shoBreakOnFirstDiffDefault};
    // With no Customer rows, this option gives an empty text rather than the default.
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 0, breakOnFirst), "") << "no hotel";
    // The shared hotel list is reset so the customers inserted next are read.
    TCustomerFX::ResetSharedHotels();
    RunOnDatabase("INSERT INTO Customer (CustomerNumber, HotelNumber, LocalHotel, MARKASDELETED) VALUES "
                  "(100, 10, 0, 0), (200, 20, 0, 0), (300, 30, 0, 0)");
    const int beds = AddSetupRow("NoOfBeds", "0");
    AddHotelValue(beds, 200, "5");
    AddHotelValue(beds, 300, "6");
    THotelSetupMX::CacheClear();
    // Customer 100 has no value and 200 has "5", which differs from the default "0". The first
    // differing value, "5", is returned.
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 0, breakOnFirst), "5");
    // A plain read gives the global value and caches it. The next optioned read then returns that
    // cached "0", which shows the hotel's "5" was never cached.
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 0, {}), "0") << "the global value, not the hotel's";
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 0, breakOnFirst), "0") << "the cached global value";
}

TEST_F(HotelSetupMXTest, TypedReadsFallBackToTheDefault) {
    AddSetupRow("DefaultNumberOfDaysToShowOnExtras", "abc");
    AddSetupRow("ExtrasEnabled", "TRUE");
    // "abc" is not an integer, so the read gives the default, 14.
    EXPECT_EQ(THotelSetupMX::GetSettingInt(hsDefaultNumberOfDaysToShowOnExtras, 0), 14);
    EXPECT_TRUE(THotelSetupMX::GetSettingBool(hsExtrasEnabled, 0, {}));
    TFormatSettings& settings = FormatSettings();
    const TFormatSettings previous = settings;
    // No VATValue1 row is stored, so both passes parse the default text. The cache is cleared each
    // time so the text is parsed again under the current separators.
    for (char separator : {',', '.'}) {
        settings.DecimalSeparator = separator;
        settings.ThousandSeparator = separator == ',' ? '.' : ',';
        THotelSetupMX::CacheClear();
        EXPECT_DOUBLE_EQ(THotelSetupMX::GetSettingFloat(hsVATValue1, 0), 25.0) << separator;
    }
    // The format settings are global and are put back for later tests.
    settings = previous;
}

TEST_F(HotelSetupMXTest, AHotelsWriteIsReadBackThroughAnotherConnection) {
    AddSetupRow("NoOfBeds", "40");
    Write(hsNoOfBeds, "9", 12);
    EXPECT_EQ(
        Scalar("SELECT v.KeyValue FROM HotelSetupValue v JOIN HotelSetupValueXTab x ON x.FK_ValueNumber = "
               "v.PK_ValueNumber WHERE x.CustomerNumber = 12"),
        "9");
    THotelSetupMX::CacheClear();
    // After CacheClear the value comes through the default state's connection, which proves the
    // writer's commit stored it.
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 12, {}), "9") << "read on the default state's connection";
    Write(hsNoOfBeds, "10", 12);
    // The second write edits the existing value row, so the hotel still has a single link.
    EXPECT_EQ(Scalar("SELECT count(*) FROM HotelSetupValueXTab"), "1") << "the value row is changed";
    // "N/A" is the old text when the hotel had no value of its own.
    EXPECT_EQ(LogTexts(), "Hotel-setting \"NoOfBeds\" changed value from \"N/A\" to \"9\";"
                          "Hotel-setting \"NoOfBeds\" changed value from \"9\" to \"10\"");
    EXPECT_EQ(Scalar("SELECT group_concat(CustomerNumber || '/' || OldKeyValue, ';') FROM HotelSetupLog"),
              "12/N/A;12/9");
    // The user comes from FUser. The stamp joins the system date loaded in SetUp with the clock
    // set there.
    EXPECT_EQ(Scalar("SELECT UserIdNumber || ' ' || DateStamp FROM LogCorvane LIMIT 1"),
              "7 2026-03-05 10:00:00.000");
}

TEST_F(HotelSetupMXTest, AHotelsWriteOnASettingWithoutARowLeavesOtherHotelsOnTheDefault) {
    Write(hsNoOfBeds, "9", 12);
    // A hotel's write stores no global text here.
    EXPECT_EQ(Scalar("SELECT KeyValue FROM HotelSetup WHERE SEARCHKEY = 'NoOfBeds'"), "");
    THotelSetupMX::CacheClear();
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 0, {}), "0");
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 12, {}), "9");
    // Customer 13 has no value, so it reads the default, 0.
    EXPECT_EQ(THotelSetupMX::GetSettingInt(hsNoOfBeds, 13), 0);
}

TEST_F(HotelSetupMXTest, ARowAnotherWorkstationAddedKeepsItsGlobalValueAndTexts) {
    // This read loads the shared copy before the row exists. The row added next acts like one
    // added by another workstation.
    EXPECT_EQ(THotelSetupMX::GetSetting(hsNoOfBeds, 0, {}), "0") << "the shared copy is read";
    AddSetupRow("NoOfBeds", "40");
    Write(hsNoOfBeds, "9", 12);
    // The hotel's write must not insert a second global row or disturb the stored value, label or
    // text.
    EXPECT_EQ(
        Scalar("SELECT count(*) || ' ' || KeyValue || ' ' || LabelName || ' ' || TextValue FROM HotelSetup"),
        "1 40 label text");
    EXPECT_EQ(LogTexts(), "Hotel-setting \"NoOfBeds\" changed value from \"N/A\" to \"9\"")
        << "the hotel had no value of its own";
}

TEST_F(HotelSetupMXTest, GlobalWritesUpdateOrInsertAndCacheForCustomerZero) {
    AddSetupRow("HotelName", "Strand");
    Write(hsHotelName, "Fjord", 0);
    Write(hsAddress, "Kaj 1", 0);
    EXPECT_EQ(Scalar("SELECT group_concat(SEARCHKEY || '=' || KeyValue, ';') FROM HotelSetup"),
              "HotelName=Fjord;Address=Kaj 1");
    RunOnDatabase("UPDATE HotelSetup SET KeyValue = 'changed'");
    // The write itself filled the cache for customer 0, so the direct update is not seen.
    EXPECT_EQ(THotelSetupMX::GetSetting(hsAddress, 0, {}), "Kaj 1") << "cached";
    EXPECT_EQ(LogTexts(), "Hotel-setting \"HotelName\" changed value from \"Strand\" to \"Fjord\";"
                          "Hotel-setting \"Address\" changed value from \"N/A\" to \"Kaj 1\"");
    // Global writes are recorded with customer -1, although they are written with 0.
    EXPECT_EQ(Scalar("SELECT group_concat(CustomerNumber, ';') FROM HotelSetupLog"), "-1;-1");
}

TEST_F(HotelSetupMXTest, SecretValuesNeverReachTheLog) {
    AddSetupRow("EMail_Password", "old-secret");
    // hsPassword is stored under the key EMail_Password.
    Write(hsPassword, "new-secret", 0);
    // Both the old and the new text are masked in the log and in the change record, while the
    // setup row keeps the real text.
    EXPECT_EQ(LogTexts(), "Hotel-setting \"EMail_Password\" changed value from \"***\" to \"***\"");
    EXPECT_EQ(Scalar("SELECT OldKeyValue FROM HotelSetupLog"), "***");
    EXPECT_EQ(Scalar("SELECT KeyValue FROM HotelSetup"), "new-secret");
}

TEST_F(HotelSetupMXTest, NobodyLoggedInWritesNothing) {
    AddSetupRow("HotelName", "Strand");
    FUser = 0;
    Writer()->BeginTrans();
    // The failure comes from the logging step, which needs a logged-in user.
    EXPECT_EQ(MessageOf([this] { THotelSetupMX::SetSetting(Writer(), hsHotelName, "Fjord", 0, "", ""); }),
              "Exception: THotelSetupMX.Log: No user is logged in!");
    Writer()->Commit();
    // Even after committing the writer, the old text remains, and the read shows the cache was not
    // set to the new value.
    EXPECT_EQ(Scalar("SELECT KeyValue FROM HotelSetup"), "Strand");
    EXPECT_EQ(THotelSetupMX::GetSetting(hsHotelName, 0, {}), "Strand");
}

TEST_F(HotelSetupMXTest, TheSetupListShowsPagesDetailsAndSearches) {
    const int beds = AddSetupRow("NoOfBeds", "40");
    AddSetupRow("HotelName", "Strand");
    CreateTables({"Customer", "Personel"});
    THotelSetup_DefaultValuesFX::StoreDefaultValues();
    THotelSetupMX module(nullptr);
    TClientDataSet* master = module.MasterDataset();
    module.DetailDataset();
    module.HotelSetupLogDataSet();
    // Before any search there is one master row for each of the two stored setup rows.
    EXPECT_EQ(master->RecordCount(), 2);
    master->First();
    EXPECT_EQ(master->FieldByName("PageName").AsString(), "Name & Address");
    master->Next();
    EXPECT_EQ(master->FieldByName("HotelSetUpNumber").AsInteger(), beds);
    // The detail filter follows the master's current row.
    EXPECT_EQ(module.DetailDataset()->Filter(), "HotelSetUpNumber=" + std::to_string(beds));
    // "oofbed" finds NoOfBeds by part of its key, ignoring case. The single hit keeps the stored
    // row's number.
    module.Search("oofbed", true, false, false);
    std::string found;
    for (master->First(); !master->Eof(); master->Next())
        found += master->FieldByName("SEARCHKEY").AsString() + "/" +
                 master->FieldByName("HotelSetUpNumber").AsString() + ";";
    EXPECT_EQ(found, "NoOfBeds/" + std::to_string(beds) + ";") << "the stored row, not its default again";
    module.Search("strand", false, false, false);
    EXPECT_EQ(master->RecordCount(), 0);
    module.Search("strand", false, false, true);
    // Setting the last flag still does not make the search look at key values.
    EXPECT_EQ(master->RecordCount(), 0) << "the key value is not searched";
    module.Search("NoOfStars", true, false, false);
    master->First();
    // NoOfStars has no stored row, so it is listed with the number hsNoOfStars + 9000.
    EXPECT_EQ(master->FieldByName("HotelSetUpNumber").AsInteger(), hsNoOfStars + 9000);
    EXPECT_FALSE(module.ApplyData());
}

} // namespace
