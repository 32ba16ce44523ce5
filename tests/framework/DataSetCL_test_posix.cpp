#include <gtest/gtest.h>

#include "framework/util/DataSetCL.h"
#include "tests/framework/DbStateFixture.h"

namespace {

class DataSetCLDatabase : public DbStateTest {
protected:
    void SetUp() override {
        DbStateTest::SetUp();
        RunOnDatabase("CREATE TABLE Customer (CustomerNumber INTEGER, GlobalGiftTokenHotelId INTEGER);"
                      "CREATE TRIGGER CustomerInsert AFTER INSERT ON Customer BEGIN SELECT 1; END;"
                      "CREATE VIEW CustomerNumbers AS SELECT CustomerNumber FROM Customer;");
        driver = &TRecordingDriver::Install(*TXState::GetDefaultState()->SQLConnection());
    }

    // The statements a call sends to the database.
    template <class F> int StatementsOf(F AAction) const {
        const int before = driver->StatementCount();
        AAction();
        return driver->StatementCount() - before;
    }

    TRecordingDriver* driver = nullptr;
};

TEST_F(DataSetCLDatabase, FieldExistsIsAskedOncePerPair) {
    bool exists = false;
    EXPECT_EQ(StatementsOf(
                  [&] { exists = TTDataSet::CheckIfFieldExistsSQL("GlobalGiftTokenHotelId", "Customer"); }),
              1);
    EXPECT_TRUE(exists);
    EXPECT_EQ(StatementsOf(
                  [&] { exists = TTDataSet::CheckIfFieldExistsSQL("GLOBALGIFTTOKENHOTELID", "customer"); }),
              0)
        << "answered from the cache";
    EXPECT_TRUE(exists);

    EXPECT_EQ(StatementsOf([&] { exists = TTDataSet::CheckIfFieldExistsSQL("Missing", "Customer"); }), 1);
    EXPECT_FALSE(exists);
    RunOnDatabase("ALTER TABLE Customer ADD Missing INTEGER");
    EXPECT_EQ(StatementsOf([&] { exists = TTDataSet::CheckIfFieldExistsSQL("Missing", "Customer"); }), 0)
        << "a missing column is cached as well, and never looked at again";
    EXPECT_FALSE(exists);
}

TEST_F(DataSetCLDatabase, NamesTravelAsParameters) {
    EXPECT_FALSE(TTDataSet::CheckIfFieldExistsSQL("x' OR 1=1 --", "Customer"));
    EXPECT_FALSE(TTDataSet::SQLObjectExists("x' OR 1=1 --", sotUserTable));
    for (const std::string& text : driver->Texts)
        EXPECT_EQ(text.find("OR 1=1"), std::string::npos) << text;
}

TEST_F(DataSetCLDatabase, AFailedAnswerIsNotCached) {
    driver->FailNextStatement("Login failed", 18456);
    EXPECT_THROW(TTDataSet::CheckIfFieldExistsSQL("CustomerNumber", "Customer"), Exception);
    EXPECT_EQ(FieldExistsSQLCacheInstance().Check("CustomerNumber", "Customer"), TTDataSet::fessNotInCache);
    EXPECT_TRUE(TTDataSet::CheckIfFieldExistsSQL("CustomerNumber", "Customer"));
}

TEST_F(DataSetCLDatabase, TheCacheLivesFromStartUpToShutDown) {
    EXPECT_TRUE(TTDataSet::CheckIfFieldExistsSQL("CustomerNumber", "Customer"));
    UnitSequence().Shutdown();
    UnitSequence().Startup();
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
    for (const auto& c : cases)
        EXPECT_EQ(TTDataSet::SQLObjectExists(c.Name, c.Type), c.Exists) << c.Name;
    RunOnDatabase("CREATE TABLE Guests (Id INTEGER)");
    EXPECT_TRUE(TTDataSet::SQLObjectExists("Guests", sotUserTable)) << "nothing is cached";
}

} // namespace
