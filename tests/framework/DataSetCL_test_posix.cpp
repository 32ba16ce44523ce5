/*
 * Runs the database-backed helpers of TTDataSet on the default state's SQLite database. A
 * recording driver counts and keeps each statement sent. The first fixture creates a Customer
 * table with a trigger and a view, and checks the field-exists cache, how names reach the SQL, and
 * object lookups by kind. The second opens a query's client dataset on a Wares table to check
 * image-combo items and filters.
 */
#include <gtest/gtest.h>

#include "support/TestUnits.h"

#include "framework/data/DataComponents.h"
#include "framework/data/DataSetCL.h"
#include "tests/framework/DbStateFixture.h"

namespace {

class DataSetCLDatabase : public DbStateTest {
protected:
    // The recording driver is installed only after the setup SQL, so its texts and counts begin
    // with the calls under test.
    void SetUp() override {
        DbStateTest::SetUp();
        RunOnDatabase("CREATE TABLE Customer (CustomerNumber INTEGER, GlobalGiftTokenHotelId INTEGER);"
                      "CREATE TRIGGER CustomerInsert AFTER INSERT ON Customer BEGIN SELECT 1; END;"
                      "CREATE VIEW CustomerNumbers AS SELECT CustomerNumber FROM Customer;");
        driver = &TRecordingDriver::Install(*TXState::GetDefaultState()->SQLConnection());
    }

    // The statements a call sends to the database.
    template <class F> int StatementsOf(F AAction) const {
        // Only the difference around the action counts, so statements sent earlier in the test do
        // not matter.
        const int before = driver->StatementCount();
        AAction();
        return driver->StatementCount() - before;
    }

    TRecordingDriver* driver = nullptr;
};

TEST_F(DataSetCLDatabase, FieldExistsIsAskedOncePerPair) {
    bool exists = false;
    // The first question for a pair costs one statement.
    EXPECT_EQ(StatementsOf(
                  [&] { exists = TTDataSet::CheckIfFieldExistsSQL("GlobalGiftTokenHotelId", "Customer"); }),
              1);
    EXPECT_TRUE(exists);
    // The same pair in other letter case is answered from the cache with no statement.
    EXPECT_EQ(StatementsOf(
                  [&] { exists = TTDataSet::CheckIfFieldExistsSQL("GLOBALGIFTTOKENHOTELID", "customer"); }),
              0)
        << "answered from the cache";
    EXPECT_TRUE(exists);

    EXPECT_EQ(StatementsOf([&] { exists = TTDataSet::CheckIfFieldExistsSQL("Missing", "Customer"); }), 1);
    EXPECT_FALSE(exists);
    // Adding the column afterwards changes nothing: the false answer stays cached.
    RunOnDatabase("ALTER TABLE Customer ADD Missing INTEGER");
    EXPECT_EQ(StatementsOf([&] { exists = TTDataSet::CheckIfFieldExistsSQL("Missing", "Customer"); }), 0)
        << "a missing column is cached as well, and never looked at again";
    EXPECT_FALSE(exists);
}

TEST_F(DataSetCLDatabase, NamesTravelAsParameters) {
    // The quoted text comes back false for both lookups, and no recorded statement contains it, so
    // the names reach the database as parameter values rather than as part of the SQL text.
    EXPECT_FALSE(TTDataSet::CheckIfFieldExistsSQL("x' OR 1=1 --", "Customer"));
    EXPECT_FALSE(TTDataSet::SQLObjectExists("x' OR 1=1 --", sotUserTable));
    for (const std::string& text : driver->Texts)
        EXPECT_EQ(text.find("OR 1=1"), std::string::npos) << text;
}

TEST_F(DataSetCLDatabase, AFailedAnswerIsNotCached) {
    // A failing statement raises from the call and leaves no cache entry, so the next call asks
    // the database again and gets true.
    driver->FailNextStatement("Login failed", 18456);
    EXPECT_THROW(TTDataSet::CheckIfFieldExistsSQL("CustomerNumber", "Customer"), Exception);
    EXPECT_EQ(FieldExistsSQLCacheInstance().Check("CustomerNumber", "Customer"), TTDataSet::fessNotInCache);
    EXPECT_TRUE(TTDataSet::CheckIfFieldExistsSQL("CustomerNumber", "Customer"));
}

TEST_F(DataSetCLDatabase, TheCacheLivesFromStartUpToShutDown) {
    EXPECT_TRUE(TTDataSet::CheckIfFieldExistsSQL("CustomerNumber", "Customer"));
    // Shutting the units down and starting them again empties the cache.
    TestUnits().Shutdown();
    TestUnits().Startup();
    EXPECT_EQ(FieldExistsSQLCacheInstance().Check("CustomerNumber", "Customer"), TTDataSet::fessNotInCache);
}

TEST_F(DataSetCLDatabase, ObjectExistsByNameAndKind) {
    const struct {
        const char* Name;
        TSQLObjectType Type;
        bool Exists;
    } cases[] = {
        {"Customer", sotUserTable, true},   {"Customer", sotView, false},
        {"CustomerNumbers", sotView, true}, {"CustomerInsert", sotTrigger, true},
        {"Guests", sotUserTable, false},
    };
    // Name and kind must both match: Customer exists as a table but not as a view.
    for (const auto& c : cases)
        EXPECT_EQ(TTDataSet::SQLObjectExists(c.Name, c.Type), c.Exists) << c.Name;
    RunOnDatabase("CREATE TABLE Guests (Id INTEGER)");
    // Existence is asked anew on every call, so a table created later is found.
    EXPECT_TRUE(TTDataSet::SQLObjectExists("Guests", sotUserTable)) << "nothing is cached";
}

class DataSetCLClient : public DbStateTest {
protected:
    void SetUp() override {
        DbStateTest::SetUp();
        // Wares holds three rows; the one for Vand has a Null unit.
        RunOnDatabase(
            "CREATE TABLE Wares (WareNumber INTEGER, Name TEXT, Unit TEXT, Colour INTEGER);"
            "INSERT INTO Wares VALUES (4, 'Kaffe', 'kop', 7), (9, 'Te', 'kande', 3), (2, 'Vand', NULL, 1)");
        // The query runs on the Writer state, and its client dataset is opened here for each test.
        FQuery = std::make_unique<TExtQuery>(nullptr, TXState::Get("Writer", nullptr, false, true));
        FQuery->SQL().SetText("SELECT WareNumber, Name, Unit, Colour FROM Wares");
        FQuery->Client()->Open();
    }
    void TearDown() override {
        FQuery.reset();
        DbStateTest::TearDown();
    }

    std::unique_ptr<TExtQuery> FQuery;
};

TEST_F(DataSetCLClient, ImageComboItemsAreTheSpecialEntriesThenOnePerRow) {
    TcxImageComboBoxItems items;
    items.Add().Description = "old";
    FQuery->Client()->Last();
    // The old item is cleared. None with -1 and All with -4 come first, in that order, although
    // they are passed the other way round. The rows follow from the first row despite Last.
    // Descriptions join the listed fields with a space, so the Null unit leaves "Vand ", and each
    // tag is the row's Colour.
    TTDataSet::TocxImageComboItems(*FQuery->Client(), "WareNumber", "Name;Unit", items, "Colour",
                                   {eqastAll, eqastNone});
    std::string text;
    for (int i = 0; i < items.Count(); ++i)
        text += items.Items(i).Description + "=" + items.Items(i).Value.AsString() + "/" +
                std::to_string(items.Items(i).Tag) + ";";
    EXPECT_EQ(text, ExtQueryAsStringsTypeCaption(eqastNone) + "=-1/0;" +
                        ExtQueryAsStringsTypeCaption(eqastAll) +
                        "=-4/0;Kaffe kop=4/7;Te kande=9/3;Vand =2/1;");
    // Without special entries there are three items, and with no tag field every tag is 0.
    TTDataSet::TocxImageComboItems(*FQuery->Client(), "WareNumber", "Name", items, "", {});
    EXPECT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Items(2).Tag, 0) << "no tag field";
}

TEST_F(DataSetCLClient, FilterSetAndEnableReplacesTheFilter) {
    TBasicClient& client = *FQuery->Client();
    // Colour above 2 passes Kaffe with 7 and Te with 3.
    TTDataSet::FilterSetAndEnable(client, "Colour > 2", true);
    EXPECT_EQ(client.RecordCount(), 2);
    client.Last();
    // Filtering to Colour below 5 from Te, the last of the two rows, leaves the cursor there
    // because Te still passes.
    TTDataSet::FilterSetAndEnable(client, "Colour < 5", false);
    EXPECT_EQ(client.FieldByName("Name").AsString(), "Te") << "the row stays where it still passes";
    // With the flag set the cursor goes to the first row that passes, which is Te again because
    // Kaffe's 7 fails.
    TTDataSet::FilterSetAndEnable(client, "Colour < 5", true);
    EXPECT_EQ(client.FieldByName("Name").AsString(), "Te") << "the first of the rows that pass";
    EXPECT_TRUE(client.Filtered());
    // A text that cannot be read raises and switches the filtering off, so all three rows show.
    EXPECT_THROW(TTDataSet::FilterSetAndEnable(client, "Colour <", true), EDatabaseError);
    EXPECT_FALSE(client.Filtered()) << "a text that cannot be read leaves the filtering off";
    EXPECT_EQ(client.RecordCount(), 3);
}

} // namespace
