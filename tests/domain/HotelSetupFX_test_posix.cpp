// The settings table on a real SQLite database: reading and writing through the open client
// dataset, a second workstation's rows and row locks, the page names of the setup list and the
// business date.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsDbFixture.h"
#include "domain/errors/SilentReport.h"
#include "domain/settings/HotelSetupFX.h"
#include "domain/settings/HotelSetupKL.h"

namespace {

class HotelSetupFXTest : public SettingsDbTest {
protected:
    // All rows of HotelSetup, open.
    std::unique_ptr<THotelSetupFX> OpenSetup() {
        auto setup = std::make_unique<THotelSetupFX>(nullptr);
        setup->Client()->Open();
        return setup;
    }
};

TEST_F(HotelSetupFXTest, AMissingRowOrAnEmptyValueGivesTheDefault) {
    AddSetupRow("HotelName", "Strand");
    AddSetupRow("arrdisabling", "0");
    AddSetupRow("ExtrasEnabled", "");
    auto setup = OpenSetup();
    // Keys compare ignoring case. A missing NoOfBeds gives its default "0", and an empty
    // ExtrasEnabled value gives its default "1".
    EXPECT_EQ(setup->Setting(hsHotelName), "Strand");
    EXPECT_EQ(setup->Setting(hsArrDisabling), "0") << "keys compare ignoring case";
    EXPECT_EQ(setup->Setting(hsExtrasEnabled), "1");
    EXPECT_EQ(setup->Setting(hsNoOfBeds), "0");
    EXPECT_EQ(setup->Setting(hsHotelName), "Strand") << "read again";
}

TEST_F(HotelSetupFXTest, AClosedInstanceNeitherReadsNorWrites) {
    THotelSetupFX setup(nullptr);
    // Both messages name the method and the setting, followed after a carriage return by the
    // reason that the component is not active.
    EXPECT_EQ(
        MessageOf([&] { setup.Setting(hsHotelName); }),
        "Exception: THotelSetupFX.Setting: Error getting setting 'HotelName'\rHotelSetup-component is not "
        "active!");
    EXPECT_EQ(
        MessageOf([&] { setup.SetSetting(hsHotelName, "x", "", "", Writer()); }),
        "Exception: THotelSetupFX.SetSetting: Error writing setting 'HotelName'\rHotelSetup-component is not "
        "active!");
}

TEST_F(HotelSetupFXTest, KeysEqualIgnoringCaseAreReportedSilentlyAndReadOn) {
    AddSetupRow("HotelName", "Strand");
    AddSetupRow("HOTELNAME", "Other");
    std::vector<std::string> reports;
    // The reporter is restored before the checks, so a failed assertion cannot leave installed a
    // hook that writes into the local vector.
    const TSilentReporter previous = TSilentReport::SetReporter(
        [&](const Exception&, const std::string& AExtraText) { reports.push_back(AExtraText); });
    auto setup = OpenSetup();
    // Two keys that are equal ignoring case cause one silent report, and reading goes on. A
    // different key is still found, and HotelName answers with one of the two values.
    EXPECT_EQ(setup->Setting(hsNoOfBeds), "0") << "another row is searched for";
    EXPECT_NE(setup->Setting(hsHotelName), "");
    TSilentReport::SetReporter(previous);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0],
              "THotelSetupFX.Setting - Caused by invalid characters in hotelsetup. Need to be corrected "
              "to remove the risk of using wrong record/value");
}

TEST_F(HotelSetupFXTest, WritesUpdateOrInsertAndAreMirrored) {
    AddSetupRow("HotelName", "Strand");
    auto setup = OpenSetup();
    // HotelName exists and is updated together with its label and text. NoOfBeds does not exist
    // and is inserted.
    setup->SetSetting(hsHotelName, "Fjord", "Name", "Shown", Writer());
    setup->SetSetting(hsNoOfBeds, "80", "", "", Writer());
    Writer()->Commit();
    EXPECT_EQ(
        Scalar("SELECT KeyValue || '/' || LabelName || '/' || TextValue FROM HotelSetup WHERE SEARCHKEY = "
               "'HotelName'"),
        "Fjord/Name/Shown");
    EXPECT_EQ(Scalar("SELECT KeyValue FROM HotelSetup WHERE SEARCHKEY = 'NoOfBeds'"), "80");
    // The open client mirrors both writes, and the inserted row's HotelSetUpNumber equals the
    // identity the database gave it.
    EXPECT_EQ(setup->Setting(hsHotelName), "Fjord");
    EXPECT_EQ(setup->Setting(hsNoOfBeds), "80");
    setup->Client()->Locate("SEARCHKEY", Variant(std::string("NoOfBeds")));
    EXPECT_EQ(std::to_string(setup->Properties->HotelSetUpNumber()),
              Scalar("SELECT HotelSetUpNumber FROM HotelSetup WHERE SEARCHKEY = 'NoOfBeds'"));
}

TEST_F(HotelSetupFXTest, ARowAnotherWorkstationAddedIsUpdatedNotAddedAgain) {
    auto setup = OpenSetup();
    // The row is added after the setup was opened, yet SetSetting updates it instead of inserting
    // a second one, leaving one row holding 12.
    AddSetupRow("NoOfBeds", "10");
    setup->SetSetting(hsNoOfBeds, "12", "", "", Writer());
    Writer()->Commit();
    EXPECT_EQ(Scalar("SELECT count(*) || '/' || max(KeyValue) FROM HotelSetup"), "1/12");
}

TEST_F(HotelSetupFXTest, AFailedWriteLeavesTheMirrorAsItWas) {
    AddSetupRow("HotelName", "Strand");
    auto setup = OpenSetup();
    // A null state writes through the read-only default state, so the write fails and the client
    // keeps "Strand".
    EXPECT_NE(MessageOf([&] { setup->SetSetting(hsHotelName, "Fjord", "", "", nullptr); }), "no exception")
        << "the read-only default state";
    EXPECT_EQ(setup->Setting(hsHotelName), "Strand");
}

TEST_F(HotelSetupFXTest, TheLockFailsWhileAnotherConnectionHoldsTheRow) {
    AddSetupRow("HotelName", "Strand");
    // With false as the second argument, Lock answers true without sending a lock query.
    EXPECT_TRUE(THotelSetupFX::Lock(Writer(), false, hsHotelName)) << "no lock query yet";
    // Another connection opens the row with a row lock in its transaction and holds it until its
    // Commit.
    TXState* other = TXState::Get("Other", nullptr, true, true);
    THotelSetupFX held(nullptr, other);
    held.Properties->SetSEARCHKEY("HotelName");
    ASSERT_TRUE(held.Open(TSQLTableHintSet{TSQLTableHint::sthRowLock}));
    // A lock timeout of 100 milliseconds makes Writer's Lock give up while the other connection
    // holds the row.
    Writer()->Execute("SET LOCK_TIMEOUT 100");
    Writer()->BeginTrans();
    EXPECT_FALSE(THotelSetupFX::Lock(Writer(), true, hsHotelName));
    other->Commit();
    // After the commit Lock succeeds, and a following Lock with false also answers true.
    EXPECT_TRUE(THotelSetupFX::Lock(Writer(), true, hsHotelName)) << "released at commit";
    EXPECT_TRUE(THotelSetupFX::Lock(Writer(), false, hsHotelName));
    Writer()->Commit();
}

TEST_F(HotelSetupFXTest, TheLockMovesToTheCallersStateWhenItsOwnIsRecycled) {
    AddSetupRow("HotelName", "Strand");
    // The lock is taken on the state Range at 10:00. Range is then dropped, and the clock moves 31
    // minutes on before the pool is recycled.
    SetTime(10, 0, 0);
    TXState* range = TXState::Get("Range", nullptr, true, false);
    EXPECT_TRUE(THotelSetupFX::Lock(range, true, hsHotelName));
    TXState::Drop(range, true, false);
    SetTime(10, 31, 0);
    GetStatePool()->Recycle();
    Writer()->BeginTrans();
    // Lock on Writer succeeds, and the other connection's row-locked open then fails, showing that
    // the lock is now held on Writer.
    EXPECT_TRUE(THotelSetupFX::Lock(Writer(), true, hsHotelName));
    TXState* other = TXState::Get("Other", nullptr, true, true);
    other->Execute("SET LOCK_TIMEOUT 100");
    THotelSetupFX second(nullptr, other);
    second.Properties->SetSEARCHKEY("HotelName");
    EXPECT_FALSE(second.Open(TSQLTableHintSet{TSQLTableHint::sthRowLock})) << "the lock is held on Writer";
    Writer()->Commit();
}

TEST_F(HotelSetupFXTest, PagesByMemberName) {
    // GetPageName looks up member names such as arrdisabling; a stored key such as EMail_Host is
    // not a member name and gives tpnNotShown. GetPerHotel is false for an unknown name and true
    // for noofbeds.
    EXPECT_EQ(THotelSetupFX::GetPageName("EMail_Host"), tpnNotShown) << "a stored key, not a member name";
    EXPECT_EQ(THotelSetupFX::GetPageName("arrdisabling"), tpnArrangement);
    EXPECT_FALSE(THotelSetupFX::GetPerHotel("Unknown"));
    EXPECT_TRUE(THotelSetupFX::GetPerHotel("noofbeds"));
}

TEST_F(HotelSetupFXTest, PageNamesFillTheListAndDropDeletedPages) {
    AddSetupRow("ArrDisabling", "1");
    AddSetupRow("ExtrasEnabled", "1");
    AddSetupRow("NoOfBeds", "1");
    AddSetupRow("HotelName", "1");
    struct TCase {
        TTabPageNameSet Delete;
        std::string Rows;
    };
    // UpdatePageName fills PageName and PerHotel for each row and orders the rows by page, then
    // key. Rows on a page in the Delete set are removed.
    const std::vector<TCase> cases = {
        {{},
         "Arrangement:ArrDisabling:0;Arrangement:ExtrasEnabled:0;Name & "
         "Address:HotelName:0;Statistic:NoOfBeds:1;"},
        {{tpnArrangement}, "Name & Address:HotelName:0;Statistic:NoOfBeds:1;"},
    };
    for (const TCase& c : cases) {
        THotelSetupFX setup(nullptr);
        setup.SelectForHotelSetupReport(false);
        setup.Client()->Open();
        THotelSetupFX::UpdatePageName(setup.Client(), c.Delete);
        std::string rows;
        for (setup.Client()->First(); !setup.Client()->Eof(); setup.Client()->Next())
            rows += setup.Client()->FieldByName("PageName").AsString() + ":" + setup.Properties->SEARCHKEY() +
                    ":" + (setup.Client()->FieldByName("PerHotel").AsBoolean() ? "1;" : "0;");
        EXPECT_EQ(rows, c.Rows);
    }
    // On a closed client, UpdatePageName leaves controls enabled and sets no index.
    THotelSetupFX closed(nullptr);
    THotelSetupFX::UpdatePageName(closed.Client(), {});
    EXPECT_FALSE(closed.Client()->ControlsDisabled());
    EXPECT_TRUE(closed.Client()->IndexFieldNames().empty());
}

TEST_F(HotelSetupFXTest, TheSetupListSendsItsSelection) {
    TRecordingDriver& sent = RecordDefaultState();
    THotelSetupFX setup(nullptr);
    setup.SelectForHotelSetupReport(true);
    setup.Client()->Open();
    ASSERT_FALSE(sent.Texts.empty());
    // The list selects only rows with a label and in user groups 2 to 4, and adds PerHotel as bit
    // 0.
    EXPECT_EQ(
        sent.Texts.back(),
        "/*THotelSetupFX.SelectForHotelSetupReport*/SELECT *, CONVERT(BIT, 0) AS PerHotel FROM HotelSetup "
        "WITH (NOLOCK)\r\nWHERE NOT (LabelName is NULL) AND (LabelName <> '')\r\nAND ((UserGroup = 2) OR "
        "(UserGroup = 3) OR (UserGroup = 4))\r\n");
}

TEST_F(HotelSetupFXTest, TheBusinessDateIsCachedAndTheClockStandsInForAMissingOne) {
    SetTime(10, 0, 0);
    // Reloading without a System row takes the date from the clock, together with the time that
    // was set.
    THotelSetupFX::ReloadSystemDate();
    EXPECT_EQ(THotelSetupFX::GetSystemDate(), EncodeDate(2026, 3, 2) + EncodeTime(10, 0, 0, 0));
    // The new System row is not seen until ReloadSystemDate. Its SYSTEMDATE text is then read as
    // year, month and day with no time, and GetSystemDateTime falls within that day.
    RunOnDatabase("INSERT INTO System (Number, SYSTEMDATE) VALUES (1, '20260305')");
    EXPECT_EQ(THotelSetupFX::GetSystemDate(), EncodeDate(2026, 3, 2) + EncodeTime(10, 0, 0, 0)) << "cached";
    THotelSetupFX::ReloadSystemDate();
    EXPECT_EQ(THotelSetupFX::GetSystemDate(), EncodeDate(2026, 3, 5));
    const TDateTime withTime = THotelSetupFX::GetSystemDateTime();
    EXPECT_GE(withTime, EncodeDate(2026, 3, 5));
    EXPECT_LT(withTime, EncodeDate(2026, 3, 6));
}

TEST_F(HotelSetupFXTest, WritesAndTheLockSendTheServersTexts) {
    AddSetupRow("HotelName", "Strand");
    auto setup = OpenSetup();
    // Recording starts after the open and on Writer's connection, so it holds only the writes and
    // the lock.
    TRecordingDriver& sent = TRecordingDriver::Install(*Writer()->SQLConnection());
    Writer()->BeginTrans();
    setup->SetSetting(hsHotelName, "Fjord", "Name", "", Writer());
    setup->SetSetting(hsNoOfBeds, "80", "", "", Writer());
    EXPECT_TRUE(THotelSetupFX::Lock(Writer(), true, hsHotelName));
    Writer()->Commit();
    // The existing HotelName is updated by key, and the new NoOfBeds is inserted with its identity
    // read back. Lock then selects the row with UPDLOCK and ROWLOCK.
    const std::vector<std::string> expected = {
        "/*THotelSetupFX.ExecSQLBuild.SQLUpdateBuild*/ UPDATE dbo.HotelSetup SET "
        "KeyValue=?\r\n,TextValue=?\r\n"
        ",LabelName=?\r\nWHERE dbo.HotelSetup.SEARCHKEY=?\r\n",
        "/*THotelSetupFX.ExecSQLBuild.SQLInsertBuild*/ INSERT INTO dbo.HotelSetup WITH (ROWLOCK) "
        "(TextValue,SEARCHKEY,LabelName,KeyValue) VALUES (?,?,?,?)\r\n",
        "/*TBaseQuery.GetIdentity*/ SELECT @@Identity\r\n",
        "/*THotelSetupFX.CreateSQL*/ SELECT * FROM dbo.HotelSetup WITH (UPDLOCK,ROWLOCK) \r\nWHERE "
        "dbo.HotelSetup.SEARCHKEY=?\r\n"};
    EXPECT_EQ(sent.Texts, expected);
}

} // namespace
