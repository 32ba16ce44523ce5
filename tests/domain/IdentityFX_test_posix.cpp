// The number series on a real SQLite database, and the SQL Server texts they send.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SettingsDbFixture.h"
#include "domain/entities/IdentityFX.h"
#include "domain/settings/HotelSetupTX.h"

namespace {

// Each test gets the IdentityFields, IdentityInvoice and Customer tables on a fresh database. The
// counter column holds the next number a series will hand out: a draw returns it and then adds the
// increase.
class IdentityFXTest : public DomainDbTest {
protected:
    void SetUp() override {
        DomainDbTest::SetUp();
        CreateTables({"IdentityFields", "IdentityInvoice", "Customer"});
    }

    // The series rows as "name/hotel/department:counter;" in that order.
    std::string Series() {
        TExtQuery query(nullptr, Writer());
        query.SQL().SetText("SELECT DBTableName, HotelCustomerNumber, FkDepartment, IdentityField FROM "
                            "IdentityFields ORDER BY DBTableName, HotelCustomerNumber, FkDepartment");
        query.Open();
        std::string rows;
        for (; !query.Eof(); query.Next())
            rows += query.Fields()[0].AsString() + "/" + query.Fields()[1].AsString() + "/" +
                    query.Fields()[2].AsString() + ":" + query.Fields()[3].AsString() + ";";
        return rows;
    }
};

// With a null state, the missing series at hotel -1 and department -1 is still created, and it
// hands out 1 and then 2. After those two draws the stored counter is 3.
TEST_F(IdentityFXTest, WithoutAStateTheSeriesIsCreatedAndDrawnFromOnTheReadOnlyDefault) {
    EXPECT_EQ(TIdentityFX::GetNextAutoCreate(idtProjectCode, -1, nullptr), 1);
    EXPECT_EQ(TIdentityFX::GetNextAutoCreate(idtProjectCode, -1, nullptr), 2);
    EXPECT_EQ(Series(), "PROJECTCODEIDENTITY/-1/-1:3;");
}

// IdentityExists is checked for each hotel. Creating the -1 series does not make hotel 5 exist.
// The second draw finds the series that is now there instead of creating it again.
TEST_F(IdentityFXTest, AMissingSeriesIsCreatedThenDrawnFrom) {
    EXPECT_FALSE(TIdentityFX::IdentityExists(idtProjectCode, -1));
    EXPECT_EQ(TIdentityFX::GetNextAutoCreate(idtProjectCode, -1, Writer()), 1);
    EXPECT_TRUE(TIdentityFX::IdentityExists(idtProjectCode, -1));
    EXPECT_FALSE(TIdentityFX::IdentityExists(idtProjectCode, 5));
    EXPECT_EQ(TIdentityFX::GetNextAutoCreate(idtProjectCode, -1, Writer()), 2);
    EXPECT_EQ(Series(), "PROJECTCODEIDENTITY/-1/-1:3;");
}

// Trace for hotel 1: 100 is returned and the counter becomes 101. An increase of 5 returns 101 and
// the counter becomes 106. The last draw returns 106 and leaves 107. Hotel 2 moves on its own,
// from 500 to 501. The row with department 3 stays at 900 even though 3 is passed to every draw.
TEST_F(IdentityFXTest, DrawsAdvanceTheSeriesOfTheirHotelByTheIncrease) {
    RunOnDatabase(
        "INSERT INTO IdentityFields (DBTableName, HotelCustomerNumber, FkDepartment, IdentityField) "
        "VALUES ('BILLIDENTITY', 1, -1, 100), ('BILLIDENTITY', 2, -1, 500), "
        "('BILLIDENTITY', 1, 3, 900)");
    struct TCase {
        int Hotel;
        int Increase;
        int Number;
    };
    for (const TCase& c : std::vector<TCase>{{1, 1, 100}, {1, 5, 101}, {2, 1, 500}, {1, 1, 106}})
        EXPECT_EQ(TIdentityFX::GetNext(idtBill, c.Increase, c.Hotel, 3, Now() - 365, Writer()), c.Number)
            << c.Hotel;
    EXPECT_EQ(Series(), "BILLIDENTITY/1/-1:107;BILLIDENTITY/1/3:900;BILLIDENTITY/2/-1:501;");
}

// GetNext does not create the series, unlike GetNextAutoCreate. MessageOf must give something
// other than its "no exception" text.
TEST_F(IdentityFXTest, ADrawFromAMissingSeriesFails) {
    EXPECT_NE(MessageOf([this] { TIdentityFX::GetNext(idtBill, 1, 1, -1, Now(), Writer()); }),
              "no exception");
}

// The first state draws 1 and is dropped with true, which keeps the counter at 2. The second state
// draws 2 and is dropped with false, which puts the counter back to 2. That is why Writer() then
// draws 2 again and the counter ends at 3.
TEST_F(IdentityFXTest, EveryDrawRunsOnTheStateOfItsCall) {
    RunOnDatabase(
        "INSERT INTO IdentityFields (DBTableName, HotelCustomerNumber, FkDepartment, IdentityField) "
        "VALUES ('BILLIDENTITY', 1, -1, 1)");
    TXState* first = TXState::Get("First", nullptr, true, true);
    EXPECT_EQ(TIdentityFX::NightAuditGetNextNumber(first, idtBill, 1, 1), 1);
    TXState::Drop(first, true, false);
    // A draw in a transaction that is rolled back gives its number back.
    TXState* second = TXState::Get("Second", nullptr, true, true);
    EXPECT_EQ(TIdentityFX::NightAuditGetNextNumber(second, idtBill, 1, 1), 2);
    TXState::Drop(second, false, false);
    EXPECT_EQ(TIdentityFX::NightAuditGetNextNumber(Writer(), idtBill, 1, 1), 2);
    EXPECT_EQ(Series(), "BILLIDENTITY/1/-1:3;");
}

// Each thread opens its own SQLite connection on the same file. It calls the GetNextNumber
// procedure directly, once per transaction, with ReadCommitted isolation.
TEST_F(IdentityFXTest, TwoConnectionsDrawingAtOnceNeverGetTheSameNumber) {
    RunOnDatabase(
        "INSERT INTO IdentityFields (DBTableName, HotelCustomerNumber, FkDepartment, IdentityField) "
        "VALUES ('RESERVATIONIDENTITY', -1, -1, 1)");
    constexpr int draws = 100;
    // The parameter at index 2 is the only output. LoginPkDepartment is bound as an empty Variant,
    // and the hotel is bound as -1.
    const std::vector<TDbProcParamDesc> params = {
        {"TableName", ftString},           {"Increase", ftInteger},
        {"Identity", ftInteger, ptOutput}, {"HotelCustomerNumber", ftInteger},
        {"LoginPkDepartment", ftInteger},  {"AChangeDate", ftString}};
    // Each side on a connection of its own, in a transaction per draw as a caller's would be.
    std::vector<int> numbers[2];
    std::vector<std::thread> threads;
    for (int side = 0; side < 2; ++side) {
        threads.emplace_back([&, side] {
            TStringList open;
            open.Add("Database=" + FDatabase);
            std::unique_ptr<IDbDriverConnection> connection = CreateDbDriver("sqlite");
            connection->Open(open);
            auto call = connection->PrepareProc("dbo", "GetNextNumber", params);
            for (int i = 0; i < draws; ++i) {
                connection->BeginTransaction(TDBXIsolation::ReadCommitted);
                call->BindParam(0, Variant(std::string("RESERVATIONIDENTITY")), ftString);
                call->BindParam(1, Variant(1), ftInteger);
                call->BindParam(2, Variant(), ftInteger);
                call->BindParam(3, Variant(-1), ftInteger);
                call->BindParam(4, Variant(), ftInteger);
                call->BindParam(5, Variant(std::string("20261216")), ftString);
                call->Execute();
                // The output is read before Reset and Commit, while the call still holds the
                // values from its execution.
                numbers[side].push_back(call->GetOutputParam(2).AsInteger());
                call->Reset();
                connection->Commit();
            }
            connection->Close();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Merging both lists into a set removes duplicates. So a size of 200, with 1 as the lowest and
    // 200 as the highest, means every number from 1 to 200 was handed out exactly once.
    std::set<int> all(numbers[0].begin(), numbers[0].end());
    all.insert(numbers[1].begin(), numbers[1].end());
    EXPECT_EQ(all.size(), 2u * draws);
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), 2 * draws);
}

// The batch that SelectNext builds is run here on SQLite itself, not only checked as text. The
// series 4/9 starts at 50, and with an increase of 2 the two opens give 50 and then 52.
TEST_F(IdentityFXTest, TheDrawBatchRunsOnTheEmbeddedEngine) {
    RunOnDatabase(
        "INSERT INTO IdentityFields (DBTableName, HotelCustomerNumber, FkDepartment, IdentityField) "
        "VALUES ('RESERVATIONIDENTITY', 4, 9, 50)");
    TIdentityFX series(nullptr, Writer());
    series.SelectNext(true, false);
    for (int expected : {50, 52}) {
        series.Params().ParamByName("TableName").SetAsString("RESERVATIONIDENTITY");
        series.Params().ParamByName("Increase").SetAsInteger(2);
        series.Params().ParamByName("HotelCustomerNumber").SetAsInteger(4);
        series.Params().ParamByName("LoginPkDepartment").SetAsInteger(9);
        series.Params().ParamByName("AChangeDate").SetAsString("20261216");
        series.Open();
        EXPECT_EQ(series.Fields()[0].AsInteger(), expected);
        series.Close();
    }
}

// The two flags decide which values the batch passes. With neither flag, the hotel and department
// are passed as -1 -1, there are 3 parameters, and the batch ends with SELECT @Identity. With only
// the second flag, the hotel parameter and -1 are passed, with 4 parameters. With both flags, the
// hotel and department parameters are passed, with 5 parameters.
TEST_F(IdentityFXTest, TheBatchPassesTheValuesOfItsKind) {
    struct TCase {
        bool SepEcoDep;
        bool Domino;
        int Count;
        std::string Values;
    };
    const std::vector<TCase> cases = {
        {false, false, 3, "@Identity OUTPUT\n, -1, -1\n, :AChangeDate\nSELECT @Identity"},
        {false, true, 4, "@Identity OUTPUT\n, :HotelCustomerNumber, -1\n, :AChangeDate\n"},
        {true, true, 5, "@Identity OUTPUT\n, :HotelCustomerNumber\n, :LoginPkDepartment\n, :AChangeDate\n"}};
    for (const TCase& c : cases) {
        TIdentityFX series(nullptr, Writer());
        series.SelectNext(c.SepEcoDep, c.Domino);
        EXPECT_EQ(series.NextParamCount(), c.Count);
        std::string text = series.SQL().Text();
        // Carriage returns are removed so the expected fragments can use plain "\n" line ends.
        std::erase(text, '\r');
        EXPECT_NE(text.find(c.Values), std::string::npos) << text;
    }
}

// SelectIdentity is given an empty argument. The rows are expected in name order, and each name is
// paired with a customer's last name. OTHERIDENTITY and PROJECTCODEIDENTITY give no rows.
// RESERVATIONIDENTITY's 2 equals South's hotel number, while GIFTCERTIFICATEIDENTITY's 200 equals
// South's customer number.
TEST_F(IdentityFXTest, TheListingJoinsEachSeriesToItsHotel) {
    RunOnDatabase("INSERT INTO Customer (CustomerNumber, CustomerTypeNumber, HotelNumber, LastName) VALUES "
                  "(100, 7, 1, 'North'), (200, 7, 2, 'South');"
                  "INSERT INTO IdentityInvoice (DBTableName, HotelCustomerNumber, IdentityField) VALUES "
                  "('BILLIDENTITY', 100, 11), ('OTHERIDENTITY', 100, 12);"
                  "INSERT INTO IdentityFields (DBTableName, HotelCustomerNumber, IdentityField) VALUES "
                  "('RESERVATIONIDENTITY', 2, 21), ('GIFTCERTIFICATEIDENTITY', 200, 31), "
                  "('PROJECTCODEIDENTITY', 100, 41)");
    TIdentityFX series(nullptr);
    series.SelectIdentity({});
    series.Open();
    std::string rows;
    for (; !series.Eof(); series.Next())
        rows += series.Fields()[0].AsString() + "/" + series.Fields()[1].AsString() + "/" +
                series.Fields()[2].AsString() + ";";
    EXPECT_EQ(rows, "BILLIDENTITY/11/North;GIFTCERTIFICATEIDENTITY/31/South;RESERVATIONIDENTITY/21/South;");
}

// The default state refuses the create and leaves no row behind. With a null state, the series is
// written for hotel 4 and department -1, with 7 as its first counter.
TEST_F(IdentityFXTest, ACreatedSeriesIsRefusedOnTheReadOnlyState) {
    EXPECT_NE(MessageOf([] { TIdentityFX::CreateIdentity(idtNotes, -1, 1, TXState::GetDefaultState()); }),
              "no exception");
    TIdentityFX::CreateIdentity(idtNotes, 4, 7, nullptr);
    EXPECT_EQ(Series(), "NOTESIDENTITY/4/-1:7;");
}

} // namespace

namespace {

// Uses the settings fixture so that HotelSetup rows can be written. There are three bill series,
// at departments 3, -1 and 5, and one reservation series at department 4.
class SeriesCSVTest : public SettingsDbTest {
protected:
    void SetUp() override {
        SettingsDbTest::SetUp();
        CreateTables({"IdentityFields"});
        RunOnDatabase(
            "INSERT INTO IdentityFields (DBTableName, HotelCustomerNumber, FkDepartment, IdentityField) "
            "VALUES ('BILLIDENTITY', -1, 3, 1), ('RESERVATIONIDENTITY', -1, 4, 1), "
            "('BILLIDENTITY', -1, -1, 1), ('BILLIDENTITY', -1, 5, 1)");
    }
};

// The department -1 series and the reservation series at 4 are never listed. The others come out
// ascending as "3,5", but only when the economy is separated by staff department and
// CentralBookingType is 0.
TEST_F(SeriesCSVTest, TheDepartmentsWithTheirOwnBillSeries) {
    struct TCase {
        const char* What;
        const char* Separate;
        const char* Central;
        std::string Departments;
    };
    const std::vector<TCase> cases = {
        {"separated", "1", "0", "3,5"}, {"not separated", "0", "0", ""}, {"multi-property", "1", "7", ""}};
    for (const TCase& c : cases) {
        // The setup rows are cleared, and the settings cache is dropped after writing, so each
        // case reads only its own two values.
        RunOnDatabase("DELETE FROM HotelSetup");
        AddSetupRow("SeparateEconomyByStaffDep", c.Separate);
        AddSetupRow("CentralBookingType", c.Central);
        THotelSetupTX::CacheClear();
        EXPECT_EQ(TIdentityFX::SeriesCSV(idtBill), c.Departments) << c.What;
    }
}

} // namespace
