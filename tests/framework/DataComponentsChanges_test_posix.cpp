// The table query's INSERT, UPDATE and DELETE built from values on a closed query, and the
// provider flags of an open one, on a real SQLite database.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "DbStateFixture.h"
#include "framework/data/DataComponents.h"
#include "support/DataSetText.h"

namespace {

class QueryChangesTest : public DbStateTest {
protected:
    // Creates Rooms with two rows and a definition keyed on RoomNumber, in which addresstypenumber
    // is an ordinary column.
    void SetUp() override {
        DbStateTest::SetUp();
        RunOnDatabase(
            "CREATE TABLE Rooms (RoomNumber INTEGER, Floor INTEGER, Name TEXT, addresstypenumber INTEGER);"
            "INSERT INTO Rooms VALUES (101, 1, 'Fjord', 5), (102, 1, 'Skov', 6)");
        FDef.SetTableName("Rooms");
        FDef.Add("RoomNumber", ftInteger, 0, true, true, true, 0, 0, "", "", "", "");
        FDef.Add("Floor", ftInteger, 0, false, true, false, 0, 0, "", "", "", "");
        FDef.Add("Name", ftString, 40, false, true, false, 0, 0, "", "", "", "");
        FDef.Add("addresstypenumber", ftInteger, 0, false, true, false, 0, 0, "", "", "", "");
        // Changes go through the Writer state; the default state refuses them, as a later case
        // shows.
        FState = TXState::Get("Writer", nullptr, false, true);
    }

    // Every query shares FDef, so values set through one query's TableDef are held by the
    // fixture's definition.
    std::unique_ptr<TExtQuery> NewQuery(TXState* AState = nullptr) {
        auto query = std::make_unique<TExtQuery>(nullptr, AState != nullptr ? AState : FState);
        query->SetTableDef(&FDef);
        return query;
    }

    // Rows come back in key order, fields joined by slashes and rows ended by semicolons; NULL
    // fields show empty, as in 103//.
    std::string RoomsText() {
        TExtQuery query(nullptr, FState);
        query.SQL().SetText("SELECT RoomNumber, Floor, Name FROM Rooms ORDER BY RoomNumber");
        query.Open();
        return RowsText(query);
    }

    TTableDef FDef;
    TXState* FState = nullptr;
};

TEST_F(QueryChangesTest, InsertListsItsColumnsInReverseAndResets) {
    auto query = NewQuery();
    query->Insert();
    query->TableDef()->SetValues("RoomNumber", Variant(103));
    query->TableDef()->SetValues("Floor", Variant(2));
    query->TableDef()->SetValues("Name", Variant(std::string("Hav")));
    // Installed after the values are set, so the driver records what ExecSQL sends.
    TRecordingDriver& driver = TRecordingDriver::Install(*FState->SQLConnection());
    EXPECT_EQ(query->ExecSQL(false, true), 1);
    ASSERT_FALSE(driver.Texts.empty());
    // The columns come in reverse definition order, and the driver sees ? placeholders. A true
    // second argument then resets the query: SQL emptied, mode esqlNone and values cleared.
    EXPECT_EQ(driver.Texts.back(),
              "/*TExtQuery.ExecSQLBuild.SQLInsertBuild*/ INSERT INTO dbo.Rooms WITH (ROWLOCK) "
              "(Name,Floor,RoomNumber) VALUES (?,?,?)\r\n");
    EXPECT_EQ(RoomsText(), "101/1/Fjord;102/1/Skov;103/2/Hav;");
    EXPECT_EQ(query->SQL().Count(), 0) << "reset";
    EXPECT_EQ(query->ExecSQLMode(), TExecSQLMode::esqlNone);
    EXPECT_TRUE(query->TableDef()->Values("Name").IsNull());
}

TEST_F(QueryChangesTest, EditUpdatesTheRowsTheFirstValuesIdentify) {
    auto query = NewQuery();
    // The value set before Edit identifies the row and goes into WHERE; the values set after Edit
    // go into SET.
    query->TableDef()->SetValues("RoomNumber", Variant(102));
    query->Edit();
    query->TableDef()->SetValues("Floor", Variant(3));
    query->TableDef()->SetValues("Name", Variant(std::string("Eng")));
    // The false second argument keeps the built text, so it can be compared.
    EXPECT_EQ(query->ExecSQL(false, false), 1);
    EXPECT_EQ(query->SQL().Text(),
              "/*TExtQuery.ExecSQLBuild.SQLUpdateBuild*/ UPDATE dbo.Rooms SET Floor=:Floor\r\n"
              ",Name=:Name\r\n"
              "WHERE dbo.Rooms.RoomNumber=:RoomNumber\r\n");
    EXPECT_EQ(RoomsText(), "101/1/Fjord;102/3/Eng;");
}

struct TBuiltChange {
    const char* Name;
    std::function<void(TExtQuery&)> Prepare;
    std::string Statement;
    std::string Rooms;
};

// Names the case in gtest output.
void PrintTo(const TBuiltChange& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class BuiltChange : public QueryChangesTest, public ::testing::WithParamInterface<TBuiltChange> {};

// Sort numbers and extra WHERE lines belong to the selects of the definition, and a key column
// may be given a new value.
TEST_P(BuiltChange, RunsTheWholeStatementOnTheRowsItNames) {
    const TBuiltChange& c = GetParam();
    auto query = NewQuery();
    query->TableDef()->Item("Name").SortNumber = 1;
    c.Prepare(*query);
    TRecordingDriver& driver = TRecordingDriver::Install(*FState->SQLConnection());
    EXPECT_EQ(query->ExecSQL(false, false), 1);
    ASSERT_FALSE(driver.Texts.empty());
    EXPECT_EQ(query->SQL().Text(), c.Statement);
    EXPECT_EQ(RoomsText(), c.Rooms);
}

INSTANTIATE_TEST_SUITE_P(
    DataComponents, BuiltChange,
    ::testing::Values(
        TBuiltChange{"Insert",
                     [](TExtQuery& AQuery) {
                         AQuery.Insert();
                         // Only columns given a value appear; Floor and Name stay NULL and show as
                         // empty fields.
                         AQuery.SetAsInteger("RoomNumber", 103);
                     },
                     "/*TExtQuery.ExecSQLBuild.SQLInsertBuild*/ INSERT INTO dbo.Rooms WITH (ROWLOCK) "
                     "(RoomNumber) VALUES (:RoomNumber)\r\n",
                     "101/1/Fjord;102/1/Skov;103//;"},
        TBuiltChange{"UpdateWithAWhereLine",
                     [](TExtQuery& AQuery) {
                         // Extra WHERE lines follow the key condition.
                         AQuery.WhereSQL().Add("AND Floor = 1");
                         AQuery.SetAsInteger("RoomNumber", 102);
                         AQuery.Edit();
                         AQuery.SetAsString("Name", "Eng");
                     },
                     "/*TExtQuery.ExecSQLBuild.SQLUpdateBuild*/ UPDATE dbo.Rooms SET Name=:Name\r\n"
                     "WHERE dbo.Rooms.RoomNumber=:RoomNumber\r\nAND Floor = 1\r\n",
                     "101/1/Fjord;102/1/Eng;"},
        TBuiltChange{
            "UpdateOfTheKey",
            [](TExtQuery& AQuery) {
                AQuery.SetAsInteger("RoomNumber", 102);
                AQuery.Edit();
                // A key changed after Edit is bound in SET as RoomNumber_New, while its old value
                // stays in WHERE.
                AQuery.SetAsInteger("RoomNumber", 202);
                AQuery.SetAsString("Name", "Eng");
            },
            "/*TExtQuery.ExecSQLBuild.SQLUpdateBuild*/ UPDATE dbo.Rooms SET RoomNumber=:RoomNumber_New\r\n"
            ",Name=:Name\r\nWHERE dbo.Rooms.RoomNumber=:RoomNumber\r\n",
            "101/1/Fjord;202/1/Eng;"},
        TBuiltChange{"Delete",
                     [](TExtQuery& AQuery) {
                         AQuery.SetAsInteger("RoomNumber", 101);
                         // Delete uses only the identifying value in WHERE.
                         AQuery.Delete();
                     },
                     "/*TExtQuery.ExecSQLBuild*/ DELETE FROM dbo.Rooms WITH (ROWLOCK)\r\n"
                     "WHERE dbo.Rooms.RoomNumber=:RoomNumber\r\n",
                     "102/1/Skov;"}),
    [](const ::testing::TestParamInfo<TBuiltChange>& Case) { return std::string(Case.param.Name); });

TEST_F(QueryChangesTest, DeleteRemovesTheRowsTheValuesIdentify) {
    auto query = NewQuery();
    query->TableDef()->SetValues("RoomNumber", Variant(101));
    query->Delete();
    EXPECT_EQ(query->ExecSQL(false, true), 1);
    EXPECT_EQ(RoomsText(), "102/1/Skov;");
}

TEST_F(QueryChangesTest, TheReadOnlyStateIsRefusedBeforeAnythingRuns) {
    auto query = NewQuery(TXState::GetDefaultState());
    query->Insert();
    query->TableDef()->SetValues("RoomNumber", Variant(104));
    // The read-only check comes before any statement runs: the table is unchanged and the mode is
    // reset.
    EXPECT_EQ(MessageOf([&] { query->ExecSQL(false, true); }),
              "Exception: TExtQuery.ExecSQL: Do not use ReadOnly connection!");
    EXPECT_EQ(RoomsText(), "101/1/Fjord;102/1/Skov;");
    EXPECT_EQ(query->ExecSQLMode(), TExecSQLMode::esqlNone);
}

TEST_F(QueryChangesTest, AFailedRunIsResetToo) {
    auto query = NewQuery();
    query->Insert();
    query->TableDef()->SetValues("Floor", Variant(std::string("x")));
    // Renaming the column in the definition makes the statement fail in the database, and SQL is
    // still emptied after the exception.
    query->TableDef()->Item("Floor").FieldName = "NoSuchColumn";
    EXPECT_THROW(query->ExecSQL(false, true), Exception);
    EXPECT_EQ(query->SQL().Count(), 0);
}

TEST_F(QueryChangesTest, AnOpenQueryWritesOnlyTheDefinitionsColumnsAndFindsRowsByItsKeys) {
    auto query = NewQuery();
    query->SelectSQL().Add("SELECT *, 1 AS Extra FROM Rooms");
    query->Open();
    using F = TProviderFlag;
    // Definition key columns are in update, where and key; other definition columns are only in
    // update; Extra, outside the definition, gets no flags.
    EXPECT_EQ(query->FieldByName("RoomNumber").ProviderFlags,
              (TProviderFlags{F::pfInUpdate, F::pfInWhere, F::pfInKey}));
    EXPECT_EQ(query->FieldByName("Name").ProviderFlags, TProviderFlags{F::pfInUpdate});
    // addresstypenumber gets key flags although the definition does not mark it as a key.
    EXPECT_EQ(query->FieldByName("addresstypenumber").ProviderFlags,
              (TProviderFlags{F::pfInUpdate, F::pfInWhere, F::pfInKey}))
        << "always a key";
    EXPECT_EQ(query->FieldByName("Extra").ProviderFlags, TProviderFlags{});
    // Once open, the query refuses Insert as a read-only dataset.
    EXPECT_EQ(MessageOf([&] { query->Insert(); }),
              "EDatabaseError: ExtQuery: Cannot modify a read-only dataset");
}

TEST_F(QueryChangesTest, IdentityAndPrimaryKeys) {
    TExtQuery insert(nullptr, FState);
    insert.SQL().SetText("INSERT INTO Items (Name) VALUES ('Kaffe')");
    insert.ExecSQL();
    int identity = 0;
    // GetIdentity reads the identity of the last insert; the first row of Items gets 1.
    EXPECT_TRUE(insert.GetIdentity(identity));
    EXPECT_EQ(identity, 1);

    auto query = NewQuery();
    // PrimaryKey picks the key name at the given position and returns an empty string past the
    // end.
    EXPECT_EQ(query->PrimaryKey(0), "RoomNumber");
    EXPECT_EQ(query->PrimaryKey(1), "");

    class TNamedKeys : public TExtQuery {
    public:
        using TExtQuery::TExtQuery;
        // Overriding the key names changes the semicolon list that PrimaryKey picks from: position
        // 1 is Name.
        std::string GetPrimaryKeyNames() override { return "Floor;Name"; }
    };
    TNamedKeys named(nullptr, FState);
    EXPECT_EQ(named.PrimaryKey(1), "Name");
    EXPECT_EQ(named.PrimaryKey(2), "");
}

} // namespace
