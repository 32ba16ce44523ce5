// A client dataset fed by a provider over a real SQLite database: its changes go back as
// parameterised statements that follow the fields' provider flags and the update mode.

#include "support/SqliteFile.h"
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlQuery.h"
#include "support/DataSetText.h"
#include "support/TempDir.h"

namespace {

using F = TProviderFlag;

// Sets up a SQLite file with two rooms and a query over it whose AfterOpen marks RoomNumber as the
// key and Extra as not written. A provider resolves changes to Rooms in upWhereKeyOnly mode, and a
// client is opened through it.
class ProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateDatabaseFile(FFolder.Path() / "hotel.db");
        FConnection.SetDriverName("sqlite");
        FConnection.Params().SetValues("Database", (FFolder.Path() / "hotel.db").string());
        FConnection.Open();
        FConnection.ExecuteDirect(
            "CREATE TABLE Rooms (RoomNumber INTEGER PRIMARY KEY, Name TEXT, Floor INTEGER)");
        FConnection.ExecuteDirect("INSERT INTO Rooms VALUES (101, 'Fjord', 1), (102, 'Skov', 1)");
        FSource.SetSQLConnection(&FConnection);
        FSource.SQL().SetText("SELECT RoomNumber, Name, Floor, 1 AS Extra FROM Rooms ORDER BY RoomNumber");
        // As a table query marks its fields after each open.
        FSource.AfterOpen = [](TDataSet* ADataSet) {
            ADataSet->FieldByName("RoomNumber").ProviderFlags = {F::pfInUpdate, F::pfInWhere, F::pfInKey};
            ADataSet->FieldByName("Extra").ProviderFlags = {};
        };
        FProvider.SetDataSet(&FSource);
        FProvider.UpdateMode = TUpdateMode::upWhereKeyOnly;
        // The handler names the table that changes are written to; clearing it makes ApplyUpdates
        // throw, as ChangesThatCannotBeWrittenAtAll shows.
        FProvider.OnGetTableName = [](TObject*, TDataSet*, std::string& ATableName) { ATableName = "Rooms"; };
        FClient.SetProvider(&FProvider);
        FClient.Open();
    }

    // Reads the table directly, not through the client, to see what ApplyUpdates actually wrote.
    std::string RoomsText() {
        TSQLQuery query;
        query.SetSQLConnection(&FConnection);
        query.SQL().SetText("SELECT RoomNumber, Name, Floor FROM Rooms ORDER BY RoomNumber");
        query.Open();
        return RowsText(query);
    }

    // Record numbers start at 1: EditName(1, ...) changes room 101.
    void EditName(int ARecNo, const std::string& AName) {
        FClient.SetRecNo(ARecNo);
        FClient.Edit();
        FClient.FieldByName("Name").SetAsString(AName);
        FClient.Post();
    }

    TTempDir FFolder;
    TSQLConnection FConnection;
    TSQLQuery FSource;
    TDataSetProvider FProvider;
    TClientDataSet FClient;
};

TEST_F(ProviderTest, FieldDefsAreTheServedFieldsWithoutRows) {
    // Replaces the fixture's handler so that only Extra is marked, as hidden, which leaves three
    // field definitions.
    FSource.AfterOpen = [](TDataSet* ADataSet) {
        ADataSet->FieldByName("Extra").ProviderFlags = {F::pfHidden};
    };
    TClientDataSet client;
    client.SetProvider(&FProvider);
    // Only definitions are fetched: neither the client nor the source stays open.
    client.FetchFieldDefs();
    ASSERT_EQ(client.FieldDefs().size(), 3u);
    EXPECT_EQ(client.FieldDefs()[1].Name, "Name");
    EXPECT_FALSE(client.Active());
    EXPECT_FALSE(FSource.Active());
    client.CreateDataSet();
    EXPECT_TRUE(client.IsEmpty());
    TClientDataSet unfed;
    EXPECT_THROW(unfed.FetchFieldDefs(), EDatabaseError);
}

TEST_F(ProviderTest, TheClientHoldsTheSourcesRowsAndFlags) {
    EXPECT_EQ(FClient.RecordCount(), 2);
    EXPECT_FALSE(FSource.Active()) << "the provider closes what it opened";
    EXPECT_EQ(FClient.FieldByName("RoomNumber").ProviderFlags,
              (TProviderFlags{F::pfInUpdate, F::pfInWhere, F::pfInKey}));
    EXPECT_EQ(FClient.FieldByName("Extra").ProviderFlags, TProviderFlags{});
}

TEST_F(ProviderTest, EditsInsertsAndDeletesReachTheTableWithValuesAsParameters) {
    // The name holds quotes, a semicolon and a comment marker, and arrives in the table exactly as
    // written.
    const std::string hostile = "O'Neil'); DROP TABLE Rooms; --";
    EditName(1, hostile);
    FClient.Append();
    FClient.FieldByName("RoomNumber").SetAsInteger(103);
    FClient.FieldByName("Name").SetAsString("Hav");
    FClient.FieldByName("Floor").SetAsInteger(2);
    // Extra has no pfInUpdate flag, so its value is not written; Rooms has no such column.
    FClient.FieldByName("Extra").SetAsInteger(9);
    FClient.Post();
    // After the edit and the append, record 2 is room 102, which is deleted.
    FClient.SetRecNo(2);
    FClient.Delete();
    // ApplyUpdates returns the number of errors; with none, the change log is emptied.
    EXPECT_EQ(FClient.ApplyUpdates(0), 0);
    EXPECT_EQ(FClient.ChangeCount(), 0);
    EXPECT_EQ(RoomsText(), "101/" + hostile + "/1;103/Hav/2;");
}

TEST_F(ProviderTest, TheUpdateModeDecidesWhetherAnotherUsersChangeIsOverwritten) {
    struct TCase {
        TUpdateMode Mode;
        int Errors;
        std::string Rooms;
    };
    // upWhereKeyOnly finds the row by its key alone and overwrites Other. upWhereAll also compares
    // the values the client read, finds no row and reports one error, so Other stays.
    for (const TCase& c : {TCase{TUpdateMode::upWhereKeyOnly, 0, "101/Eng/1;102/Skov/1;"},
                           TCase{TUpdateMode::upWhereAll, 1, "101/Other/1;102/Skov/1;"}}) {
        // Each case resets the name and reopens the client so that it holds Fjord, then changes
        // the row behind the client.
        FConnection.ExecuteDirect("UPDATE Rooms SET Name = 'Fjord' WHERE RoomNumber = 101");
        FClient.Close();
        FClient.Open();
        FConnection.ExecuteDirect("UPDATE Rooms SET Name = 'Other' WHERE RoomNumber = 101");
        FProvider.UpdateMode = c.Mode;
        std::string reported;
        FClient.OnReconcileError = [&](TClientDataSet*, const EDatabaseError& E, TUpdateKind,
                                       TReconcileAction&) { reported = E.Message(); };
        EditName(1, "Eng");
        EXPECT_EQ(FClient.ApplyUpdates(0), c.Errors);
        EXPECT_EQ(RoomsText(), c.Rooms);
        EXPECT_EQ(reported, c.Errors == 0 ? "" : "Record not found or changed by another user");
        EXPECT_EQ(FClient.ChangeCount(), c.Errors) << "a skipped error stays in the log";
    }
}

TEST_F(ProviderTest, TheFirstErrorRollsBackTheWholeBatchAndIsReconciled) {
    EditName(1, "Eng");
    FClient.Append();
    FClient.FieldByName("RoomNumber").SetAsInteger(102);
    // Room 102 already exists, so this insert fails on the primary key.
    FClient.Post();
    FClient.OnReconcileError = [](TClientDataSet*, const EDatabaseError&, TUpdateKind AKind,
                                  TReconcileAction& Action) {
        EXPECT_EQ(AKind, TUpdateKind::ukInsert);
        Action = TReconcileAction::raCancel;
    };
    // The failed insert rolls back the earlier edit in the same batch. raCancel drops the insert
    // from both the log and the client, and the edit waits to be sent again.
    EXPECT_EQ(FClient.ApplyUpdates(0), 1);
    EXPECT_EQ(RoomsText(), "101/Fjord/1;102/Skov/1;") << "the edit was rolled back";
    EXPECT_EQ(FClient.ChangeCount(), 1) << "the edit waits, the failed insert was cancelled";
    EXPECT_EQ(FClient.RecordCount(), 2);
}

TEST_F(ProviderTest, ChangesThatCannotBeWrittenAtAll) {
    EditName(1, "Eng");
    struct TCase {
        std::function<void()> Arrange;
        std::string Message;
    };
    const std::vector<TCase> cases = {
        {[&] { FProvider.Options.Include(TProviderOption::poReadOnly); },
         "Cannot modify a read-only dataset"},
        {[&] {
             FProvider.Options.Exclude(TProviderOption::poReadOnly);
             FProvider.OnGetTableName = nullptr;
         },
         "Unable to resolve records: no table name"},
    };
    // Both refusals are thrown rather than reconciled, and the edit stays in the log.
    for (const TCase& c : cases) {
        c.Arrange();
        try {
            FClient.ApplyUpdates(0);
            ADD_FAILURE() << c.Message;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_EQ(FClient.ChangeCount(), 1);
    }
}

TEST_F(ProviderTest, RowsServedReadOnlyCannotBeChanged) {
    FProvider.Options.Include(TProviderOption::poReadOnly);
    FClient.Close();
    FClient.Open();
    // With poReadOnly set when the client opens, editing, appending and deleting each throw, so
    // nothing enters the log.
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { FClient.Edit(); }, [&] { FClient.Append(); }, [&] { FClient.Delete(); }})
        EXPECT_THROW(change(), EDatabaseError);
    EXPECT_EQ(FClient.ChangeCount(), 0);
}

TEST_F(ProviderTest, AnUpdateWithoutKeysIsRefusedRatherThanWrittenToEveryRow) {
    FClient.Close();
    // Without the handler, every field is then marked for update only, so no field can find the
    // row.
    FSource.AfterOpen = nullptr;
    FClient.Open();
    for (int i = 0; i < FClient.FieldCount(); ++i)
        FClient.Fields()[i].ProviderFlags = {F::pfInUpdate};
    std::string reported;
    FClient.OnReconcileError = [&](TClientDataSet*, const EDatabaseError& E, TUpdateKind, TReconcileAction&) {
        reported = E.Message();
    };
    EditName(1, "Eng");
    // The change is reported as an error rather than sent as an UPDATE that would reach both rows,
    // and the table keeps its values.
    EXPECT_EQ(FClient.ApplyUpdates(0), 1);
    EXPECT_EQ(reported, "No key fields to find the record by");
    EXPECT_EQ(RoomsText(), "101/Fjord/1;102/Skov/1;");
}

} // namespace
